// Start-up to the first painted main window, as the program starts. Its baseline is
// bench_startup_label: one process each, since start-up is a whole process's work, and the
// baseline links Qt Widgets alone, so that the libraries the program loads count.
// Usage: bench_startup PROGRAM_FOLDER; bench/startup.sh runs both and compares.

#include "app/Settings.h"
#include "app/UTessaformeFirmWare.h"
#include "app/Windows.h"
#include "QuitAfterPaint.h"

#include <QApplication>
#include <QEvent>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>


int main(int argc, char* argv[])
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_startup PROGRAM_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QApplication app(argc, argv);
    Quit_After_Paint quit;
    // As the program's own start, with the program folder given.
    app.setApplicationName(QStringLiteral("SW38591"));
    Set_User_Data_Folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    Create_Windows(folder);
    QWidget* main = Forms.FTessaformeFirmWare;
    main->installEventFilter(&quit);
    main->show();
    const int rc = app.exec();
    Destroy_Windows();
    return rc;
}
