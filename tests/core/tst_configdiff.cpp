/*
 * Tests the comparison of two configuration folders, both through the command-line program's diff
 * command and through the library's Compare_Configurations and Difference_* functions. Each diff
 * case writes folders A and B under a temporary directory with Write_Conf and checks the program's
 * standard output, standard error and exit code. It then compares B against A in the library,
 * turns each difference back around and expects the same text, which shows the comparison is
 * symmetric. settingInEditorTerms checks how one stored ParGen setting is named and explained.
 * refused checks the argument errors that end the program with code 2.
 */
#include "configurations/ConfigDiff.h"
#include "configurations/ConfigFiles.h"
#include "configurations/DiffReport.h"
#include "language/ULanguage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One configuration folder: the three files, each absent when empty.
struct Conf {
    // An empty field means the file is not written at all. This differs from a file with empty
    // content.
    QByteArray parGen, receive, send;
};

// The folder is created even when all three files are empty, so the "no files at all" case still
// compares two existing folders.
void Write_Conf(const QString& dir, const Conf& c)
{
    QDir().mkpath(dir);
    const auto put = [&](const char* name, const QByteArray& data) {
        if (data.isEmpty())
            return;
        QFile f(QDir(dir).filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    put("ParGen.xml", c.parGen);
    put("Receive_Frame.xml", c.receive);
    put("Send_Frame.xml", c.send);
}

const QByteArray Comment = "<!--SW_VERSION = 2.000-->";

// Wraps rows in the Receive_Frames root and the trailer. Transmit files are stored under the same
// root name, so this builds both kinds of file.
QByteArray Frames(const QByteArray& rows)
{
    return "<Receive_Frames>" + rows + "</Receive_Frames>" + Comment;
}

} // namespace

// Registers Conf with Qt's type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Conf)

class tst_configdiff final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every diff test runs the program, so a missing variable fails here, before any case runs.
    void initTestCase() { QVERIFY(!qEnvironmentVariableIsEmpty("SW38591_CLI")); }

    // A stored setting as the settings editor names it and what its value means.
    void settingInEditorTerms_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("meaning");
        QTest::newRow("J1939 baud rate") << "Can_Baud" << "6" << "J1939: Baudrate" << "500000 bit/s";
        QTest::newRow("baud rate outside the list") << "Can_Baud" << "9" << "J1939: Baudrate" << "";
        QTest::newRow("DeviceNet baud rate") << "Net_Baud" << "0" << "DeviceNet Slave: Baudrate"
                                             << "125000 bit/s";
        QTest::newRow("device") << "Device_Type" << "0" << "Select Device"
                                << "Device Without Ethernet Port";
        QTest::newRow("send type") << "How_Send" << "1" << "J1939: Send Type" << "On Timer";
        QTest::newRow("hexadecimal with unit") << "Delay_Send" << "0x10" << "J1939: Send Timer ms"
                                               << "16 ms";
        QTest::newRow("seconds") << "TimeOut_Data" << "5" << "J1939: TimeOut Data (s)" << "5 s";
        QTest::newRow("switch on") << "PeerToPeer" << "1" << "J1939: Enable Peer to Peer" << "yes";
        QTest::newRow("switch off") << "Ethernet_EN_GAT" << "0" << "Ethernet: GATEWAY" << "no";
        QTest::newRow("hexadecimal number") << "Net_Dev_Id" << "0x3F" << "DeviceNet Slave: ID Device"
                                            << "63";
        // A plain number without a unit has no meaning of its own, because it would only repeat
        // the stored text. The same value with a unit, as in the seconds row, does get one.
        QTest::newRow("plain number") << "Ethernet_SM3" << "255" << "Ethernet: SUBNET Mask 3" << "";
        QTest::newRow("no number") << "Ethernet_IP1" << "abc" << "Ethernet: IP ADDRESS 1" << "";
        // An element the editor does not show keeps its element name as the subject.
        QTest::newRow("not in the editor") << "CAN_Type" << "1" << "CAN_Type" << "";
    }
    // a and b hold the same value, so the meaning of the difference is the meaning on both sides
    // of the arrow. For example, Can_Baud "6" gives "500000 bit/s → 500000 bit/s". An empty
    // meaning gives an empty result.
    void settingInEditorTerms()
    {
        QFETCH(QString, element);
        QFETCH(QString, value);
        QFETCH(QString, subject);
        QFETCH(QString, meaning);
        Load_Default_Language();
        Config_Difference d;
        d.file = QStringLiteral("ParGen.xml");
        d.column = element;
        d.a = value;
        d.b = value;
        QCOMPARE(Difference_Subject(d), subject);
        QCOMPARE(Setting_Meaning(element, value), meaning);
        QCOMPARE(Difference_Meaning(d),
                 meaning.isEmpty() ? QString() : meaning + QStringLiteral(" \u2192 ") + meaning);
    }

    void diff_data()
    {
        QTest::addColumn<Conf>("a");
        QTest::addColumn<Conf>("b");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");

        // defaults is the settings file as written for a missing file. changed differs from it
        // only in Can_Baud, which that default stores as "5".
        const QByteArray defaults = ParGen_Xml(ParGen_Defaults_Missing_File());
        ParGen_Settings changed = ParGen_Defaults_Missing_File();
        changed.Can_Baud = QStringLiteral("3");
        const QByteArray rx1 = "<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0\" NumBytes=\"4\"/>";
        const QByteArray rx2 = "<row DataPage=\"0\" PGN=\"65262\" SA=\"3\"/>";
        const QByteArray tx1 = "<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0\"/>";

        QTest::newRow("identical") << Conf{defaults, Frames(rx1 + rx2), Frames(tx1)}
                                   << Conf{defaults, Frames(rx1 + rx2), Frames(tx1)} << 0 << "";
        // Two folders without any files compare equal: no output and exit code 0.
        QTest::newRow("no files at all") << Conf{} << Conf{} << 0 << "";
        // Exit code 1 means at least one difference was printed.
        QTest::newRow("one element")
            << Conf{defaults, {}, {}} << Conf{ParGen_Xml(changed), {}, {}} << 1
            << "ParGen.xml: Can_Baud: \"5\" -> \"3\"\n";
        // Stored values, not numbers: 0xFEF1 and 65265 are the same PGN, but not the same text.
        QTest::newRow("one cell, receive")
            << Conf{{}, Frames(rx1 + rx2), {}}
            << Conf{{}, Frames("<row DataPage=\"0\" PGN=\"65265\" SA=\"0\" NumBytes=\"4\"/>" + rx2),
                    {}}
            << 1 << "Receive_Frame.xml: row 1: PGN: \"0xFEF1\" -> \"65265\"\n";
        // A's missing NumByte reads as its default "8". Columns are printed under the editor's
        // headings, such as "Num Byte", and the &quot; entities come out as plain quotes inside
        // the quoted value.
        QTest::newRow("two cells, transmit, default against typed")
            << Conf{{}, {}, Frames(tx1)}
            << Conf{{}, {}, Frames("<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0\" "
                                   "NumByte=\"2\" Mnemonic=\"Engine, &quot;hot&quot;\"/>")}
            << 1
            << "Send_Frame.xml: row 1: Num Byte: \"8\" -> \"2\"\n"
               "Send_Frame.xml: row 1: Mnemonic: \"\" -> \"Engine, \"hot\"\"\n";
        // One line per difference, also for a cell that holds a line break or a tab.
        QTest::newRow("line break in a cell")
            << Conf{{}, {}, Frames(tx1)}
            << Conf{{}, {}, Frames("<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0\" "
                                   "Mnemonic=\"Oil&#13;&#10;temp&#9;C\"/>")}
            << 1 << "Send_Frame.xml: row 1: Mnemonic: \"\" -> \"Oil\\r\\ntemp\\tC\"\n";
        // Rows are matched by position, so each row past A's last one is reported as only in B.
        // The repeated rx2 counts twice, as rows 2 and 3.
        QTest::newRow("rows added in B") << Conf{{}, Frames(rx1), {}}
                                         << Conf{{}, Frames(rx1 + rx2 + rx2), {}} << 1
                                         << "Receive_Frame.xml: row 2: only in B\n"
                                            "Receive_Frame.xml: row 3: only in B\n";
        // A missing transmit file has no rows, so A's one row is only in A.
        QTest::newRow("row only in A, missing file") << Conf{{}, {}, Frames(tx1)} << Conf{} << 1
                                                     << "Send_Frame.xml: row 1: only in A\n";
        // A missing file reads as the settings editor opens it.
        QTest::newRow("missing file against its defaults")
            << Conf{} << Conf{defaults, Frames({}), Frames({})} << 0 << "";
        // An existing file that lacks Device_Type reads it as "0". A missing file reads it as "1",
        // so this pair differs only there.
        QTest::newRow("missing file against missing elements")
            << Conf{} << Conf{"<Par_Gen/>" + Comment, {}, {}} << 1
            << "ParGen.xml: Device_Type: \"1\" -> \"0\"\n";
        // Attributes that are absent read as their defaults, so writing those defaults out
        // explicitly makes no difference.
        QTest::newRow("missing attributes against their defaults")
            << Conf{{}, Frames("<row PGN=\"1\"/>"), Frames("<row Priority=\"1\"/>")}
            << Conf{{},
                    Frames("<row PGN=\"1\" TransportProtocol=\"N\" Delete=\"N\" OnRequest=\"N\" "
                           "OnReq_Time=\"1000\"/>"),
                    Frames("<row Priority=\"1\" NumByte=\"8\" OnTimer_Time=\"1000\"/>")}
            << 0 << "";
        // Output order is the settings file, then the receive file, then the transmit file, and
        // within a row the order of the columns. rx2 has no NumBytes, so A's "4" is set against an
        // empty value.
        QTest::newRow("settings, then receive, then transmit")
            << Conf{defaults, Frames(rx1), Frames(tx1)}
            << Conf{ParGen_Xml(changed), Frames(rx2), Frames({})} << 1
            << "ParGen.xml: Can_Baud: \"5\" -> \"3\"\n"
               "Receive_Frame.xml: row 1: PGN: \"0xFEF1\" -> \"65262\"\n"
               "Receive_Frame.xml: row 1: Source Address: \"0\" -> \"3\"\n"
               "Receive_Frame.xml: row 1: Num Bytes: \"4\" -> \"\"\n"
               "Send_Frame.xml: row 1: only in A\n";
    }

    void diff()
    {
        QFETCH(Conf, a);
        QFETCH(Conf, b);
        QFETCH(int, code);
        QFETCH(QString, out);
        QTemporaryDir tmp;
        Write_Conf(tmp.filePath(QStringLiteral("A")), a);
        Write_Conf(tmp.filePath(QStringLiteral("B")), b);

        const Cli_Text_Run r =
            Run_Cli_Text({QStringLiteral("diff"), tmp.filePath(QStringLiteral("A")),
                          tmp.filePath(QStringLiteral("B"))});
        // The whole standard output is compared, and standard error must stay empty even when
        // differences are found.
        QCOMPARE(r.out, out);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, code);

        // Swapped, every value changes sides.
        QStringList swapped;
        // The library compares B against A. Each difference then has its values swapped, and its
        // only-in side flipped, so it reads as A against B. Difference_Line plus a newline must
        // rebuild exactly the program's output.
        for (const Config_Difference& d : Compare_Configurations(
                 tmp.filePath(QStringLiteral("B")), tmp.filePath(QStringLiteral("A")))) {
            Config_Difference back = d;
            std::swap(back.a, back.b);
            if (d.kind != Config_Difference::Kind::Value)
                back.kind = d.kind == Config_Difference::Kind::Only_In_A
                                ? Config_Difference::Kind::Only_In_B
                                : Config_Difference::Kind::Only_In_A;
            swapped << Difference_Line(back) + QLatin1Char('\n');
        }
        QCOMPARE(swapped.join(QString()), out);
    }

    void refused_data()
    {
        // Each '@' in these arguments is replaced with the temporary folder's path before the run.
        QTest::addColumn<QStringList>("args"); // "@" stands for the temporary folder
        QTest::addColumn<QString>("err");

        QTest::newRow("no folder") << QStringList{} << "the first configuration folder is missing";
        QTest::newRow("one folder") << QStringList{"@/A"}
                                    << "the second configuration folder is missing";
        QTest::newRow("three folders") << QStringList{"@/A", "@/A", "@/A"}
                                       << "unexpected argument";
        QTest::newRow("an option") << QStringList{"@/A", "--all", "@/A"} << "unknown option";
        QTest::newRow("B missing") << QStringList{"@/A", "@/none"} << "does not exist";
        // A path that names a file rather than a folder is reported the same way as a missing
        // folder.
        QTest::newRow("A is a file") << QStringList{"@/A/ParGen.xml", "@/A"} << "does not exist";
        QTest::newRow("not well-formed") << QStringList{"@/A", "@/bad"} << "error: ";
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, err);
        QTemporaryDir tmp;
        // A holds only an empty Par_Gen. bad holds a receive file that is cut off inside a tag, so
        // reading it fails.
        Write_Conf(tmp.filePath(QStringLiteral("A")), {"<Par_Gen/>", {}, {}});
        Write_Conf(tmp.filePath(QStringLiteral("bad")), {{}, "<Receive_Frames><row", {}});
        for (QString& arg : args)
            arg.replace(QLatin1Char('@'), tmp.path());
        const Cli_Text_Run r = Run_Cli_Text(QStringList{QStringLiteral("diff")} + args);
        // Argument and read errors end with code 2, which keeps them apart from code 1 for
        // differences, and they print nothing on standard output.
        QCOMPARE(r.code, 2);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(tst_configdiff)
#include "tst_configdiff.moc"
