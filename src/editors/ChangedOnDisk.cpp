#include "editors/ChangedOnDisk.h"

#include "app/UserInteraction.h"
#include "language/ULanguage.h"

#include <QDir>
#include <QFileInfo>

Save_Over Save_Unless_Changed(const QString& path, File_Stamp& loaded,
                              const std::function<void()>& write)
{
    File_Stamp agreed = loaded; // what the user agreed to write over
    for (;;) {
        File_Stamp now;
        {
            const Folder_Lock writing(QFileInfo(path).absolutePath(), Folder_Lock::Exclusive);
            now = File_Stamp::Of(path);
            // A folder gone has nothing to keep: the write says why it cannot be made.
            if (now == agreed || !QFileInfo(path).absoluteDir().exists()) {
                write();
                loaded = File_Stamp::Of(path);
                return Save_Over::Write;
            }
        }
        if (!Ui().Confirm_Box(Msg(853) + QDir::toNativeSeparators(path) + QLatin1Char('\n')
                              + Msg(854))) {
            return Ui().Confirm_Box(Msg(855)) ? Save_Over::Reload : Save_Over::Stay;
        }
        agreed = now; // and checked again: it may have changed while the question was open
    }
}
