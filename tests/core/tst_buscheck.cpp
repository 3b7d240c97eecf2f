/*
 * Tests the bus check that matches J1939 CAN frames against a configuration's receive rows, its
 * transport-protocol reassembly, the readers for candump and Vector ASC logs, and the buscheck
 * command. Tests write a configuration folder with Write_Config and load it with
 * Load_Bus_Check_Setup. They then feed Bus_Check frames built by Frame and Transfer, or a log
 * text, and read per-row results, unmatched frames and address trouble. Every log given to a
 * reader also goes through Verify_Readers_Agree, which reads it from a file, from memory and line
 * by line through the full grammar, and the three readings must give the same frames and summary.
 * Command tests run buscheck with Run_Cli_Text and compare its output and exit code.
 */
#include "support/TestSupport.h"

#include "app/UComon.h"
#include "buscheck/BusCheck.h"
#include "configurations/ConfigFiles.h"
#include "language/ULanguage.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// One receive row as the table's text columns: data page, PGN, source address, transport flag,
// start byte and byte count. A row written as {dp, pgn, sa} keeps the defaults: no transport,
// start 0 and an empty count.
struct Rx {
    QString dp, pgn, sa, tp = QStringLiteral("N"), start = QStringLiteral("0"), num = {};
};

// A configuration folder with the given receive rows, compiled by the configurator's compiler.
QString Write_Config(const Program_Folder& folder, const QList<Rx>& rows, bool peer,
                     const QString& deviceId = QStringLiteral("128"))
{
    // Starts from the settings used when ParGen.xml is missing and changes only peer-to-peer and
    // the device ID. The ID is text, so "128" and "0x80" are both accepted.
    ParGen_Settings s = ParGen_Defaults_Missing_File();
    s.PeerToPeer = peer ? QStringLiteral("1") : QStringLiteral("0");
    s.J1939_Device_ID = deviceId;
    // Both files go into PROJECTS/C, whose path is returned for Load_Bus_Check_Setup.
    folder.write(QStringLiteral("PROJECTS/C/ParGen.xml"), ParGen_Xml(s));
    QList<Receive_Frame_Row> table;
    for (const Rx& r : rows) {
        Receive_Frame_Row row;
        row.DataPage = r.dp;
        row.PGN = r.pgn;
        row.SA = r.sa;
        row.TransportProtocol = r.tp;
        row.StartByte = r.start;
        row.NumBytes = r.num;
        row.Delete = row.OnRequest = QStringLiteral("N");
        row.OnReq_Time = QStringLiteral("1000");
        table << row;
    }
    folder.write(QStringLiteral("PROJECTS/C/Receive_Frame.xml"), Receive_Frames_Xml(table));
    return folder.file(QStringLiteral("PROJECTS/C"));
}

// Frames come out extended and timed unless the caller changes them afterwards. size is the data's
// length, so a literal such as "\x01" gives size 1, and callers keep data within the frame's data
// array.
Can_Frame Frame(quint32 id, QByteArray data, qint64 time_us = 0)
{
    Can_Frame f;
    f.id = id;
    f.extended = true;
    f.timed = true;
    f.time_us = time_us;
    f.size = quint8(data.size());
    std::copy(data.begin(), data.end(), f.data.begin());
    return f;
}

// The packets of one transport transfer: the announcement, then the data packets.
QList<Can_Frame> Transfer(quint8 control, quint8 from, quint8 to, quint32 pgn,
                          const QByteArray& payload)
{
    // Packets needed at 7 payload bytes each, rounded up: 20 bytes make 3, 30 make 5 and 12 make
    // 2.
    const int packets = int((payload.size() + 6) / 7);
    QByteArray cm(8, '\0');
    // The announcement holds the control byte, then the size low byte first, then the packet
    // count. Next comes 0xFF for control 32 or the packet count again, then the PGN in three
    // bytes, lowest first.
    cm[0] = char(control);
    cm[1] = char(payload.size() & 0xFF);
    cm[2] = char(payload.size() >> 8);
    cm[3] = char(packets);
    cm[4] = char(control == 32 ? 0xFF : packets);
    cm[5] = char(pgn & 0xFF);
    cm[6] = char((pgn >> 8) & 0xFF);
    cm[7] = char(pgn >> 16);
    // The identifiers carry priority bits 0x1C, the receiver in the second byte and the sender in
    // the low byte. The third byte is 0xEC for the announcement and 0xEB for data packets.
    QList<Can_Frame> out{Frame(0x1CEC0000u | quint32(to) << 8 | from, cm)};
    for (int seq = 1; seq <= packets; ++seq) {
        // Each data packet starts with its sequence number from 1 and is padded with 0xFF. For a
        // 20-byte payload the third packet carries 6 bytes and one pad byte.
        QByteArray dt(8, char(0xFF));
        dt[0] = char(seq);
        const QByteArray part = payload.mid((seq - 1) * 7, 7);
        dt.replace(1, part.size(), part);
        out << Frame(0x1CEB0000u | quint32(to) << 8 | from, dt);
    }
    return out;
}

// Bytes seed, seed + 1 and so on, wrapping at 256, so Payload(8, 0x30) holds 0x30 to 0x37.
QByteArray Payload(int size, int seed)
{
    QByteArray p(size, '\0');
    for (int i = 0; i < size; ++i)
        p[i] = char(seed + i);
    return p;
}


// Everything a frame carries, in one text that a failing comparison shows.
QString Frame_Text(const Can_Frame& f)
{
    // All eight data bytes are printed whatever the size, so comparisons also cover bytes past the
    // size. The size appears twice, after the flags and after the data.
    return QStringLiteral("%1 %2 %3 %4 %5 ch%6 %7:%8")
        .arg(f.timed ? QString::number(f.time_us) : QStringLiteral("-"))
        .arg(f.id, 8, 16, QLatin1Char('0'))
        .arg(f.extended ? 'x' : 's')
        .arg(f.remote ? 'r' : 'd')
        .arg(f.size)
        .arg(f.channel)
        .arg(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(f.data.data()), 8).toHex()))
        .arg(f.size);
}

// The frames a reader handed on, as Frame_Text strings, together with the summary it gave.
struct Log_Reading {
    QStringList frames;
    Log_Summary summary;
};

// The whole text line by line through the full grammar: the reading before the log was taken
// in blocks and before the shortcut for candump -l lines.
Log_Reading Read_Line_By_Line(QByteArrayView text)
{
    Log_Reading out;
    Can_Log_Reader reader;
    reader.Use_Shortcut(false);
    // The look-ahead sees at most the first 65536 bytes (1 << 16), the same 64 KB the late -td
    // case depends on.
    reader.Look_Ahead(text.first(qMin<qsizetype>(text.size(), 1 << 16)));
    Can_Frame f;
    // Each line goes in without its LF but with any CR. A final LF ends the loop with no empty
    // line, and a last line without LF is still read.
    for (qsizetype at = 0; at < text.size();) {
        qsizetype nl = text.indexOf('\n', at);
        if (nl < 0)
            nl = text.size();
        // A line counts as a frame only when Read_Line returns true.
        if (reader.Read_Line(text.sliced(at, nl - at), f))
            out.frames << Frame_Text(f);
        at = nl + 1;
    }
    out.summary = reader.Summary();
    return out;
}

