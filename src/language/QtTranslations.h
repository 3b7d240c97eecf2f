#pragma once

#include <QString>
#include <QStringList>

// The slot whose text is the language's ISO 639-1 code ("de"), which chooses Qt's own
// translations; a language file without it gets Qt's English.
inline constexpr int Qt_Language_Code = 67;

// Where Qt's translations are looked for, in order: "translations" in the program folder (the
// Windows installation keeps them there, beside the Qt libraries), then Qt's own folder.
QStringList Qt_Translation_Folders(const QString& programDir);

// Makes Qt's own texts (standard buttons, file and print dialogs) speak the language `code`,
// replacing those installed before; "en" or an empty code installs none. Returns the catalogue
// loaded, or an empty text when none was found for the code.
QString Install_Qt_Translations(const QString& code, const QStringList& folders);
