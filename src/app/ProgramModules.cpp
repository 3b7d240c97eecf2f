/*
 * Finds, loads and checks the program's optional modules. Program_Folder locates the running
 * executable's folder, Load opens one shared library from it and checks the head its entry
 * function returns, and Load_Program_Module keeps each outcome, success or failure, by name under
 * a mutex, so a module is tried only once a run.
 */
#include "app/ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

namespace {

// The running program's folder, also before the application object exists (the report's
// module makes that object), and through a link such as /usr/bin/sw38591-cli.
QString Program_Folder()
{
#if defined(Q_OS_WIN)
    std::wstring path(32768, L'\0');
    // A result equal to the buffer size means the path was cut, and the code falls through to the
    // Qt path below.
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n > 0 && n < path.size())
        return QFileInfo(QString::fromWCharArray(path.data(), int(n))).absolutePath();
#elif defined(Q_OS_LINUX)
    // canonicalFilePath resolves the /proc link to the real executable, so a program started
    // through a symbolic link finds its modules beside the real file.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath();
#endif
    // Without an application object and with no system path, the result is empty and the module
    // file is looked for at "/name" plus the suffix.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

struct Loaded {
    const void* table = nullptr;
    QString error;
};

Loaded Load(const QString& name, const char* entry, int version, int size)
{
#ifdef Q_OS_WIN
    const QString file = Program_Folder() + QLatin1Char('/') + name + QStringLiteral(".dll");
#else
    const QString file = Program_Folder() + QLatin1Char('/') + name + QStringLiteral(".so");
#endif
    const QString shown = QDir::toNativeSeparators(file);
    if (!QFileInfo(file).isFile())
        return {nullptr, QStringLiteral("%1 is missing").arg(shown)};
    QLibrary library(file);
    // A module that does not fit fails here rather than half-way through its work.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
        return {nullptr, QStringLiteral("%1 cannot be loaded: %2").arg(shown, library.errorString())};
    using Entry = const Module_Head* (*)();
    const auto function = reinterpret_cast<Entry>(library.resolve(entry));
    const Module_Head* head = function ? function() : nullptr;
    // Version, table size and Qt version must all match the caller's, so a table is never used
    // through a struct of another layout.
    if (!head || head->version != version || head->size != size || head->qtVersion != QT_VERSION)
        return {nullptr, QStringLiteral("%1 is not a module of this program").arg(shown)};
    return {head, QString()}; // stays loaded: QLibrary unloads only when asked to
}

} // namespace

const void* Load_Program_Module(const char* name, const char* entry, int version, int size,
                                QString* error)
{
    static QMutex mutex;
    static QHash<QString, Loaded> modules;
    const QMutexLocker lock(&mutex);
    const QString key = QString::fromLatin1(name);
    auto it = modules.find(key);
    // A failed load is kept too: later calls return the same error without trying again, even if
    // the file appears meanwhile.
    if (it == modules.end())
        it = modules.insert(key, Load(key, entry, version, size));
    if (error)
        *error = it->error;
    return it->table;
}
