/*
 * Tests the S-record check of a composed update file in two forms: Verify_Composed, which reads
 * the written file back and names the reason for a refusal, and Record_Check, which judges the
 * same lines one at a time. Files are built from two synthetic images laid into windows at
 * 0x388000 and 0x398000, with header, data and end records around them. Each case gives the reason
 * it expects, and an empty reason means the file passes. Every case runs through both checks, and
 * a seeded round of random edits holds the two to the same verdict. A last test holds the hex-pair
 * decoder to what decoding one digit at a time gives.
 */
#include "app/UComon.h"
#include "configurations/TextToInt.h"
#include "support/SyntheticFirmware.h"
#include "update/SxVerify.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Two different 16384-byte images. Window_Lines turns each into 32-byte records, 512 per window,
// as the addresses and line numbers in the expected reasons bear out.
const QByteArray Image1 = Pattern_Image(16384, 1);
const QByteArray Image2 = Pattern_Image(16384, 2);

// "BANK1" and "BANK2" stand for the window records of the two images.
QByteArray Composed(const QByteArrayList& lines)
{
    // Each marker expands in place into all of its window's records, so a line written after both
    // markers sits 1024 lines further down. Any other line is kept as given.
    QByteArrayList out;
    for (const QByteArray& l : lines) {
        if (l == "BANK1")
            out += Window_Lines(Image1, 0x388000);
        else if (l == "BANK2")
            out += Window_Lines(Image2, 0x398000);
        else
            out.append(l);
    }
    // Composed files end their lines in CR LF, which the LF case relies on when it replaces them.
    return Join_Lines(out);
}

QByteArray Bad_Checksum(const QByteArray& record)
{
    QByteArray r = record;
    // The last character flips between '0' and '1', and any other character becomes '0'. The final
    // checksum digit stops matching while the record keeps its length and stays hexadecimal.
    r[r.size() - 1] = r.at(r.size() - 1) == '0' ? '1' : '0';
    return r;
}

// The verdict of Record_Check fed with the lines of `file` as Verify_Composed splits them.
bool Passes_While_Written(const QByteArray& file, const Bank_Images& images)
{
    Record_Check check(images);
    // Splits at LF and drops one CR before it, so CR LF and LF files give the same lines. A final
    // LF ends the loop without feeding an empty line, while empty lines inside the file are fed
    // with length 0, and a last line without LF is still fed.
    for (qsizetype from = 0; from < file.size();) {
        qsizetype to = file.indexOf('\n', from);
        if (to < 0)
            to = file.size();
        qsizetype length = to - from;
        if (length > 0 && file.at(to - 1) == '\r')
            --length;
        check.Line(file.constData() + from, length);
        from = to + 1;
    }
    // The verdict covers every line fed. The caller compares it with whether Verify_Composed
    // returned an empty reason.
    return check.Passed();
}

// A window's image in records of uneven lengths: one that ends at the window's first byte, one
// of a single byte, and one that begins at the window's last byte; the first and the last reach
// beyond the window.
QByteArrayList Uneven_Window_Lines(const QByteArray& image, quint32 first)
{
    // Eight filler bytes lie outside the window. They go before the first record and after the
    // last, so those two records cross the window's edges.
    const QByteArray outside(8, '\x77');
    // The first record starts at first - 8 and holds 9 bytes, so it ends exactly at first. The
    // next holds 8 bytes from first + 1, and the one after holds only the byte at offset 9.
    QByteArrayList lines{S2_Line(first - 8, outside + image.left(1)),
                         S2_Line(first + 1, image.mid(1, 8)), S2_Line(first + 9, image.mid(9, 1))};
    qsizetype at = 10;
    // From offset 10, whole 31-byte records are added while another one still ends before the
    // window's last byte. The record after the loop takes what is left up to that byte, and the
    // final record starts at it.
    for (; at + 31 < Bank_Size; at += 31)
        lines.append(S2_Line(first + quint32(at), image.mid(at, 31)));
    lines.append(S2_Line(first + quint32(at), image.mid(at, Bank_Size - 1 - at)));
    lines.append(S2_Line(first + Bank_Size - 1, image.mid(Bank_Size - 1, 1) + outside));
    return lines;
}

QString Verified(const QByteArray& file, const Bank_Images& images)
{
    // A fresh file each time: rewriting one in place makes some file systems wait for the disk.
    QTemporaryDir dir;
    // Verified returns Verify_Composed's reason for the file, or an empty string when it passes.
    const QString path = dir.filePath(QStringLiteral("New_sx38591.sx"));
    QFile f(path);
    // A file that cannot be written stops the whole test program through qFatal, since no verdict
    // would mean anything.
    if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
        qFatal("cannot write %s", qPrintable(path));
    // Closed before the check so that all bytes are flushed to the file Verify_Composed reads by
    // name.
    f.close();
    return Verify_Composed(path, images);
}

} // namespace

