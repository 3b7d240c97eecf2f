/*
 * Checks that Sx_Composer turns an S-record firmware into a new file in which the S2 records of
 * two 16 KiB address windows (0x388000 and 0x398000) are replaced by records built from
 * bin/bank1.bin and bin/bank2.bin, and that an earlier result is replaced only when a compose
 * succeeds. Each test builds a Compose_Fixture folder, writes a firmware, gets a composer from
 * Composer(), calls Compose, then checks the return value, the texts collected through On_Message,
 * Stage_Result, the result's bytes and what is left in the folders. Stops the composer recognises
 * come back as a message and a false return; write failures arrive as App_Error exceptions. The
 * larger checks compare the result with Staged_Compose's line-by-line merge, with srec_cat and
 * srec_cmp when they are installed, and with a fixed hash.
 */
#include "app/UComon.h"
#include "support/SyntheticFirmware.h"
#include "support/TestSupport.h"
#include "update/SxComposer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Adds to the test folder a record of the composer's messages and a factory for a composer aimed
// at that folder.
struct Compose_Fixture : Compose_Folder {
    // Every text the composer passed to On_Message, in order; merge clears it before each of its
    // two runs.
    QStringList messages;

    // The returned composer's On_Message holds `this`, so the fixture must outlive every Compose
    // call made on it.
    Sx_Composer Composer()
    {
        Sx_Composer c;
        // Both folders are given with a trailing '/', the same form fileErrors uses for its
        // missing folder.
        c.NomeDirSxNew = conf + QLatin1Char('/');
        // The expected messages name this file, so rows that check message texts depend on it.
        c.NomeFileSxNew = QStringLiteral("New_sx38591.sx");
        c.NomeDirBin = bin + QLatin1Char('/');
        c.On_Message = [this](const QString& m) { messages.append(m); };
        return c;
    }
};

// Swaps the two-character record type and keeps the rest, checksum included: With_Type("s2",
// "S224388000…") gives "s224388000…".
QByteArray With_Type(const QByteArray& type, const QByteArray& line)
{
    return type + line.mid(2);
}

// Bit flags: stops_data combines them with | and stops tests each with &, so No_Firmware | No_Bin
// is 5 and sets both.
enum Tweak {
    None = 0,
    No_Firmware = 1,
    No_Result_Name = 2,
    No_Bin = 4,
    No_Bank2 = 8,
    Short_Bank1 = 16,
    Swapped_Bank1 = 32,
};

// What the five stages made one after the other before they became one pass, for a firmware
// that no stage stops on: each merging stage rewrites the whole text.
QByteArray Staged_Compose(const QByteArray& firmware, const QByteArray& bank1,
                          const QByteArray& bank2)
{
    // One entry per merging stage: the first address of its 0x4000-byte window and the records
    // that replace the window's lines.
    const struct {
        quint32 first;
        QByteArray records;
    } stages[] = {{0x388000, Join_Lines(Window_Lines(bank1, 0x388000))},
                  {0x398000, Join_Lines(Window_Lines(bank2, 0x398000))}};
    // Each pass reads the previous pass's text, so stage 2 sees the CR LF lines stage 1 wrote.
    QByteArray text = firmware;
    for (const auto& stage : stages) {
        QByteArray out;
        // Room for the whole text plus the new block; window lines dropped only make the result
        // shorter.
        out.reserve(text.size() + stage.records.size());
        bool merged = false;
        // When the last line has no LF, `to` becomes the text's size and `from` passes it, which
        // ends the loop.
        for (qsizetype from = 0; from < text.size();) {
            qsizetype to = text.indexOf('\n', from);
            if (to < 0)
                to = text.size();
            QByteArray line = text.mid(from, to - from);
            from = to + 1;
            if (line.endsWith('\r'))
                line.chop(1);
            // Empty lines, including those left by CR LF pairs or a trailing line end, are
            // dropped, not copied.
            if (line.isEmpty())
                continue;
            // Only upper-case S2 lines are tested, so "s2" lines and other types are copied even
            // inside a window.
            if (line.startsWith("S2")) {
                // Characters 4 to 9 hold the 24-bit address: "S224388000…" gives 0x388000. Only
                // the start address counts, so a record that starts before the window and runs
                // into it is kept.
                const quint32 address = line.mid(4, 6).toUInt(nullptr, 16);
                if (address >= stage.first && address < stage.first + 0x4000) {
                    // The whole block goes where the first window record stood; later window
                    // records are dropped wherever they are.
                    if (!merged)
                        out += stage.records;
                    merged = true;
                    continue;
                }
            }
            out += line + "\r\n";
        }
        text = out;
    }
    return text;
}

