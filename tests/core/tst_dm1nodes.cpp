/*
 * Tests DM1 decoding and address-claim tracking in the bus checker. First come the raw decoders
 * for DM1 payloads and 8-byte NAMEs. Then Bus_Check is fed candump-style logs built in memory, and
 * its DM1 history, node list, row advice and the buscheck command's printed report are compared
 * with hand-written text. In these logs the low byte of each identifier is the sender, so
 * 0x18FECA11 is reported as SA 17. Expected texts need the default language, loaded once before
 * the tests.
 */
#include "support/BusFixtures.h"

#include "buscheck/BusCheck.h"
#include "language/ULanguage.h"

#include <QTest>

namespace {

// Prints the four lamp states as digits run together in the order protect, amber, red, MIL, so
// "0100" means amber on and the rest off.
QString Lamps_Text(const Dm1_Lamps& l)
{
    return QStringLiteral("%1%2%3%4").arg(l.protect).arg(l.amber).arg(l.red).arg(l.mil);
}

// Writes one SPN/FMI/OC/CM group per fault, separated by spaces, with CM printed as an int. An
// empty fault list gives an empty string.
QString Faults_Text(const std::vector<Dm1_Fault>& faults)
{
    QStringList out;
    for (const Dm1_Fault& f : faults)
        out << QStringLiteral("%1/%2/%3/%4").arg(f.spn).arg(f.fmi).arg(f.oc).arg(int(f.cm));
    return out.join(QLatin1Char(' '));
}

// A setup without rows: everything on the bus is unmatched, DM1 and claims are still watched.
Bus_Check Check_Of(const QByteArray& log, std::vector<Frame_Record> rows = {})
{
    // Frames are fed in log order, which the history and last-message checks rely on. The check is
    // returned by value once the whole log has been fed.
    Bus_Check_Setup s;
    s.device_address = 128;
    s.rows = std::move(rows);
    Bus_Check check(s);
    For_Each_Log_Frame(log, [&](const Can_Frame& f) { check.Feed(f); });
    return check;
}

// Shifting the PGN up one byte and OR-ing in the source address builds the row's identifier; for
// example Row(0xFEF1, 7, ...) gives 0xFEF107. Transport is stored as 1 or 0.
Frame_Record Row(quint32 pgn, quint8 sa, int start, int count, bool transport)
{
    Frame_Record r;
    r.Identifier = pgn << 8 | sa;
    r.Start_Byte = quint16(start);
    r.Byte_Count = quint16(count);
    r.Transport = transport ? 1 : 0;
    return r;
}

} // namespace

