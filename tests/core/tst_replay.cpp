#include "support/BusFixtures.h"

#include "buscheck/Replay.h"
#include "language/ULanguage.h"

#include <QTest>

namespace {

// Three rows, data time-out 2 s: row 1 keeps bytes 1..3 with Cancel Data, row 2 bytes 0..1
// without, row 3 bytes 10..13 of a transfer with Cancel Data.
QList<Rx_Row> Rows()
{
    return {{"0", "0xFEF1", "0", "N", "1", "3", "Y"},
            {"0", "0xFEEE", "0", "N", "0", "2", "N"},
            {"0", "0xFEE3", "5", "Y", "10", "4", "Y"}};
}

// What the test's own model knows of a row: where its bytes come from and go to.
struct Model_Row {
    int start, count, offset;
    bool cancel;
};
const QList<Model_Row> Model_Rows{{1, 3, 0, true}, {0, 2, 3, false}, {10, 4, 5, true}};
constexpr qint64 Timeout_us = 2'000'000;

// A message as a row takes it (row -1: no row takes it).
struct Message {
    qint64 t_us; // after the first frame
    int row;
    QByteArray data;
};

// The log and, beside it, the messages each row takes, written independently of each other.
struct Fixture {
    QByteArray log;
    QList<Message> messages;
};

Fixture Make_Log()
{
    Fixture f;
    const double t0 = 100.0; // the log's clock: replay times count from the first frame
    const auto frame = [&](double t, quint32 id, const QByteArray& hex, int row) {
        const QByteArray d = QByteArray::fromHex(hex);
        f.log += Candump_Line(t0 + t, id, d);
        f.messages << Message{qint64(t * 1e6 + 0.5), row, d};
    };
    frame(0.0, 0x18FEF201, "0102030405060708", -1);
    frame(0.5, 0x18FEF100, "A0A1A2A3A4A5A6A7", 0);
    frame(0.7, 0x18FEEE00, "B0B1B2B3B4B5B6B7", 1);
    frame(0.8, 0x18FEF103, "C0C1C2C3C4C5C6C7", -1); // another sender
    // Sender 5's transfer for row 3, sender 6's of the same PGN between its packets.
    QByteArray payload(20, '\0'), other(20, '\0');
    for (int i = 0; i < 20; ++i) {
        payload[i] = char(0x40 + i);
        other[i] = char(0x70 + i);
    }
    const QList<QByteArray> a = Candump_Transfer(t0 + 1.0, 0.1, 5, 0xFF, 0xFEE3, payload)
                                    .split('\n');
    const QList<QByteArray> b = Candump_Transfer(t0 + 1.05, 0.1, 6, 0xFF, 0xFEE3, other)
                                    .split('\n');
    for (int i = 0; i < 4; ++i)
        f.log += a[i] + '\n' + b[i] + '\n';
    f.messages << Message{1'300'000, 2, payload};
    frame(1.5, 0x18FEF100, "A0A1A2A3A4A5A6A7", 0); // same bytes: no change, but a new arrival
    frame(3.0, 0x18FEEE00, "D0D1", 1);
    frame(6.0, 0x18FEF201, "01", -1);
    return f;
}

// The data area and the row lines at `t` as the model says: the last message of each row at or
// before t, cleared when the row cancels and t has reached its time-out.
QPair<QByteArray, QStringList> Model_At(const QList<Message>& messages, qint64 t)
{
    QByteArray area(9, '\0');
    QStringList lines;
    for (int r = 0; r < Model_Rows.size(); ++r) {
        const Model_Row& m = Model_Rows[r];
        const Message* last = nullptr;
        for (const Message& msg : messages)
            if (msg.row == r && msg.t_us <= t)
                last = &msg;
        const QString head = QStringLiteral("row %1: ").arg(r + 1);
        if (!last) {
            lines << head + QStringLiteral("never received");
            continue;
        }
        if (m.cancel && t >= last->t_us + Timeout_us) {
            lines << head + QStringLiteral("cleared");
            continue;
        }
        for (int k = 0; k < m.count && m.start + k < last->data.size(); ++k)
            area[m.offset + k] = last->data[m.start + k];
        lines << head + QString::fromLatin1(area.mid(m.offset, m.count).toHex().toUpper());
    }
    return {area, lines};
}

} // namespace

