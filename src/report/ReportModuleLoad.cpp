#include "report/ReportModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
#endif

namespace {

// The running program's folder, also before the application object exists (the module makes
// that object), and through a link such as /usr/bin/sw38591-cli.
QString Program_Folder()
{
#if defined(Q_OS_WIN)
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n > 0 && n < path.size())
        return QFileInfo(QString::fromWCharArray(path.data(), int(n))).absolutePath();
#elif defined(Q_OS_LINUX)
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath();
#endif
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString Module_File()
{
#ifdef Q_OS_WIN
    return Program_Folder() + QStringLiteral("/sw38591-report.dll");
#else
    return Program_Folder() + QStringLiteral("/sw38591-report.so");
#endif
}

} // namespace

const Report_Module* Load_Report_Module(QString* error)
{
    static QString why;
    static const Report_Module* const module = []() -> const Report_Module* {
        const QString file = Module_File();
        const QString shown = QDir::toNativeSeparators(file);
        if (!QFileInfo(file).isFile()) {
            why = QStringLiteral("the PDF report needs %1, which is missing").arg(shown);
            return nullptr;
        }
        QLibrary library(file);
        // A module that does not fit fails here rather than half-way through a report.
        library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!library.load()) {
            why = QStringLiteral("the PDF report needs %1, which cannot be loaded: %2")
                      .arg(shown, library.errorString());
            return nullptr;
        }
        const auto entry =
            reinterpret_cast<Report_Module_Entry>(library.resolve(Report_Module_Entry_Name));
        const Report_Module* m = entry ? entry() : nullptr;
        if (!m || m->version != Report_Module_Version || m->size != int(sizeof(Report_Module)) ||
            m->qtVersion != QT_VERSION) {
            why = QStringLiteral("%1 is not the report module of this program").arg(shown);
            return nullptr;
        }
        return m; // the library stays loaded: QLibrary unloads only when asked to
    }();
    if (error)
        *error = why;
    return module;
}