// Each private slot is one test. verify runs once for each row that verify_data adds.
class tst_SxVerify final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void verify_data();
    void verify();
    void unreadableFile();
    void checkWhileWrittenAgrees();
    void hexPairsEveryCharacter();
};

void tst_SxVerify::verify_data()
{
    // file is the whole composed text, and checkWindows says whether the bank images are given, so
    // that the windows' contents are compared. reason is the expected refusal, or empty for a
    // pass.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("checkWindows");
    QTest::addColumn<QString>("reason");

    // An S0 header, an S1 record of 16 bytes at 0x1000 and an S9 end record. The second argument,
    // 2 or 4, matches the address length of S1 and S3 records.
    const QByteArray s0 = Srec_Line("S0", 2, 0, "hdr");
    const QByteArray s1 = Srec_Line("S1", 2, 0x1000, QByteArray(16, '\x01'));
    const QByteArray s9 = Srec_Line("S9", 2, 0, {});
    // Lines 1 and 2 precede the first window record, which is line 3.
    const QByteArray head1 = s0, head2 = s1;

    // Lines: 1 header, 2 S1, 3 to 514 bank 1, 515 to 1026 bank 2 and 1027 the end record. The
    // reported line numbers below count the same way.
    QTest::newRow("sound file") << Composed({head1, head2, "BANK1", "BANK2", s9}) << true
                                << QString();
    QTest::newRow("LF line ends and no-record lines")
        << QByteArray(Composed({head1, "a comment", "BANK1", "BANK2", s9}).replace("\r\n", "\n"))
        << true << QString();
    // Records here cross the window edges, yet each window address is given once, so the file
    // passes.
    QTest::newRow("windows in records of uneven lengths, across their edges")
        << Join_Lines(QByteArrayList{head1} + Uneven_Window_Lines(Image1, 0x388000) +
                      Uneven_Window_Lines(Image2, 0x398000) + QByteArrayList{s9})
        << true << QString();
    // With no images the windows' contents are not compared, so one record inside bank 1's window,
    // with no other window records, passes.
    QTest::newRow("windows unchecked")
        << Composed({head1, S2_Line(0x388000), s9}) << false << QString();

    QTest::newRow("wrong checksum outside the windows")
        << Composed({head1, Bad_Checksum(s1), "BANK1", "BANK2", s9}) << true
        << "line 2: wrong checksum";
    QByteArrayList bank = Window_Lines(Image1, 0x388000);
    bank[5] = Bad_Checksum(bank[5]);
    QTest::newRow("wrong checksum in a bank record")
        << Join_Lines(QByteArrayList{head1, head2} + bank) << false << "line 8: wrong checksum";
    // A lower-case type letter is accepted and the record is still checked.
    QTest::newRow("wrong checksum, type in lower case")
        << Composed({head1, "s" + Bad_Checksum(s1).mid(1), s9}) << false
        << "line 2: wrong checksum";
    QTest::newRow("wrong checksum of the end record")
        << Composed({head1, head2, "BANK1", "BANK2", Bad_Checksum(s9)}) << true
        << "line 1027: wrong checksum";
    // s1 has 16 data bytes, 2 address bytes and 1 checksum byte, which is count 0x13. Writing 0x14
    // claims one byte more than the digits hold.
    QTest::newRow("byte count too large")
        << Composed({head1, "S1" + QByteArray("14") + s1.mid(4), s9}) << false
        << "line 2: the byte count does not match the record";
    // Non-hexadecimal digits and an odd number of digits both give the general refusal, not a
    // count or checksum reason.
    QTest::newRow("not hexadecimal")
        << Composed({head1, "S1130010ZZ", s9}) << false << "line 2: not a valid S-record";
    QTest::newRow("odd number of digits")
        << Composed({head1, s1 + "0", s9}) << false << "line 2: not a valid S-record";
    // The undefined type is named in the reason.
    QTest::newRow("type S4") << Composed({head1, "S4" + s1.mid(2), s9}) << false
                             << "line 2: the record type S4 is not defined";

    QTest::newRow("S3 record inside bank 1's window")
        << Composed(
               {head1, Srec_Line("S3", 4, 0x0038A000, QByteArray(4, '\x03')), "BANK1", "BANK2", s9})
        << true << "address 0x38A000 is given twice (lines 2 and 259)";
    // s1 covers 0x1000 to 0x100F, and the second record starts at 0x100F. The single shared
    // address is reported with six hex digits.
    QTest::newRow("S1 records overlapping")
        << Composed({head1, s1, Srec_Line("S1", 2, 0x100F, QByteArray(2, '\x02')), s9}) << false
        << "address 0x00100F is given twice (lines 2 and 3)";
    // The record at 0x387FF0 runs past 0x388000, so the first repeated address is the window's
    // start, not the record's own start.
    QTest::newRow("record running into the window")
        << Composed({S2_Line(0x387FF0), "BANK1", "BANK2", s9}) << true
        << "address 0x388000 is given twice (lines 1 and 2)";
    QTest::newRow("lower-case s2 record inside bank 2's window")
        << Composed({head1, "BANK1", "BANK2", "s" + S2_Line(0x39BFE0).mid(1), s9}) << true
        << "address 0x39BFE0 is given twice (lines 1025 and 1026)";

    // Removing index 1 drops the second 32-byte record, so 0x388020 is the first window address
    // that no record gives.
    QByteArrayList gap = Window_Lines(Image1, 0x388000);
    gap.removeAt(1);
    QTest::newRow("a record of the window missing")
        << Join_Lines(QByteArrayList{head1} + gap + Window_Lines(Image2, 0x398000) +
                      QByteArrayList{s9})
        << true << "address 0x388020 of the bank1.bin window is missing";
    // With bank 2's records absent altogether, the reason names the first address of its window.
    QTest::newRow("bank 2's window empty") << Composed({head1, "BANK1", s9}) << true
                                           << "address 0x398000 of the bank2.bin window is missing";
    // One bit of byte 7 in record 100 is flipped, so the first difference is at 0x398000 + 100 *
    // 32 + 7 = 0x398C87. The record is rebuilt with S2_Line, so its checksum stays right.
    QByteArrayList other = Window_Lines(Image2, 0x398000);
    QByteArray changed = Image2.mid(32 * 100, 32);
    changed[7] = char(changed.at(7) ^ 0x40);
    other[100] = S2_Line(0x398000 + 32 * 100, changed);
    QTest::newRow("bank 2's window holds another image")
        << Join_Lines(QByteArrayList{head1} + Window_Lines(Image1, 0x388000) + other +
                      QByteArrayList{s9})
        << true
        << "the bank2.bin window does not hold the image of this update (first difference at "
           "address 0x398C87)";
}