// A firmware made by srec_cat of about `megabytes`, its records of 32 bytes running through
// both windows, with CR LF line ends and the end record S9, as the flash tool's firmware.
QByteArray Generated_Firmware(const QString& srecCat, int megabytes)
{
    // A 32-byte record line is about 78 characters, so 1 MB gives 1048576 × 32 / 78 = 430185 data
    // bytes.
    const qint64 data = qint64(megabytes) * 1024 * 1024 * 32 / 78;
    // Centres the data on bank 1's window and stops at address 0; for 1 MB, first = 3702784 −
    // 215092 = 3487692.
    const qint64 first = qMax<qint64>(0, 0x388000 - data / 2);
    // The end covers at least through bank 2's window (0x39C000) and stays within the 24-bit
    // address space; for 1 MB it is 3487692 + 430185 = 3917877.
    const qint64 end = qBound(qint64(0x39C000), first + data, qint64(0x1000000));
    QProcess p;
    // -address-length=3 makes S2 records and -obs=32 puts 32 data bytes in each; "-o -" writes to
    // standard output, read below.
    p.start(srecCat, {QStringLiteral("-generate"), QString::number(first), QString::number(end),
                      QStringLiteral("-repeat-string"), QStringLiteral("not anybody's firmware "),
                      QStringLiteral("-o"), QStringLiteral("-"),
                      QStringLiteral("-address-length=3"), QStringLiteral("-obs=32")});
    // An empty return makes sameAsTheStages fail its size check rather than compare against
    // nothing.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QByteArray text = p.readAllStandardOutput();
    QByteArray out;
    // About one added CR for each 70 bytes of LF text.
    out.reserve(text.size() + text.size() / 70);
    // Splitting on LF leaves an empty last piece, which is dropped with the S5 lines; the rest get
    // CR LF.
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty() && !line.startsWith("S5"))
            out += line + "\r\n";
    }
    return out + "S9030000FC\r\n";
}

// A firmware with every kind of line the stages treat apart: both line ends, empty lines, a
// line that is no record, S1, S3, S5 and lower-case records, and the window records out of
// order.
QByteArray Mixed_Firmware()
{
    // The S1 records come before both windows, so they must come through unchanged in front of the
    // bank 1 block.
    QByteArray text = Srec_Line("S0", 2, 0, "mixed") + "\r\n";
    for (quint32 a = 0; a < 0x2000; a += 16)
        text += Srec_Line("S1", 2, a, Pattern_Image(16, int(a))) + "\r\n";
    text += "not a record\r\n";
    // Records of 32 bytes from first up to end. Record 114688 (address 0x380000) ends in LF
    // because 114688 is 7 × 16384, and every 50th record is followed by an empty line.
    const auto range = [&text](quint32 first, quint32 end) {
        for (quint32 a = first; a < end; a += 32) {
            text += S2_Line(a, Pattern_Image(32, int(a / 32)));
            text += (a / 32) % 7 == 0 ? "\n" : "\r\n";
            if ((a / 32) % 50 == 0)
                text += "\r\n";
        }
    };
    range(0x380000, 0x388000);
    // Three bank 1 window records out of order with mixed line ends; Staged_Compose puts the block
    // where 0x38A000 stood.
    text += S2_Line(0x38A000) + "\r\n" + S2_Line(0x388000) + "\n" + S2_Line(0x38BFE0) + "\r\n";
    // A lower-case record, which the window test passes over.
    text += "s2" + S2_Line(0x200000).mid(2) + "\r\n";
    text += Srec_Line("S3", 4, 0x01000000, QByteArray(16, '\x33')) + "\r\n";
    // Fills the gap between the two windows.
    range(0x38C000, 0x398000);
    // Bank 2's window records, last one first.
    text += S2_Line(0x39BFE0) + "\r\n" + S2_Line(0x398000) + "\r\n";
    range(0x39C000, 0x3A0000);
    // An S5 count record and the end record, followed by an empty line.
    text += Srec_Line("S5", 2, 2000, {}) + "\r\n";
    text += Srec_Line("S9", 2, 0, {}) + "\r\n\r\n";
    return text;
}

// Everything in a folder, hidden entries included.
QStringList Entries(const QString& dir)
{
    // Lists names, not paths, so comparisons below hold across temporary folders.
    return Folder_Entries(dir);
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows of the slot with the
// same name.
class tst_SxComposer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bankRecord_data();
    void bankRecord();
    void merge_data();
    void merge();
    void stops_data();
    void stops();
    void fileErrors_data();
    void fileErrors();
    void readOnlyResult_data();
    void readOnlyResult();
    void usersFilesStayUntouched();
    void fullDisk_data();
    void fullDisk();
    void firstStageOffKeepsTheFirmware();
    void noMergePassesTheFirmwareOn();
    void progress();
    void srecCatReadsTheResult();
    void sameAsTheStages_data();
    void sameAsTheStages();
    void sameBytesAsBefore();
};

// Worked checksums: for the zero record, 0x24 + 0x38 + 0x80 + 0x00 = 0xDC, whose one's complement
// is 0x23; with 32 bytes of 0xFF the sum is 0x20BC, low byte 0xBC, complement 0x43.
void tst_SxComposer::bankRecord_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("record");

    QTest::newRow("zeros") << quint32(0x388000) << QByteArray(32, '\0')
                           << QByteArray("S224388000" + QByteArray(64, '0') + "23");
    QTest::newRow("all FF") << quint32(0x388000) << QByteArray(32, '\xFF')
                            << QByteArray("S224388000" + QByteArray(64, 'F') + "43");
    const QByteArray mixed = Pattern_Image(32, 9);
    // 0x39BFE0 + 32 reaches 0x39C000 exactly, the end of bank 2's window; S2_Line builds the
    // expected text, so Bank_Record and the test helper must agree.
    QTest::newRow("last record of bank 2")
        << quint32(0x39BFE0) << mixed << S2_Line(0x39BFE0, mixed);
}

