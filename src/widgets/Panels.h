#pragma once

#include <QColor>
#include <QString>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The look shared by the windows: product code and titles in grey, coloured panels.
inline const QColor Window_Colour(248, 247, 237);
inline const QColor Title_Grey(110, 110, 110);

void Set_Large_Grey(QLabel* label);
void Set_Bold_Grey(QLabel* label);
void Set_Grey(QLabel* label);

// A panel filled with `colour`, named `name`.
QFrame* New_Panel(QWidget* parent, const char* name, const QColor& colour);

// Style sheet of push buttons: light face, orange while pressed.
extern const char* const Button_Style;

// Light background and the button look; `extraStyle` is added to the style sheet.
void Set_Window_Look(QWidget* window, const QString& extraStyle = QString());

// The main window's light background. Its button look (Button_Style with left-aligned
// captions) is no style sheet of the main window, which every window under it would inherit, so
// that each control of the hidden windows made at start-up would be made in a style sheet. Its
// own buttons carry it (Main_Button_Look()), and each window made under it gets it as a style
// sheet of its own, as it looked under the main window's.
void Set_Main_Window_Look(QWidget* main);
QString Main_Button_Look();

// While on, a window made right under the main window keeps its look aside until
// Apply_Held_Look, which Polish_On_Show calls when the window is first polished.
void Hold_Window_Looks(bool hold);
void Apply_Held_Look(QWidget* window);

// Sets `style` as a window's style sheet, with the button look it has under the main window.
void Set_Window_Style(QWidget* window, const QString& style);

void Centre_On_Screen(QWidget* window);

// A fixed-size window with only a close box.
void Set_Fixed_Border(QWidget* window);

// The layout of a dialog: a white title panel with the product code (`L_SW_Code`, set to
// SW_Code) and a subtitle (`L_SW_Desc`), the body, and a bottom panel with `Btn_OK` and
// `Btn_Cancel` at its right.
struct Dialog_Frame {
    QLabel* code = nullptr;
    QLabel* subtitle = nullptr;
    QBoxLayout* body = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
Dialog_Frame New_Dialog_Frame(QWidget* dialog);

// Registers the program's pictures (":/pictures/..."); they live in a static library.
void Init_Pictures();
