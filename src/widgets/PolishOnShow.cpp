#include "widgets/PolishOnShow.h"

#include "widgets/Panels.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// Each widget gets a posted polish request when it is made; the filter drops those of the
// waiting windows' widgets. That leaves them unpolished, so Qt's own polishing (show, grab,
// size hints) still does the whole work later, in its own order.
class Polish_On_Show_Filter final : public QObject {
public:
    using QObject::QObject;

    void Add(QWidget* window)
    {
        if (!window || window->testAttribute(Qt::WA_WState_Polished))
            return;
        m_waiting.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
        if (m_waiting.isEmpty())
            qApp->installEventFilter(this);
        m_waiting.append(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::PolishRequest && type != QEvent::Polish) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const qsizetype i = Waiting_Window_Of(w);
        if (i < 0)
            return false;
        if (type == QEvent::PolishRequest)
            return true;
        QWidget* window = m_waiting.takeAt(i);
        Apply_Held_Look(window);
        if (w != window)
            window->ensurePolished(); // all but w's own branch, which Qt polishes next
        Forget_Deleted();
        return false;
    }

private:
    qsizetype Waiting_Window_Of(const QWidget* w) const
    {
        for (; w; w = w->parentWidget()) {
            for (qsizetype i = 0; i < m_waiting.size(); ++i) {
                if (m_waiting[i] == w)
                    return i;
            }
        }
        return -1;
    }

    void Forget_Deleted()
    {
        m_waiting.removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
        if (m_waiting.isEmpty())
            qApp->removeEventFilter(this);
    }

    QList<QPointer<QWidget>> m_waiting;
};

} // namespace

void Polish_On_Show(const QList<QWidget*>& windows)
{
    static QPointer<Polish_On_Show_Filter> filter;
    if (!filter)
        filter = new Polish_On_Show_Filter(qApp);
    for (QWidget* w : windows)
        filter->Add(w);
}