// A failing QCOMPARE here returns only from Compare_Readings, so callers check
// QTest::currentTestFailed before going on.
void Compare_Readings(const Log_Reading& a, const Log_Reading& b)
{
    QCOMPARE(a.frames, b.frames);
    QCOMPARE(a.summary.lines, b.summary.lines);
    QCOMPARE(a.summary.frames, b.summary.frames);
    QCOMPARE(a.summary.error_frames, b.summary.error_frames);
    QCOMPARE(a.summary.fd_frames, b.summary.fd_frames);
    QCOMPARE(a.summary.remote_frames, b.summary.remote_frames);
    QCOMPARE(a.summary.tx_requests, b.summary.tx_requests);
    QCOMPARE(a.summary.unreadable, b.summary.unreadable);
    // Unreadable lines are compared by count first, so the loop never indexes past b's list.
    QCOMPARE(a.summary.unreadable_lines.size(), b.summary.unreadable_lines.size());
    for (qsizetype i = 0; i < a.summary.unreadable_lines.size(); ++i) {
        QCOMPARE(a.summary.unreadable_lines[i].line, b.summary.unreadable_lines[i].line);
        QCOMPARE(a.summary.unreadable_lines[i].excerpt, b.summary.unreadable_lines[i].excerpt);
    }
    QCOMPARE(a.summary.channels, b.summary.channels);
    QCOMPARE(a.summary.channel_frames, b.summary.channel_frames);
}

// The log read as the bus check reads it, from a file in blocks and from a text in memory,
// gives what the full grammar gives line by line.
void Verify_Readers_Agree(const QByteArray& text)
{
    // The in-memory reading is compared first. If it fails, the file is never written, so one
    // disagreement gives one message.
    const Log_Reading reference = Read_Line_By_Line(text);
    Log_Reading inMemory;
    inMemory.summary =
        For_Each_Log_Frame(text, [&](const Can_Frame& f) { inMemory.frames << Frame_Text(f); });
    Compare_Readings(inMemory, reference);
    if (QTest::currentTestFailed())
        return;
    // The file is written in full and closed before Read_Log_File opens it by name.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("bus.log")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    file.close();
    Log_Reading fromFile;
    fromFile.summary =
        Read_Log_File(file.fileName(), [&](const Can_Frame& f) { fromFile.frames << Frame_Text(f); });
    Compare_Readings(fromFile, reference);
}

// A candump -l line of every kind the loggers write, well formed or not quite.
QByteArray Random_Log_Line(QRandomGenerator& r)
{
    static const char* const channels[] = {"can0", "can1", "vcan10", "c", "can_of_the_trailer"};
    // Four of the ten ends are empty. The rest add a direction, a comment, spaces, a CR or an
    // unknown letter.
    static const char* const ends[] = {"", "", "", "", " R", " T", " ; comment", "  ", "\r", " X"};
    QByteArray line = "(";
    // Nine lines in ten get ten whole digits; the rest get 0 to 13, including none.
    const int whole = r.bounded(100) < 90 ? 10 : r.bounded(0, 14);
    for (int i = 0; i < whole; ++i)
        line += char('0' + r.bounded(10));
    if (r.bounded(100) < 95) {
        line += '.';
        // Six decimals three times in five, else 0 to 12.
        const int decimals = r.bounded(100) < 60 ? 6 : r.bounded(0, 13);
        for (int i = 0; i < decimals; ++i)
            line += char('0' + r.bounded(10));
    }
    line += ')';
    // Usually one space after ')'; one line in twenty gets 0 to 2.
    line += QByteArray(r.bounded(100) < 95 ? 1 : r.bounded(0, 3), ' ');
    line += channels[r.bounded(100) < 80 ? 0 : r.bounded(5)];
    // The separator is usually one character, one line in twenty gets 1 or 2, and one in ten uses
    // a tab.
    line += QByteArray(r.bounded(100) < 95 ? 1 : r.bounded(1, 3), r.bounded(10) ? ' ' : '\t');
    const int kind = r.bounded(100);
    // Kinds 0 to 79 keep 29 bits, 80 to 87 keep 11 bits, and 88 to 99 keep all 32, so some
    // identifiers exceed 29 bits.
    quint32 id = r.generate();
    if (kind < 80)
        id &= 0x1FFFFFFF;
    else if (kind < 88)
        id &= 0x7FF;
    // Kinds 80 to 89 are printed with 3 digits, the rest with 8 almost always, else 1 to 9.
    // right(digits) cuts a longer number, so kinds 88 and 89 lose their high digits.
    const int digits = kind >= 80 && kind < 90 ? 3 : r.bounded(100) < 97 ? 8 : r.bounded(1, 10);
    QByteArray hex = QByteArray::number(id, 16).rightJustified(digits, '0').right(digits);
    if (r.bounded(2))
        hex = hex.toUpper();
    line += hex + '#';
    // Forms 0 to 2 give the "##" data that the CAN FD case uses, and 3 and 4 give a remote 'R'.
    // Only forms from 5 on get data bytes.
    const int form = r.bounded(100);
    if (form < 3)
        line += "#1AABB";
    else if (form < 5)
        line += 'R';
    // Usually 8 bytes, else 0 to 9, and 9 is one more than a classic frame holds.
    int bytes = r.bounded(100) < 80 ? 8 : r.bounded(0, 10);
    for (int i = 0; form >= 5 && i < bytes; ++i) {
        QByteArray b = QByteArray::number(r.bounded(256), 16).rightJustified(2, '0');
        line += r.bounded(2) ? b.toUpper() : b;
    }
    // Three lines in a hundred get an odd digit, and three get a "_9" tail.
    if (r.bounded(100) < 3)
        line += '0'; // an odd digit
    if (r.bounded(100) < 3)
        line += "_9";
    if (r.bounded(100) < 8)
        line += ends[r.bounded(10)];
    // Now and then a byte turned into another, anywhere in the line.
    static const char mutations[] = "0123456789aAfFgG#R_.() \t;\r-x\xEF";
    // One line in ten gets 1 to 3 bytes replaced from mutations. The -1 leaves out its terminating
    // zero.
    for (int n = r.bounded(100) < 10 ? r.bounded(1, 4) : 0; n > 0; --n)
        line[r.bounded(line.size())] = mutations[r.bounded(int(sizeof mutations) - 1)];
    return line;
}

} // namespace