void tst_SxVerify::verify()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, checkWindows);
    QFETCH(QString, reason);

    // Image2 gets 2048 extra bytes past what the window records cover. The passing cases still
    // expect no reason, so image bytes beyond the window's records are not compared.
    const Bank_Images images =
        checkWindows ? Bank_Images{Image1, Image2 + QByteArray(2048, '\xEE')} : Bank_Images{};
    QCOMPARE(Verified(file, images), reason);
    // Record_Check must reach the same verdict: a pass exactly when the read-back gives no reason.
    QCOMPARE(Passes_While_Written(file, images), reason.isEmpty());
}

void tst_SxVerify::unreadableFile()
{
    // The temporary folder exists, but the file in it is never written, so reading must fail.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.sx"));
    // Verify_Composed must throw App_Error; returning any reason at all fails the test.
    try {
        Verify_Composed(path, {});
        QFAIL("no error for a missing file");
    } catch (const App_Error& e) {
        QVERIFY2(e.text().startsWith(QStringLiteral("Cannot read the file ")),
                 qPrintable(e.text()));
    }
}

// The check made while the compose writes must pass exactly the files that the read-back check
// passes, since the read-back only runs to name the reason of a refusal.
void tst_SxVerify::checkWhileWrittenAgrees()
{
    const QByteArray s0 = Srec_Line("S0", 2, 0, "hdr");
    const QByteArray s9 = Srec_Line("S9", 2, 0, {});
    // Eight 32-byte records end exactly at bank 1's first address, and an S1 record follows the
    // banks. Moved or repeated records can therefore overlap on both sides of a window.
    QByteArrayList sound{s0};
    for (quint32 a = 0x387F00; a < 0x388000; a += 32)
        sound.append(S2_Line(a));
    sound += Window_Lines(Image1, 0x388000);
    sound += Window_Lines(Image2, 0x398000);
    sound.append(Srec_Line("S1", 2, 0x2000, QByteArray(16, '\x01')));
    sound.append(s9);
    // The extras are an S3 inside bank 1's window, an S1 ending just before the sound file's S1 at
    // 0x2000, an S5, an S2 starting at 0x38C000 just past bank 1's records, a lower-case s2, an
    // undefined S4, an empty line and a line that is no record.
    const QByteArrayList extras{
        Srec_Line("S3", 4, 0x0038A000, QByteArray(4, '\x03')),
        Srec_Line("S1", 2, 0x1FF8, QByteArray(8, '\x02')),
        Srec_Line("S5", 2, 7, {}),
        S2_Line(0x38C000),
        "s" + S2_Line(0x100000).mid(1),
        "S4030000FC",
        "",
        "no record",
    };
    // Digits, and the characters just beside the digit and letter ranges, in either case.
    const char digits[] = "0123456789ABCDEFabcdefGS \r/:@`gG\xC6\x06";

    // A fixed seed keeps the 600 rounds the same on every run, so a failing round number can be
    // reproduced.
    QRandomGenerator random(28);
    int passed = 0;
    for (int round = 0; round < 600; ++round) {
        QByteArrayList lines = sound;
        // From zero to three edits, so some rounds keep the sound file unchanged.
        const int edits = random.bounded(4);
        for (int e = 0; e < edits; ++e) {
            const int at = random.bounded(int(lines.size()));
            QByteArray& line = lines[at];
            switch (random.bounded(6)) {
            case 0: // one character changed
                // An empty line has no character to change. sizeof digits - 1 leaves out the
                // array's terminating zero.
                if (!line.isEmpty())
                    line[random.bounded(int(line.size()))] =
                        digits[random.bounded(int(sizeof digits - 1))];
                break;
            case 1: // a record moved elsewhere
                lines.insert(random.bounded(int(lines.size())), lines.takeAt(at));
                break;
            case 2:
                lines.removeAt(at);
                break;
            case 3: // a record given twice
                lines.insert(random.bounded(int(lines.size())), line);
                break;
            case 4:
                lines.insert(at, extras[random.bounded(int(extras.size()))]);
                break;
            default: // cut short
                // Chopping one to three characters off the end cuts into the checksum digits.
                line.chop(random.bounded(1, 4));
                break;
            }
        }
        // Line ends are drawn per round. The images are given three rounds in four, and the others
        // leave the windows unchecked.
        const QByteArray file = Join_Lines(lines, random.bounded(2) ? "\r\n" : "\n");
        const Bank_Images images = random.bounded(4) ? Bank_Images{Image1, Image2} : Bank_Images{};
        // The message names the round and the reason, so a disagreement can be traced.
        const QString reason = Verified(file, images);
        QVERIFY2(Passes_While_Written(file, images) == reason.isEmpty(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(reason)));
        passed += reason.isEmpty();
    }
    // Both verdicts were met often enough to mean something.
    QVERIFY2(passed > 30 && passed < 570, qPrintable(QString::number(passed)));
}

