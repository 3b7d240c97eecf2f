#include "widgets/LinkList.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>

Link_List_Label::Link_List_Label(QWidget* parent) : QLabel(parent)
{
    setMouseTracking(true);
}

void Link_List_Label::Set_List(const QList<Run>& runs, const QString& richText)
{
    m_runs = runs;
    m_tokens.clear();
    for (int r = 0; r < runs.size(); ++r) {
        const QString& text = runs.at(r).text;
        if (text == QLatin1String("\n")) {
            Token t;
            t.run = r;
            t.line_end = true;
            m_tokens.append(t);
            continue;
        }
        int start = 0;
        bool blank = false;
        for (int i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text.at(i) != QLatin1Char(' '))
                continue;
            if (i > start) {
                Token t;
                t.text = text.mid(start, i - start);
                t.run = r;
                t.blank_before = blank || (start == 0 && !m_tokens.isEmpty() &&
                                           runs.at(m_tokens.last().run).text.endsWith(
                                               QLatin1Char(' ')));
                m_tokens.append(t);
                blank = false;
            }
            if (i < text.size())
                blank = true;
            start = i + 1;
        }
    }
    for (Token& t : m_tokens)
        t.width = t.line_end ? 0 : Width_Of(t.text);
    m_laidWidth = -1;
    m_sizeHint = QSize();
    m_pressed.clear();
    // The rich text for whoever reads the label; the label itself never lays it out.
    setText(richText);
    updateGeometry();
    update();
}

qreal Link_List_Label::Width_Of(const QString& text) const
{
    auto it = m_widths.constFind(text);
    if (it == m_widths.constEnd())
        it = m_widths.insert(text, QFontMetricsF(font()).horizontalAdvance(text));
    return *it;
}

int Link_List_Label::Lay_Out(int width) const
{
    if (width == m_laidWidth)
        return m_lines;
    const qreal blank = Width_Of(QStringLiteral(" "));
    int line = 0;
    qreal x = 0;
    for (int i = 0; i < m_tokens.size();) {
        if (m_tokens.at(i).line_end) {
            ++line;
            x = 0;
            ++i;
            continue;
        }
        // A word: tokens joined without a blank (a link and the comma after it).
        int end = i + 1;
        qreal w = m_tokens.at(i).width;
        while (end < m_tokens.size() && !m_tokens.at(end).line_end &&
               !m_tokens.at(end).blank_before)
            w += m_tokens.at(end++).width;
        const qreal gap = x > 0 && m_tokens.at(i).blank_before ? blank : 0;
        if (x > 0 && x + gap + w > width) {
            ++line;
            x = 0;
        } else {
            x += gap;
        }
        for (int k = i; k < end; ++k) {
            m_tokens[k].line = line;
            m_tokens[k].x = x;
            x += m_tokens.at(k).width;
        }
        i = end;
    }
    m_laidWidth = width;
    m_lines = m_tokens.isEmpty() ? 0 : line + 1;
    return m_lines;
}

int Link_List_Label::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lines = Lay_Out(qMax(1, width - m.left() - m.right()));
    return int(std::ceil(lines * QFontMetricsF(font()).lineSpacing())) + m.top() + m.bottom();
}

QSize Link_List_Label::sizeHint() const
{
    // Asked for again and again while the window lays itself out: kept until the list changes.
    if (m_sizeHint.isValid())
        return m_sizeHint;
    const QMargins m = contentsMargins();
    const qreal blank = Width_Of(QStringLiteral(" "));
    qreal whole = 0;
    for (const Token& t : m_tokens)
        whole += t.width + (t.blank_before ? blank : 0);
    const int width = qMin(int(std::ceil(whole)) + 1, fontMetrics().averageCharWidth() * 80) +
                      m.left() + m.right();
    m_sizeHint = QSize(width, heightForWidth(width));
    return m_sizeHint;
}

