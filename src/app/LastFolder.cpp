/*
 * Keeps, for the whole run, the folder of the last file chosen in any dialog, and offers it as the
 * start place while it still exists.
 */
#include "app/LastFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString& Last()
{
    static QString folder;
    return folder;
}
} // namespace

QString Start_Folder(const QString& fallback)
{
    // A folder removed meanwhile (a stick pulled out) falls back.
    return !Last().isEmpty() && QFileInfo(Last()).isDir() ? Last() : fallback;
}

void Remember_Folder(const QString& chosenFile)
{
    if (!chosenFile.isEmpty())
        Last() = QFileInfo(chosenFile).absolutePath();
}

QString Start_Path(const QString& fallbackFolder, const QString& fileName)
{
    const QString folder = Start_Folder(fallbackFolder);
    // With no folder at all, the result is the bare file name.
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}