class tst_dm1nodes final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Report and advice texts are compared word for word, so the default language must be loaded
    // before any test.
    void initTestCase() { Load_Default_Language(); }

    // Lamps as protect, amber, red, MIL (0 off, 1 on, 3 not available); faults as
    // SPN/FMI/OC/CM. Bytes computed by hand from the message layout.
    void dm1_decode_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("lamps");
        QTest::addColumn<QString>("faults");

        QTest::newRow("one fault, amber on") << QByteArray("04FF64000105FFFF") << "0100"
                                             << "100/1/5/0";
        QTest::newRow("the same fault, older SPN order")
            << QByteArray("04FF000C8185FFFF") << "0100"
            << "100/1/5/1";
        QTest::newRow("highest SPN bits, current order")
            << QByteArray("00FF00F0FF7EFFFF") << "0000"
            << "520192/31/126/0";
        QTest::newRow("highest SPN bits, older order")
            << QByteArray("00FFFE001FFEFFFF") << "0000"
            << "520192/31/126/1";
        QTest::newRow("no active fault") << QByteArray("0000000000000000") << "0000"
                                         << "";
        QTest::newRow("no active fault, padded") << QByteArray("0000000000FFFFFF") << "0000"
                                                 << "";
        QTest::newRow("every lamp on") << QByteArray("55FF00000000FFFF") << "1111"
                                       << "";
        QTest::newRow("red stop and MIL on") << QByteArray("50FF6E0004017FFF") << "0011"
                                             << "110/4/1/0";
        QTest::newRow("lamps not available") << QByteArray("FFFF00000000FFFF") << "3333"
                                             << "";
        // Two lamp bytes then four bytes per fault gives 2 + 3 × 4 = 14 bytes, more than one
        // 8-byte frame holds.
        QTest::newRow("three faults, as a transfer carries them")
            << QByteArray("1000"
                          "6E000301"
                          "000C8182"
                          "0017C0FF")
            << "0010"
            << "110/3/1/0 100/1/2/1 190/0/127/1";
        // Only the two lamp bytes are given; the decoder still returns lamps, with an empty fault
        // list.
        QTest::newRow("lamp bytes only") << QByteArray("0400") << "0100"
                                         << "";
    }
    void dm1_decode()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, lamps);
        QFETCH(QString, faults);
        // fromHex turns each pair of hex digits into one byte, so each row reads as the bytes on
        // the bus.
        const QByteArray b = QByteArray::fromHex(hex);
        const Dm1_Message m =
            Dm1_Decode(reinterpret_cast<const quint8*>(b.constData()), int(b.size()));
        QCOMPARE(Lamps_Text(m.lamps), lamps);
        QCOMPARE(Faults_Text(m.faults), faults);
    }

    // Single frames and transfers, both SPN orders, another sender's transfer running between
    // the packets; the last message of each sender is the one listed.
    void dm1_lines()
    {
        const QByteArray three = QByteArray::fromHex("1000"
                                                     "6E000301"
                                                     "000C8182"
                                                     "0017C0FF");
        QByteArray log = Candump_Line(1.0, 0x18FECA00, QByteArray::fromHex("04FF64000105FFFF"));
        // Sender 3's three faults and sender 5's other message, packets alternating.
        const QList<QByteArray> a =
            Candump_Transfer(1.1, 0.05, 3, 0xFF, Pgn_Dm1, three).split('\n');
        const QList<QByteArray> b =
            Candump_Transfer(1.12, 0.05, 5, 0xFF, 0xFEE3, QByteArray(20, 'x')).split('\n');
        // Each transfer is split into lines and the two are interleaved one line at a time, so
        // sender 5's transfer of another PGN runs between sender 3's packets. The empty string
        // that split leaves after the final newline is skipped.
        for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (i < a.size() && !a[i].isEmpty())
                log += a[i] + '\n';
            if (i < b.size() && !b[i].isEmpty())
                log += b[i] + '\n';
        }
        // Sender 0's second message has nothing active and becomes its listed message; the earlier
        // one stays in the history.
        log += Candump_Line(2.0, 0x18FECA00, QByteArray::fromHex("0000000000000000"));
        // Sender 17 uses the older SPN order, which here goes through the whole report path.
        log += Candump_Line(2.0, 0x18FECA11, QByteArray::fromHex("FFFF000C8185FFFF"));
        // Sender 5's transfer is not DM1, so no line names it; the senders appear here as 0, 3,
        // 17.
        const Bus_Check check = Check_Of(log);
        QCOMPARE(Dm1_Report_Lines(check.Dm1()),
                 QStringList({"dm1 SA 0 lamps: protect off, amber off, red off, mil off",
                              "dm1 SA 0: no active fault",
                              "dm1 SA 3 lamps: protect off, amber off, red on, mil off",
                              "dm1 SA 3: SPN 110 FMI 3 OC 1", "dm1 SA 3: SPN 100 FMI 1 OC 2",
                              "dm1 SA 3: SPN 190 FMI 0 OC 127",
                              "dm1 SA 17 lamps: protect off, amber off, red off, mil off",
                              "dm1 SA 17: SPN 100 FMI 1 OC 5"}));
        // The history answers for any moment: sender 0 had its fault until 2 s.
        const Dm1_Message* at = check.Dm1().At(0, 1'500'000);
        // 1'500'000 falls between sender 0's messages at 1.0 and 2.0, so At returns the first one,
        // which still holds its fault.
        QVERIFY(at);
        QCOMPARE(Faults_Text(at->faults), QStringLiteral("100/1/5/0"));
        // 999'999 falls just before sender 0's first DM1 at 1.0, so there is no message to return.
        QVERIFY(!check.Dm1().At(0, 999'999));
        // Sender 3's count is the three faults its one transfer carried.
        QCOMPARE(check.Dm1().Senders().at(3).most_faults, 3);
    }

    void name_decode_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QList<quint32>>("fields"); // identity .. arbitrary, in NAME order

        QTest::newRow("mixed") << QByteArray("4523E1562B815499")
                               << QList<quint32>{0x12345, 0x2B7, 3, 5, 0x81, 0x2A, 9, 1, 1};
        QTest::newRow("every field at its top, not arbitrary")
            << QByteArray("FFFFFFFFFFFFFE7F")
            << QList<quint32>{0x1FFFFF, 0x7FF, 7, 31, 255, 127, 15, 7, 0};
        QTest::newRow("identity 1 only") << QByteArray("0100000000000000")
                                         << QList<quint32>{1, 0, 0, 0, 0, 0, 0, 0, 0};
        // Each field holds 1 in its lowest bit and the arbitrary flag is off, so a field read from
        // a shifted position shows up as a wrong 0 or 1.
        QTest::newRow("lowest bit of each field") << QByteArray("0000200009010211")
                                                  << QList<quint32>{0, 1, 1, 1, 1, 1, 1, 1, 0};
    }
    void name_decode()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QList<quint32>, fields);
        const QByteArray b = QByteArray::fromHex(hex);
        const J1939_Name n = Name_From_Bytes(reinterpret_cast<const quint8*>(b.constData()), 8);
        // Built in the same order as the data rows' field lists, with Arbitrary_Address as 1 or 0,
        // so the whole NAME compares as one list of numbers.
        const QList<quint32> got{n.Identity(),
                                 n.Manufacturer(),
                                 n.Ecu_Instance(),
                                 n.Function_Instance(),
                                 n.Function(),
                                 n.Vehicle_System(),
                                 n.Vehicle_System_Instance(),
                                 n.Industry_Group(),
                                 n.Arbitrary_Address() ? 1u : 0u};
        QCOMPARE(got, fields);
    }

    // A node claiming again is one NAME; two NAMEs on one address are listed with their
    // count; a node that found no address claims from 254.
    void node_lines()
    {
        QByteArray log;
        // The same NAME from SA 0 twice becomes one listed NAME with count 2, which is checked at
        // the end.
        log += Candump_Line(1.0, 0x18EEFF00, QByteArray::fromHex("0100000000000000"));
        log += Candump_Line(1.5, 0x18EEFF00, QByteArray::fromHex("0100000000000000"));
        // Two different NAMEs on SA 3 produce a "claimed by 2 names" line ahead of the NAMEs
        // themselves.
        log += Candump_Line(2.0, 0x18EEFF03, QByteArray::fromHex("4523E1562B815499"));
        log += Candump_Line(2.1, 0x18EEFF03, QByteArray::fromHex("0000200009010211"));
        // The low byte 0xFE is SA 254, listed like any other address.
        log += Candump_Line(2.2, 0x18EEFFFE, QByteArray::fromHex("FFFFFFFFFFFFFE7F"));
        // A request for claims and a short claim are no claims.
        log += Candump_Line(2.3, 0x18EAFF05, QByteArray::fromHex("00EE00"));
        // This four-byte claim from SA 6 is shorter than an 8-byte NAME, and SA 5 sent only a
        // request; neither address appears in the list.
        log += Candump_Line(2.4, 0x18EEFF06, QByteArray::fromHex("01020304"));
        const Bus_Check check = Check_Of(log);
        QCOMPARE(
            Node_Report_Lines(check.Nodes()),
            QStringList({"node SA 0: identity 1 manufacturer 0 ecu instance 0 function instance 0 "
                         "function 0 vehicle system 0 vehicle system instance 0 industry group 0 "
                         "arbitrary no",
                         "node SA 3: claimed by 2 names",
                         "node SA 3: identity 74565 manufacturer 695 ecu instance 3 function "
                         "instance 5 function 129 vehicle system 42 vehicle system instance 9 "
                         "industry group 1 arbitrary yes",
                         "node SA 3: identity 0 manufacturer 1 ecu instance 1 function instance 1 "
                         "function 1 vehicle system 1 vehicle system instance 1 industry group 1 "
                         "arbitrary no",
                         "node SA 254: identity 2097151 manufacturer 2047 ecu instance 7 function "
                         "instance 31 function 255 vehicle system 127 vehicle system instance 15 "
                         "industry group 7 arbitrary no"}));
        QCOMPARE(check.Nodes().Addresses().at(0).front().count, 2);
    }

    // A DM1 row too short for the faults its sender sent, one without the transport protocol
    // for a sender of several faults, and a row whose sender may change its address.
    void advice()
    {
        QByteArray log;
        // Lamp bytes plus two faults make 2 + 2 × 4 = 10 bytes, so this payload goes out as a
        // transfer.
        const QByteArray two = QByteArray::fromHex("0400"
                                                   "64000105"
                                                   "6E000301");
        log += Candump_Transfer(1.0, 0.05, 3, 0xFF, Pgn_Dm1, two);
        log += Candump_Transfer(1.0, 0.05, 9, 0xFF, Pgn_Dm1, two);
        log += Candump_Line(1.0, 0x18FECA07, QByteArray::fromHex("04FF64000105FFFF"));
        log += Candump_Line(1.2, 0x18EEFF07, QByteArray::fromHex("4523E1562B815499"));
        log += Candump_Line(1.3, 0x18FEF107, QByteArray(8, '\0'));
        // Only the lamps kept of a sender without faults: nothing missing.
        log += Candump_Line(1.4, 0x18FECA11, QByteArray::fromHex("0400000000000000"));
        // Rows are numbered 1-5 in list order. Row 1 keeps 8 of the 10 bytes, row 2 lacks
        // transport for a two-fault sender, and rows 3 and 4 read SA 7, whose NAME is
        // name_decode's "mixed" one with arbitrary set. Row 5 wants only SA 17's two lamp bytes
        // and draws no advice.
        const Bus_Check check = Check_Of(log, {Row(Pgn_Dm1, 3, 0, 8, true),
                                               Row(Pgn_Dm1, 9, 0, 10, false),
                                               Row(Pgn_Dm1, 7, 0, 8, false),
                                               Row(0xFEF1, 7, 0, 8, false),
                                               Row(Pgn_Dm1, 17, 0, 2, false)});
        QCOMPARE(Bus_Check_Advice(check),
                 QStringList({"Row 1 keeps bytes up to 8 of DM1, but the DM1 of source address 3 "
                              "needs 10 bytes (active faults: 2).",
                              "Row 2 takes DM1 without the transport protocol: the messages of "
                              "more than one fault from source address 9 do not reach it.",
                              "Row 3 takes frames from source address 7, whose node claims it as "
                              "arbitrary address capable: the address may change at the next "
                              "power-up.",
                              "Row 4 takes frames from source address 7, whose node claims it as "
                              "arbitrary address capable: the address may change at the next "
                              "power-up."}));
    }

    void command()
    {
        // The DM1 row gives its PGN in decimal, 65226 = 0xFECA, and the second row gives 0xFEF1 in
        // hex; the output's "row 1" and "row 2" follow this order.
        Program_Folder folder;
        const QString dir = Write_Bus_Config(
            folder, {{"0", "65226", "3", "N", "0", "4"}, {"0", "0xFEF1", "0"}});
        QByteArray log = Candump_Line(1.0, 0x18FECA03, QByteArray::fromHex("04FF64000105FFFF"));
        log += Candump_Line(1.1, 0x18EEFF00, QByteArray::fromHex("4523E1562B815499"));
        log += Candump_Line(1.2, 0x18FEF100, QByteArray(8, '\0'));
        folder.write(QStringLiteral("bus.log"), log);
        // --dm1 and --nodes add their lines after the row counts and unmatched frames. Advice
        // comes last, each line prefixed "advice: ".
        const Cli_Text_Run r = Run_Cli_Text({QStringLiteral("buscheck"), dir,
                                             QStringLiteral("--log"), folder.file("bus.log"),
                                             QStringLiteral("--dm1"), QStringLiteral("--nodes")});
        // Advice is printed to standard output, so nothing is expected on stderr and the exit code
        // is 0.
        QCOMPARE(r.err, QString());
        // One active fault needs 2 + 4 = 6 bytes, two more than row 1 keeps. The claim frame
        // matches no row, so it is listed as not in the table.
        QCOMPARE(r.out,
                 QStringLiteral(
                     "row 1: seen 1\nrow 2: seen 1\n"
                     "not in table: data page 0 PGN 0xEEFF SA 0: 1 frames\n"
                     "dm1 SA 3 lamps: protect off, amber on, red off, mil off\n"
                     "dm1 SA 3: SPN 100 FMI 1 OC 5\n"
                     "node SA 0: identity 74565 manufacturer 695 ecu instance 3 function instance "
                     "5 function 129 vehicle system 42 vehicle system instance 9 industry group 1 "
                     "arbitrary yes\n"
                     "advice: Row 1 keeps bytes up to 4 of DM1, but the DM1 of source address 3 "
                     "needs 6 bytes (active faults: 1).\n"
                     "advice: Row 2 takes frames from source address 0, whose node claims it as "
                     "arbitrary address capable: the address may change at the next power-up.\n"));
        QCOMPARE(r.code, 0);
    }
};

QTEST_GUILESS_MAIN(tst_dm1nodes)
#include "tst_dm1nodes.moc"
