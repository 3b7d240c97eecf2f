/*
 * Decodes DM1 payloads into lamp states and fault codes and keeps, per source address, a
 * time-ordered list of the messages that differed from the one before. Take decodes each payload
 * and appends it only when it changes. At answers which message was in force at a given time with
 * a binary search, so the history must be fed in time order. Dm1_Report_Lines reads only the
 * newest change of each sender.
 */
#include "buscheck/Dm1.h"

#include <QStringList>

#include <algorithm>

Dm1_Message Dm1_Decode(const quint8* data, int size)
{
    Dm1_Message m;
    m.size = size;
    if (size >= 1) {
        const quint8 b = data[0];
        // Byte 0 holds four two-bit lamps, lowest bits first: for example 0x04 gives protect 0,
        // amber 1, red 0, mil 0.
        m.lamps.protect = b & 3;
        m.lamps.amber = (b >> 2) & 3;
        m.lamps.red = (b >> 4) & 3;
        m.lamps.mil = (b >> 6) & 3;
    }
    // Byte 1 is not read, and fault codes start at byte 2. Only whole four-byte groups count, so a
    // size of 8 gives one fault (bytes 2 to 5) and leaves bytes 6 and 7 aside.
    for (int at = 2; at + 4 <= size; at += 4) {
        const quint8* c = data + at;
        if (c[0] == 0xFF && c[1] == 0xFF && c[2] == 0xFF && c[3] == 0xFF)
            continue;
        Dm1_Fault f;
        // The low five bits of the third byte are the FMI and its top three bits are the SPN's
        // highest bits. For example, bytes 6E 00 03 with cm clear give SPN 110 and FMI 3.
        f.fmi = c[2] & 0x1F;
        f.oc = c[3] & 0x7F;
        f.cm = (c[3] & 0x80) != 0;
        // The conversion method bit marks senders of the first edition, which sent the SPN's
        // most significant bits first.
        f.spn = f.cm ? quint32(c[0]) << 11 | quint32(c[1]) << 3 | quint32(c[2]) >> 5
                     : quint32(c[0]) | quint32(c[1]) << 8 | quint32(c[2] >> 5) << 16;
        if (f.spn == 0 && f.fmi == 0)
            continue; // the code that stands for "no active fault"
        m.faults.push_back(f);
    }
    return m;
}

void Dm1_Monitor::Take(quint8 sa, const quint8* data, int size, qint64 time_us)
{
    Sender& s = m_senders[sa];
    ++s.count;
    Dm1_Message m = Dm1_Decode(data, size);
    // This counts every message taken, including those dropped below as unchanged.
    s.most_faults = qMax(s.most_faults, int(m.faults.size()));
    // Message equality ignores size, so a resend that differs only in length is no change.
    if (!s.changes.empty() && s.changes.back().message == m)
        return;
    s.changes.push_back({time_us, std::move(m)});
}

const Dm1_Message* Dm1_Monitor::At(quint8 sa, qint64 time_us) const
{
    const auto it = m_senders.find(sa);
    if (it == m_senders.end())
        return nullptr;
    const auto& c = it->second.changes;
    // upper_bound finds the first change after time_us, so a change stamped exactly at time_us is
    // already in force.
    const auto after = std::upper_bound(c.begin(), c.end(), time_us,
                                        [](qint64 t, const Change& x) { return t < x.time_us; });
    return after == c.begin() ? nullptr : &std::prev(after)->message;
}

QStringList Dm1_Report_Lines(const Dm1_Monitor& monitor)
{
    QStringList out;
    // Only the value 1 reads "on": off, reserved and not available all print "off".
    const auto on = [](quint8 lamp) {
        return lamp == 1 ? QStringLiteral("on") : QStringLiteral("off");
    };
    for (const auto& [sa, s] : monitor.Senders()) {
        if (s.changes.empty())
            continue;
        const Dm1_Message& m = s.changes.back().message;
        const QString head = QStringLiteral("dm1 SA %1").arg(sa);
        out << head + QStringLiteral(" lamps: protect %1, amber %2, red %3, mil %4")
                          .arg(on(m.lamps.protect), on(m.lamps.amber), on(m.lamps.red),
                               on(m.lamps.mil));
        if (m.faults.empty())
            out << head + QStringLiteral(": no active fault");
        for (const Dm1_Fault& f : m.faults)
            out << head + QStringLiteral(": SPN %1 FMI %2 OC %3").arg(f.spn).arg(f.fmi).arg(f.oc);
    }
    return out;
}