class tst_buscheck final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matching_data()
    {
        // Each row gives one receive row, whether peer-to-peer is on, a frame identifier, and
        // whether the row must take the frame.
        QTest::addColumn<QString>("dp");
        QTest::addColumn<QString>("pgn");
        QTest::addColumn<QString>("sa");
        QTest::addColumn<bool>("peer");
        QTest::addColumn<quint32>("id");
        QTest::addColumn<bool>("taken");

        // 0x18FEF100 has priority 6, data page 0 and PGN 0xFEF1, and it comes from address 0,
        // matching the row's SA "0".
        const QString fef1 = QStringLiteral("0xFEF1");
        QTest::newRow("PDU2") << "0" << fef1 << "0" << false << 0x18FEF100u << true;
        // Source 0x03 differs from the row's 0, so the frame is refused unless peer-to-peer is on.
        QTest::newRow("PDU2 other sender") << "0" << fef1 << "0" << false << 0x18FEF103u << false;
        QTest::newRow("PDU2 other sender, peer-to-peer")
            << "0" << fef1 << "0" << true << 0x18FEF103u << true;
        QTest::newRow("priority differing") << "0" << fef1 << "0" << false << 0x0CFEF100u << true;
        QTest::newRow("priority 7") << "0" << fef1 << "0" << false << 0x1CFEF100u << true;
        // The third byte, 0xEF, is below 0xF0, so the fourth byte is a destination. 0x80 is the
        // converter's default ID 128, and SA 33 is 0x21.
        QTest::newRow("PDU1 own destination") << "0"
                                              << "0xEF80"
                                              << "33" << false << 0x18EF8021u << true;
        // Destination 0x81 belongs to another node and is refused even under peer-to-peer. The
        // global destination 0xFF is refused too.
        QTest::newRow("PDU1 foreign destination") << "0"
                                                  << "0xEF80"
                                                  << "33" << false << 0x18EF8121u << false;
        QTest::newRow("PDU1 foreign destination, peer-to-peer")
            << "0"
            << "0xEF80"
            << "33" << true << 0x18EF8121u << false;
        QTest::newRow("PDU1 global destination") << "0"
                                                 << "0xEF80"
                                                 << "33" << false << 0x18EFFF21u << false;
        // 0x19 sets the data page bit. 0x1A sets the bit above it instead, which no row takes.
        QTest::newRow("data page 1") << "1" << fef1 << "0" << false << 0x19FEF100u << true;
        QTest::newRow("data page 1 row, page 0 frame")
            << "1" << fef1 << "0" << false << 0x18FEF100u << false;
        QTest::newRow("data page 0 row, page 1 frame")
            << "0" << fef1 << "0" << false << 0x19FEF100u << false;
        QTest::newRow("extended data page") << "0" << fef1 << "0" << false << 0x1AFEF100u << false;
    }
    void matching()
    {
        QFETCH(QString, dp);
        QFETCH(QString, pgn);
        QFETCH(QString, sa);
        QFETCH(bool, peer);
        QFETCH(quint32, id);
        QFETCH(bool, taken);
        Program_Folder folder;
        // {dp, pgn, sa} makes one row with the Rx defaults.
        Bus_Check check(Load_Bus_Check_Setup(Write_Config(folder, {{dp, pgn, sa}}, peer)));
        check.Feed(Frame(id, QByteArray(8, '\x11')));
        QCOMPARE(check.Rows().at(0).Seen(), taken);
        // A refused frame is listed once, keyed by the identifier without its three priority bits,
        // so 0x18FEF103 becomes 0x00FEF103.
        QCOMPARE(check.Unmatched().size(), taken ? 0u : 1u);
        if (!taken)
            QCOMPARE(check.Unmatched().front().key, id & 0x03FFFFFFu);
    }

    void standard_frames_are_not_j1939()
    {
        Program_Folder folder;
        Bus_Check check(Load_Bus_Check_Setup(Write_Config(folder, {{"0", "0x100", "0"}}, true)));
        // An 11-bit frame is neither matched nor listed as unmatched, even under peer-to-peer; it
        // is only counted.
        Can_Frame f = Frame(0x100, "\x01");
        f.extended = false;
        check.Feed(f);
        QVERIFY(!check.Rows().at(0).Seen());
        QVERIFY(check.Unmatched().empty());
        QCOMPARE(check.Standard_Frames(), 1);
    }

    void per_row_result_and_data_area()
    {
        Program_Folder folder;
        // Data_Offset 0 (3 bytes from byte 2) and 3 (8 bytes, the default, from byte 0).
        const QString dir = Write_Config(
            folder, {{"0", "0xFEF1", "0", "N", "2", "3"}, {"0", "0xFEEE", "0", "N", "", ""}},
            false);
        Bus_Check check(Load_Bus_Check_Setup(dir));
        // Row 1's bytes follow row 0's three, so its offset is 3.
        QCOMPARE(check.Setup().rows.at(1).Data_Offset, 3);
        // Four frames 100000 µs apart, starting at 1 s, give a mean period of 100 ms, and the last
        // one carries Payload(8, 0x30).
        for (int i = 0; i < 4; ++i)
            check.Feed(Frame(0x18FEF100, Payload(8, 0x10 * i), 1000000 + i * 100000));
        check.Feed(Frame(0x18FEEE00, "\xA1\xA2", 5000));
        const Row_Result& r = check.Rows().at(0);
        QCOMPARE(r.stats.count, 4);
        QCOMPARE(r.stats.Mean_Period_ms(), 100.0);
        QCOMPARE(r.last_data, Payload(8, 0x30));
        // A single frame gives no period, which is reported as -1.
        QCOMPARE(check.Rows().at(1).stats.Mean_Period_ms(), -1.0);
        // A frame shorter than the kept bytes leaves the rest of its place as it was.
        QCOMPARE(check.Data_Area(), QByteArray("\x32\x33\x34\xA1\xA2\0\0\0\0\0\0", 11));
    }

    void address_trouble()
    {
        Program_Folder folder;
        // The device ID is given as 0x80, with peer-to-peer on.
        Bus_Check check(Load_Bus_Check_Setup(
            Write_Config(folder, {{"0", "0xFEF1", "0"}}, true, QStringLiteral("0x80"))));
        check.Feed(Frame(0x18EEFF80, QByteArray(8, '\0'))); // someone claims our address
        // A second frame from 0x80, which also counts in own_address.
        check.Feed(Frame(0x18FEF180, QByteArray(8, '\0')));
        // A claim from 0x81 counts nowhere.
        check.Feed(Frame(0x18EEFF81, QByteArray(8, '\0')));
        // Source 0xFE counts as the null address.
        check.Feed(Frame(0x18EAFFFE, QByteArray("\x00\xEE\x00", 3)));
        // Source 0xFF counts as the global address.
        check.Feed(Frame(0x18FEF1FF, QByteArray(8, '\0')));
        check.Feed(Frame(0x18FEF103, QByteArray(8, '\0')));
        const Address_Trouble& t = check.Trouble();
        // own_address counts both frames from 0x80, while own_claims counts only the claim.
        QCOMPARE(t.own_address, 2);
        QCOMPARE(t.own_claims, 1);
        QCOMPARE(t.null_address, 1);
        QCOMPARE(t.global_address, 1);
        // Under peer-to-peer the row took 0x80, 0xFF and 0x03.
        QCOMPARE(check.Rows_With_Several_Senders(), QList<int>{0});
        QCOMPARE(check.Rows().at(0).senders.count(), 3u);
    }

    // A BAM from 0x00, a second BAM from 0x03 and an RTS/CTS transfer from 0x17 to the
    // converter (0x80), their packets interleaved.
    void transport_protocol()
    {
        Program_Folder folder;
        // Row 1 names SA 23, which is 0x17, and PGN 0xEF80, which is the transfer's 0xEF00 with
        // the converter's 0x80 as destination. Row 2 expects no transfer.
        const QString dir = Write_Config(folder,
                                         {{"0", "0xFEE3", "0", "Y", "0", "20"},
                                          {"0", "0xEF80", "23", "Y", "0", "12"},
                                          {"0", "0xFECA", "0", "N", "0", "8"}},
                                         false);
        Bus_Check check(Load_Bus_Check_Setup(dir));
        // Payloads of 20, 30 and 12 bytes make 3, 5 and 2 data packets.
        const QByteArray a = Payload(20, 0x40), b = Payload(30, 0x80), c = Payload(12, 0xC0);
        const QList<Can_Frame> bam1 = Transfer(32, 0x00, 0xFF, 0xFEE3, a);
        const QList<Can_Frame> bam2 = Transfer(32, 0x03, 0xFF, 0xFEE3, b);
        // An addressed message names its PGN without destination; the transfer gives it.
        const QList<Can_Frame> rts = Transfer(16, 0x17, 0x80, 0xEF00, c);
        // The CTS goes from the converter to 0x17: 0x17 is in the second byte of the identifier
        // and 0x80 in the low byte.
        QByteArray ctsData("\x11\x02\x01\xFF\xFF\x00\xEF\x00", 8);
        const Can_Frame cts = Frame(0x1CEC1780, ctsData);
        // The three transfers' packets interleave and rts[1] arrives twice. Each transfer must
        // still give its payload exactly once.
        QList<Can_Frame> bus{bam1[0], bam2[0], rts[0],  cts,     bam2[1], bam1[1], rts[1], bam2[2],
                             rts[1], // resent after a CTS
                             rts[2],  bam1[2], bam2[3], bam2[4], bam1[3], bam2[5]};
        QCOMPARE(bam1.size(), 3 + 1);
        QCOMPARE(bam2.size(), 5 + 1);
        for (const Can_Frame& f : bus)
            check.Feed(f);
        // Each transported row gets exactly one message, the whole payload, even though the second
        // BAM shares row 0's PGN.
        QCOMPARE(check.Rows().at(0).stats.count, 1);
        QCOMPARE(check.Rows().at(0).last_data, a);
        QCOMPARE(check.Rows().at(1).stats.count, 1);
        QCOMPARE(check.Rows().at(1).last_data, c);
        // Row 2's PGN is carried by no frame.
        QVERIFY(!check.Rows().at(2).Seen());
        // The second BAM comes from a sender no row names; the carrier frames are not listed.
        QCOMPARE(check.Unmatched().size(), 1u);
        const Unmatched_Frame& u = check.Unmatched().front();
        QCOMPARE(u.Pgn(), 0xFEE3);
        QCOMPARE(u.Sa(), 0x03);
        // The unmatched entry is the reassembled 30-byte message, marked as transported.
        QCOMPARE(u.size, 30);
        QVERIFY(u.transport);
    }

    // The converter (0x80) takes an RTS/CTS transfer only when it is the receiver; one between
    // two other nodes is listed as not its own, while a BAM reaches everybody.
    void transport_to_another_node_fills_no_row()
    {
        Program_Folder folder;
        // Row 0 names PGN 0xEF05, the transfer's PGN with 0x05 as destination. Both rows expect
        // sender 0x17.
        const QString dir = Write_Config(
            folder, {{"0", "0xEF05", "23", "Y", "0", "12"}, {"0", "0xFECA", "23", "Y", "0", "9"}},
            false);
        Bus_Check check(Load_Bus_Check_Setup(dir));
        const QList<Can_Frame> rts = Transfer(16, 0x17, 0x05, 0xEF00, Payload(12, 1));
        const QList<Can_Frame> bam = Transfer(32, 0x17, 0xFF, 0xFECA, Payload(9, 2));
        // The RTS transfer to 0x05 is fed twice, then the BAM.
        for (const QList<Can_Frame>& t : {rts, rts, bam})
            for (const Can_Frame& f : t)
                check.Feed(f);
        QVERIFY(!check.Rows().at(0).Seen());
        QCOMPARE(check.Rows().at(1).stats.count, 1);
        // Both transfers between 0x17 and 0x05 fold into one entry with a transfers count of 2.
        QCOMPARE(check.Foreign_Transport().size(), 1u);
        const Tp_Foreign_Session& s = check.Foreign_Transport().front();
        QCOMPARE(int(s.sender), 0x17);
        QCOMPARE(int(s.receiver), 0x05);
        QCOMPARE(s.pgn, 0xEF00u);
        QCOMPARE(s.transfers, 2);
        // Transfers between other nodes go only into the foreign list and never into the unmatched
        // list.
        QVERIFY(check.Unmatched().empty());
    }

    void transport_needs_the_tick_and_a_whole_transfer()
    {
        Program_Folder folder;
        // The row's transport column is "N", so a message that arrives by transfer does not fill
        // it.
        Bus_Check check(Load_Bus_Check_Setup(
            Write_Config(folder, {{"0", "0xFEE3", "0", "N", "0", "20"}}, false)));
        const QList<Can_Frame> bam = Transfer(32, 0x00, 0xFF, 0xFEE3, Payload(20, 1));
        for (const Can_Frame& f : bam)
            check.Feed(f);
        // The reassembled BAM is listed as unmatched instead.
        QVERIFY(!check.Rows().at(0).Seen());
        QCOMPARE(check.Unmatched().size(), 1u);

        // An abort ends the transfer; its later packets make no message.
        const QList<Can_Frame> rts = Transfer(16, 0x17, 0x80, 0xEF00, Payload(12, 2));
        // A bare reassembler, apart from Bus_Check, is fed frame by frame; Feed returns true only
        // when it completes a message in m.
        Tp_Reassembler tp;
        Tp_Message m;
        QVERIFY(!tp.Feed(rts[0], m));
        // Control byte 0xFF, sent from the converter to 0x17 for PGN 0xEF00, ends the transfer
        // under way.
        QVERIFY(!tp.Feed(Frame(0x1CEC1780, QByteArray("\xFF\x01\xFF\xFF\xFF\x00\xEF\x00", 8)), m));
        QVERIFY(!tp.Feed(rts[1], m));
        QVERIFY(!tp.Feed(rts[2], m));
        // No transfer stays open after the abort.
        QCOMPARE(tp.Open_Transfers(), 0);
        // Packets without announcement make nothing either.
        QVERIFY(!tp.Feed(bam[2], m));
    }

    void log_forms_data()
    {
        // timed is false only for the screen form without timestamps.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("timed");

        // Every form describes the same three frames: 0x18FEF100 with 8 bytes, 0x123 with A0 B1,
        // and a remote 0x0CF00400.
        QTest::newRow("candump log")
            << QByteArray("(1436509052.249713) can0 18FEF100#0102030405060708\n"
                          "(1436509052.259713) can0 123#A0B1\n"
                          "(1436509052.300000) can0 0CF00400#R\n")
            << true;
        QTest::newRow("candump screen")
            << QByteArray("  can0  18FEF100   [8]  01 02 03 04 05 06 07 08\n"
                          "  can0       123   [2]  A0 B1\n"
                          "  can0  0CF00400   [0]  remote request\n")
            << false;
        QTest::newRow("candump screen, timestamps, ASCII column, CR LF")
            << QByteArray(" (1436509052.249713)  vcan0  18FEF100   [8]  01 02 03 04 05 06 07 08   "
                          "'........'\r\n"
                          "\r\n"
                          " (1436509052.259713)  vcan0  123   [2]  A0 B1\r\n"
                          " (1436509052.300000)  vcan0  0CF00400   [0]  remote request\r\n")
            << true;
        // The ASC header lines, events and the error frame are taken in without counting as
        // unreadable.
        QTest::newRow("Vector ASC hex")
            << QByteArray("date Fri Dec 11 03:04:05.123 pm 2026\n"
                          "base hex  timestamps absolute\n"
                          "internal events logged\n"
                          "// version 9.0.0\n"
                          "Begin Triggerblock Fri Dec 11 03:04:05.123 pm 2026\n"
                          "   0.000000 Start of measurement\n"
                          "1436509052.249713 1  18FEF100x       Rx   d 8 01 02 03 04 05 06 07 08  "
                          "Length = 544000 BitCount = 141 ID = 419361024x\n"
                          "1436509052.259713 2  123             Tx   d 2 A0 B1\n"
                          "   1.000000 1  ErrorFrame\n"
                          "1436509052.300000 1  CF00400x        Rx   r\n"
                          "End TriggerBlock\n")
            << true;
        // In decimal, 419361024 is 0x18FEF100, 291 is 0x123, 160 177 are A0 B1, and 217056256 is
        // 0x0CF00400.
        QTest::newRow("Vector ASC decimal")
            << QByteArray("date Fri Dec 11 03:04:05.123 pm 2026\n"
                          "base dec  timestamps absolute\n"
                          "1436509052.249713 1  419361024x Rx d 8 1 2 3 4 5 6 7 8\n"
                          "1436509052.259713 1  291 Rx d 2 160 177\n"
                          "1436509052.300000 1  217056256x Rx r\n")
            << true;
    }
    void log_forms()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, timed);
        Verify_Readers_Agree(text);
        QList<Can_Frame> frames;
        const Log_Summary s = For_Each_Log_Frame(text, [&](const Can_Frame& f) { frames << f; });
        // Remote frames carry no data: counted, not handed on.
        QCOMPARE(frames.size(), 2);
        QCOMPARE(s.remote_frames, 1);
        QCOMPARE(s.unreadable, 0);
        QCOMPARE(frames[0].id, 0x18FEF100u);
        QVERIFY(frames[0].extended);
        QCOMPARE(frames[0].size, 8);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(frames[0].data.data()), 8),
                 QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08"));
        QCOMPARE(frames[1].id, 0x123u);
        QVERIFY(!frames[1].extended);
        QCOMPARE(frames[1].size, 2);
        QCOMPARE(frames[1].data[1], 0xB1);
        QCOMPARE(frames[0].timed, timed);
        if (timed) {
            // 1436509052.249713 s is 1436509052249713 µs, and the next frame comes 10 ms later.
            QCOMPARE(frames[0].time_us, 1436509052249713LL);
            QCOMPARE(frames[1].time_us - frames[0].time_us, 10000);
        }
    }

    // A line that no form explains is skipped, counted and named; the lines around it count.
    void unreadable_lines_are_named_data()
    {
        // line is the 1-based number of the one unreadable line. frames is how many frames the
        // other lines give.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("frames");

        // "18FEF" has five digits, neither 3 nor 8.
        QTest::newRow("log: five digits")
            << QByteArray("(1.0) can0 18FEF100#01\n(1.1) can0 18FEF#01\n") << 2 << 1;
        QTest::newRow("log: odd digits") << QByteArray("\n(1.0) can0 18FEF100#012\n") << 2 << 0;
        QTest::newRow("log: more than 8 bytes")
            << QByteArray("(1.0) can0 18FEF100#010203040506070809\n") << 1 << 0;
        // 0x7FFFFFFF needs 31 bits, while the two frames before it still count.
        QTest::newRow("log: identifier beyond 29 bits")
            << QByteArray(
                   "(1.0) can0 18FEF100#01\n(1.0) can0 18FEF100#01\n(1.0) can0 7FFFFFFF#01\n")
            << 3 << 2;
        QTest::newRow("screen: fewer bytes than length")
            << QByteArray("  can0  18FEF100   [3]  01 02\n") << 1 << 0;
        QTest::newRow("screen: length 9") << QByteArray("  can0  18FEF100   [9]  01\n") << 1 << 0;
        QTest::newRow("screen: garbage")
            << QByteArray("  can0  18FEF100   [1]  01\nhello\n") << 2 << 1;
        QTest::newRow("ASC: no direction")
            << QByteArray("base hex  timestamps absolute\n0.1 1 18FEF100x d 1 01\n") << 2 << 0;
        QTest::newRow("ASC: bad byte")
            << QByteArray("base hex  timestamps absolute\n0.1 1 18FEF100x Rx d 2 01 G1\n") << 2
            << 0;
        // The "date x" line is taken; only the unknown base is unreadable.
        QTest::newRow("ASC: unknown base") << QByteArray("date x\nbase oct\n") << 2 << 0;
    }
    void unreadable_lines_are_named()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        Verify_Readers_Agree(text);
        const Log_Summary s = For_Each_Log_Frame(text, [](const Can_Frame&) {});
        QTEST(int(s.frames), "frames");
        QCOMPARE(s.unreadable, 1);
        QCOMPARE(s.unreadable_lines.size(), 1);
        QCOMPARE(s.unreadable_lines[0].line, line);
        // The excerpt must be non-empty text copied from the log itself.
        QVERIFY(!s.unreadable_lines[0].excerpt.isEmpty());
        QVERIFY(text.contains(s.unreadable_lines[0].excerpt.toUtf8()));
    }

    // The forms the common tools write, each with what it gives and what is skipped.
    void log_line_forms_data()
    {
        // lastTime is in µs, and skipped is the text Log_Skip_Text gives for what was counted but
        // not handed on.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("frames");
        QTest::addColumn<qint64>("lastTime"); // of the last frame; -1: untimed
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QStringList>("channels");

        // Digits past the sixth decimal are dropped, not rounded, so .3497130009 gives 349713 µs.
        QTest::newRow("candump -l, ten decimals")
            << QByteArray("(1436509052.2497130000) can0 18FEF100#01\n"
                          "(1436509052.3497130009) can0 18FEF100#02\n")
            << 2 << 1436509052349713LL << "" << QStringList{"can0"};
        // Short times, all alike, in the log form: times, never deltas.
        QTest::newRow("candump -l, times alike") << QByteArray("(15.2000000838) can0 18FEF100#01\n"
                                                               "(15.2000000838) can0 18FEF100#01\n"
                                                               "(15.2000000838) can0 18FEF100#01\n")
                                                 << 3 << 15200000LL << "" << QStringList{"can0"};
        // Two of the five lines are frames: the first, with direction R, and the last, with a
        // comment. The CAN FD, error and remote lines go into the skip text, and the last frame's
        // 1.4 s is 1400000 µs.
        QTest::newRow("candump -l: direction, CAN FD, error, remote, comment")
            << QByteArray("(1.0) can0 18FEF100#0102 R\n"
                          "(1.1) can0 123##1AABB\n"
                          "(1.2) can0 20000080#0000000000000000\n"
                          "(1.3) can0 0CF00400#R\n"
                          "(1.4) can0 18FEF100#01 ; engine running\n")
            << 2 << 1400000LL << "1 error frames, 1 CAN FD frames, 1 remote frames"
            << QStringList{"can0"};
        // The byte-order mark before the first line and the CRs do not disturb the reading.
        QTest::newRow("byte-order mark, CR LF")
            << QByteArray("\xEF\xBB\xBF(1.000000) can0 18FEF100#01\r\n"
                          "(1.100000) can0 18FEF100#02\r\n")
            << 2 << 1100000LL << "" << QStringList{"can0"};
        // The date is read as UTC. 1436486400 is the start of 2015-07-10, and adding 8 h 17 min 32
        // s gives 1436516252 s.
        QTest::newRow("screen -tA, a date")
            << QByteArray(" (2015-07-10 08:17:32.249713)  can0  18FEF100   [8]  01 02 03 04 05 "
                          "06 07 08\n")
            << 1 << 1436516252249713LL << "" << QStringList{"can0"};
        // Deltas add up: 0 + 0.1 + 0.1 = 0.2 s. The -tz case below also ends at 0.2 s, so the
        // reader must tell the two forms apart by how their times run.
        QTest::newRow("screen -td, deltas")
            << QByteArray(" (000.000000)  can0  18FEF100   [1]  01\n"
                          " (000.100000)  can0  18FEF100   [1]  01\n"
                          " (000.100000)  can0  18FEF100   [1]  01\n")
            << 3 << 200000LL << "" << QStringList{"can0"};
        QTest::newRow("screen -tz, from the start")
            << QByteArray(" (000.000000)  can0  18FEF100   [1]  01\n"
                          " (000.100000)  can0  18FEF100   [1]  01\n"
                          " (000.200000)  can0  18FEF100   [1]  01\n")
            << 3 << 200000LL << "" << QStringList{"can0"};
        // Without timestamps the last frame is untimed. The RX/TX and ASCII columns are accepted,
        // while the error frame and the 12-byte frame are skipped.
        QTest::newRow("screen -x, error frame, CAN FD, -a")
            << QByteArray("  can0  RX - -  18FEF100   [8]  01 02 03 04 05 06 07 08   '........'\n"
                          "  can1  TX - -  123   [2]  A0 B1\n"
                          "  can0  20000080   [8]  00 00 00 00 00 00 00 00   ERRORFRAME\n"
                          "  can0  123  [12]  01 02 03 04 05 06 07 08 09 0A 0B 0C\n")
            << 2 << -1LL << "1 error frames, 1 CAN FD frames" << QStringList{"can0", "can1"};
        // Relative times add up over every line, events included, and across blocks: 0.1 + 0.1 +
        // 0.05 + 0.05 + 0 + 0.1 + 0 + 0.1 + 0.01 + 0.09 = 0.6 s.
        QTest::newRow("ASC: relative times, events, two blocks, two channels")
            << QByteArray("date Fri Dec 11 03:04:05.123 pm 2026\n"
                          "base hex  timestamps relative\n"
                          "internal events logged\n"
                          "// version 9.0.0\n"
                          "Begin Triggerblock Fri Dec 11 03:04:05.123 pm 2026\n"
                          "   0.000000 Start of measurement\n"
                          "   0.100000 1  18FEF100x       Rx   d 8 01 02 03 04 05 06 07 08\n"
                          "   0.100000 1  18FEF100x       TxRq d 8 01 02 03 04 05 06 07 08\n"
                          "   0.050000 CANFD   1 Rx        123     1 0 d  8 01 02 03 04 05 06 "
                          "07 08\n"
                          "   0.050000 1  ErrorFrame\n"
                          "   0.000000 CANFD   1 Tx ErrorFrame Not Acknowledge error\n"
                          "   0.100000 1  Statistic: D 0 R 0 XD 0 XR 0 E 0 O 0 B 0.00%\n"
                          "   0.000000 J1939TP FEE3p 6 0 0 - Rx d 9 01 02 03 04 05 06 07 08 09\n"
                          "   0.100000 2  18FEF100x       Rx   d 1 01\n"
                          "   0.010000 1  CF00400x        Rx   r\n"
                          "End TriggerBlock\n"
                          "Begin Triggerblock Fri Dec 11 03:05:05.123 pm 2026\n"
                          "   0.090000 1  18FEF100x       Rx   d 8 01 02 03 04 05 06 07 08\n"
                          "End TriggerBlock\n")
            << 3 << 600000LL
            << "2 error frames, 1 CAN FD frames, 1 remote frames, 1 transmit requests"
            << QStringList{"1", "2"};
    }
    void log_line_forms()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, lastTime);
        QFETCH(QStringList, channels);
        Verify_Readers_Agree(text);
        QList<Can_Frame> frames;
        const Log_Summary s = For_Each_Log_Frame(text, [&](const Can_Frame& f) { frames << f; });
        QCOMPARE(s.unreadable_lines.size(), 0);
        QTEST(int(frames.size()), "frames");
        QTEST(int(s.frames), "frames");
        QTEST(Log_Skip_Text(s, 0), "skipped");
        QCOMPARE(s.channels, channels);
        // The last frame must be untimed exactly when the table gives -1.
        QCOMPARE(frames.last().timed, lastTime >= 0);
        if (lastTime >= 0)
            QCOMPARE(frames.last().time_us, lastTime);
        QCOMPARE(frames.first().id, 0x18FEF100u);
    }

    // A long log with lines of every kind, some of them damaged, crossing the reader's blocks:
    // read from the file, from memory and by the full grammar line by line, all three alike.
    void readers_agree_on_a_long_log_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("lastLineEnds");
        QTest::newRow("seed 1") << 1u << true;
        QTest::newRow("seed 2, no line end at the end") << 2u << false;
    }
    void readers_agree_on_a_long_log()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, lastLineEnds);
        QRandomGenerator r(seed);
        // An epoch time first: candump's -td/-tz look-ahead decides the same in every reading.
        QByteArray text = " (1436509052.000000)  can0  18FEF100   [1]  01\n";
        // About 2.5 MB of text, so reading crosses many blocks. Two lines in a hundred are untimed
        // screen lines on can1.
        while (text.size() < 2500000) {
            text += r.bounded(100) < 2 ? QByteArray("  can1  0CF00400   [2]  01 02")
                                       : Random_Log_Line(r);
            text += '\n';
        }
        // Seed 2 ends without a final LF, so the last line is read from what remains.
        if (!lastLineEnds)
            text.chop(1);
        Verify_Readers_Agree(text);
        // The damage left readable frames and unreadable lines both.
        const Log_Summary s = For_Each_Log_Frame(text, [](const Can_Frame&) {});
        // The counts show the random lines reached every kind: frames, damage, error, CAN FD and
        // remote frames, and several channels.
        QVERIFY(s.frames > 30000);
        QVERIFY(s.unreadable > 1000);
        QVERIFY(s.error_frames > 0 && s.fd_frames > 0 && s.remote_frames > 0);
        QVERIFY(s.channels.size() >= 5);
    }

    // What lies past the file reader's first block or its block size is read as in memory.
    void readers_agree_past_a_block_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray frame = "(1436509052.000000) can0 18FEF100#01\n";
        // A line of 1.5 MiB of 'x' between two frames.
        QTest::newRow("a line longer than a block")
            << frame + QByteArray(1536 * 1024, 'x') + "\n" + frame;
        // A comment of 2.5 MiB whose last characters form a frame on the same line, followed by
        // one more frame.
        QTest::newRow("a comment longer than two blocks, ending as a frame")
            << frame + "; " + QByteArray(2560 * 1024 - 2, ' ') + frame + frame;
        QTest::newRow("the last line, longer than a block, without its end")
            << frame + QByteArray(1100 * 1024, 'y');
        // Only frames of the log form in the first 64 KB: -td times beyond them are not
        // taken for deltas by either reading.
        QByteArray late;
        // Over 70 KB of log-form frames fill the 64 KB look-ahead. Then come 300 -td-style lines
        // whose times alternate between 000.002345 and 000.012345.
        while (late.size() < 70 * 1024)
            late += frame;
        for (int i = 0; i < 300; ++i)
            late += QStringLiteral("(000.%1)  can0  18FEF100   [1]  01\n")
                        .arg(i % 2 ? 12345 : 2345, 6, 10, QLatin1Char('0'))
                        .toLatin1();
        QTest::newRow("candump -td lines after 64 KB") << late;
    }
    void readers_agree_past_a_block()
    {
        QFETCH(QByteArray, text);
        Verify_Readers_Agree(text);
    }

    // Two buses in one log: each counted on its own, the one with the table's rows taken unless
    // another is named.
    void two_buses()
    {
        Program_Folder folder;
        const QString dir =
            Write_Config(folder, {{"0", "0xFEF1", "0"}, {"0", "0xF004", "0"}}, false);
        // can0 carries row 0 three times and row 1 once. can1 carries row 1 once and PGN 0xFEE5,
        // which no row names, three times. Each channel has 4 frames.
        const QByteArray log = "(1.0) can0 18FEF100#01\n(1.0) can1 0CF00400#01\n"
                               "(1.1) can0 18FEF100#01\n(1.1) can1 18FEE500#01\n"
                               "(1.2) can0 18FEF100#01\n(1.2) can1 18FEE500#01\n"
                               "(1.3) can1 18FEE500#01\n(1.3) can0 0CF00400#01\n";
        Verify_Readers_Agree(log);
        Log_Check c = Check_Log_Text(Load_Bus_Check_Setup(dir), log, "bus.log");
        QCOMPARE(c.summary.channels, (QStringList{"can0", "can1"}));
        QCOMPARE(c.summary.channel_frames, (QList<qint64>{4, 4}));
        // can0 is chosen because it carries both rows.
        QCOMPARE(c.chosen, 0);
        QVERIFY(c.chosen_by_rows);
        // Row 0's frames at 1.0, 1.1 and 1.2 s give 100 ms.
        QCOMPARE(c.Chosen().Rows()[0].stats.count, 3);
        QCOMPARE(c.Chosen().Rows()[0].stats.Mean_Period_ms(), 100.0);
        QCOMPARE(c.Chosen().Rows()[1].stats.count, 1);
        // Choosing can1 recounts the rows from that channel alone.
        Choose_Log_Channel(c, "can1", "bus.log");
        QCOMPARE(c.Chosen().Rows()[0].stats.count, 0);
        QCOMPARE(c.Chosen().Rows()[1].stats.count, 1);
        // A channel the log lacks throws App_Error.
        QVERIFY_THROWS_EXCEPTION(App_Error, Choose_Log_Channel(c, "can2", "bus.log"));
        // No channel carries a row: the busiest is taken, and said to be.
        c = Check_Log_Text(Load_Bus_Check_Setup(dir),
                           "(1.0) can0 18FEE500#01\n(1.0) can1 18FEE500#01\n"
                           "(1.1) can1 18FEE500#01\n",
                           "bus.log");
        // can1 has two frames against can0's one, so it is chosen by frames.
        QCOMPARE(c.chosen, 1);
        QVERIFY(!c.chosen_by_rows);
        QVERIFY(c.chosen_by_frames);

        folder.write(QStringLiteral("bus.log"), log);
        const QString logFile = folder.file("bus.log");
        // The command exits 0 when every row is seen and no conflict appears.
        Cli_Text_Run r = Run_Cli_Text({"buscheck", dir, "--log", logFile});
        QCOMPARE(r.out, "row 1: seen 3 every 100 ms\nrow 2: seen 1\n"
                        "channel can0 (it carries most of the table's rows); other channels: "
                        "can1 4 frames\n");
        QCOMPARE(r.code, 0);
        // On can1, row 1 is not seen, so the exit code is 1, and can1's unknown frames are listed.
        r = Run_Cli_Text({"buscheck", dir, "--log", logFile, "--channel", "can1"});
        QCOMPARE(r.out, "row 1: not seen\nrow 2: seen 1\n"
                        "not in table: data page 0 PGN 0xFEE5 SA 0: 3 frames\n"
                        "channel can1; other channels: can0 4 frames\n");
        QCOMPARE(r.code, 1);
        // An unknown channel is a refusal: exit code 2, and the error names each channel with its
        // frame count.
        r = Run_Cli_Text({"buscheck", dir, "--log", logFile, "--channel", "vcan0"});
        QCOMPARE(r.code, 2);
        QCOMPARE(r.err, "error: " + QDir::toNativeSeparators(logFile) +
                            ": no channel vcan0; the log has can0 (4 frames), "
                            "can1 (4 frames)\n");
    }

    void command_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("code");

        // Row 1's three frames, 100 ms apart, give "every 100 ms", and row 2's single frame gives
        // no period.
        QTest::newRow("every row seen")
            << QByteArray("(10.000000) can0 18FEF100#0102030405060708\n"
                          "(10.050000) can0 0CF00400#01020304\n"
                          "(10.100000) can0 18FEF100#0102030405060708\n"
                          "(10.200000) can0 18FEF100#0102030405060708\n")
            << "row 1: seen 3 every 100 ms\nrow 2: seen 1\n"
            << 0;
        // The listed PGN is the identifier's third and fourth bytes, so 0x0C00F0FE shows PGN
        // 0x00F0 from 254. Unmatched frames leave the exit code at 0.
        QTest::newRow("frames no row takes do not fail the check")
            << QByteArray("(10.000000) can0 18FEF100#01\n"
                          "(10.001000) can0 18EAFF03#00EE00\n"
                          "(10.002000) can0 0CF00400#01\n"
                          "(10.003000) can0 0C00F0FE#01\n"
                          "(10.004000) can0 18EAFF03#00EE00\n")
            << "row 1: seen 1\nrow 2: seen 1\n"
               "not in table: data page 0 PGN 0xEAFF SA 3: 2 frames\n"
               "not in table: data page 0 PGN 0x00F0 SA 254: 1 frames\n"
            << 0;
        // 0x19FEF180 is on data page 1 and comes from 128, the converter's address, and 0x18EEFF80
        // also comes from 128. That makes two conflicting frames and exit code 1.
        QTest::newRow("row not seen, data page 1, conflict")
            << QByteArray("(1.0) can0 18FEF100#01\n"
                          "(1.1) can0 19FEF180#01\n"
                          "(1.2) can0 18EEFF80#0102030405060708\n")
            << "row 1: seen 1\nrow 2: not seen\n"
               "not in table: data page 1 PGN 0xFEF1 SA 128: 1 frames\n"
               "not in table: data page 0 PGN 0xEEFF SA 128: 1 frames\n"
               "conflict: 2 frames use the converter's address 128\n"
            << 1;
        // A conflict fails the check even when every row is seen.
        QTest::newRow("every row seen, conflict")
            << QByteArray("(1.0) can0 18FEF100#01\n(1.0) can0 0CF00400#01\n"
                          "(1.1) can0 0CF00480#01\n")
            << "row 1: seen 1\nrow 2: seen 1\n"
               "not in table: data page 0 PGN 0xF004 SA 128: 1 frames\n"
               "conflict: 1 frames use the converter's address 128\n"
            << 1;
    }
    void command()
    {
        QFETCH(QByteArray, log);
        QFETCH(QString, out);
        QFETCH(int, code);
        Verify_Readers_Agree(log);
        // Row 1's PGN, 65265, is 0xFEF1 written in decimal.
        Program_Folder folder;
        // The converter's address is 128.
        const QString dir =
            Write_Config(folder, {{"0", "65265", "0"}, {"0", "0xF004", "0"}}, false);
        folder.write(QStringLiteral("bus.log"), log);
        const Cli_Text_Run r = Run_Cli_Text(
            {QStringLiteral("buscheck"), dir, QStringLiteral("--log"), folder.file("bus.log")});
        // A run that reaches a verdict writes nothing to stderr.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.out, out);
        QCOMPARE(r.code, code);
    }

    void command_refuses_data()
    {
        QTest::addColumn<QStringList>("args"); // CONF and LOG stand for the folder and the log
        QTest::addColumn<QString>("err");

        QTest::newRow("no log") << QStringList{"CONF"} << "--log FILE is missing";
        QTest::newRow("no folder")
            << QStringList{"--log", "LOG"} << "configuration folder is missing";
        QTest::newRow("unknown option")
            << QStringList{"CONF", "--log", "LOG", "--live"} << "unknown option '--live'";
        QTest::newRow("missing log") << QStringList{"CONF", "--log", "none.log"} << "none.log";
        // bad.log's two lines are a frame with an odd digit and "hello", so no frame can be read.
        QTest::newRow("no frame at all") << QStringList{"CONF", "--log", "BAD"}
                                         << "bad.log: no CAN frame could be read in 2 lines";
        QTest::newRow("--log twice")
            << QStringList{"CONF", "--log", "LOG", "--log", "LOG"} << "--log";
        QTest::newRow("missing folder") << QStringList{"nowhere", "--log", "LOG"} << "nowhere";
    }
    void command_refuses()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        Program_Folder folder;
        const QString dir = Write_Config(folder, {{"0", "65265", "0"}}, false);
        folder.write(QStringLiteral("bus.log"), "(1.0) can0 18FEF100#01\n");
        folder.write(QStringLiteral("bad.log"), "(1.0) can0 18FEF100#1\nhello\n");
        // Placeholders become real paths. none.log names a file in the folder that is never
        // written.
        for (QString& a : args) {
            if (a == "CONF")
                a = dir;
            else if (a == "LOG")
                a = folder.file("bus.log");
            else if (a == "BAD")
                a = folder.file("bad.log");
            else if (a == "none.log")
                a = folder.file("none.log");
        }
        const Cli_Text_Run r = Run_Cli_Text(QStringList{QStringLiteral("buscheck")} + args);
        // Every refusal exits with 2, prints nothing on stdout and puts its message on stderr.
        QCOMPARE(r.code, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
    }
};

// Runs every private slot as a test under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_buscheck)
#include "tst_buscheck.moc"
