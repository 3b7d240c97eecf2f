/*
 * Checks the report command, which compiles a configuration folder in memory and writes a CSV byte
 * map, a PDF commissioning report or both, and how the program behaves when its report module is
 * unusable. init gives every test a fresh Program_Folder whose folder C holds a ParGen.xml built
 * from defaults with three settings changed, plus the two frame tables below; cleanup drops it.
 * Paths are taken relative to that folder, and the arguments rows write it as $. The PDF is read
 * back through pdftotext, and a small disk checks that a failed write leaves both outputs
 * untouched.
 */
#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Two receive rows: the first takes 4 bytes from start byte 2, the second gives its PGN in hex and
// leaves NumBytes empty, which the expected map shows as 8 bytes.
const char Receive_Xml[] =
    "<Receive_Frames>"
    "<row DataPage=\"0\" PGN=\"65262\" SA=\"0\" TransportProtocol=\"N\" StartByte=\"2\" "
    "NumBytes=\"4\" Delete=\"N\" OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"Coolant\"/>"
    "<row DataPage=\"1\" PGN=\"0xFE00\" SA=\"33\" TransportProtocol=\"N\" StartByte=\"0\" "
    "NumBytes=\"\" Delete=\"N\" OnRequest=\"N\" OnReq_Time=\"1000\" Mnemonic=\"Fuel rate\"/>"
    "</Receive_Frames>";
// One transmit row of 3 bytes; transmit rows carry no start byte, so that column stays empty in
// the map.
const char Send_Xml[] =
    "<Send_Frames>"
    "<row Priority=\"6\" DataPage=\"0\" PGN=\"65265\" SA=\"128\" NumByte=\"3\" OnRequest=\"N\" "
    "DataChange=\"Y\" OnTimer=\"N\" OnTimer_Time=\"100\" Mnemonic=\"Wheel speed\"/>"
    "</Send_Frames>";

// CRLF line ends. Offsets run on within each table: receive row 1 takes bytes 0 to 3 and row 2
// starts at 4 with 8 bytes, giving the 12 bytes the PDF reports; 65262 and 65265 appear as 0xFEEE
// and 0xFEF1.
const QByteArray Expected_Csv = "table,row,offset,bytes,data_page,pgn,sa,start_byte,mnemonic\r\n"
                                "receive,1,0,4,0,0xFEEE,0,2,Coolant\r\n"
                                "receive,2,4,8,1,0xFE00,33,0,Fuel rate\r\n"
                                "transmit,1,0,3,0,0xFEF1,128,,Wheel speed\r\n";

QString Pdf_Text(const QString& pdf)
{
    QProcess p;
    // -layout keeps the columns in place and '-' sends the text to standard output; a run longer
    // than 60 s yields an empty string, so every later contains check fails.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    // The PDF keeps the font's ligatures; the text extracted from it names them as such.
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // U+FB00 to U+FB02 are the ff, fi and fl ligatures; without this, a word such as Configuration
    // would carry one ligature character and not match.
    text.replace(QChar(0xFB00), QStringLiteral("ff"))
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"));
    // simplified collapses the layout's runs of spaces and line breaks into single spaces, so a
    // phrase matches wherever the layout put it.
    return text.simplified();
}

} // namespace

class Tst_Cli_Report final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A new folder per test, so files written by one test never reach the next.
        m_folder.reset(new Program_Folder);
        // Starts from the defaults used when ParGen.xml is missing and changes only the fields
        // whose values the report test looks for.
        ParGen_Settings s = ParGen_Defaults_Missing_File();
        s.Can_Baud = QStringLiteral("4");
        s.Net_Baud = QStringLiteral("1");
        s.Ethernet_IP4 = QStringLiteral("77");
        m_folder->write(QStringLiteral("C/ParGen.xml"), ParGen_Xml(s));
        m_folder->write(QStringLiteral("C/Receive_Frame.xml"), Receive_Xml);
        m_folder->write(QStringLiteral("C/Send_Frame.xml"), Send_Xml);
    }
    void cleanup() { m_folder.reset(); }

    void arguments_data();
    void arguments();
    void pdf_holds_rows_settings_and_hashes();
    void nearly_full_disk_writes_neither();
    void unusable_drawing_module_data();
    void unusable_drawing_module();

