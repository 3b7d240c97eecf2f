// The baseline of bench_startup: a one-label Qt window, painted once.

#include "QuitAfterPaint.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Quit_After_Paint quit;
    QLabel label(QStringLiteral("SW38591"));
    label.installEventFilter(&quit);
    label.show();
    return app.exec();
}
