// Pictures of every window as the user opens it, for comparing the look of two builds
// pixel by pixel (ImageMagick: compare -metric AE a.png b.png null:). Not a benchmark.
//
//   grab_windows PROGRAM_FOLDER OUTPUT_FOLDER [CONFIGURATION_FOLDER [LANGUAGE [SWITCH_TO]]]
//
// PROGRAM_FOLDER should be empty; with CONFIGURATION_FOLDER its XML files become the open
// configuration "Plant". With SWITCH_TO the language changes once the main window shows,
// while the other windows are still hidden. The windows are created as the program creates them,
// the main window is shown, then each window is opened through its button and grabbed while it
// shows (the options window once per tab), the two update windows also grabbed before their first
// showing, and the main window again at the end; the buttons of each window shown also alone
// in their states, the main window's tools menu, and a message box under the main window.

#include "app/Settings.h"
#include "app/UComon.h"
#include "app/UTessaformeFirmWare.h"
#include "app/UserInteraction.h"
#include "app/Windows.h"
#include "language/ULanguage.h"
#include "update/ModifyFileSx.h"
#include "update/UBoot.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QWindow>

#include <cstdio>

namespace {

QString Out_Dir;
int Shot = 0;

void Save(QWidget* w, const QString& what)
{
    QApplication::processEvents();
    const QString name =
        QStringLiteral("%1/%2_%3.png").arg(Out_Dir).arg(++Shot, 2, 10, QLatin1Char('0')).arg(what);
    if (!w->grab().save(name))
        fprintf(stderr, "cannot write %s\n", qPrintable(name));
}

// The mouse moved onto `w` in its window: the offscreen platform has one cursor for all
// windows, on top of each other.
void Move_Mouse(QWidget* w, const QPoint& at)
{
    QWidget* window = w->window();
    const QPointF p = w->mapTo(window, at);
    QMouseEvent move(QEvent::MouseMove, p, window->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window->windowHandle(), &move);
}

// Each button of a shown window as drawn normally, under the mouse, pressed and with the focus.
void Save_Buttons(QWidget* window, const QString& what)
{
    QApplication::setActiveWindow(window);
    Move_Mouse(window, QPoint(1, 1));
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->window() != window)
            continue;
        const QString name = what + QLatin1Char('_') + b->objectName();
        Save(b, name);
        Move_Mouse(b, b->rect().center());
        Save(b, name + QStringLiteral("_hover"));
        Move_Mouse(window, QPoint(1, 1));
        b->setDown(true);
        Save(b, name + QStringLiteral("_pressed"));
        b->setDown(false);
        QWidget* had = QApplication::focusWidget();
        b->setFocus(Qt::TabFocusReason);
        if (!b->hasFocus() && b->focusPolicy() != Qt::NoFocus)
            fprintf(stderr, "%s: no focus\n", qPrintable(name));
        Save(b, name + QStringLiteral("_focus"));
        if (had)
            had->setFocus(Qt::OtherFocusReason);
    }
}

// Shows each modal window without a loop of its own, pictures it, and cancels it; every box
// is only printed.
class Grabbing_Ui final : public User_Interaction {
public:
    void Error_Box(const QString& text) override { Print("error", text); }
    void Warning_Box(const QString& text) override { Print("warning", text); }
    void Info_Box(const QString& text) override { Print("info", text); }
    bool Confirm_Box(const QString& text) override
    {
        Print("question", text);
        return false;
    }
    int Show_Modal(QDialog* d) override
    {
        d->show();
        Save(d, d->objectName());
        if (auto* tabs = d->findChild<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                Save(d, d->objectName() + QStringLiteral("_tab%1").arg(i));
            }
            tabs->setCurrentIndex(0);
        }
        Save_Buttons(d, d->objectName());
        d->hide();
        QApplication::processEvents();
        return QDialog::Rejected;
    }
    void Open_Url(const QString& url) override { Print("url", url); }

private:
    static void Print(const char* kind, const QString& text)
    {
        printf("%s: %s\n", kind, qPrintable(text));
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        fprintf(stderr, "usage: grab_windows PROGRAM_FOLDER OUTPUT_FOLDER [CONFIGURATION [LANGUAGE "
                        "[SWITCH_TO]]]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    Out_Dir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(Out_Dir);
    if (argc > 3) {
        const QString language =
            argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("English");
        QFile settings(folder + QStringLiteral("/Tessaform.xml"));
        if (!settings.open(QIODevice::WriteOnly))
            return 2;
        settings.write("<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
                       "<lastlang><language>" +
                       language.toUtf8() + "</language></lastlang></Conf_Settings>");
        settings.close();
        const QString project = folder + QStringLiteral("/PROJECTS/Plant");
        QDir().mkpath(project + QStringLiteral("/bin"));
        const QDir conf(QString::fromLocal8Bit(argv[3]));
        for (const QString& f : conf.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::copy(conf.filePath(f), project + QLatin1Char('/') + f);
    }

    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("SW38591"));
    Set_User_Data_Folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    Grabbing_Ui ui;
    Set_Ui(&ui);
    Create_Windows(folder);
    QWidget* main = Forms.FTessaformeFirmWare;
    main->show();
    Save(main, QStringLiteral("main"));
    Save_Buttons(main, QStringLiteral("main"));
    if (auto* tools = main->findChild<QMenu*>())
        Save(tools, QStringLiteral("main_tools_menu"));
    if (argc > 5) {
        Shared.Language_Name = QString::fromLocal8Bit(argv[5]);
        Load_Language();
        Forms.FTessaformeFirmWare->Change_Language();
        Save(main, QStringLiteral("main_switched"));
    }
    // Before anything showed them.
    Save(Forms.FModifyFileSx, QStringLiteral("FModifyFileSx_hidden"));
    Save(Forms.FBoot, QStringLiteral("FBoot_hidden"));
    for (const char* name : {"Btn_New", "Btn_Open", "Btn_Info", "Btn_Opz", "Btn_Prm_Gen",
                             "Btn_J1939_Rec_Frame", "Btn_J1939_Send_Frame"})
        main->findChild<QPushButton*>(QLatin1String(name))->click();
    for (const char* action : {"Act_Compare", "A_Bus_Check", "Act_Report_Pdf"})
        main->findChild<QAction*>(QLatin1String(action))->trigger();
    Forms.FBoot->Form_Type = 1;
    Ui().Show_Modal(Forms.FBoot);
    Ui().Show_Modal(Forms.FModifyFileSx);
    Save(main, QStringLiteral("main_end"));
    {
        // A box of Qt's own made under the main window.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Box"), QStringLiteral("A box"),
                        QMessageBox::Ok | QMessageBox::Cancel, main);
        box.show();
        Save(&box, QStringLiteral("message_box"));
        Save_Buttons(&box, QStringLiteral("message_box"));
    }
    Set_Ui(nullptr);
    std::fflush(nullptr);
    std::_Exit(0);
}