void tst_SxComposer::bankRecord()
{
    QFETCH(quint32, address);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, record);

    // Bank_Record reads 32 bytes from the pointer and returns the whole line.
    QCOMPARE(Bank_Record(address, data.constData()), record);
    // Only the last two characters differ, so Calc_Checksum must ignore what stands there.
    const QByteArray placeholder = record.chopped(2) + "XX";
    // With true only the two checksum digits come back; with false the whole line with them put in
    // place.
    QCOMPARE(Calc_Checksum(placeholder, true), record.right(2));
    QCOMPARE(Calc_Checksum(placeholder, false), record);
}

void tst_SxComposer::merge_data()
{
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QByteArrayList>("expected");
    // What the check of the result finds: such a result never replaces the previous one.
    QTest::addColumn<QString>("refusal");

    const QByteArray s0 = Srec_Line("S0", 2, 0, "hdr");
    const QByteArray s1 = Srec_Line("S1", 2, 0x1000, QByteArray(8, '\x01'));
    const QByteArray s9 = Srec_Line("S9", 2, 0, {});
    const QByteArray bank2Record = S2_Line(0x398000);

    const QByteArrayList fw = Synthetic_Firmware();
    QTest::newRow("synthetic firmware")
        << Join_Lines(fw)
        << QByteArrayList{fw[0], fw[1], fw[2], fw[3], "BANK1", fw[6], "BANK2", fw[9], fw[10]}
        << QString();

    // s1 sits between two bank 1 records and must follow the block, because the block takes the
    // first window record's place.
    QTest::newRow("window records in reverse order")
        << Join_Lines({s0, S2_Line(0x389000), s1, S2_Line(0x388000), bank2Record, s9})
        << QByteArrayList{s0, "BANK1", s1, "BANK2", s9} << QString();

    // This record's data runs from 0x387FF0 through 0x38800F; it starts outside the window and is
    // kept, so its last 16 bytes collide with the block's first record.
    const QByteArray intoWindow = S2_Line(0x387FF0);
    QTest::newRow("record running into the window")
        << Join_Lines({intoWindow, S2_Line(0x388010), bank2Record, s9})
        << QByteArrayList{intoWindow, "BANK1", "BANK2", s9}
        << "Check of New_sx38591.sx Failed (address 0x388000 is given twice (lines 1 and 2)),"
           "Abort Procedure";

    QTest::newRow("window edges") << Join_Lines({S2_Line(0x38BFFF), S2_Line(0x38C000),
                                                 S2_Line(0x397FFF), S2_Line(0x39BFFF),
                                                 S2_Line(0x39C000), s9})
                                  << QByteArrayList{"BANK1", S2_Line(0x38C000), S2_Line(0x397FFF),
                                                    "BANK2", S2_Line(0x39C000), s9}
                                  // 0x397FFF's data runs into bank 2's window.
                                  << "Check of New_sx38591.sx Failed (address 0x398000 is given "
                                     "twice (lines 514 and 515)),Abort Procedure";

    const QByteArray s3 = Srec_Line("S3", 4, 0x00388000, QByteArray(4, '\x03'));
    const QByteArray s5 = Srec_Line("S5", 2, 7, {});
    const QByteArray s7 = Srec_Line("S7", 4, 0, {});
    const QByteArray s8 = Srec_Line("S8", 3, 0, {});
    const QByteArray lower = With_Type("s2", S2_Line(0x388000));
    const QByteArray other = "not a record";
    QTest::newRow("other types copied")
        << Join_Lines({s1, s3, s5, s7, s8, lower, other, S2_Line(0x388000), bank2Record, s9})
        << QByteArrayList{s1, s3, s5, s7, s8, lower, other, "BANK1", "BANK2", s9}
        << "Check of New_sx38591.sx Failed (address 0x388000 is given twice (lines 2 and 6)),"
           "Abort Procedure";
    // Without the S3 and lower-case records nothing overlaps the blocks, so the check passes.
    QTest::newRow("other types copied, none in a window")
        << Join_Lines({s1, s5, s7, s8, other, S2_Line(0x388000), bank2Record, s9})
        << QByteArrayList{s1, s5, s7, s8, other, "BANK1", "BANK2", s9} << QString();

    // chopped(1) removes the final LF, so the S9 line has no line end.
    QTest::newRow("LF line ends, last line without end")
        << Join_Lines({s0, S2_Line(0x388000), bank2Record, s9}, "\n").chopped(1)
        << QByteArrayList{s0, "BANK1", "BANK2", s9} << QString();

    // Files are read in blocks of 256 KiB: the CR of line 3361 is the last byte of the first
    // block, its LF the first of the next.
    QByteArrayList big{"S0" + QByteArray(61, 'x')};
    for (quint32 i = 0; i < 8000; ++i)
        big.append(S2_Line(0x100000 + 32 * i));
    const QByteArrayList bigTail{S2_Line(0x388000), bank2Record, s9};
    // Its long first line is no valid header record.
    const QString badHeader = QStringLiteral(
        "Check of New_sx38591.sx Failed (line 1: not a valid S-record),Abort Procedure");
    // Without Verify the compose writes this result; with it the header fails the check.
    QTest::newRow("larger than the read buffer")
        << Join_Lines(big + bigTail) << big + QByteArrayList{"BANK1", "BANK2", s9} << badHeader;
    QTest::newRow("larger than the read buffer, LF")
        << Join_Lines(big + bigTail, "\n") << big + QByteArrayList{"BANK1", "BANK2", s9}
        << badHeader;

    // The empty lines, including two at the end, must not appear in the result.
    QTest::newRow("empty lines passed over")
        << Join_Lines({s0, "", S2_Line(0x388000), "", bank2Record, s9, "", ""})
        << QByteArrayList{s0, "BANK1", "BANK2", s9} << QString();
}

