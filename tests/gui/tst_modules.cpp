#include "app/UComon.h"
#include "buscheck/CanLive.h"
#include "language/ULanguage.h"
#include "options/VersionCheck.h"
#include "options/NetModule.h"
#include "report/PrintModule.h"
#include "report/ReportActions.h"
#include "report/ReportModule.h"
#include "support/LoopbackHttp.h"
#include "support/TestSupport.h"
#include "update/ComPorts.h"
#ifdef SW38591_HAVE_SERIALPORT
#include "update/SerialModule.h"
#endif
#ifdef SW38591_HAVE_SERIALBUS
#include "buscheck/CanBusModule.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr char Absent[] = "SW38591_TEST_WITHOUT_MODULES";

QString Module_File(const QString& name)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + '/' + name + ".dll");
#else
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + '/' + name + ".so");
#endif
}

} // namespace

// The windows' parts that load a Qt library of their own (the version request, printing, the
// COM port list, the live CAN bus) take it from a module in the program folder on first use.
// A program folder without the modules still starts and works; each part fails as it fails
// without the service behind it, and says which file is missing.
class Tst_Modules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each module built here loads from the program folder and fits this build.
    void modules_load()
    {
        if (!qEnvironmentVariableIsEmpty(Absent))
            QSKIP("the copy without modules");
        QString why;
        QVERIFY2(Load_Module<Report_Module>(&why), qPrintable(why));
        QVERIFY2(Load_Module<Net_Module>(&why), qPrintable(why));
        QVERIFY2(Load_Module<Print_Module>(&why), qPrintable(why));
#ifdef SW38591_HAVE_SERIALPORT
        QVERIFY2(Load_Module<Serial_Module>(&why), qPrintable(why));
#endif
#ifdef SW38591_HAVE_SERIALBUS
        QVERIFY2(Load_Module<Can_Bus_Module>(&why), qPrintable(why));
#endif
    }

    void without_modules()
    {
        // This test program, copied alone into an empty folder, runs parts_fail_without_modules.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        qputenv(Absent, "1");
        const Cli_Run run = Run_Program(copy, {"parts_fail_without_modules"}, 120000);
        qunsetenv(Absent);
        const QString said = Console_Text(run.out + run.err);
        QVERIFY2(run.exitCode == 0, qPrintable(said));
        QVERIFY2(said.contains("PASS   : Tst_Modules::parts_fail_without_modules()"), qPrintable(said));
    }

    void parts_fail_without_modules()
    {
        if (qEnvironmentVariableIsEmpty(Absent))
            QSKIP("runs in a copy of this program, in a folder without the modules");
        Load_Default_Language();

        // The version request fails as without a connection: no newer version.
        Loopback_Http server;
        server.reply = Loopback_Http::Ok("VER. 9.999");
        QTest::ignoreMessage(QtWarningMsg, qPrintable("the version request cannot be made: " +
                                                      Module_File("sw38591-net") + " is missing"));
        QCOMPARE(Http_Get_Body(server.url()), QString());
        QVERIFY(server.request.isEmpty());

        // Printing: the general error report names the missing file.
        try {
            Printer().Print(nullptr, [](QPagedPaintDevice&) { QFAIL("drew without a printer"); });
            QFAIL("printed without the module");
        } catch (const App_Error& e) {
            QCOMPARE(e.text(), Msg(954) + Module_File("sw38591-print") + " is missing");
        }

#ifdef SW38591_HAVE_SERIALBUS
        // The live bus check as in a build without Qt Serial Bus: logs only.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("the live bus check is not available: .*sw38591-canbus"));
        QVERIFY(!Can_Live_Source::Available());
        QCOMPARE(Can_Live_Source::Plugins(), QStringList());
        Can_Live_Source live([](const Can_Frame&) {});
        QCOMPARE(live.Start("virtualcan", "can0", 250000), Module_File("sw38591-canbus") + " is missing");
        QVERIFY(!live.Running());
#endif
#ifdef SW38591_HAVE_SERIALPORT
        // No port is marked as present; the entries stay.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("the serial ports cannot be listed: " +
                                                      Module_File("sw38591-serial") + " is missing"));
        QCOMPARE(System_Serial_Ports().Port_Names(), QStringList());
#endif
    }
};

QTEST_MAIN(Tst_Modules)
#include "tst_modules.moc"
