/*
 * Feeds Windows_Command_Line the argument list of each data row and compares the result with the
 * exact line expected, covering no arguments, blanks and accents, and escaping.
 */
#include "app/Launcher.h"

#include <QTest>

// The command line a Windows tool gets: a file's path always in quotes, a port index bare, and
// what the C runtime would read differently escaped.
class tst_commandline final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windows_command_line_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << QStringList() << QString();
        QTest::newRow("flash tool")
            << QStringList{"C:\\SW38591\\PROJECTS\\A\\New_sx38591.sx", "3"}
            << QStringLiteral("\"C:\\SW38591\\PROJECTS\\A\\New_sx38591.sx\" 3");
        QTest::newRow("blanks and accents")
            << QStringList{QStringLiteral("D:\\Programme é\\Konfig ü\\New_sx38591.sx"), "0"}
            << QStringLiteral("\"D:\\Programme é\\Konfig ü\\New_sx38591.sx\" 0");
        // The trailing backslash is doubled so that it does not escape the closing quote.
        QTest::newRow("folder with a closing backslash")
            << QStringList{"C:\\a b\\"} << QStringLiteral("\"C:\\a b\\\\\"");
        // The inner quote becomes \" and the backslash before the last quote is doubled, so three
        // backslashes precede that quote.
        QTest::newRow("quote inside") << QStringList{"say \"hi\\\""}
                                      << QStringLiteral("\"say \\\"hi\\\\\\\"\"");
        // An empty argument becomes "", and "-1" is quoted, unlike the bare index 3.
        QTest::newRow("empty and signed") << QStringList{"", "-1"} << QStringLiteral("\"\" \"-1\"");
    }
    void windows_command_line()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, line);
        QCOMPARE(Windows_Command_Line(args), line);
    }
};

QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