void tst_SxComposer::merge()
{
    QFETCH(QByteArray, firmware);
    QFETCH(QByteArrayList, expected);
    QFETCH(QString, refusal);

    // Each row runs twice, without and with Verify; the earlier result is written again before
    // each run, so a refused run is seen keeping it.
    Compose_Fixture f;
    Compose_Fixture::Write(f.firmware, firmware);
    // Stages 1 and 2 report 1 and the other three 0, both on success and on refusal.
    const std::array<std::optional<int>, Stage_Count> stages{1, 1, 0, 0, 0};
    for (const bool verify : {false, true}) {
        Compose_Fixture::Write(f.result, "an earlier result");
        f.messages.clear();
        Sx_Composer c = f.Composer();
        c.Verify = verify;

        const bool refused = verify && !refusal.isEmpty();
        QCOMPARE(c.Compose(f.firmware), !refused);

        QCOMPARE(Read_All(f.result),
                 refused ? QByteArray("an earlier result") : f.Expected(expected));
        QCOMPARE(f.messages, refused ? QStringList{refusal} : QStringList());
        QVERIFY(c.Stage_Result == stages);
        // Only the result and the bin folder are left: no work files remain in the output folder.
        QCOMPARE(Entries(f.conf), (QStringList{"New_sx38591.sx", "bin"}));
        QCOMPARE(f.Leftovers(), QStringList());
        // The firmware file is read, never written.
        QCOMPARE(Read_All(f.firmware), firmware);
    }
}

void tst_SxComposer::stops_data()
{
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<int>("tweak");
    QTest::addColumn<QStringList>("messages");
    // Expected Stage_Result values, from stage 1 on; stages past the list must have no value. -1
    // marks the stage that stopped the compose.
    QTest::addColumn<QList<int>>("stages");

    const QByteArrayList fw = Synthetic_Firmware();
    const QByteArray good = Join_Lines(fw);
    const QByteArray s9 = fw.last();
    const QByteArray bank1Record = S2_Line(0x388000);
    const QByteArray bank2Record = S2_Line(0x398000);
    const QString badLine = QStringLiteral("File New Sx Not Create,Abort Procedure");

    QTest::newRow("firmware missing")
        << good << int(No_Firmware)
        << QStringList{QStringLiteral("File *.Sx Not Found,Abort Procedure")} << QList<int>{-1};
    // With both firmware and bin folder missing, the firmware's message is the one given, so the
    // firmware is checked first.
    QTest::newRow("firmware checked before the bin folder")
        << good << int(No_Firmware | No_Bin)
        << QStringList{QStringLiteral("File *.Sx Not Found,Abort Procedure")} << QList<int>{-1};
    QTest::newRow("no result name")
        << good << int(No_Result_Name)
        << QStringList{QStringLiteral("File New *.Sx Not Found,Abort Procedure")} << QList<int>{-1};
    QTest::newRow("bin folder missing")
        << good << int(No_Bin)
        << QStringList{QStringLiteral("Directory Bin Not Found,Abort Procedure")} << QList<int>{-1};
    // Stage 1 completes and stage 2 stops, so each stage opens its own image.
    QTest::newRow("bank2.bin missing")
        << good << int(No_Bank2)
        << QStringList{QStringLiteral("File bank2.bin Not Found,Abort Procedure")}
        << QList<int>{1, -1};
    // The window holds 16384 bytes; one short stops before anything is written.
    QTest::newRow("bank1.bin one byte short")
        << good << int(Short_Bank1)
        << QStringList{QStringLiteral("File bank1.bin Too Short,Abort Procedure")}
        << QList<int>{-1};
    QTest::newRow("bank1.bin replaced since this update wrote it")
        << good << int(Swapped_Bank1)
        << QStringList{QStringLiteral(
               "File bank1.bin Changed Since This Update Wrote It,Abort Procedure")}
        << QList<int>{-1};
    // An S8 end record without an S9 is a stop, not a success.
    QTest::newRow("ends in S8 without S9")
        << Join_Lines(fw.mid(0, fw.size() - 1) + QByteArrayList{Srec_Line("S8", 3, 0, {})})
        << int(None)
        << QStringList{QStringLiteral(
               "No S9 Record in sx38591.sx, No File Created,Abort Procedure")}
        << QList<int>{-1};
    // Nine characters cannot hold the six address digits.
    QTest::newRow("S2 line of 9 characters")
        << Join_Lines({bank1Record, "S20438800", bank2Record, s9}) << int(None)
        << QStringList{badLine} << QList<int>{-1};
    // The G makes the address field unreadable.
    QTest::newRow("S2 address not hexadecimal")
        << Join_Lines({bank1Record, "S2243880G0", bank2Record, s9}) << int(None)
        << QStringList{badLine} << QList<int>{-1};
    // Lines after S9 are still read, and an unreadable one stops the compose.
    QTest::newRow("unreadable line after S9")
        << Join_Lines({bank1Record, bank2Record, s9, "S2"}) << int(None) << QStringList{badLine}
        << QList<int>{-1};
    // 0x387FE0's 32 bytes end at 0x387FFF, just short of the window, so no record starts in it.
    QTest::newRow("nothing in bank 1's window")
        << Join_Lines({S2_Line(0x387FE0), bank2Record, s9}) << int(None)
        << QStringList{QStringLiteral("Address Window of bank1.bin Not Found,Abort Procedure")}
        << QList<int>{-1};
    QTest::newRow("nothing in bank 2's window")
        << Join_Lines({bank1Record, S2_Line(0x39C000), s9}) << int(None)
        << QStringList{QStringLiteral("Address Window of bank2.bin Not Found,Abort Procedure")}
        << QList<int>{1, -1};
    // A window record after S9 is not accepted as the window.
    QTest::newRow("bank 1's window only after S9")
        << Join_Lines({S2_Line(0x387FE0), s9, bank1Record, bank2Record}) << int(None)
        << QStringList{QStringLiteral(
               "Address Window of bank1.bin After End Record S9,Abort Procedure")}
        << QList<int>{-1};
    QTest::newRow("bank 2's window only after S9")
        << Join_Lines({bank1Record, s9, bank2Record}) << int(None)
        << QStringList{QStringLiteral(
               "Address Window of bank2.bin After End Record S9,Abort Procedure")}
        << QList<int>{1, -1};
}

