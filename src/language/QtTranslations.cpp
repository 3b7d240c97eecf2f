#include "language/QtTranslations.h"

#include "app/UComon.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<QTranslator>>& Installed()
{
    static std::vector<std::unique_ptr<QTranslator>> installed;
    return installed;
}

} // namespace

QStringList Qt_Translation_Folders(const QString& programDir)
{
    QStringList folders;
    if (!programDir.isEmpty())
        folders << Path_Join(programDir, QStringLiteral("translations"));
    const QString qtOwn = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!folders.contains(qtOwn))
        folders << qtOwn;
    return folders;
}

QString Install_Qt_Translations(const QString& code, const QStringList& folders)
{
    for (const auto& t : Installed())
        QCoreApplication::removeTranslator(t.get());
    Installed().clear();
    // English is Qt's own language; a code that is no plain name never becomes a path.
    if (code.isEmpty() || code == QLatin1String("en") || Is_Unsafe_Path_Name(code))
        return {};
    for (const QString& folder : folders) {
        // qt_XX is Qt's catalogue of catalogues (qtbase_XX and the rest); Windows deployments
        // may carry only qtbase_XX.
        for (const QString& name : {QStringLiteral("qt_"), QStringLiteral("qtbase_")}) {
            auto t = std::make_unique<QTranslator>();
            if (!t->load(name + code, folder))
                continue;
            const QString file = t->filePath();
            QCoreApplication::installTranslator(t.get());
            Installed().push_back(std::move(t));
            return file;
        }
    }
    return {};
}