// Every byte value at every place of runs of digits of several lengths (whole blocks of eight
// pairs and a last block that overlaps): decoded as one digit at a time would.
void tst_SxVerify::hexPairsEveryCharacter()
{
    // 48 digits of both cases give up to 24 pairs, more than the 21 the largest count needs. bytes
    // holds 32.
    const QByteArray digits = "0123456789abcdefABCDEF0123456789aBcDeF0123456789";
    for (const qsizetype count :
         {qsizetype(3), qsizetype(8), qsizetype(11), qsizetype(16), qsizetype(21)}) {
        for (int place = 0; place < 2 * count; ++place) {
            for (int c = 0; c < 256; ++c) {
                QByteArray text = digits.left(2 * count);
                // Exactly one character is replaced, with each of the 256 byte values, the hex
                // digits included.
                text[place] = char(c);
                quint8 bytes[32] = {};
                // -1 is a refusal. Any other value is the number of bytes written to bytes, from 0
                // to count.
                const qsizetype decoded = Decode_Hex_Pairs(text.constData(), count, bytes);
                QVERIFY(decoded >= -1 && decoded <= count);
                bool valid = true;
                // Hex_Value is the one-digit reference: valid holds when every character of the
                // run is a digit by it.
                for (qsizetype i = 0; i < text.size(); ++i)
                    valid = valid && Hex_Value(text.at(i)) >= 0;
                const QString where =
                    QStringLiteral("%1 at %2 of %3 pairs").arg(c).arg(place).arg(count);
                // A refusal is allowed only when some character is not a digit.
                if (decoded == -1) {
                    QVERIFY2(!valid, qPrintable(QStringLiteral("refused ") + where));
                    continue;
                }
                // From eight pairs on, an accepted run must be decoded whole. Below eight the
                // decoder may stop early, but every byte it gives must match.
                QVERIFY2(count < 8 || decoded == count, qPrintable(where));
                for (qsizetype i = 0; i < decoded; ++i) {
                    QVERIFY2(Hex_Value(text.at(2 * i)) >= 0 && Hex_Value(text.at(2 * i + 1)) >= 0,
                             qPrintable(QStringLiteral("took ") + where));
                    // Each byte is the high digit times 16 plus the low digit, so "aB" gives 10 *
                    // 16 + 11 = 171.
                    QCOMPARE(int(bytes[i]),
                             Hex_Value(text.at(2 * i)) * 16 + Hex_Value(text.at(2 * i + 1)));
                }
            }
        }
    }
}

// Runs every private slot as a test under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_SxVerify)
#include "tst_SxVerify.moc"