void tst_SxComposer::stops()
{
    QFETCH(QByteArray, firmware);
    QFETCH(int, tweak);
    QFETCH(QStringList, messages);
    QFETCH(QList<int>, stages);

    // Each tweak changes the folder or the composer before Compose is called.
    Compose_Fixture f;
    if (!(tweak & No_Firmware))
        Compose_Fixture::Write(f.firmware, firmware);
    if (tweak & No_Bin)
        QVERIFY(QDir(f.bin).removeRecursively());
    if (tweak & No_Bank2)
        QVERIFY(QFile::remove(f.bin + QStringLiteral("/bank2.bin")));
    // 16383 bytes, one fewer than bank 1's window takes.
    if (tweak & Short_Bank1)
        Compose_Fixture::Write(f.bin + QStringLiteral("/bank1.bin"), f.bank1.left(16383));
    Compose_Fixture::Write(f.result, "an earlier result");
    Sx_Composer c = f.Composer();
    if (tweak & No_Result_Name)
        c.NomeFileSxNew.clear();
    if (tweak & Swapped_Bank1) {
        // The images this update wrote; the file on disk is another one.
        c.Expected_Images = {Pattern_Image(16384, 7), f.bank2};
    }

    QVERIFY(!c.Compose(f.firmware));

    QCOMPARE(f.messages, messages);
    for (int stage = 0; stage < Stage_Count; ++stage) {
        if (stage < stages.size())
            QCOMPARE(c.Stage_Result[size_t(stage)], std::optional<int>(stages[stage]));
        else
            QVERIFY2(!c.Stage_Result[size_t(stage)], qPrintable(QString::number(stage + 1)));
    }
    // On every stop the earlier result is kept.
    QCOMPARE(Read_All(f.result), QByteArray("an earlier result"));
    QCOMPARE(f.Leftovers(), QStringList());
    // With No_Bin the test itself deleted the bin folder.
    const QStringList left =
        (tweak & No_Bin) ? QStringList{"New_sx38591.sx"} : QStringList{"New_sx38591.sx", "bin"};
    QCOMPARE(Entries(f.conf), left);
}

void tst_SxComposer::fileErrors_data()
{
    QTest::addColumn<bool>("missingOutputFolder");
    QTest::newRow("output folder missing") << true;
    QTest::newRow("result name taken by a folder") << false;
}

void tst_SxComposer::fileErrors()
{
    QFETCH(bool, missingOutputFolder);

    // These failures are not stops: Compose throws App_Error instead of returning false, and the
    // test fails if no exception arrives.
    Compose_Fixture f;
    Compose_Fixture::Write(f.firmware, Join_Lines(Synthetic_Firmware()));
    Sx_Composer c = f.Composer();
    if (missingOutputFolder)
        c.NomeDirSxNew = f.root.filePath(QStringLiteral("gone/"));
    else
        QVERIFY(QDir().mkpath(f.result + QStringLiteral("/inside")));

    try {
        c.Compose(f.firmware);
        QFAIL("no error reported");
    } catch (const App_Error& e) {
        QVERIFY2(e.text().startsWith(QStringLiteral("Cannot write the file ")),
                 qPrintable(e.text()));
    }
    // A failed write must not leave partial files behind.
    QCOMPARE(f.Leftovers(), QStringList());
}

void tst_SxComposer::readOnlyResult_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only result file") << false << "the file is read-only";
    QTest::newRow("read-only folder") << true << "the folder is read-only";
}

void tst_SxComposer::readOnlyResult()
{
    QFETCH(bool, folder);
    QFETCH(QString, reason);

    Compose_Fixture f;
    Compose_Fixture::Write(f.firmware, Join_Lines(Synthetic_Firmware()));
    Compose_Fixture::Write(f.result, "an earlier result");
    // Either the result file or the folder holding it loses its write permission.
    const QString locked = folder ? f.conf : f.result;
    const QFile::Permissions before = QFile::permissions(locked);
    // Write permission for nobody: an administrator could still write, but must not.
    QVERIFY(QFile::setPermissions(locked, before & ~(QFile::WriteOwner | QFile::WriteUser |
                                                     QFile::WriteGroup | QFile::WriteOther)));
    // The guard restores the permission when the test ends, also after a QFAIL, so the temporary
    // folder can be deleted.
    const auto restore = qScopeGuard([&] { QFile::setPermissions(locked, before); });
    Sx_Composer c = f.Composer();

    try {
        c.Compose(f.firmware);
        QFAIL("a read-only result was replaced");
    } catch (const App_Error& e) {
        // The text names the result with native separators, then ": " and a reason that depends on
        // which one is read-only.
        QCOMPARE(e.text(), QStringLiteral("Cannot write the file ") +
                               QDir::toNativeSeparators(f.result) + QStringLiteral(": ") + reason);
    }
    QCOMPARE(Read_All(f.result), QByteArray("an earlier result"));
    QCOMPARE(Entries(f.conf), (QStringList{"New_sx38591.sx", "bin"}));
}

