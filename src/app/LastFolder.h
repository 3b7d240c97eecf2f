#pragma once

#include <QString>

// Where a file dialog opens: the folder of the file last chosen in any file dialog of this run,
// else `fallback` (the configuration's folder). A technician who fetched one file from a USB
// stick finds the next one there too.
QString Start_Folder(const QString& fallback);
// Notes the folder of a file the user chose; an empty path (a cancelled dialog) changes nothing.
void Remember_Folder(const QString& chosenFile);
// A proposed file name in the start folder.
QString Start_Path(const QString& fallbackFolder, const QString& fileName);
