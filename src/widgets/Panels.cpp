/*
 * Builds the shared look of the program's windows: grey title labels, colour-filled panels, a
 * push-button style sheet and a standard dialog frame with a title panel, a body and a button
 * panel. The main window's button look is never set as the main window's style sheet. Instead, an
 * application-wide event filter installed by Set_Main_Window_Look gives each window created
 * beneath it a style sheet of its own. While Hold_Window_Looks(true) is on, a window directly
 * under the main window gets that look in a dynamic property instead, and Apply_Held_Look later
 * moves it into the style sheet. Set_Look updates a held look in place, while Set_Window_Style and
 * Apply_Held_Look drop it.
 */
#include "widgets/Panels.h"

#include "app/UComon.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVariant>

namespace {

// Copies the palette, changes one role and sets it back, so every other role the widget already
// had stays as it was.
void Set_Colour(QWidget* w, QPalette::ColorRole role, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
}

} // namespace

void Set_Large_Grey(QLabel* label)
{
    QFont f = label->font();
    // A pixel size rather than a point size, so the title keeps 26 pixels whatever the font's
    // point settings are.
    f.setPixelSize(26);
    f.setBold(true);
    label->setFont(f);
    Set_Colour(label, QPalette::WindowText, Title_Grey);
}

void Set_Bold_Grey(QLabel* label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    Set_Colour(label, QPalette::WindowText, Title_Grey);
}

void Set_Grey(QLabel* label)
{
    Set_Colour(label, QPalette::WindowText, Title_Grey);
}

QFrame* New_Panel(QWidget* parent, const char* name, const QColor& colour)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    // Without auto-fill the frame would not paint its Window role, and the parent's background
    // would show through instead of `colour`.
    panel->setAutoFillBackground(true);
    Set_Colour(panel, QPalette::Window, colour);
    return panel;
}

// The base of every window look: both Main_Button_Look and Set_Window_Look start from this sheet
// and append to it.
const char* const Button_Style =
    "QPushButton { background-color: rgb(236, 236, 228); border: 1px solid rgb(160, 160, 150);"
    " border-radius: 3px; padding: 2px 8px; }"
    "QPushButton:hover { background-color: rgb(245, 232, 210); }"
    "QPushButton:pressed { background-color: rgb(255, 128, 0); }"
    "QPushButton:focus { border: 1px solid rgb(255, 128, 0); }";

void Init_Pictures()
{
    Q_INIT_RESOURCE(pictures);
}

namespace {

// The main window's push buttons: a picture left of a left-aligned caption; the three picture
// buttons only a picture.
const char* const Main_Button_Style =
    "QPushButton { text-align: left; padding-left: 6px; }"
    "QPushButton#Btn_Info, QPushButton#Btn_Opz, QPushButton#Btn_Close"
    " { text-align: center; padding: 0px; }";
// What a window with a button look of its own keeps of the main window's: its own padding wins.
const char* const Main_Button_Alignment =
    "QPushButton { text-align: left; }"
    "QPushButton#Btn_Info, QPushButton#Btn_Opz, QPushButton#Btn_Close { text-align: center; }";

// Name of the dynamic property in which a look waits. A valid value marks the window as holding a
// look, whatever the text is.
const char* const Held_Look = "_sw38591_held_look";

// A QPointer, so after the main window is deleted this reads null and Takes_Main_Look answers
// false.
QPointer<QWidget> Main_Window;
bool Holding = false;

// The main window's button look reaches `w` from the main window itself: `w` is under it, with
// no style sheet (given or held) between them.
bool Takes_Main_Look(const QWidget* w)
{
    // The main window itself never gets the look this way; its own buttons carry it.
    if (!Main_Window || w == Main_Window)
        return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p == Main_Window)
            return true;
        // An ancestor with its own sheet or a held look already decides the look of the windows
        // below it. For a window W under dialog D under the main window, where D has a style
        // sheet, the answer is false.
        if (!p->styleSheet().isEmpty() || p->property(Held_Look).isValid())
            return false;
    }
    return false;
}

bool Under_Main(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (p == Main_Window)
            return true;
    return false;
}

// While a look is held, Apply_Held_Look will later overwrite the style sheet with the held value,
// so the new look must replace the held value rather than go into the sheet.
void Set_Look(QWidget* window, const QString& look)
{
    if (window->property(Held_Look).isValid())
        window->setProperty(Held_Look, look);
    else
        window->setStyleSheet(look);
}

