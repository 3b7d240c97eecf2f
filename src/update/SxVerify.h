#pragma once

#include "update/SxComposer.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <limits>
#include <map>

// What each bank window of a composed firmware must hold: the first Bank_Size bytes of the
// image; an empty entry leaves that window unchecked.
using Bank_Images = std::array<QByteArray, Bank_Count>;

// Reads a composed S-record file back before it may reach the device: every record (a line
// starting with "S" or "s" and a digit, as a flash tool may read either case) well formed with
// the right checksum, no memory address given by two records, and each checked bank window
// holding exactly its image, nothing more. Lines that are no records are left to the tool.
// Returns the reason of the first failure ("line 12: wrong checksum"), empty when it passes.
// Throws App_Error when the file cannot be read.
QString Verify_Composed(const QString& path, const Bank_Images& images);

// The address of an S2 record from its six digits (the characters after "S2" and the count);
// false when one of them is no hexadecimal digit.
bool S2_Address(const char* digits, quint32& address);

// Decodes the leading pairs of hexadecimal digits (either case) of `text` into `bytes`, as
// many as a vector unit takes at a time: the checks of a large firmware spend most of their
// time here. Returns how many bytes it decoded, the rest being left to the caller, or -1 when
// one of the characters it looked at is no digit.
qsizetype Decode_Hex_Pairs(const char* text, qsizetype count, quint8* bytes);

// The same checks made on the lines while they are written, for the verdict alone: Passed()
// is true exactly when Verify_Composed would find nothing. Memory stays small for any file:
// the addresses given so far are kept as runs of consecutive records.
class Record_Check final {
public:
    explicit Record_Check(const Bank_Images& images);

    // One line of the file without its line end, in file order.
    void Line(const char* text, qsizetype length);
    bool Passed();

private:
    void Fail() { m_failed = true; }
    void Take(quint64 first, quint64 end, const quint8* data);

    struct Window {
        quint64 first = 0;
        QByteArray image;
        QByteArray content;
        QByteArray covered;
    };
    std::array<Window, Bank_Count> m_windows;
    int m_window_count = 0;
    // What all windows span, so that records outside them are passed over at once.
    quint64 m_windows_first = std::numeric_limits<quint64>::max();
    quint64 m_windows_end = 0;
    // Disjoint address runs, first -> one past the last, with touching runs joined.
    std::map<quint64, quint64> m_runs;
    std::map<quint64, quint64>::iterator m_last = m_runs.end();
    bool m_failed = false;
};