void tst_SxComposer::usersFilesStayUntouched()
{
    Compose_Fixture f;
    Compose_Fixture::Write(f.firmware, Join_Lines(Synthetic_Firmware()));
    // Files of the user's own under the names the stages use, some of them read-only.
    QStringList own;
    // B1.sx to B5.sx in the output folder and bin/Bin.sx.
    for (int stage = 1; stage <= Stage_Count; ++stage)
        own << f.conf + QStringLiteral("/B%1.sx").arg(stage);
    own << f.bin + QStringLiteral("/Bin.sx");
    for (int i = 0; i < own.size(); ++i) {
        Compose_Fixture::Write(own[i], "the user's " + own[i].toUtf8());
        // B1.sx, B3.sx and B5.sx are read-only; a composer writing under those names would fail,
        // and the content check below catches writes to the others.
        if (i % 2 == 0)
            QVERIFY(QFile::setPermissions(own[i], QFile::ReadOwner | QFile::ReadUser));
    }
    // The private folders of killed runs (one never got its lock, one was killed while it
    // took it and left the lock empty, one was killed while it reclaimed a dead run's lock)
    // and one of a run still going (its lock is held).
    const QString dead = f.conf + QStringLiteral("/.New_sx38591.sx.compose-dead01");
    const QString emptyLock = f.conf + QStringLiteral("/.New_sx38591.sx.compose-dead02");
    const QString live = f.conf + QStringLiteral("/.New_sx38591.sx.compose-live01");
    QVERIFY(QDir().mkpath(dead));
    Compose_Fixture::Write(dead + QStringLiteral("/B5.sx"), "cut");
    QVERIFY(QDir().mkpath(emptyLock));
    Compose_Fixture::Write(emptyLock + QStringLiteral("/lock"), QByteArray());
    const QString reclaiming = f.conf + QStringLiteral("/.New_sx38591.sx.compose-dead03");
    QVERIFY(QDir().mkpath(reclaiming));
    // A lock with content next to a leftover .rmlock file.
    Compose_Fixture::Write(reclaiming + QStringLiteral("/lock"), "2147483646\nsw38591-cli\n\n");
    Compose_Fixture::Write(reclaiming + QStringLiteral("/lock.rmlock"), QByteArray());
    QVERIFY(QDir().mkpath(live));
    // liveLock holds the lock until the test ends, so that folder must survive the compose.
    QLockFile liveLock(live + QStringLiteral("/lock"));
    QVERIFY(liveLock.tryLock(0));

    Sx_Composer c = f.Composer();
    QVERIFY(c.Compose(f.firmware));

    // The composer must not write to files that share the names it uses.
    for (const QString& path : own)
        QCOMPARE(Read_All(path), "the user's " + path.toUtf8());
    // The folders of the three dead runs are swept; only the one whose lock is held remains.
    QVERIFY(!QFileInfo::exists(dead));
    QVERIFY(!QFileInfo::exists(emptyLock));
    QVERIFY(!QFileInfo::exists(reclaiming));
    QVERIFY(QFileInfo::exists(live + QStringLiteral("/lock")));
    QCOMPARE(Entries(f.conf), (QStringList{".New_sx38591.sx.compose-live01", "B1.sx", "B2.sx",
                                           "B3.sx", "B4.sx", "B5.sx", "New_sx38591.sx", "bin"}));
    QCOMPARE(Entries(f.bin), (QStringList{"Bin.sx", "bank1.bin", "bank2.bin"}));
}

void tst_SxComposer::fullDisk_data()
{
    // Free room as a share of the size of the result.
    QTest::addColumn<double>("room");
    QTest::newRow("no room for half the result") << 0.5;
    QTest::newRow("no room for the end of the result") << 0.99;
}