private:
    std::unique_ptr<Program_Folder> m_folder;
};

void Tst_Cli_Report::arguments_data()
{
    // $ is the program folder; "csv"/"pdf": which files exist afterwards.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("csv") << QStringList{"$/C", "--csv", "$/map.csv"} << 0 << "" << QStringList{"map.csv"};
    QTest::newRow("pdf") << QStringList{"$/C", "--pdf", "$/r.pdf"} << 0 << "" << QStringList{"r.pdf"};
    // The options may come before the folder.
    QTest::newRow("both, options first")
        << QStringList{"--pdf", "$/r.pdf", "--csv", "$/map.csv", "$/C"} << 0 << ""
        << QStringList{"map.csv", "r.pdf"};
    // Without --csv or --pdf there is nothing to produce: a usage error with status 2 whose
    // message names the output options.
    QTest::newRow("no output") << QStringList{"$/C"} << 2 << "--pdf FILE" << QStringList{};
    QTest::newRow("no folder") << QStringList{"--csv", "$/map.csv"} << 2 << "is missing"
                               << QStringList{};
    QTest::newRow("option without value") << QStringList{"$/C", "--csv"} << 2
                                          << "--csv" << QStringList{};
    QTest::newRow("option twice") << QStringList{"$/C", "--csv", "$/a", "--csv", "$/b"} << 2
                                  << "--csv" << QStringList{};
    QTest::newRow("unknown option") << QStringList{"$/C", "--out", "$/x"} << 2
                                    << "--out" << QStringList{};
    // Failures found while running give status 1, usage errors 2.
    QTest::newRow("folder does not exist") << QStringList{"$/D", "--csv", "$/map.csv"} << 1
                                           << "does not exist" << QStringList{};
    // Bad cannot be compiled, so even with both outputs requested neither may be written.
    QTest::newRow("cannot be compiled") << QStringList{"$/Bad", "--csv", "$/map.csv", "--pdf", "$/r.pdf"}
                                        << 1 << "error: " << QStringList{};
    // The folder none does not exist, so the CSV cannot be created.
    QTest::newRow("cannot be written") << QStringList{"$/C", "--csv", "$/none/map.csv"} << 1
                                       << "error: " << QStringList{};
}

void Tst_Cli_Report::arguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    QFETCH(QStringList, written);

    // Attributes the compiler needs are missing.
    m_folder->write(QStringLiteral("Bad/Receive_Frame.xml"),
                    "<Receive_Frames><row PGN=\"1\"/></Receive_Frames>");
    for (QString& a : args)
        a.replace(QLatin1Char('$'), m_folder->path());
    const Cli_Text_Run run = Run_Cli_Text(QStringList{QStringLiteral("report")} + args);
    QVERIFY2(run.code == code, qPrintable(run.err));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // A failed run prints exactly one error line, not one per output.
    if (code == 1)
        QCOMPARE(run.err.count(QStringLiteral("error: ")), 1);
    // Each output file must exist exactly when the row lists it, so a failure writes neither.
    for (const QString& name : {QStringLiteral("map.csv"), QStringLiteral("r.pdf")})
        QCOMPARE(QFileInfo::exists(m_folder->file(name)), written.contains(name));
    // Compiled in memory only.
    QVERIFY(!QFileInfo::exists(m_folder->file(QStringLiteral("C/bin"))));
    if (written.contains(QStringLiteral("map.csv")))
        QCOMPARE(m_folder->read(QStringLiteral("map.csv")), Expected_Csv);
    // Only the PDF signature is checked here; its content is checked by
    // pdf_holds_rows_settings_and_hashes.
    if (written.contains(QStringLiteral("r.pdf")))
        QVERIFY(m_folder->read(QStringLiteral("r.pdf")).startsWith("%PDF-"));
}

