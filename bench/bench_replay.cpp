// One million generated frames (a candump log in memory) replayed through the converter's
// receive side, against the bus check's reading of the same log.
// Usage: bench_replay [FRAMES]

#include "buscheck/Replay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// 56 rows as a full receive table would hold them, PDU2 PGNs from 0xFE00, senders 0 to 55;
// every other row with Cancel Data after 1 s; row 0 by transport.
Bus_Check_Setup Setup()
{
    Bus_Check_Setup s;
    s.device_address = 128;
    s.data_timeout_ms = 1000;
    for (int i = 0; i < 56; ++i) {
        Frame_Record r;
        r.Identifier = quint32(0xFE00 + i) << 8 | quint32(i);
        r.Data_Offset = quint16(8 * i);
        r.Byte_Count = 8;
        r.Transport = i == 0 ? 1 : 0;
        r.Data_Timeout = i % 2 ? 1000 : 0;
        s.rows.push_back(r);
    }
    s.data_size = 8 * 56;
    return s;
}

// Mostly rows' frames with a counter in the data (each a change), one in eight that no row
// takes, a BAM transfer now and then, and a silent second every 50000 frames, so rows time out.
QByteArray Log(int frames)
{
    QByteArray text;
    text.reserve(qsizetype(frames) * 52);
    char line[96];
    qint64 us = 1436509052000000;
    for (int i = 0; i < frames; ++i, us += 250) {
        if (i % 50000 == 0)
            us += 1500000;
        quint32 id;
        if (i % 97 == 0)
            id = 0x1CECFF00; // a BAM announcement (size 9 and 2 packets)
        else if (i % 97 <= 2)
            id = 0x1CEBFF00;
        else if (i % 8 == 0)
            id = 0x18FF0000u | quint32(i % 200);
        else
            id = 0x18000000u | quint32(0xFE00 + i % 56) << 8 | quint32(i % 56);
        char data[17];
        if (i % 97 == 0)
            std::snprintf(data, sizeof data, "200900020000FE00");
        else if (i % 97 <= 2)
            std::snprintf(data, sizeof data, "%s", i % 97 == 1 ? "01A1A2A3A4A5A6A7" : "02B1B2FFFFFFFFFF");
        else
            std::snprintf(data, sizeof data, "01020304%08X", unsigned(i / 56));
        const int n = std::snprintf(line, sizeof line, "(%lld.%06lld) can0 %08X#%s\n", us / 1000000,
                                    us % 1000000, id, data);
        text.append(line, n);
    }
    return text;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int frames = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTextStream out(stdout);
    const QByteArray text = Log(frames);

    QElapsedTimer t;
    // Baseline: the bus check reading the log, as buscheck does.
    qint64 checkNs = 0, replayNs = 0;
    qint64 taken = 0;
    size_t changes = 0;
    // Best of three of each, alternating, so neither profits from a warmer cache alone.
    for (int run = 0; run < 3; ++run) {
        t.start();
        Bus_Check check(Setup());
        For_Each_Log_Frame(text, [&](const Can_Frame& f) { check.Feed(f); });
        const qint64 c = t.nsecsElapsed();
        checkNs = run == 0 ? c : std::min(checkNs, c);
        taken = 0;
        for (const Row_Result& r : check.Rows())
            taken += r.stats.count;

        t.restart();
        const auto replay = Replay_Log(Setup(), text);
        const qint64 r = t.nsecsElapsed();
        replayNs = run == 0 ? r : std::min(replayNs, r);
        changes = replay->Changes().size();
    }
    out << "frames: " << frames << ", taken by rows: " << taken << ", data area changes: "
        << changes << '\n';
    out << "bus check reading the log: " << checkNs / 1000000.0 << " ms\n";
    out << "replay of the log:         " << replayNs / 1000000.0 << " ms\n";
    out << "ratio: " << double(replayNs) / double(qMax<qint64>(checkNs, 1)) << '\n';
    // The goal: a million frames in under 2 s.
    return replayNs < 2000000000LL * frames / 1000000 ? 0 : 1;
}