void tst_SxComposer::fullDisk()
{
    QFETCH(double, room);

    Compose_Fixture f;
    // A firmware of some size, so that each stage needs room.
    QByteArrayList fw = Synthetic_Firmware();
    // 4000 more records in front bring the file to a few hundred KB.
    for (quint32 i = 0; i < 4000; ++i)
        fw.insert(1, S2_Line(0x100000 + 32 * i));
    Compose_Fixture::Write(f.firmware, Join_Lines(fw));
    // The firmware plus two window blocks of 512 records at 78 bytes each, an estimate of the
    // result's size.
    const qint64 size = qint64(Join_Lines(fw).size()) + 2 * 512 * 78;

    // A small file system of four results' size; the test is skipped where none can be made.
    Small_Disk disk(4 * size);
    if (!disk.ok())
        QSKIP(qPrintable(disk.reason()));
    const QString out = disk.path() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    // The earlier result takes half that size, so the compose must keep it while writing the new
    // one.
    const QByteArray earlier(size / 2, 'E');
    Compose_Fixture::Write(out + QStringLiteral("/New_sx38591.sx"), earlier);
    // With room 0.5 only half a result fits; with 0.99 all but its last 1% fits.
    disk.Leave_Free(qint64(room * double(size)));

    Sx_Composer c = f.Composer();
    c.NomeDirSxNew = out + QLatin1Char('/');
    try {
        c.Compose(f.firmware);
        QFAIL("no error on a full disk");
    } catch (const App_Error& e) {
        QVERIFY2(e.text().startsWith(QStringLiteral("Cannot write the file ")) &&
                     e.text().endsWith(QStringLiteral(": No space left on device")),
                 qPrintable(e.text()));
    }
    // After the failure the earlier result is unchanged and no partial file is left.
    QCOMPARE(Read_All(out + QStringLiteral("/New_sx38591.sx")), earlier);
    QCOMPARE(Entries(out), QStringList{"New_sx38591.sx"});

    // With room again the same compose goes through.
    disk.Release();
    QVERIFY(c.Compose(f.firmware));
    QCOMPARE(Entries(out), QStringList{"New_sx38591.sx"});
}

void tst_SxComposer::firstStageOffKeepsTheFirmware()
{
    Compose_Fixture f;
    const QByteArrayList fw = Synthetic_Firmware();
    Compose_Fixture::Write(f.firmware, Join_Lines(fw, "\n"));
    Sx_Composer c = f.Composer();
    c.Merge_Switch[0] = false;

    QVERIFY(c.Compose(f.firmware));

    // The firmware uses LF only, and it must come through unchanged.
    QCOMPARE(Read_All(f.firmware), Join_Lines(fw, "\n"));
    QCOMPARE(Read_All(f.result),
             f.Expected({fw[0], fw[1], fw[2], fw[3], fw[4], fw[5], fw[6], "BANK2", fw[9], fw[10]}));
    const std::array<std::optional<int>, Stage_Count> stages{0, 1, 0, 0, 0};
    QVERIFY(c.Stage_Result == stages);
}

void tst_SxComposer::noMergePassesTheFirmwareOn()
{
    Compose_Fixture f;
    // Line ends and empty lines as they come: with no stage merging, the file is passed on.
    const QByteArray firmware = Join_Lines(Synthetic_Firmware(), "\n") + "\r\n\n" +
                                Srec_Line("S5", 2, 11, {});
    Compose_Fixture::Write(f.firmware, firmware);
    Sx_Composer c = f.Composer();
    c.Merge_Switch = {false, false, false, false, false};

    QVERIFY(c.Compose(f.firmware));

    // With no stage merging, the result matches the firmware byte for byte.
    QCOMPARE(Read_All(f.result), firmware);
    const std::array<std::optional<int>, Stage_Count> stages{0, 0, 0, 0, 0};
    QVERIFY(c.Stage_Result == stages);
    QVERIFY(f.messages.isEmpty());

    // Its records are still checked.
    Compose_Fixture::Write(f.firmware, firmware + "\n" + S2_Line(0x38C000));
    Compose_Fixture::Write(f.result, "an earlier result");
    QVERIFY(!c.Compose(f.firmware));
    QCOMPARE(f.messages, QStringList{QStringLiteral(
                             "Check of New_sx38591.sx Failed (address 0x38C000 is given twice "
                             "(lines 7 and 15)),Abort Procedure")});
    // The refused result leaves the earlier one in place.
    QCOMPARE(Read_All(f.result), QByteArray("an earlier result"));
}

void tst_SxComposer::progress()
{
    Compose_Fixture f;
    QByteArrayList fw = Synthetic_Firmware();
    // Several read blocks' worth, so that the bar moves on the way.
    for (quint32 i = 0; i < 10000; ++i)
        fw.insert(1, S2_Line(0x100000 + 32 * i));
    Compose_Fixture::Write(f.firmware, Join_Lines(fw));
    Sx_Composer c = f.Composer();
    QList<QPair<int, int>> steps;
    // Each call records the value and the bar's maximum.
    c.On_Progress = [&](int value, int maximum) { steps.append({value, maximum}); };

    QVERIFY(c.Compose(f.firmware));

    // One run of the bar from 0 to its end, which only the end of the compose reaches.
    QVERIFY(steps.size() > 3);
    // The first call resets the bar to (0, 0) before the maximum is known.
    QCOMPARE(steps.first(), qMakePair(0, 0));
    const int maximum = steps.last().second;
    QVERIFY(maximum > 0);
    int last = 0;
    // After the first call the maximum stays fixed and values never go down; only the last call
    // may reach the maximum.
    for (qsizetype i = 1; i < steps.size(); ++i) {
        QCOMPARE(steps[i].second, maximum);
        QVERIFY(steps[i].first >= last);
        QVERIFY(steps[i].first < maximum || i == steps.size() - 1);
        last = steps[i].first;
    }
    QCOMPARE(last, maximum);
}

