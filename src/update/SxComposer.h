#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The firmware for the device without Ethernet port, as the flash tool expects it.
inline const QString Firmware_File_Name = QStringLiteral("sx38591.sx");
inline const QString New_Firmware_Prefix = QStringLiteral("New_");

// One configuration image and the 16 KB window of the firmware's address space it fills.
struct Bank_Window {
    QString image; // file name in the bin folder
    quint32 first;
    quint32 last;
};

inline constexpr int Bank_Count = 2;
inline constexpr int Bank_Size = 0x4000;
inline constexpr int Bank_Record_Bytes = 32;
inline constexpr int Bank_Records = Bank_Size / Bank_Record_Bytes;
inline constexpr int Bank_Record_Line = 78; // with CR LF
inline constexpr int Stage_Count = 5;

const Bank_Window& Bank_Of(int bank);

// For a record whose last two characters are a placeholder: the ones' complement of the low
// byte of the sum of its bytes after the type, as two upper-case hex digits (checksumOnly), or
// the whole record with the placeholder replaced.
QByteArray Calc_Checksum(const QByteArray& record, bool checksumOnly);

// The S2 record (without line end) holding 32 bytes of data at `address`.
QByteArray Bank_Record(quint32 address, const char* data);

// The first Bank_Size bytes of `image` as 512 S2 records from `first` on, each ending in CR LF.
QByteArray Render_Bank(const QByteArray& image, quint32 first);

class Record_Check;
class Sx_Line_Reader;
class Sx_Line_Writer;

// Merges the configuration images into a copy of the firmware as five stages would, stage n
// merging bank n when its switch is on and otherwise passing its input on; only banks 1 and 2
// exist, so stages 3 to 5 always pass on. All merging stages are made in one pass over the
// firmware, straight into a temporary file beside the result; its records are checked as they
// are written (as Verify_Composed checks a file) before it replaces the previous result in
// one step. The folders end with '/', as the window keeps them.
class Sx_Composer final {
public:
    QString NomeDirSxNew;  // output folder
    QString NomeFileSxNew; // result file name
    QString NomeDirBin;    // folder of the images; empty when there is none
    std::array<bool, Stage_Count> Merge_Switch{true, true, false, false, false};
    // The images this update wrote (the caller's own copy, not the files): a bank file that
    // differs stops the compose. An empty entry: the window must hold the file as it was read.
    std::array<QByteArray, Bank_Count> Expected_Images;
    // Off only to look at what the stages alone make of an input.
    bool Verify = true;

    // Plain messages of a stop, in the order they arise.
    std::function<void(const QString&)> On_Message;
    // Progress of the compose: value out of maximum (0: a new maximum follows).
    std::function<void(int value, int maximum)> On_Progress;

    // The stop message for a bank image to merge that no compilation wrote (another size, a
    // header `dump` rejects), or empty. Compose asks it before anything is written.
    QString Bank_Image_Fault() const;

    // Runs the five stages from `firmware`. True only when this run wrote the result file;
    // after a stop (always with a message) or an error (App_Error: a file that cannot be
    // read or written, a read-only result or folder) the previous result stays as it was.
    bool Compose(const QString& firmware);

    // Per stage of the last Compose: -1 when the stage stopped, 1 when it merged its bank,
    // 0 for a stage that passed its input on, empty for a stage that did not run.
    std::array<std::optional<int>, Stage_Count> Stage_Result{};

    QString Result_Path() const { return NomeDirSxNew + NomeFileSxNew; }

    // The name pattern of the private folders that earlier versions made beside `result`.
    static QString Work_Folder_Prefix(const QString& resultName);

private:
    // What the pass saw for each bank.
    struct Pass_Result {
        bool unreadable = false; // a line that cannot be examined ended the pass
        std::array<bool, Bank_Count> merged{};
        std::array<int, Bank_Count> result{-1, -1}; // at the first S9 line: merged or not
    };

    void Message(const QString& text);
    void Start_Progress(qint64 maximum);
    void Progress(qint64 value, bool end = false) const;
    // The checks of a merging stage before it reads its input (`input`: the firmware, empty
    // for a stage that reads an earlier one's output). Empty, or the message of the stop.
    QString Bank_Checks(int bank, const QString& input, QByteArray& image) const;
    int Stage_Outcome(int bank, const Pass_Result& pass, const QString& inputName);
    Pass_Result Copy_Pass(Sx_Line_Reader& in, Sx_Line_Writer& out, Record_Check& check);
    Pass_Result Merge_Pass(Sx_Line_Reader& in, Sx_Line_Writer& out, Record_Check& check,
                           const std::array<bool, Bank_Count>& merging,
                           const std::array<QByteArray, Bank_Count>& images);
    void Remove_Stale_Work_Folders() const;

    qint64 m_maximum = 0;
    int m_progress_shift = 0; // keeps the progress within an int
    int m_messages = 0;
};