class tst_replay final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Load_Default_Language(); }

    void data_area_at_moments_data()
    {
        QTest::addColumn<qint64>("t_us");
        QTest::newRow("first frame, no row has data") << qint64(0);
        QTest::newRow("just before row 1's frame") << qint64(499'999);
        QTest::newRow("at row 1's frame") << qint64(500'000);
        QTest::newRow("transfer half done") << qint64(1'160'000);
        QTest::newRow("transfer complete") << qint64(1'300'000);
        QTest::newRow("row 1 renewed before its time-out") << qint64(2'499'999);
        QTest::newRow("row 2 changed, its time-out without Cancel Data passed")
            << qint64(3'000'000);
        QTest::newRow("row 3 cleared, the others not yet") << qint64(3'300'000);
        QTest::newRow("just before row 1's time-out") << qint64(3'499'999);
        QTest::newRow("row 1 cleared at its time-out") << qint64(3'500'000);
        QTest::newRow("log end, row 2 still holds its data") << qint64(6'000'000);
    }
    void data_area_at_moments()
    {
        QFETCH(qint64, t_us);
        Program_Folder folder;
        const Fixture f = Make_Log();
        const Bus_Check_Setup setup =
            Load_Bus_Check_Setup(Write_Bus_Config(folder, Rows(), false, QStringLiteral("2")));
        QCOMPARE(setup.data_size, 9);
        const auto replay = Replay_Log(setup, f.log);
        const auto [area, lines] = Model_At(f.messages, t_us);
        QCOMPARE(replay->Data_Area_At(t_us).toHex(' '), area.toHex(' '));
        QCOMPARE(Replay_At_Lines(*replay, t_us), lines);
    }

    // Stale and last-arrival: row 2 has no Cancel Data and keeps its bytes past the time-out.
    void row_views()
    {
        Program_Folder folder;
        const Bus_Check_Setup setup =
            Load_Bus_Check_Setup(Write_Bus_Config(folder, Rows(), false, QStringLiteral("2")));
        const auto replay = Replay_Log(setup, Make_Log().log);
        Replay_Row_View v = replay->Row_At(0, 2'000'000);
        QCOMPARE(v.last_arrival, qint64(1'500'000));
        QVERIFY(!v.stale);
        v = replay->Row_At(1, 2'800'000);
        QCOMPARE(v.state, Row_State::Received);
        QVERIFY(v.stale);
        QVERIFY(!replay->Row_At(1, 3'000'000).stale);
        QCOMPARE(replay->Row_At(2, 3'300'000).state, Row_State::Cleared);
        QCOMPARE(replay->Row_At(2, 3'300'000).last_arrival, qint64(1'300'000));
    }

    // One line per change; the repeated frame of row 1 changes nothing until the time-out.
    // Frames out of time order (two channels merged) are put in order first.
    void csv()
    {
        Program_Folder folder;
        const Bus_Check_Setup setup = Load_Bus_Check_Setup(
            Write_Bus_Config(folder, {{"0", "0xFEF1", "0", "N", "0", "2", "Y"}}, false,
                             QStringLiteral("1")));
        QByteArray log = Candump_Line(10.0, 0x18FEF100, QByteArray::fromHex("0102"));
        log += Candump_Line(10.75, 0x18FEF100, QByteArray::fromHex("0102"));
        log += Candump_Line(10.5, 0x18FEF100, QByteArray::fromHex("0102"));
        log += Candump_Line(12.0, 0x18FEF100, QByteArray::fromHex("0304"));
        log += Candump_Line(12.25, 0x18FEF100, QByteArray::fromHex("0000"));
        QCOMPARE(Replay_Csv(*Replay_Log(setup, log)),
                 QByteArray("time,row,bytes,state\r\n"
                            "0.000000,1,0102,received\r\n"
                            "1.750000,1,0000,cleared\r\n"
                            "2.000000,1,0304,received\r\n"
                            "2.250000,1,0000,received\r\n"
                            "3.250000,1,0000,cleared\r\n"));
    }

    // With a database kept in the configuration each line carries the engineering values of
    // the fields after the change; a field the row keeps only in part has none.
    void csv_with_fields()
    {
        Program_Folder folder;
        const QString dir = Write_Bus_Config(folder, {{"0", "0xF004", "0", "N", "2", "3", "Y"}},
                                             false, QStringLiteral("1"));
        folder.write(QStringLiteral("PROJECTS/C/signals/engine.dbc"),
                     "VERSION \"\"\n\nBU_: E\n\n"
                     "BO_ 2364539904 EEC1: 8 E\n"
                     " SG_ ActualTorque : 16|8@1+ (1,-125) [-125|125] \"%\" E\n"
                     " SG_ EngineSpeed : 24|16@1+ (0.125,0) [0|8031.875] \"rpm\" E\n"
                     " SG_ Tail : 32|16@1+ (1,0) [0|65535] \"\" E\n");
        QByteArray log = Candump_Line(5.0, 0x0CF00400, QByteArray::fromHex("FFFF7D4006FFFFFF"));
        log += Candump_Line(5.5, 0x0CF00400, QByteArray::fromHex("FFFF8D8016FFFFFF"));
        folder.write(QStringLiteral("bus.log"), log);
        const Cli_Text_Run r = Run_Cli_Text({QStringLiteral("replay"), dir, QStringLiteral("--log"),
                                             folder.file("bus.log"), QStringLiteral("--csv"),
                                             folder.file("out.csv")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(Split_Csv(folder.read(QStringLiteral("out.csv"))),
                 (QList<QStringList>{{"time", "row", "bytes", "state", "ActualTorque [%] (row 1)",
                                      "EngineSpeed [rpm] (row 1)", "Tail (row 1)"},
                                     {"0.000000", "1", "7D4006", "received", "0", "200", ""},
                                     {"0.500000", "1", "8D8016", "received", "16", "720", ""},
                                     {"1.500000", "1", "000000", "cleared", "-125", "0", ""}}));
    }

    void command()
    {
        Program_Folder folder;
        const QString dir = Write_Bus_Config(folder, Rows(), false, QStringLiteral("2"));
        folder.write(QStringLiteral("bus.log"), Make_Log().log);
        const QString log = folder.file(QStringLiteral("bus.log"));
        Cli_Text_Run r = Run_Cli_Text({QStringLiteral("replay"), dir, QStringLiteral("--log"), log,
                                       QStringLiteral("--at"), QStringLiteral("3.3"),
                                       QStringLiteral("--csv"), folder.file("out.csv")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, QStringLiteral("row 1: A1A2A3\nrow 2: D0D1\nrow 3: cleared\n"));
        QCOMPARE(r.code, 0);
        const QList<QStringList> csv = Split_Csv(folder.read(QStringLiteral("out.csv")));
        QCOMPARE(csv.first(), QStringList({"time", "row", "bytes", "state"}));
        QCOMPARE(csv.size(), 1 + 6);

        r = Run_Cli_Text({QStringLiteral("replay"), dir, QStringLiteral("--log"), log,
                          QStringLiteral("--at"), QStringLiteral("soon")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("--at needs seconds")), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(tst_replay)
#include "tst_replay.moc"