void tst_SxComposer::srecCatReadsTheResult()
{
    const QString srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    // Without srec_cat the test is skipped, not failed.
    if (srecCat.isEmpty())
        QSKIP("srec_cat (Debian package srecord) is not installed");

    Compose_Fixture f;
    Compose_Fixture::Write(f.firmware, Join_Lines(Synthetic_Firmware()));
    Sx_Composer c = f.Composer();
    QVERIFY(c.Compose(f.firmware));

    // For each window, the composed result read by srec_cat must hold that bank image at that
    // address.
    const struct {
        const char* first;
        const char* end;
        QByteArray image;
    } windows[] = {{"0x388000", "0x38C000", f.bank1},
                   {"0x398000", "0x39C000", f.bank2.left(16384)}};
    for (const auto& w : windows) {
        const QString out = f.root.filePath(QStringLiteral("window.bin"));
        QProcess p;
        // Crops the window, shifts it down to address 0 and writes raw bytes, which are compared
        // with the image.
        p.start(srecCat,
                {f.result, QStringLiteral("-crop"), QLatin1String(w.first), QLatin1String(w.end),
                 QStringLiteral("-offset"), QStringLiteral("-") + QLatin1String(w.first),
                 QStringLiteral("-o"), out, QStringLiteral("-binary")});
        QVERIFY(p.waitForFinished(30000));
        // srec_cat must not complain about the result.
        QCOMPARE(p.readAllStandardError(), QByteArray());
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(Read_All(out), w.image);
    }
}

void tst_SxComposer::sameAsTheStages_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::newRow("1 MB") << 1;
    // Slow: only when asked for (SW38591_LARGE_FIRMWARE=1).
    QTest::newRow("4 MB") << 4;
    QTest::newRow("10 MB") << 10;
    QTest::newRow("40 MB") << 40;
}

void tst_SxComposer::sameAsTheStages()
{
    QFETCH(int, megabytes);
    // Rows over 1 MB are skipped unless SW38591_LARGE_FIRMWARE is set to a non-zero number.
    if (megabytes > 1 && qEnvironmentVariableIntValue("SW38591_LARGE_FIRMWARE") == 0)
        QSKIP("large firmware only with SW38591_LARGE_FIRMWARE=1");
    const QString srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    if (srecCat.isEmpty())
        QSKIP("srec_cat (Debian package srecord) is not installed");

    Compose_Fixture f;
    const QByteArray firmware = Generated_Firmware(srecCat, megabytes);
    // Generated_Firmware returns nothing on failure, which this check catches.
    QVERIFY(firmware.size() > megabytes * 1000 * 1000);
    Compose_Fixture::Write(f.firmware, firmware);
    Sx_Composer c = f.Composer();
    QVERIFY(c.Compose(f.firmware));
    QVERIFY(f.messages.isEmpty());

    const QByteArray composed = Read_All(f.result);
    const QByteArray staged = Staged_Compose(firmware, f.bank1, f.bank2);
    // Comparing sizes first gives a short message on mismatch; the byte comparison follows.
    QCOMPARE(composed.size(), staged.size());
    QVERIFY(composed == staged);

    // srec_cat's own merge holds the same data at the same addresses.
    const QString merged = f.root.filePath(QStringLiteral("srec_cat.sx"));
    QProcess p;
    // Removes both windows from the firmware, adds bank1.bin at 0x388000 and the first 0x4000
    // bytes of bank2.bin at 0x398000, and writes 32-byte S2 records.
    p.start(srecCat, {f.firmware, QStringLiteral("-exclude"), QStringLiteral("0x388000"),
                      QStringLiteral("0x38C000"), QStringLiteral("-exclude"),
                      QStringLiteral("0x398000"), QStringLiteral("0x39C000"),
                      f.bin + QStringLiteral("/bank1.bin"), QStringLiteral("-binary"),
                      QStringLiteral("-offset"), QStringLiteral("0x388000"),
                      f.bin + QStringLiteral("/bank2.bin"), QStringLiteral("-binary"),
                      QStringLiteral("-crop"), QStringLiteral("0"), QStringLiteral("0x4000"),
                      QStringLiteral("-offset"), QStringLiteral("0x398000"), QStringLiteral("-o"),
                      merged, QStringLiteral("-address-length=3"), QStringLiteral("-obs=32")});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    const QString srecCmp = QStandardPaths::findExecutable(QStringLiteral("srec_cmp"));
    QVERIFY(!srecCmp.isEmpty());
    // srec_cmp exits with 0 when both files hold the same data at the same addresses, whatever
    // their record layout.
    QCOMPARE(QProcess::execute(srecCmp, {f.result, merged}), 0);
}

void tst_SxComposer::sameBytesAsBefore()
{
    Compose_Fixture f;
    // Mixed_Firmware covers the kinds of lines the merge treats apart, so every rule of
    // Staged_Compose is checked.
    const QByteArray firmware = Mixed_Firmware();
    Compose_Fixture::Write(f.firmware, firmware);
    Sx_Composer c = f.Composer();
    QVERIFY(c.Compose(f.firmware));
    QVERIFY(f.messages.isEmpty());

    const QByteArray composed = Read_All(f.result);
    QCOMPARE(composed, Staged_Compose(firmware, f.bank1, f.bank2));
    // The result that the composer wrote, stage after stage, before it made them in one pass.
    QCOMPARE(QCryptographicHash::hash(composed, QCryptographicHash::Sha256).toHex(),
             QByteArray("297ef21a8ea1ff6d6a39e359092725fd7f33ccb656be7f949be7be082b3bfdde"));
}

// Runs the tests without a GUI application; the .moc include below is needed because Q_OBJECT is
// declared in this .cpp.
QTEST_GUILESS_MAIN(tst_SxComposer)
#include "tst_SxComposer.moc"
