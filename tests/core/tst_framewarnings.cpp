/*
 * Drives the frame-warning functions with small tables of receive and send rows and compares what
 * they report as short strings. Rx and Tx build rows that differ only in PGN, source address and
 * data page. Brief flattens each warning to row:column:message=value. Each data-driven slot passes
 * its rows with a Frame_Context holding the converter's own address and a peer-to-peer flag.
 * Further slots check that the context read from ParGen.xml falls back to 0 and off, that
 * Check_Receive_Rows returns the head of All_Receive_Failures, and that own-address warnings
 * follow the layout and whether that address is still 0.
 */
#include "editors/FrameChecks.h"
#include "editors/FrameWarnings.h"
#include "support/TestSupport.h"

#include <QTest>

namespace {

// Builds a receive row that fits one frame: no transport, start byte 0 and 8 bytes, so it draws no
// length warning unless a test edits those cells.
Receive_Frame_Row Rx(const QString& pgn, const QString& sa, const QString& dataPage = "0")
{
    Receive_Frame_Row r;
    r.DataPage = dataPage;
    r.PGN = pgn;
    r.SA = sa;
    r.TransportProtocol = "N";
    r.StartByte = "0";
    r.NumBytes = "8";
    return r;
}

// Builds a send row with priority 6 and 8 bytes; only PGN, source address and data page vary
// between tests.
Send_Frame_Row Tx(const QString& pgn, const QString& sa, const QString& dataPage = "0")
{
    Send_Frame_Row r;
    r.Priority = "6";
    r.DataPage = dataPage;
    r.PGN = pgn;
    r.SA = sa;
    r.NumByte = "8";
    return r;
}

// "row:column:message" per warning, for readable comparisons.
QStringList Brief(const QList<Frame_Warning>& warnings)
{
    QStringList out;
    for (const Frame_Warning& w : warnings)
        out << QStringLiteral("%1:%2:%3%4")
                   .arg(w.row)
                   .arg(w.column)
                   .arg(w.message)
                   .arg(w.value.isEmpty() ? QString() : "=" + w.value);
    return out;
}

} // namespace

// Registers the row lists as metatypes so QTest can hold them in data columns and QFETCH can
// return them.
Q_DECLARE_METATYPE(QList<Receive_Frame_Row>)
Q_DECLARE_METATYPE(QList<Send_Frame_Row>)