// Gives each window made under the main window the look it would take from it.
class Window_Look_Filter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only Create events of window widgets matter; every other event passes through untouched.
        if (event->type() == QEvent::Create && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && Takes_Main_Look(w)) {
                // Only a window whose parent is the main window itself is held back; windows
                // further down get their sheet at once.
                if (Holding && w->parentWidget() == Main_Window)
                    w->setProperty(Held_Look, Main_Button_Look());
                else
                    w->setStyleSheet(Main_Button_Look());
            }
        }
        // Never consumes the event.
        return false;
    }
};

} // namespace

void Set_Window_Look(QWidget* window, const QString& extraStyle)
{
    window->setAutoFillBackground(true);
    Set_Colour(window, QPalette::Window, Window_Colour);
    QString look = QString::fromLatin1(Button_Style);
    // Takes the main window's left alignment but not its padding, so Button_Style's "2px 8px"
    // padding stays.
    if (Under_Main(window))
        look += QString::fromLatin1(Main_Button_Alignment);
    Set_Look(window, look + extraStyle);
}

void Set_Main_Window_Look(QWidget* main)
{
    main->setAutoFillBackground(true);
    Set_Colour(main, QPalette::Window, Window_Colour);
    // The filter is created once and parented to qApp; later calls only change which window counts
    // as the main window.
    static QPointer<Window_Look_Filter> filter;
    if (!filter) {
        filter = new Window_Look_Filter(qApp);
        qApp->installEventFilter(filter);
    }
    Main_Window = main;
}

QString Main_Button_Look()
{
    return QString::fromLatin1(Button_Style) + QString::fromLatin1(Main_Button_Style);
}

void Hold_Window_Looks(bool hold)
{
    Holding = hold;
}

void Apply_Held_Look(QWidget* window)
{
    const QVariant look = window->property(Held_Look);
    if (!look.isValid())
        return;
    // The property is cleared first, so later Set_Look calls write the style sheet directly and
    // Takes_Main_Look stops treating this window as holding a look.
    window->setProperty(Held_Look, QVariant());
    window->setStyleSheet(look.toString());
}

void Set_Window_Style(QWidget* window, const QString& style)
{
    // Any held look is dropped, so `style` takes effect now and is not replaced later by
    // Apply_Held_Look.
    const QString look = Takes_Main_Look(window) ? Main_Button_Look() + style : style;
    window->setProperty(Held_Look, QVariant());
    window->setStyleSheet(look);
}

void Set_Fixed_Border(QWidget* window)
{
    // Keeps only the window-type bits of the current flags, drops all other hints, and then allows
    // just a title and a close button.
    window->setWindowFlags((window->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
}

Dialog_Frame New_Dialog_Frame(QWidget* dialog)
{
    Dialog_Frame f;
    QFrame* title = New_Panel(dialog, "P_Title", Qt::white);
    f.code = new QLabel(Shared.SW_Code, title);
    f.code->setObjectName(QStringLiteral("L_SW_Code"));
    Set_Large_Grey(f.code);
    f.subtitle = new QLabel(title);
    f.subtitle->setObjectName(QStringLiteral("L_SW_Desc"));
    Set_Bold_Grey(f.subtitle);
    auto* titleLayout = new QVBoxLayout(title);
    titleLayout->setContentsMargins(10, 4, 10, 4);
    titleLayout->setSpacing(0);
    titleLayout->addWidget(f.code);
    titleLayout->addWidget(f.subtitle);

    QFrame* buttons = New_Panel(dialog, "P_Buttons", Window_Colour);
    f.ok = new QPushButton(buttons);
    f.ok->setObjectName(QStringLiteral("Btn_OK"));
    f.cancel = new QPushButton(buttons);
    f.cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(10, 6, 10, 6);
    buttonLayout->addStretch();
    // Both buttons are at least 80 px wide, and the stretch before them pushes them to the right.
    for (QPushButton* b : {f.ok, f.cancel}) {
        b->setMinimumWidth(80);
        buttonLayout->addWidget(b);
    }

    // Created without a parent; addLayout below reparents it into the dialog's layout. The caller
    // fills it.
    f.body = new QVBoxLayout;
    f.body->setContentsMargins(10, 8, 10, 8);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    // A stretch factor of 1 gives the body all the extra height, so the title and button panels
    // keep their natural heights.
    layout->addLayout(f.body, 1);
    layout->addWidget(buttons);
    return f;
}

void Centre_On_Screen(QWidget* window)
{
    // Centres rect(), which excludes the frame. For example, an available centre of (960,520) and
    // a rect centre of (199,149) move the window to (761,371).
    if (const QScreen* s = window->screen())
        window->move(s->availableGeometry().center() - window->rect().center());
}
