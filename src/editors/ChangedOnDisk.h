#pragma once

#include "configurations/SafeFile.h"

#include <QString>

#include <functional>

enum class Save_Over { Write, Reload, Stay };

// Writes a window's file unless another program changed it since the window loaded it
// (`loaded`): then the user chooses to write over it, to load it as it is now (after a second
// question, since the window's changes are lost) or to stay in the window. The folder is locked
// for the check and the write, never while a question is open. On Write, `loaded` becomes what
// was written.
Save_Over Save_Unless_Changed(const QString& path, File_Stamp& loaded,
                              const std::function<void()>& write);
