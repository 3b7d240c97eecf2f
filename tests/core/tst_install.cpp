/*
 * Installs the build tree with cmake into a temporary prefix and checks the result. It checks the
 * program folder's executables, modules and language files, and on non-Windows hosts the bin links
 * and desktop files. It runs the command-line program for its version, help and PDF report, then
 * for the error once the report module is removed. On Linux it checks which Qt libraries each
 * program loads at start. The paths come from SW38591_CMAKE and SW38591_BUILD_DIR, and the test is
 * skipped when the first is empty.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Adds .exe on Windows only.
QString Exe(const QString& name)
{
#ifdef Q_OS_WIN
    return name + QStringLiteral(".exe");
#else
    return name;
#endif
}

// Module file name: .dll on Windows, .so elsewhere.
QString Module(const QString& name)
{
#ifdef Q_OS_WIN
    return name + QStringLiteral(".dll");
#else
    return name + QStringLiteral(".so");
#endif
}

// Lists every file, hidden ones included, below dir as sorted relative paths, so two trees compare
// regardless of iteration order.
QStringList Files_Below(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

} // namespace

// `cmake --install` of this build tree into a fresh prefix gives a program folder that runs.
class Tst_Install : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installedProgramFolder()
    {
        if (qEnvironmentVariable("SW38591_CMAKE").isEmpty())
            QSKIP("a cross-build: its cmake runs on the build machine, not here");
        QTemporaryDir prefix;
        // Each run here may take up to 120000 ms, two minutes, before it is treated as failed.
        const Cli_Run install = Run_Program(
            qEnvironmentVariable("SW38591_CMAKE"),
            {"--install", qEnvironmentVariable("SW38591_BUILD_DIR"), "--prefix", prefix.path()}, 120000);
        QVERIFY2(install.exitCode == 0, install.err.constData());

#ifdef Q_OS_WIN
        // On Windows the prefix itself is the program folder.
        const QString program = prefix.path();
        const QString cli = Path_Of(program, Exe("sw38591-cli"));
#else
        const QString program = prefix.filePath("lib/sw38591");
        // Started through its link in bin, the program still finds its own folder.
        const QString cli = prefix.filePath("bin/sw38591-cli");
        // Each link in bin must point at the real file in lib/sw38591.
        for (const char* name : {"sw38591", "sw38591-cli"}) {
            const QFileInfo link(prefix.filePath(QStringLiteral("bin/") + name));
            QVERIFY2(link.isSymLink(), name);
            QCOMPARE(link.symLinkTarget(), QFileInfo(program + '/' + name).absoluteFilePath());
        }
        QVERIFY(QFileInfo::exists(prefix.filePath("share/applications/sw38591.desktop")));
        QVERIFY(QFileInfo::exists(prefix.filePath("share/icons/hicolor/32x32/apps/sw38591.png")));
#endif
        QVERIFY(QFileInfo(program + '/' + Exe("sw38591")).isExecutable());
        for (const char* module : {"sw38591-report", "sw38591-net", "sw38591-print"})
            QVERIFY2(QFileInfo::exists(program + '/' + Module(module)), module);
        // The shipped languages and flags, byte for byte; nothing the first start makes.
        const QString source = QStringLiteral(TEST_DATA_DIR "/../../LANGUAGE");
        const QStringList shipped = Files_Below(source);
        // Guards against an empty or wrong source folder, which would let the list comparison pass
        // with nothing in it.
        QVERIFY(shipped.contains("English.lng") && shipped.contains("DefaultFlag.bmp"));
        // The installed list must equal the source list, so nothing is left out and nothing extra
        // is added.
        QCOMPARE(Files_Below(program + "/LANGUAGE"), shipped);
        for (const QString& f : shipped) {
            const QString installed = program + "/LANGUAGE/" + f;
            QVERIFY2(Read_All(installed) == Read_All(source + '/' + f), qPrintable(f));
            // The options window leaves out language files their owner may not write.
            QVERIFY2(QFileInfo(installed).permissions() & QFileDevice::WriteOwner, qPrintable(f));
        }
        // These are made on the first start, so a fresh install must not contain them.
        for (const char* made : {"MASTER", "PROJECTS", "Tessaform.xml"})
            QVERIFY2(!QFileInfo::exists(program + '/' + made), made);

        const Cli_Run version = Run_Program(cli, {"--version"}, 120000);
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(Console_Text(version.out), QStringLiteral("2.000\n"));
        const Cli_Run help = Run_Program(cli, {"help", "dump"}, 120000);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(Console_Text(help.out).startsWith("Usage: sw38591-cli dump FILE\n"),
                 help.out.constData());

        // The report's module is found in the program folder, also through the link; without
        // it the PDF is refused, naming the file it needs.
        QTemporaryDir work;
        // The fixture folder holds one row of each table, enough for a report.
        for (const char* f : {"ParGen.xml", "Receive_Frame.xml", "Send_Frame.xml"})
            QVERIFY(QFile::copy(Test_Data(QStringLiteral("compiler/one_row_each/") + f),
                                work.filePath(f)));
        const QString pdf = work.filePath("r.pdf");
        const Cli_Run report = Run_Program(cli, {"report", work.path(), "--pdf", pdf}, 120000);
        QVERIFY2(report.exitCode == 0, report.err.constData());
        QVERIFY(Read_All(pdf).startsWith("%PDF-"));
        QVERIFY(QFile::remove(pdf));
        const QString module = program + '/' + Module("sw38591-report");
        // Removing the module makes the next report run fail.
        QVERIFY(QFile::remove(module));
        const Cli_Run missing = Run_Program(cli, {"report", work.path(), "--pdf", pdf}, 120000);
        QCOMPARE(missing.exitCode, 1);
        // The error names the module by its absolute native path, and the check after it confirms
        // no PDF is left behind.
        QCOMPARE(Console_Text(missing.err),
                 QStringLiteral("error: the PDF report cannot be made: %1 is missing\n")
                     .arg(QDir::toNativeSeparators(QFileInfo(module).absoluteFilePath())));
        QVERIFY(!QFileInfo::exists(pdf));

#ifdef Q_OS_LINUX
        // The libraries that modules bring are not loaded at start: the dynamic loader's list
        // of what each program needs (as ldd gives it).
        const auto needed = [](const QString& exe) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // With LD_TRACE_LOADED_OBJECTS set, the glibc dynamic loader prints the libraries it
            // would load and exits without running the program.
            env.insert("LD_TRACE_LOADED_OBJECTS", "1");
            p.setProcessEnvironment(env);
            p.start(exe, {});
            p.waitForFinished(60000);
            return QString::fromLocal8Bit(p.readAllStandardOutput());
        };
        const QString cliNeeds = needed(cli);
        const QString guiNeeds = needed(program + "/sw38591");
        // The CLI must load Qt Core but not Gui; the GUI loads Widgets but none of the four
        // libraries that modules bring.
        QVERIFY2(cliNeeds.contains("libQt6Core") && !cliNeeds.contains("libQt6Gui"),
                 qPrintable(cliNeeds));
        QVERIFY2(guiNeeds.contains("libQt6Widgets"), qPrintable(guiNeeds));
        for (const char* lib : {"libQt6Network", "libQt6PrintSupport", "libQt6SerialPort",
                                "libQt6SerialBus"})
            QVERIFY2(!guiNeeds.contains(lib), lib);
#endif
    }

private:
    // Joins with '/', which Qt accepts as a separator on every platform.
    static QString Path_Of(const QString& dir, const QString& name)
    {
        return dir + '/' + name;
    }
};

QTEST_GUILESS_MAIN(Tst_Install)
#include "tst_install.moc"