void Tst_Cli_Report::pdf_holds_rows_settings_and_hashes()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString conf = m_folder->file(QStringLiteral("C"));
    // Compiling first puts bank1.bin and bank2.bin into C/bin, so the report can show their
    // hashes.
    QCOMPARE(Run_Cli_Text({QStringLiteral("compile"), conf}).code, 0);
    const QByteArray firmware = "S00600004844521B\r\nS9030000FC\r\n";
    // The firmware file and the update log beside the configuration show up in the report: the
    // firmware through its SHA-256, the log through its entry.
    m_folder->write(QStringLiteral("C/New_sx38591.sx"), firmware);
    m_folder->write(QStringLiteral("C/update-log.csv"),
                    "when,route,result\r\n2026-01-02 10:00,serial,started\r\n");
    const QString pdf = m_folder->file(QStringLiteral("r.pdf"));
    const Cli_Text_Run run = Run_Cli_Text({QStringLiteral("report"), conf, QStringLiteral("--pdf"), pdf});
    QVERIFY2(run.code == 0, qPrintable(run.err));
    const QString text = Pdf_Text(pdf);

    const auto sha = [](const QByteArray& b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
    };
    // Each phrase must appear in the simplified text; the hashes are the lowercase hex that toHex
    // gives for the files on disk.
    QStringList expected = {
        QStringLiteral("Commissioning report"), QStringLiteral("Configuration: C"),
        QStringLiteral("Program version: ") + SW_Version_Text,
        QStringLiteral("Device type: Device With Ethernet Port"),
        QStringLiteral("125000 bit/s"), QStringLiteral("250000 bit/s"),
        QStringLiteral("192.168.0.77"), QStringLiteral("Receive data: 12 bytes of 455"),
        QStringLiteral("Transmit data: 3 bytes of 455"), QStringLiteral("0xFEEE"),
        QStringLiteral("0xFE00"), QStringLiteral("0xFEF1"), QStringLiteral("Coolant"),
        QStringLiteral("Fuel rate"), QStringLiteral("Wheel speed"),
        QStringLiteral("2026-01-02 10:00"), QStringLiteral("matches"),
        sha(m_folder->read(QStringLiteral("C/bin/bank1.bin"))),
        sha(m_folder->read(QStringLiteral("C/bin/bank2.bin"))), sha(firmware),
    };
    for (const QString& e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" not in: ") + text));
    // The page footer must show the first page and its total.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Page 1 / [1-9]"))));
    QProcess render;
    // Pages 1 and 2 are rendered at 60 dpi as PNG under the name from Screenshot_Path; only that
    // rendering finishes is checked.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"),
                                              QStringLiteral("-png"), QStringLiteral("-f"),
                                              QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("2"), pdf,
                                              Screenshot_Path(QStringLiteral("report"))});
    QVERIFY(render.waitForFinished(60000));
}

// Room for the CSV file but not for the PDF: neither is replaced, and the run says so.
void Tst_Cli_Report::nearly_full_disk_writes_neither()
{
    // A 512 KiB disk; where one cannot be made, the test is skipped with the reason.
    Small_Disk disk(512 * 1024);
    if (!disk.ok())
        QSKIP(qPrintable(disk.reason()));
    const QString csv = disk.path() + QStringLiteral("/map.csv");
    const QString pdf = disk.path() + QStringLiteral("/r.pdf");
    QFile old(csv);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the old map");
    old.close();
    // Only 16 KiB of the 512 KiB stays free, so the failure comes from the PDF alone.
    disk.Leave_Free(16 * 1024);
    const Cli_Text_Run run = Run_Cli_Text({QStringLiteral("report"), m_folder->file("C"),
                                           QStringLiteral("--csv"), csv, QStringLiteral("--pdf"),
                                           pdf});
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(QDir::toNativeSeparators(pdf))
                 && run.err.contains("No space left on device")
                 && run.err.endsWith("neither file was written\n"),
             qPrintable(run.err));
    // The CSV would fit, yet its old content must survive: the two outputs are replaced together
    // or not at all.
    QCOMPARE(Read_All(csv), QByteArray("the old map"));
    QVERIFY(!QFile::exists(pdf));
    disk.Release();
    // Once the space is released, the folder must hold only the old map.csv, so no temporary file
    // of either output is left behind.
    QCOMPARE(Folder_Entries(disk.path()), QStringList{"map.csv"});
}