QSize Link_List_Label::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {m.left() + m.right() + fontMetrics().averageCharWidth() * 8,
            fontMetrics().lineSpacing() + m.top() + m.bottom()};
}

void Link_List_Label::paintEvent(QPaintEvent* event)
{
    const QRect area = contentsRect();
    Lay_Out(area.width());
    QPainter painter(this);
    painter.setFont(font());
    const QFontMetricsF fm(font());
    const qreal lineHeight = fm.lineSpacing();
    // The list scrolls within a few lines: only those are drawn.
    const QRect exposed = event->rect() & visibleRegion().boundingRect();
    const QColor plain = palette().color(foregroundRole());
    const QColor link = palette().color(QPalette::Link);
    const int underline = qMax(1, int(fm.lineWidth()));
    // One piece of text per run and line: fewer, longer texts draw faster.
    for (int i = 0; i < m_tokens.size();) {
        const Token& t = m_tokens.at(i);
        if (t.line_end) {
            ++i;
            continue;
        }
        int end = i + 1;
        QString text = t.text;
        while (end < m_tokens.size() && !m_tokens.at(end).line_end &&
               m_tokens.at(end).run == t.run && m_tokens.at(end).line == t.line) {
            if (m_tokens.at(end).blank_before)
                text += QLatin1Char(' ');
            text += m_tokens.at(end++).text;
        }
        const Token& last = m_tokens.at(end - 1);
        i = end;
        const qreal top = area.top() + t.line * lineHeight;
        if (top > exposed.bottom() || top + lineHeight < exposed.top())
            continue;
        const QString& href = m_runs.at(t.run).link;
        painter.setPen(href.isEmpty() ? plain : link);
        auto st = m_static.find(text);
        if (st == m_static.end()) {
            if (m_static.size() > 4000)
                m_static.clear();
            QStaticText s(text);
            s.setTextFormat(Qt::PlainText);
            s.prepare(QTransform(), font());
            st = m_static.insert(text, s);
        }
        const QPointF at(area.left() + t.x, top);
        painter.drawStaticText(at, *st);
        if (href.isEmpty())
            continue;
        // A filled rectangle: far cheaper to draw than a line with a pen.
        const int y = int(top + fm.ascent() + fm.underlinePos());
        painter.fillRect(QRect(int(at.x()), y, qMax(1, int(last.x + last.width - t.x)), underline),
                         link);
    }
}

QString Link_List_Label::Link_At(const QPoint& pos) const
{
    const QRect area = contentsRect();
    Lay_Out(area.width());
    const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    const int line = int(std::floor((pos.y() - area.top()) / lineHeight));
    const qreal x = pos.x() - area.left();
    for (const Token& t : m_tokens)
        if (!t.line_end && t.line == line && x >= t.x && x < t.x + t.width)
            return m_runs.at(t.run).link;
    return {};
}

void Link_List_Label::mouseMoveEvent(QMouseEvent* event)
{
    if (Link_At(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
}

void Link_List_Label::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? Link_At(event->position().toPoint())
                                                  : QString();
    event->setAccepted(!m_pressed.isEmpty());
}

void Link_List_Label::mouseReleaseEvent(QMouseEvent* event)
{
    const QString link = Link_At(event->position().toPoint());
    const bool clicked = event->button() == Qt::LeftButton && !link.isEmpty() && link == m_pressed;
    m_pressed.clear();
    if (clicked)
        Q_EMIT linkActivated(link);
    event->setAccepted(clicked);
}

void Link_List_Label::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void Link_List_Label::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_widths.clear();
        m_static.clear();
        for (Token& t : m_tokens)
            t.width = t.line_end ? 0 : Width_Of(t.text);
        m_laidWidth = -1;
        m_sizeHint = QSize();
    }
    QLabel::changeEvent(event);
}

void Link_List_Label::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
}

void Link_List_Label::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
}

void Link_List_Label::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
}

void Link_List_Label::contextMenuEvent(QContextMenuEvent* event)
{
    QWidget::contextMenuEvent(event);
}
