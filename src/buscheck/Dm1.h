#pragma once

#include <QStringList>
#include <QtGlobal>

#include <map>
#include <vector>

// Active diagnostic trouble codes (DM1) as senders broadcast them.
inline constexpr quint32 Pgn_Dm1 = 0xFECA;

// A lamp's two bits: 0 off, 1 on, 2 reserved, 3 not available.
struct Dm1_Lamps {
    quint8 protect = 3, amber = 3, red = 3, mil = 3;
    bool operator==(const Dm1_Lamps&) const = default;
};

struct Dm1_Fault {
    quint32 spn = 0; // 19 bits
    quint8 fmi = 0;  // 5 bits
    quint8 oc = 0;   // 7 bits; 127 means not available
    bool cm = false; // the SPN came in the older bit order
    bool operator==(const Dm1_Fault&) const = default;
};

struct Dm1_Message {
    Dm1_Lamps lamps;
    std::vector<Dm1_Fault> faults; // empty: no active fault
    int size = 0;                  // bytes of the message as received
    bool operator==(const Dm1_Message& o) const
    {
        return lamps == o.lamps && faults == o.faults;
    }
};

// Decodes one DM1 message (two lamp bytes, then four bytes per fault). The zero code that says
// "no active fault" and codes that are all ones (padding of a single frame) are no faults.
Dm1_Message Dm1_Decode(const quint8* data, int size);

// The bytes a DM1 carrying `faults` faults needs: the lamps and four bytes per fault.
inline int Dm1_Size_For(int faults)
{
    return 2 + 4 * faults;
}

// Keeps, per sender, each DM1 that differed from that sender's previous one.
class Dm1_Monitor final {
public:
    struct Change {
        qint64 time_us = 0;
        Dm1_Message message;
    };
    struct Sender {
        std::vector<Change> changes; // in time order
        qint64 count = 0;
        int most_faults = 0;
    };

    void Take(quint8 sa, const quint8* data, int size, qint64 time_us);
    const std::map<quint8, Sender>& Senders() const { return m_senders; }
    // The sender's message in force at `time_us`; null before its first.
    const Dm1_Message* At(quint8 sa, qint64 time_us) const;

private:
    std::map<quint8, Sender> m_senders;
};

// Per sender, lowest address first: "dm1 SA <S> lamps: protect on|off, amber on|off, red on|off,
// mil on|off", then "dm1 SA <S>: SPN <spn> FMI <fmi> OC <oc>" per active fault or
// "dm1 SA <S>: no active fault". The last message of each sender counts.
QStringList Dm1_Report_Lines(const Dm1_Monitor& monitor);