class tst_FrameWarnings final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void receive_data()
    {
        QTest::addColumn<QList<Receive_Frame_Row>>("rows");
        QTest::addColumn<bool>("peer");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<QStringList>("expected");
        // The converter's own address is 0x80 in every row.
        const auto one = [](const Receive_Frame_Row& r) { return QList<Receive_Frame_Row>{r}; };
        // 0xFEF1 has PDU format 0xFE, so it is a broadcast PDU2 PGN, and source 0 differs from
        // 0x80; no warning is expected.
        QTest::newRow("plain PDU2 row")
            << one(Rx("0xFEF1", "0")) << false << false << QStringList();
        // 254 written in decimal and $FF written in hexadecimal both give 903 in column 2, so the
        // source cell accepts both notations.
        QTest::newRow("null source")
            << one(Rx("65262", "254")) << false << false << QStringList{"1:2:903"};
        QTest::newRow("global source")
            << one(Rx("65262", "$FF")) << false << false << QStringList{"1:2:903"};
        // Source 128 equals own address 0x80; with peer-to-peer off this draws 904, and the next
        // case shows the same row passes once peer-to-peer is on.
        QTest::newRow("own source, peer-to-peer off")
            << one(Rx("65262", "128")) << false << false << QStringList{"1:2:904"};
        QTest::newRow("own source, peer-to-peer on")
            << one(Rx("65262", "128")) << true << false << QStringList();
        // 65262 is 0xFEEE, so rows 1 and 3 name the same PGN in two notations. Row 3 is flagged,
        // and its value 1 names the earlier row, as the send case with two SA 128 rows also shows.
        QTest::newRow("same identifier twice")
            << QList<Receive_Frame_Row>{Rx("65262", "1"), Rx("65263", "1"), Rx("0xFEEE", "1")}
            << false << false << QStringList{"3:1:906=1"};
        // Data page 1 makes the second row a different PGN, so equal PGN and source are not enough
        // for a duplicate.
        QTest::newRow("other data page is another frame")
            << QList<Receive_Frame_Row>{Rx("65262", "1"), Rx("65262", "1", "1")} << false << false
            << QStringList();
        QTest::newRow("other source, peer-to-peer off")
            << QList<Receive_Frame_Row>{Rx("65262", "1"), Rx("65262", "2")} << false << false
            << QStringList();
        // With peer-to-peer off, two sources make two frames; with it on, the source no longer
        // tells them apart, so row 2 repeats row 1.
        QTest::newRow("other source, peer-to-peer on: the device ignores it")
            << QList<Receive_Frame_Row>{Rx("65262", "1"), Rx("65262", "2")} << true << false
            << QStringList{"2:1:906=1"};
        // Start byte 4 plus 5 bytes ends at byte 9, one past a single 8-byte frame, and the
        // warning sits on column 5.
        Receive_Frame_Row long_row = Rx("65262", "1");
        long_row.StartByte = "4";
        long_row.NumBytes = "5";
        QTest::newRow("9 bytes without transport")
            << one(long_row) << false << false << QStringList{"1:5:907"};
        // The reduced layout gives nothing for the same row, and marking it for transport clears
        // the warning in the full layout too.
        QTest::newRow("9 bytes, hidden in the reduced table")
            << one(long_row) << false << true << QStringList();
        long_row.TransportProtocol = "Y";
        QTest::newRow("9 bytes with transport") << one(long_row) << false << false << QStringList();
        // With Num Bytes empty the count is taken as 8, so start byte 1 plus 8 reaches byte 9 and
        // warns like the long row.
        Receive_Frame_Row empty_count = Rx("65262", "1");
        empty_count.StartByte = "1";
        empty_count.NumBytes = "";
        QTest::newRow("empty Num Bytes counts 8")
            << one(empty_count) << false << false << QStringList{"1:5:907"};
        // PDU format 0xEF is below 0xF0, so the low byte is a destination: 0x80 (the converter)
        // and 0xFF (global) pass, while 0x10 draws 908 carrying the own address 128.
        QTest::newRow("PDU1 to the converter")
            << one(Rx("0xEF80", "1")) << false << false << QStringList();
        QTest::newRow("PDU1 to all") << one(Rx("0xEFFF", "1")) << false << false << QStringList();
        QTest::newRow("PDU1 to another node")
            << one(Rx("0xEF10", "1")) << false << false << QStringList{"1:1:908=128"};
        // Request 0xEA00, address claim 0xEE00, transport data 0xEB00 and commanded address 0xFED8
        // all draw 909 in column 1, while the neighbouring 0xFED9 does not.
        QTest::newRow("request") << one(Rx("0xEA80", "1")) << false << false
                                 << QStringList{"1:1:909"};
        QTest::newRow("address claim to all")
            << one(Rx("0xEEFF", "1")) << false << false << QStringList{"1:1:909"};
        QTest::newRow("transport data, other destination")
            << one(Rx("0xEB10", "1")) << false << false << QStringList{"1:1:909"};
        QTest::newRow("commanded address")
            << one(Rx("0xFED8", "1")) << false << false << QStringList{"1:1:909"};
        QTest::newRow("0xFED9 is ordinary")
            << one(Rx("0xFED9", "1")) << false << false << QStringList();
        // On data page 1 the same 0xEEFF is a different PGN and is not treated as an address
        // claim.
        QTest::newRow("address claim on data page 1 is another PGN")
            << one(Rx("0xEEFF", "1", "1")) << false << false << QStringList();
        // Row 1 has PGN 70000 and SA 300 and draws nothing. Row 2's PGN does not parse, yet its SA
        // 254 still gives 903, so a bad cell does not stop the row's other warnings.
        QTest::newRow("failing cells are left to the checks")
            << QList<Receive_Frame_Row>{Rx("70000", "300"), Rx("abc", "254")} << false << false
            << QStringList{"2:2:903"};
        // Row 2's PGN is blank, so row 3, whose SA 254 would otherwise give 903, draws no warning
        // either.
        QTest::newRow("rows after an empty key are not saved")
            << QList<Receive_Frame_Row>{Rx("65262", "1"), Rx(" ", "1"), Rx("65262", "254")} << false
            << false << QStringList();
    }
    void receive()
    {
        QFETCH(QList<Receive_Frame_Row>, rows);
        QFETCH(bool, peer);
        QFETCH(bool, reduced);
        QFETCH(QStringList, expected);
        QCOMPARE(Brief(Receive_Warnings(rows, Frame_Context{0x80, peer}, reduced)), expected);
    }

    void send_data()
    {
        QTest::addColumn<QList<Send_Frame_Row>>("rows");
        QTest::addColumn<QStringList>("expected");
        // A send row from 128 matches the own address and passes; one from 0x81 draws 905 in
        // column 3 carrying the own address 128.
        QTest::newRow("own address") << QList<Send_Frame_Row>{Tx("65265", "128")} << QStringList();
        QTest::newRow("another address")
            << QList<Send_Frame_Row>{Tx("65265", "0x81")} << QStringList{"1:3:905=128"};
        // Two equal send rows flag row 2 in column 2, with value 1 naming the first; PGN 0xE8FF,
        // an acknowledgement, draws 909.
        QTest::newRow("twice") << QList<Send_Frame_Row>{Tx("65265", "128"), Tx("65265", "128")}
                               << QStringList{"2:2:906=1"};
        QTest::newRow("acknowledgement")
            << QList<Send_Frame_Row>{Tx("0xE8FF", "128")} << QStringList{"1:2:909"};
    }
    void send()
    {
        QFETCH(QList<Send_Frame_Row>, rows);
        QFETCH(QStringList, expected);
        // Send cases run with own address 0x80, peer-to-peer off and the full layout.
        QCOMPARE(Brief(Send_Warnings(rows, Frame_Context{0x80, false}, false)), expected);
    }

    void contextFromTheSettingsFile()
    {
        Program_Folder dir;
        // Before the file is written, the context is {0, false}.
        QCOMPARE(Read_Frame_Context(dir.file("ParGen.xml")), (Frame_Context{0, false}));
        dir.write("ParGen.xml", "<Par_Gen><PeerToPeer>1</PeerToPeer>"
                                "<J1939_Device_ID>0x80</J1939_Device_ID></Par_Gen>");
        QCOMPARE(Read_Frame_Context(dir.file("ParGen.xml")), (Frame_Context{0x80, true}));
        dir.write("ParGen.xml", "<Par_Gen><PeerToPeer>Y</PeerToPeer>"
                                "<J1939_Device_ID>x</J1939_Device_ID></Par_Gen>");
        // PeerToPeer Y and a device ID that does not parse fall back to 0 and off, the same as a
        // missing file.
        QCOMPARE(Read_Frame_Context(dir.file("ParGen.xml")), (Frame_Context{0, false}));
    }

    // What the table marks while it is edited and what OK reports must be the same checks.
    void allFailuresStartWithTheFirst_data()
    {
        QTest::addColumn<QList<Receive_Frame_Row>>("rows");
        QTest::addColumn<QString>("expected"); // row:message of every failure
        // Three rows of 200 bytes each, yet only row 3 fails with 641, so the limit applies to a
        // running total rather than to each row.
        QList<Receive_Frame_Row> budget;
        for (int i = 0; i < 3; ++i) {
            budget << Rx("65262", QString::number(i));
            budget.last().NumBytes = "200";
        }
        QTest::newRow("budget passed in row 3 only") << budget << "3:641";
        // Row 2 has PGN 70000, row 3 SA 999 and row 4 Num Bytes 0, each failing once; PGNs 1 and 2
        // pass.
        QList<Receive_Frame_Row> mixed{Rx("65262", "1"), Rx("70000", "1"), Rx("1", "999"),
                                       Rx("2", "1")};
        mixed[3].NumBytes = "0";
        QTest::newRow("one failure per row") << mixed << "2:637 3:638 4:640";
        QTest::newRow("none") << QList<Receive_Frame_Row>{Rx("1", "1")} << "";
    }
    void allFailuresStartWithTheFirst()
    {
        QFETCH(QList<Receive_Frame_Row>, rows);
        QFETCH(QString, expected);
        const QList<Frame_Check_Failure> all = All_Receive_Failures(rows, false);
        QStringList got;
        for (const Frame_Check_Failure& f : all)
            got << QStringLiteral("%1:%2").arg(f.row).arg(f.message);
        QCOMPARE(got.join(' '), expected);
        // The single check must return the first of all failures, or nothing when the list is
        // empty, so the editor's marks and the OK report agree.
        const auto first = Check_Receive_Rows(rows, false);
        QCOMPARE(first.has_value(), !all.isEmpty());
        if (first)
            QCOMPARE(*first, all.first());
    }

    // The converter's own address counts only where the layout sets it, and only once it is
    // set: 0, the default and an engine's usual address, is said once by the editor instead.
    void ownAddressOnlyWhereItIsSet_data()
    {
        QTest::addColumn<int>("own");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<QStringList>("receive");
        QTest::addColumn<QStringList>("send");
        QTest::addColumn<bool>("unset");
        // Receive: an engine row (SA 0), a PDU1 row to node 0x10. Send: a row with SA 0x21.
        QTest::newRow("0x80, full layout")
            << 0x80 << false << QStringList{"2:1:908=128"} << QStringList{"1:3:905=128"} << false;
        // With own address 0, the PDU1 row still draws 908, now carrying 0. Row 1's SA 0 equals
        // that address yet draws nothing, and the send row draws nothing; Own_Address_Unset
        // reports true instead.
        QTest::newRow("0, full layout") << 0 << false << QStringList{"2:1:908=0"} << QStringList{}
                                        << true;
        // The reduced layout gives no warnings for either address and does not report the address
        // as unset.
        QTest::newRow("0x80, reduced layout")
            << 0x80 << true << QStringList{} << QStringList{} << false;
        QTest::newRow("0, reduced layout") << 0 << true << QStringList{} << QStringList{} << false;
    }
    void ownAddressOnlyWhereItIsSet()
    {
        QFETCH(int, own);
        QFETCH(bool, reduced);
        QFETCH(QStringList, receive);
        QFETCH(QStringList, send);
        QFETCH(bool, unset);
        const Frame_Context context{quint8(own), false};
        // Row 1 is PDU2 0xF004 from SA 0; row 2 is PDU1 0xEF10 addressed to node 0x10 from SA 3.
        QCOMPARE(Brief(Receive_Warnings({Rx("0xF004", "0"), Rx("0xEF10", "3")}, context, reduced)),
                 receive);
        QCOMPARE(Brief(Send_Warnings({Tx("0xFF10", "0x21")}, context, reduced)), send);
        QCOMPARE(Own_Address_Unset(context, reduced), unset);
    }
};

QTEST_GUILESS_MAIN(tst_FrameWarnings)
#include "tst_framewarnings.moc"
