/*
 * Shared helpers for the test programs. They cover temporary program folders that reset the global
 * Shared state, test-data and screenshot paths, and runs of the command-line program with output
 * collected. Also here are a tmpfs-backed small disk for full-disk cases and a CSV splitter for
 * checking written tables. Each Program_Folder construction resets Shared, and
 * Open_Test_Configuration then points Shared at a configuration inside a folder.
 */
#include "support/TestSupport.h"

#include "app/UComon.h"
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

Program_Folder::Program_Folder()
{
    // m_dir already exists here, because members are built before the body runs; the reset keeps
    // one test's Shared values from reaching the next.
    Reset_Shared();
}

void Program_Folder::write(const QString& relative, const QByteArray& data) const
{
    const QString path = file(relative);
    // Parents are created first, so nested relative paths need no earlier mkdir.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(data);
}

QByteArray Program_Folder::read(const QString& relative) const
{
    return Read_All(file(relative));
}

void Reset_Shared()
{
    // A value-initialized Shared_State replaces every field at once.
    Shared = Shared_State{};
}

void Open_Test_Configuration(const QString& programDir)
{
    Load_Default_Language();
    Shared.Dir_Program = programDir;
    // Set_Files runs only after the program folder and the configuration name and folder are in
    // Shared and the folder exists.
    Shared.SW_Code = SW_Code_Text;
    Shared.Conf_Name = QStringLiteral("Test");
    Shared.Conf_Dir = QDir(programDir).filePath(QStringLiteral("PROJECTS/Test"));
    QDir().mkpath(Shared.Conf_Dir);
    Set_Files();
}

QString Test_Data(const QString& relative)
{
    // TEST_DATA_DIR is a string literal, joined to "/" at compile time.
    return QStringLiteral(TEST_DATA_DIR "/") + relative;
}

QByteArray Read_All(const QString& path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString Screenshot_Path(const QString& name)
{
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    return QStringLiteral(SCREENSHOT_DIR "/") + name;
}

void Write_Script(const QString& path, const QByteArray& body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write("#!/bin/sh\n" + body);
    f.close();
    // Permissions are set after close; only the owner's execute bit is added.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

Cli_Run Run_Cli(const QStringList& args)
{
    // An unset variable gives an empty program name that cannot start, so the run reports -1 with
    // no output.
    return Run_Program(qEnvironmentVariable("SW38591_CLI"), args);
}

Cli_Run Run_Program(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    Cli_Run r;
    // On time-out or crash the default Cli_Run, exit code -1 with no output, is returned; the
    // QProcess destructor then kills a process still running.
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

Small_Disk::Small_Disk(qint64 bytes)
{
#ifdef Q_OS_WIN
    Q_UNUSED(bytes);
    // ok() stays false, so the test skips with this reason.
    m_reason = QStringLiteral("a small disk is a Linux tmpfs mount; Windows has no such mount");
#else
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1").arg(bytes), QStringLiteral("tmpfs"), m_dir.path()});
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit
        || mount.exitCode() != 0) {
        // Both the tool's error output and QProcess's error string are kept, since a failed start
        // leaves standard error empty.
        m_reason = QStringLiteral("cannot mount a small tmpfs: %1")
                       .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed()
                            + mount.errorString());
        return;
    }
    m_mounted = true;
#endif
}

Small_Disk::~Small_Disk()
{
    if (!m_mounted)
        return;
    // This runs before m_dir is destroyed, so the temporary folder is removed only after the
    // unmount.
    QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
}

void Small_Disk::Leave_Free(qint64 bytes)
{
    QFile fill(m_dir.filePath(QStringLiteral(".fill")));
    // Unbuffered, so each block reaches the file system before the next free-space check.
    fill.open(QIODevice::Append | QIODevice::Unbuffered);
    const QByteArray block(4096, 'F');
    QStorageInfo info(m_dir.path());
    while (true) {
        info.refresh();
        // Free space is measured again after every write: with 10000 bytes free and 2000 asked, it
        // writes 4096, then at most the excess left, until nothing is over or a write fails on the
        // full disk.
        const qint64 over = info.bytesAvailable() - bytes;
        if (over <= 0)
            break;
        if (fill.write(block.constData(), qMin<qint64>(over, block.size())) <= 0)
            break;
    }
}

void Small_Disk::Release()
{
    QFile::remove(m_dir.filePath(QStringLiteral(".fill")));
}

bool Under_Wine()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports wine_get_version, which the Windows ntdll lacks.
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
#else
    return false;
#endif
}

QString Console_Text(const QByteArray& printed)
{
    QString text = QString::fromUtf8(printed);
#ifdef Q_OS_WIN
    // Only Windows output is converted; elsewhere a CR stays in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

Cli_Text_Run Run_Cli_Text(const QStringList& args)
{
    const Cli_Run r = Run_Cli(args);
    return {r.exitCode, Console_Text(r.out), Console_Text(r.err)};
}

QList<QStringList> Split_Csv(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> records;
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote and a lone quote ends quoting, so
            // commas and line ends there stay in the cell: a,"b""c" gives the cells a and b"c.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"'))
                cell += text.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cell += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            cells << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            cells << cell;
            records << cells;
            cells.clear();
            cell.clear();
        } else if (c != QLatin1Char('\r')) {
            cell += c;
        }
    }
    // A text ending in a line end leaves nothing pending, so no empty record follows; an
    // unterminated last line still forms a record, and empty input gives none.
    if (!cell.isEmpty() || !cells.isEmpty())
        records << (cells << cell);
    return records;
}

QStringList Folder_Entries(const QString& dir)
{
    QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The lock is dropped by name, so listings compare the same whether or not the folder was
    // locked.
    names.removeAll(Folder_Lock_Name);
    return names;
}
