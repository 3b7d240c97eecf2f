#include "app/Settings.h"
#include "app/SignalClose.h"
#include "app/UTessaformeFirmWare.h"
#include "app/UserInteraction.h"
#include "app/Windows.h"
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char* argv[])
{
    End_On_Signals(); // also while the settings are read and a box is shown at start-up
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("SW38591"));
    // An installed program cannot write beside itself (/usr/lib, Program Files): its data then
    // goes into the user's own data folder.
    Set_User_Data_Folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // One configurator per program folder: a second one would write the same configurations and
    // settings file behind the first one's windows. It says who runs and ends.
    Set_Program_Folders(QCoreApplication::applicationDirPath());
    const Run_Lock running(Data_Folder());
    if (!running.Held()) {
        try {
            Read_Settings(); // for the language only
        } catch (const std::exception&) {
        }
        Load_Language();
        Ui().Error_Box(Msg(852) + running.Holder());
        return 1;
    }
    Create_Windows(QCoreApplication::applicationDirPath());
    auto* main = Forms.FTessaformeFirmWare;
    Close_On_Signals(main);
    main->show();
    // Inside the event loop, so that a close while the box is open still ends the program.
    if (const QString notice = Data_Folder_Notice(); !notice.isEmpty())
        QTimer::singleShot(0, main, [notice] { Ui().Info_Box(notice); });
    const int rc = app.exec();
    Destroy_Windows();
    return rc;
}
