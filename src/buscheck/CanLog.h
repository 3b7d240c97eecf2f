#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

// One classic CAN frame as a log or an adapter gives it.
struct Can_Frame {
    qint64 time_us = 0; // on the log's own clock; meaningful only when `timed`
    bool timed = false;
    quint32 id = 0;
    bool extended = false;
    bool remote = false;
    quint8 size = 0;
    quint16 channel = 0; // index into the reader's channel names
    std::array<quint8, 8> data{};
};

// A line no form of log explains: skipped, counted, and the first few named.
struct Log_Line_Note {
    qint64 line = 0;
    QString excerpt;
};

// What reading a log gave besides its frames.
struct Log_Summary {
    qint64 lines = 0;
    qint64 frames = 0; // classic data frames handed on
    qint64 error_frames = 0;
    qint64 fd_frames = 0;
    qint64 remote_frames = 0;
    qint64 tx_requests = 0; // ASC TxRq: the logger's own transmit requests, not bus traffic
    qint64 unreadable = 0;
    QList<Log_Line_Note> unreadable_lines; // the first Log_Named_Lines of them
    QStringList channels;                  // in the order of their first line
    QList<qint64> channel_frames;          // data frames per channel
};
inline constexpr int Log_Named_Lines = 10;

// Reads CAN logs line by line, every form the common tools write:
// - candump's log form `(1436509052.249713) can0 18FEF100#0102...` (with a direction letter,
//   `##` CAN FD frames, `#R` remote frames, error-class identifiers);
// - candump's screen forms `can0  18FEF100   [8]  01 02 ...`, with a time in front (`-ta`,
//   `-tA` with a date, `-td` and `-tz` deltas), with `-x` direction and flags, with `-a` text;
// - Vector ASC, `base hex|dec`, `timestamps absolute|relative`, trigger blocks, events,
//   `CANFD`, `ErrorFrame`, `TxRq`, statistics and `J1939TP` lines.
// Times may carry any number of decimals; a UTF-8 byte-order mark, CR LF and a trailing
// `; comment` are taken. Nothing throws: a line that no form explains is counted and named.
class Can_Log_Reader final {
public:
    // The start of the log (its first 64 KB are read), before its first line: tells candump's
    // delta times from relative ones, which look alike line by line.
    void Look_Ahead(QByteArrayView head);
    // True with `f` filled for a classic data frame; false for any other line.
    bool Read_Line(QByteArrayView line, Can_Frame& f);
    const Log_Summary& Summary() const { return m_summary; }
    // Off: every line goes through the full grammar, as the tests compare it with the shortcut.
    void Use_Shortcut(bool on) { m_shortcut = on; }

private:
    enum class Form { Unknown, Candump, Vector_Asc };
    enum class Got { Frame, Nothing, Error_Frame, Fd_Frame, Remote, Tx_Request, Unreadable };
    bool Read_Log_Form(QByteArrayView line, Can_Frame& f);
    Got Read_Candump(QByteArrayView line, Can_Frame& f);
    Got Read_Asc(QByteArrayView line, Can_Frame& f);
    quint16 Channel(QByteArrayView name);
    void Remember_Channel(int channel);
    void Unreadable(QByteArrayView line);

    Form m_form = Form::Unknown;
    bool m_asc_decimal = false;  // "base dec": identifiers and bytes in decimal
    bool m_asc_relative = false; // "timestamps relative": each time counts from the one before
    bool m_candump_deltas = false;
    bool m_shortcut = true;
    qint64 m_clock_us = 0; // the running time of relative and delta times
    std::vector<std::string> m_channel_names;
    int m_last_channel = -1;
    int m_last_size = -1;     // of its name when at most 8 bytes
    quint64 m_last_word = 0;  // its name's bytes, zeros after them
    Log_Summary m_summary;
};

// Every frame of a whole log text, in order, to `sink(frame)`.
Log_Summary For_Each_Log_Frame(QByteArrayView text,
                               const std::function<void(const Can_Frame&)>& sink);

// The same for a file, read in blocks so that memory stays flat whatever its size. Throws
// App_Error naming the file when it cannot be read.
Log_Summary Read_Log_File(const QString& path, const std::function<void(const Can_Frame&)>& sink);

// "12 error frames, 3 CAN FD frames, 40 standard frames not taken": what was skipped, in
// English; empty when nothing was. `standard` counts the 11-bit frames the check left aside.
QString Log_Skip_Text(const Log_Summary& s, qint64 standard);
