// What only the Windows program does: the update tools started as Windows programs, the named
// event, the file layer against a file another process holds open, the COM ports of the
// registry, the resources of the executable. Built on Windows only (run under Wine here).
#include "app/Launcher.h"
#include "app/UComon.h"
#include "compiler/ConfigImage.h"
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"
#include "support/FakeUi.h"
#include "support/SyntheticFirmware.h"
#include "support/TestSupport.h"
#include "update/ComPorts.h"
#include "update/EthernetUpdate.h"
#include "update/ModifyFileSx.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <qt_windows.h>

namespace {

QString Fake_Tool()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tool-bin/fake_update_tool.exe");
}

// The fake tool's record, one line per entry ("started 2", "arguments ...", "ended 0").
QStringList Tool_Log(const QString& path)
{
    return QString::fromUtf8(Read_All(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Entry(const QStringList& log, const QString& key)
{
    for (const QString& line : log)
        if (line.startsWith(key + QLatin1Char(' ')))
            return line.mid(key.size() + 1);
        else if (line == key)
            return QString();
    return QStringLiteral("<no %1>").arg(key);
}

// A program folder named `name` (blanks, letters beyond ASCII) below a temporary folder, with
// the fake tool copied in as `tool`, and its record file in an ASCII path.
struct Tool_Folder {
    QTemporaryDir root;
    QString program;
    QString tool;
    QString log = root.filePath(QStringLiteral("tool.log"));

    Tool_Folder(const QString& name, const QString& toolName)
        : program(root.filePath(name)), tool(program + QLatin1Char('/') + toolName)
    {
        QDir().mkpath(program);
        if (!QFile::copy(Fake_Tool(), tool))
            qFatal("cannot copy the fake tool to %s", qPrintable(tool));
        qputenv("FAKE_TOOL_LOG", QDir::toNativeSeparators(log).toLocal8Bit());
    }
    ~Tool_Folder()
    {
        for (const char* v : {"FAKE_TOOL_LOG", "FAKE_TOOL_EXIT", "FAKE_TOOL_RUN_MS",
                              "FAKE_TOOL_EVENT", "FAKE_TOOL_HOLD"})
            qunsetenv(v);
        QDir::setCurrent(QDir::tempPath());
    }
};

bool Event_Exists(const wchar_t* name)
{
    HANDLE h = OpenEventW(SYNCHRONIZE, FALSE, name);
    if (h)
        CloseHandle(h);
    return h != nullptr;
}

} // namespace

class tst_windows final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QFileInfo(Fake_Tool()).isFile(), qPrintable(Fake_Tool())); }

    // The flash tool gets the quoted path of the composed firmware and the port index, starts
    // in the MASTER folder and is not waited for.
    void flash_tool_command_line_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << QStringLiteral("SW38591");
        QTest::newRow("blanks and accents") << QStringLiteral("Programme é ü/SW 38591");
    }
    void flash_tool_command_line()
    {
        QFETCH(QString, folder);
        Tool_Folder f(folder, QStringLiteral("FlashWrite.exe"));
        Compose_Folder c; // firmware and images, copied below the program folder
        const QString master = f.program + QStringLiteral("/MASTER");
        const QString conf = f.program + QStringLiteral("/PROJECTS/A");
        QDir().mkpath(master);
        QDir().mkpath(conf + QStringLiteral("/bin"));
        Compose_Folder::Write(master + QStringLiteral("/sx38591.sx"),
                              Join_Lines(Synthetic_Firmware()));
        Compose_Folder::Write(conf + QStringLiteral("/bin/bank1.bin"), c.bank1);
        Compose_Folder::Write(conf + QStringLiteral("/bin/bank2.bin"), c.bank2);
        Reset_Shared();
        Load_Default_Language();
        Shared.Dir_Program = f.program;
        Shared.Dir_Data = f.program;
        Shared.Dir_Master = master;
        Shared.Dir_Projects = f.program + QStringLiteral("/PROJECTS");
        Shared.Conf_Name = QStringLiteral("A");
        Shared.Conf_Dir = conf;
        Reset_Config_Image();
        std::copy(c.bank1.begin(), c.bank1.end(), Config_Image.Bank1_Area.begin());
        std::copy(c.bank2.begin(), c.bank2.end(), Config_Image.Bank2_Buffer.begin());
        Config_Image.Bank2_Length = int(c.bank2.size());

        Fake_Ui ui;
        TFModifyFileSx w;
        w.show();
        auto* port = w.findChild<QComboBox*>(QStringLiteral("cbport"));
        port->setCurrentIndex(3);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("LbButton2")), Qt::LeftButton);
        QCOMPARE(ui.texts(), QStringList());

        QTRY_VERIFY_WITH_TIMEOUT(Tool_Log(f.log).contains(QStringLiteral("ended 0")), 20000);
        const QStringList log = Tool_Log(f.log);
        const QString result = QDir::toNativeSeparators(conf + QStringLiteral("/New_sx38591.sx"));
        QCOMPARE(Entry(log, QStringLiteral("arguments")), QLatin1Char('"') + result + "\" 3");
        QCOMPARE(Entry(log, QStringLiteral("started")), QStringLiteral("2"));
        QCOMPARE(Entry(log, QStringLiteral("folder")), QDir::toNativeSeparators(master));
    }

    // The Ethernet tool: started without arguments, waited for, its exit status returned; it
    // can open the event "HandleCed" while the configurator waits, which closes it afterwards.
    void ethernet_tool_waited_for_with_the_event()
    {
        Tool_Folder f(QStringLiteral("Tools é ü"), QStringLiteral("Zedazede_Zeruvi.exe"));
        qputenv("FAKE_TOOL_EVENT", "HandleCed");
        qputenv("FAKE_TOOL_EXIT", "3");
        const Process_Launcher::Wait_Result r = Start_Program(f.tool, QString(), 150000, {});
        QVERIFY(r.started);
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 3);
        const QStringList log = Tool_Log(f.log);
        QCOMPARE(Entry(log, QStringLiteral("started")), QStringLiteral("0"));
        QCOMPARE(Entry(log, QStringLiteral("arguments")), QString());
        QCOMPARE(Entry(log, QStringLiteral("event HandleCed")), QStringLiteral("open"));
        QVERIFY(!Event_Exists(L"HandleCed"));
    }

    // Past the wait the tool runs on by itself and ends on its own.
    void ethernet_tool_outlives_the_wait()
    {
        Tool_Folder f(QStringLiteral("Tools"), QStringLiteral("Zedazede_Zeruvi.exe"));
        qputenv("FAKE_TOOL_RUN_MS", "3000");
        const Process_Launcher::Wait_Result r = Start_Program(f.tool, QString(), 300, {});
        QVERIFY(r.started);
        QVERIFY(!r.finished);
        QVERIFY(r.stillRunning && r.stillRunning());
        QTRY_VERIFY_WITH_TIMEOUT(Tool_Log(f.log).contains(QStringLiteral("ended 0")), 20000);
    }

    // A file another program holds open without sharing (as a spreadsheet holds a CSV file)
    // is not replaced: the error names it, and its content stays.
    void file_held_open_by_another_process()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tabelle é ü.csv"));
        Compose_Folder::Write(path, "old\r\n");
        Tool_Folder f(QStringLiteral("holder"), QStringLiteral("holder.exe"));
        qputenv("FAKE_TOOL_HOLD", QDir::toNativeSeparators(path).toUtf8());
        qputenv("FAKE_TOOL_RUN_MS", "20000");
        QProcess holder;
        holder.start(f.tool, {});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(Tool_Log(f.log).contains(QStringLiteral("holding")), 20000);
        QString error;
        try {
            Write_File_Atomic(path, "new\r\n");
        } catch (const App_Error& e) {
            error = e.text();
        }
        holder.kill();
        holder.waitForFinished();
        QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
        QCOMPARE(Read_All(path), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Tabelle é ü.csv")});
    }

    // The file layer with drive letters and backslashes: a path as the user types it.
    void native_paths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("a.xml");
        QTest::newRow("blanks") << QStringLiteral("Neue Konfiguration/a b.xml");
        QTest::newRow("accents") << QStringLiteral("Configuración é/ü.xml");
    }
    void native_paths()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = QDir::toNativeSeparators(dir.filePath(name));
        QVERIFY(path.at(1) == QLatin1Char(':') && path.contains(QLatin1Char('\\')));
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        Write_File_Atomic(path, "one");
        Write_File_Atomic(path, "two");
        QCOMPARE(Read_Whole_File(path), QByteArray("two"));
        Write_Files_Atomic({{path, "three"}});
        QCOMPARE(Read_Whole_File(path), QByteArray("three"));
    }

    // The ports the registry lists are the ones the windows offer, in number order.
    void com_ports_from_the_registry()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            QSKIP("the registry's serial port list cannot be written (no administrator)");
        const auto set = [&](const wchar_t* name, const wchar_t* port) {
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(port),
                           DWORD((wcslen(port) + 1) * sizeof(wchar_t)));
        };
        set(L"\\Device\\Sw38591Test10", L"COM10");
        set(L"\\Device\\Sw38591Test2", L"COM2");
        const QStringList ports = Registry_Com_Ports();
        RegDeleteValueW(key, L"\\Device\\Sw38591Test10");
        RegDeleteValueW(key, L"\\Device\\Sw38591Test2");
        RegCloseKey(key);
        qInfo() << "COM ports:" << ports;
        QVERIFY(ports.contains(QStringLiteral("COM2")));
        QVERIFY(ports.contains(QStringLiteral("COM10")));
        QVERIFY(ports.indexOf(QStringLiteral("COM2")) < ports.indexOf(QStringLiteral("COM10")));
        QVERIFY(!Registry_Com_Ports().contains(QStringLiteral("COM10")));
    }

    // The command line prints lines as Windows console programs do, and paths with backslashes.
    void console_output()
    {
        const Cli_Run version = Run_Cli({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        QVERIFY2(version.out.endsWith("\r\n") && !version.out.contains("\r\r"),
                 version.out.constData());
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("Keine Konfiguration é"));
        const Cli_Run check = Run_Cli({QStringLiteral("compile"), missing});
        QCOMPARE(check.exitCode, 1);
        QVERIFY2(QString::fromUtf8(check.err).contains(QDir::toNativeSeparators(missing)),
                 check.err.constData());
        QVERIFY(check.err.endsWith("\r\n"));
    }

    // The configurator asks for administrator rights, is DPI aware, uses common controls 6 and
    // carries its version; the command line carries its version too.
    void resources_of_the_programs()
    {
        const QString dir = QFileInfo(qEnvironmentVariable("SW38591_CLI")).absolutePath();
        const QString gui = QDir::toNativeSeparators(dir + QStringLiteral("/sw38591.exe"));
        HMODULE m = LoadLibraryExW(reinterpret_cast<const wchar_t*>(gui.utf16()), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
        QVERIFY2(m, qPrintable(gui));
        HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        QVERIFY(r);
        const QByteArray manifest(static_cast<const char*>(LockResource(LoadResource(m, r))),
                                  int(SizeofResource(m, r)));
        FreeLibrary(m);
        QVERIFY(manifest.contains("level=\"requireAdministrator\""));
        QVERIFY(manifest.contains("PerMonitorV2"));
        QVERIFY(manifest.contains("Microsoft.Windows.Common-Controls"));

        for (const QString& program : {QStringLiteral("sw38591.exe"), QStringLiteral("sw38591-cli.exe")}) {
            const QString path = QDir::toNativeSeparators(dir + QLatin1Char('/') + program);
            const auto* p = reinterpret_cast<const wchar_t*>(path.utf16());
            DWORD ignored = 0;
            const DWORD size = GetFileVersionInfoSizeW(p, &ignored);
            QVERIFY2(size > 0, qPrintable(path));
            QByteArray info(int(size), '\0');
            QVERIFY(GetFileVersionInfoW(p, 0, size, info.data()));
            void* value = nullptr;
            UINT length = 0;
            QVERIFY(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                                   &value, &length));
            QCOMPARE(QString::fromWCharArray(static_cast<const wchar_t*>(value)),
                     QStringLiteral(SW38591_VERSION));
        }
    }
};

QTEST_MAIN(tst_windows)
#include "tst_windows.moc"
