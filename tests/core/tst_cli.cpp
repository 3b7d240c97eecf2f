/*
 * Runs the command-line program through Run_Cli and Run_Cli_Text and checks its exit status and
 * what it prints, using Qt's data-driven tests: each *_data slot declares columns and rows, and
 * the slot of the same name runs once per row with QFETCH. basics covers the top-level options and
 * a bad or missing command. parser covers per-command help and each kind of usage error, whose
 * standard error carries the message, a blank line and the command's usage. helpOfEachCommand
 * checks that both ways of asking for a command's help agree and that the overview lists every
 * synopsis.
 */
#include "support/TestSupport.h"

#include <QTest>

class Tst_Cli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void basics_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("stdoutStart");
        QTest::addColumn<QByteArray>("stderrStart");
        // Only the start of each stream is compared, so the version row pins the first line and
        // the help row the start of the usage; an empty expectation for standard error accepts any
        // standard error here, unlike in parser.
        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("2.000\n")
                                 << QByteArray();
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: sw38591-cli")
                              << QByteArray();
        // With no command at all the usage goes to standard error with status 2, the same as for
        // the unknown command below.
        QTest::newRow("no command")
            << QStringList{} << 2 << QByteArray() << QByteArray("Usage: sw38591-cli");
        QTest::newRow("unknown") << QStringList{"frobnicate"} << 2 << QByteArray()
                                 << QByteArray("sw38591-cli: unknown command 'frobnicate'");
    }

    void basics()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, stdoutStart);
        QFETCH(QByteArray, stderrStart);
        const Cli_Run r = Run_Cli(args);
        QCOMPARE(r.exitCode, exitCode);
        // Both captured streams go through Console_Text and back to UTF-8 before they are
        // compared, and a failed check prints the whole stream.
        const QByteArray out = Console_Text(r.out).toUtf8();
        const QByteArray err = Console_Text(r.err).toUtf8();
        QVERIFY2(out.startsWith(stdoutStart), out.constData());
        QVERIFY2(err.startsWith(stderrStart), err.constData());
        // startsWith of an empty prefix is always true, so a row with no expected standard output
        // needs this separate check that nothing was printed there.
        if (stdoutStart.isEmpty())
            QVERIFY(out.isEmpty());
    }

    // Help goes to standard output with exit 0; wrong usage names what is wrong on standard
    // error, followed by the command's usage, with exit 2.
    void parser_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out"); // what standard output begins with
        QTest::addColumn<QByteArray>("err"); // what standard error begins with
        // Built once so that rows ending in the compile usage compare its full first line, newline
        // included.
        const QByteArray compileUsage("Usage: sw38591-cli compile CONF_DIR [--out DIR]\n");
        const QByteArray importUsage(
            "Usage: sw38591-cli import CONF_DIR --table receive|transmit\n");
        QTest::newRow("help compile")
            << QStringList{"help", "compile"} << 0 << compileUsage << QByteArray();
        QTest::newRow("compile --help")
            << QStringList{"compile", "--help"} << 0 << compileUsage << QByteArray();
        QTest::newRow("compile -h beside a folder")
            << QStringList{"compile", "conf", "-h"} << 0 << compileUsage << QByteArray();
        // --help wins even after an option the command does not know, so asking for help never
        // produces the unknown-option error.
        QTest::newRow("help before an unknown option")
            << QStringList{"compile", "--fast", "--help"} << 0 << compileUsage << QByteArray();
        QTest::newRow("help import")
            << QStringList{"help", "import"} << 0 << importUsage << QByteArray();
        QTest::newRow("dump --help")
            << QStringList{"dump", "--help"} << 0 << QByteArray("Usage: sw38591-cli dump FILE\n")
            << QByteArray();
        QTest::newRow("check --help")
            << QStringList{"check", "--help"} << 0
            << QByteArray("Usage: sw38591-cli check [--all] [--warnings] CONF_DIR\n")
            << QByteArray();
        QTest::newRow("compose --help")
            << QStringList{"compose", "--help"} << 0
            << QByteArray("Usage: sw38591-cli compose CONF_DIR --firmware FILE [--out FILE]\n")
            << QByteArray();
        QTest::newRow("export --help")
            << QStringList{"export", "--help"} << 0
            << QByteArray(
                   "Usage: sw38591-cli export CONF_DIR --table receive|transmit --csv FILE "
                   "[--separator comma|semicolon]\n")
            << QByteArray();
        QTest::newRow("help alone")
            << QStringList{"help"} << 0 << QByteArray("Usage: sw38591-cli COMMAND") << QByteArray();
        QTest::newRow("help of no command")
            << QStringList{"help", "frobnicate"} << 2 << QByteArray()
            << QByteArray(
                   "sw38591-cli help: no command 'frobnicate'\n\nUsage: sw38591-cli COMMAND");
        QTest::newRow("unknown long option")
            << QStringList{"compile", "--fast", "conf"} << 2 << QByteArray()
            << "sw38591-cli compile: unknown option '--fast'\n\n" + compileUsage;
        QTest::newRow("unknown short option")
            << QStringList{"check", "-x", "conf"} << 2 << QByteArray()
            << QByteArray("sw38591-cli check: unknown option '-x'\n\nUsage: sw38591-cli check ");
        QTest::newRow("value missing")
            << QStringList{"compile", "conf", "--out"} << 2 << QByteArray()
            << QByteArray("sw38591-cli compile: missing value after '--out'\n\n") + compileUsage;
        // An empty string after --out counts as no value, while an empty positional argument, two
        // rows below, is reported as the unexpected argument ''.
        QTest::newRow("empty value")
            << QStringList{"compile", "conf", "--out", ""} << 2 << QByteArray()
            << "sw38591-cli compile: --out needs a value\n\n" + compileUsage;
        // The second --out is spelled --out=b, so the parser must treat both spellings as the same
        // option.
        QTest::newRow("option twice")
            << QStringList{"compile", "conf", "--out", "a", "--out=b"} << 2 << QByteArray()
            << "sw38591-cli compile: --out is given twice\n\n" + compileUsage;
        QTest::newRow("flag twice")
            << QStringList{"check", "--all", "conf", "--all"} << 2 << QByteArray()
            << QByteArray("sw38591-cli check: --all is given twice\n\n");
        QTest::newRow("argument missing")
            << QStringList{"compile"} << 2 << QByteArray()
            << "sw38591-cli compile: the configuration folder is missing\n\n" + compileUsage;
        QTest::newRow("argument missing after options")
            << QStringList{"dump"} << 2 << QByteArray()
            << QByteArray("sw38591-cli dump: the bank file is missing\n\n"
                          "Usage: sw38591-cli dump FILE\n");
        QTest::newRow("extra argument")
            << QStringList{"dump", "a", "b"} << 2 << QByteArray()
            << QByteArray("sw38591-cli dump: unexpected argument 'b'\n\n"
                          "Usage: sw38591-cli dump FILE\n");
        QTest::newRow("empty argument")
            << QStringList{"compile", ""} << 2 << QByteArray()
            << "sw38591-cli compile: unexpected argument ''\n\n" + compileUsage;
        QTest::newRow("needed option missing")
            << QStringList{"compose", "conf"} << 2 << QByteArray()
            << QByteArray("sw38591-cli compose: --firmware FILE is missing\n\n"
                          "Usage: sw38591-cli compose ");
        // --table belongs to export and import, so for dump it is as unknown as a made-up option.
        QTest::newRow("option of another command")
            << QStringList{"dump", "--table", "receive", "a"} << 2 << QByteArray()
            << QByteArray("sw38591-cli dump: unknown option '--table'\n");
    }

    void parser()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const Cli_Run r = Run_Cli(args);
        const QByteArray printedOut = Console_Text(r.out).toUtf8();
        const QByteArray printedErr = Console_Text(r.err).toUtf8();
        QVERIFY2(printedOut.startsWith(out), printedOut.constData());
        QVERIFY2(printedErr.startsWith(err), printedErr.constData());
        // Unlike basics, both streams must stay empty when their expected start is empty, so help
        // never reaches standard error and errors never reach standard output.
        if (out.isEmpty())
            QVERIFY2(printedOut.isEmpty(), printedOut.constData());
        if (err.isEmpty())
            QVERIFY2(printedErr.isEmpty(), printedErr.constData());
        // QTEST reads the expected status from the current row's exitCode column without a QFETCH.
        QTEST(r.exitCode, "exitCode");
    }

    // Every command has its help, and the overview names each with its synopsis.
    void helpOfEachCommand_data()
    {
        QTest::addColumn<QString>("command");
        // One row per command, named after it; these are the six commands whose usages parser
        // checks.
        for (const char* c : {"compile", "dump", "check", "compose", "export", "import"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }

    void helpOfEachCommand()
    {
        QFETCH(QString, command);
        const Cli_Text_Run help = Run_Cli_Text({"help", command});
        QCOMPARE(help.code, 0);
        QCOMPARE(Run_Cli_Text({command, "--help"}).out, help.out);
        const QString usage = help.out.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(usage.startsWith("Usage: sw38591-cli " + command), qPrintable(usage));
        QVERIFY2(help.out.contains("\nOptions:\n") && help.out.contains("-h, --help"),
                 qPrintable(help.out));
        const Cli_Text_Run overview = Run_Cli_Text({"--help"});
        // The overview must list each synopsis on its own line indented by two spaces: for
        // compile, the usage line without its 'Usage: sw38591-cli ' prefix, i.e. 'compile CONF_DIR
        // [--out DIR]'.
        QVERIFY2(
            overview.out.contains("\n  " + usage.mid(QStringLiteral("Usage: sw38591-cli ").size())),
            qPrintable(overview.out));
    }
};

QTEST_GUILESS_MAIN(Tst_Cli)
#include "tst_cli.moc"
