/*
 * Keeps top-level windows inside the available area of their screen. Keep_On_Screen first shrinks
 * a window that is too large, though never below its minimum size, and then moves its frame inside
 * the area. Keep_Windows_On_Screen installs an application filter once, which runs Keep_On_Screen
 * after each Show or Resize of a window that is neither a popup nor a tooltip.
 */
#include "widgets/ScreenKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

void Keep_On_Screen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!window->isVisible() || !screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    // Frame size minus client size. For example, a frame of 810x630 around an 800x600 client gives
    // margins of 10x30, and room is the area less these.
    const QSize margins = frame.size() - window->size();
    const QSize room = area.size() - margins;
    if (window->width() > room.width() || window->height() > room.height()) {
        const QSize fitting =
            window->size().boundedTo(room).expandedTo(window->minimumSize());
        if (fitting != window->size()) {
            window->resize(fitting);
            frame = window->frameGeometry();
        }
    }
    QPoint at = frame.topLeft();
    // QRect::right() is inclusive, hence the +1. For an area spanning x 0–1919, an 800-wide frame
    // at x=1500 moves to x=1120. A frame wider than the area ends up at the left edge.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - frame.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - frame.height())));
    if (at != frame.topLeft())
        window->move(at);
}

namespace {

class Screen_Keeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Resize)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || w->windowType() == Qt::Popup
            || w->windowType() == Qt::ToolTip)
            return false;
        // After the event, when the window manager has placed the window and its frame.
        QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
            if (w)
                Keep_On_Screen(w);
        });
        return false;
    }
};

} // namespace

void Keep_Windows_On_Screen()
{
    static Screen_Keeper* keeper = nullptr;
    if (keeper || !qApp)
        return;
    keeper = new Screen_Keeper(qApp);
    qApp->installEventFilter(keeper);
}