void Tst_Cli_Report::unusable_drawing_module_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("err");
    QTest::newRow("missing") << "" << " is missing";
    QTest::newRow("not a library") << "junk" << " cannot be loaded: ";
    QTest::newRow("of another build") << "stale" << " is not a module of this program";
}

// A program folder without a usable report module: a PDF is refused with one clear line and
// neither file is written; the byte map and the other commands work without it.
void Tst_Cli_Report::unusable_drawing_module()
{
    QFETCH(QString, module);
    QFETCH(QString, err);
#ifdef Q_OS_WIN
    const QString suffix = QStringLiteral(".dll");
#else
    const QString suffix = QStringLiteral(".so");
#endif
    const QString built = qEnvironmentVariable("SW38591_CLI");
    QVERIFY(QDir().mkpath(m_folder->file(QStringLiteral("program"))));
    // The program is copied into a folder of its own, so the report module it looks for beside
    // itself is whatever this test puts there.
    const QString cli = m_folder->file(QStringLiteral("program/") + QFileInfo(built).fileName());
    QVERIFY(QFile::copy(built, cli));
    // The module's path beside the copied program, with the platform's library suffix.
    const QString file = m_folder->file(QStringLiteral("program/sw38591-report") + suffix);
    // An empty module writes no file at all; junk puts text under the library's name; stale copies
    // a module from tool-bin next to the test executable.
    if (module == QLatin1String("junk"))
        m_folder->write(QStringLiteral("program/sw38591-report") + suffix, "not a library");
    else if (module == QLatin1String("stale"))
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/tool-bin/stale_report_module") + suffix,
                            file));

    const QString conf = m_folder->file(QStringLiteral("C"));
    const QString pdf = m_folder->file(QStringLiteral("r.pdf"));
    const QString csv = m_folder->file(QStringLiteral("map.csv"));
    const Cli_Run both = Run_Program(cli, {"report", conf, "--csv", csv, "--pdf", pdf});
    QCOMPARE(both.exitCode, 1);
    QCOMPARE(Console_Text(both.out), QString());
    const QString said = Console_Text(both.err);
    // One line only: the fixed prefix, then the module's path in native separators followed by the
    // row's reason.
    QVERIFY2(said.startsWith(QStringLiteral("error: the PDF report cannot be made: ")) &&
                 said.count(QLatin1Char('\n')) == 1 &&
                 said.contains(QDir::toNativeSeparators(file) + err),
             qPrintable(said));
    // The CSV alone could have been written, but with the PDF refused neither output appears.
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(!QFileInfo::exists(csv));

    // Without --pdf the module is not needed, and the map must equal the one the built program
    // writes.
    const Cli_Run map = Run_Program(cli, {"report", conf, "--csv", csv});
    QVERIFY2(map.exitCode == 0, map.err.constData());
    QCOMPARE(m_folder->read(QStringLiteral("map.csv")), Expected_Csv);
    // Other commands work without the module as well; --version prints the version text and a
    // newline.
    const Cli_Run version = Run_Program(cli, {"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(Console_Text(version.out), SW_Version_Text + QStringLiteral("\n"));
}

QTEST_GUILESS_MAIN(Tst_Cli_Report)
#include "tst_cli_report.moc"
