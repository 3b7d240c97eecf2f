/*
 * Draws a word-wrapped list of text runs, some carrying a link, as a label that lays out and
 * paints its words itself; the rich text is kept only as the label's text. Set_List splits runs
 * into tokens at blanks, reuses the tokens of runs unchanged at the list's start and end, and
 * repaints only the lines whose look changed. Break_Lines places tokens on lines for a width:
 * Lay_Out keeps that placement for the painted width, and Lines_At keeps a few line counts for
 * other widths. paintEvent draws each run's piece of a line as one cached static text. The mouse
 * handlers map a point back to a token to show a hand cursor and emit linkActivated.
 */
#include "widgets/LinkList.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>

Link_List_Label::Link_List_Label(QWidget* parent) : QLabel(parent)
{
    // Without mouse tracking, move events arrive only while a button is held, and the hand cursor
    // over links would not follow the pointer.
    setMouseTracking(true);
}

namespace {

bool Same_Run(const Link_List_Label::Run& a, const Link_List_Label::Run& b)
{
    // Runs equal in text and target; Set_List uses this to find the runs shared at the start and
    // end of the old and new lists.
    return a.text == b.text && a.link == b.link;
}

} // namespace

void Link_List_Label::Add_Tokens(const QList<Run>& runs, qsizetype from, qsizetype to,
                                 QList<Token>& out) const
{
    for (qsizetype r = from; r < to; ++r) {
        const QString& text = runs.at(r).text;
        // A run that is exactly a line break becomes one line_end token with no text or width, and
        // Break_Lines starts a new line after it.
        if (text == QLatin1String("\n")) {
            Token t;
            t.run = int(r);
            t.line_end = true;
            out.append(t);
            continue;
        }
        qsizetype start = 0;
        bool blank = false, first = true;
        // The loop runs one step past the end so that the last word closes there as if a blank
        // followed it. For the run " a b" it gives "a" (first, blank before) and "b" (not first,
        // blank before). An empty run or a run of blanks gives no token.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text.at(i) != QLatin1Char(' '))
                continue;
            // Blanks next to each other give no empty words. They only mark that the next word had
            // a blank before it.
            if (i > start) {
                Token t;
                t.text = text.mid(start, i - start);
                t.run = int(r);
                t.link = !runs.at(r).link.isEmpty();
                t.first_in_run = first;
                t.blank_in_run = blank;
                t.width = Width_Of(t.text);
                out.append(t);
                blank = first = false;
            }
            if (i < text.size())
                blank = true;
            start = i + 1;
        }
    }
}

void Link_List_Label::Join(QList<Token>& tokens, qsizetype n) const
{
    Token& t = tokens[n];
    // A blank inside the run counts. So does one that ends the run holding the previous token, but
    // only for the first word of a run. It reads m_runs, so it must run after m_runs holds the new
    // list.
    t.blank_before =
        t.blank_in_run || (t.first_in_run && n > 0 &&
                           m_runs.at(tokens.at(n - 1).run).text.endsWith(QLatin1Char(' ')));
}

void Link_List_Label::Set_List(const QList<Run>& runs, const QString& richText)
{
    // An edit changes a few entries of a long list: the runs it shares at its start and end
    // keep their tokens and widths.
    const qsizetype most = qMin(runs.size(), m_runs.size());
    qsizetype head = 0;
    // For old runs [A,B,C] and new [A,X,B,C]: head is 1 (A), tail is 2 (B,C), and only X is split
    // into new tokens.
    while (head < most && Same_Run(runs.at(head), m_runs.at(head)))
        ++head;
    qsizetype tail = 0;
    // The tail stops at most - head runs, so the head and tail never claim the same run when a
    // list only grows or shrinks.
    while (tail < most - head &&
           Same_Run(runs.at(runs.size() - 1 - tail), m_runs.at(m_runs.size() - 1 - tail)))
        ++tail;

    // The lines on screen, to repaint only those that change.
    const int width = contentsRect().width();
    const bool shown = isVisible() && width > 0 && !m_tokens.isEmpty();
    // Laying out before the copy below gives the old tokens their line and x, which
    // Update_Changed_Lines compares with the new layout.
    const int oldLines = shown ? Lay_Out(width) : 0;
    const QList<Token> old = m_tokens;

    QList<Token> tokens;
    // A guess at the size: four tokens per added run plus some slack. A shrinking list only lowers
    // it.
    tokens.reserve(m_tokens.size() + 4 * (runs.size() - m_runs.size()) + 8);
    qsizetype k = 0;
    for (; k < m_tokens.size() && m_tokens.at(k).run < head; ++k)
        tokens.append(m_tokens.at(k));
    const qsizetype middle = tokens.size();
    Add_Tokens(runs, head, runs.size() - tail, tokens);
    // The first kept tail token sits at joint. Its neighbour before it may have changed, so its
    // blank_before is worked out again below.
    const qsizetype joint = tokens.size();
    const qsizetype oldTail = m_runs.size() - tail;
    const int shift = int(runs.size() - m_runs.size());
    for (; k < m_tokens.size(); ++k) {
        if (m_tokens.at(k).run < oldTail)
            continue;
        tokens.append(m_tokens.at(k));
        // Tail tokens keep their words and widths but move to their runs' new indices. In the
        // example above the shift is +1, so run 1 (B) becomes run 2.
        tokens.last().run += shift;
    }
    m_runs = runs;
    // The bound against tokens.size() covers the case where no tail token follows the new ones.
    for (qsizetype n = middle; n <= joint && n < tokens.size(); ++n)
        Join(tokens, n);
    m_tokens = std::move(tokens);
    // The kept tokens still hold their old line and x. Dropping the laid width makes the next
    // Lay_Out place them again, and the height counts and size hint are dropped for the same
    // reason.
    m_laidWidth = -1;
    m_counted.fill({-1, 0});
    m_sizeHint = QSize();
    // A press on a link that may no longer be there must not turn into a click.
    m_pressed.clear();
    // The rich text for whoever reads the label; the label itself never lays it out.
    Set_Text_Quietly(richText);
    updateGeometry();
    if (shown)
        Update_Changed_Lines(old, oldLines, width);
    else
        update();
}

void Link_List_Label::Set_Text_Quietly(const QString& richText)
{
    // QLabel::setText repaints the whole label, a list of three lines in view and more below;
    // an edit changes one of them at most. During a paint event Qt posts such a repaint as an
    // UpdateLater event instead, which event() drops: the changed lines are repainted by
    // Update_Changed_Lines.
    const bool inPaint = testAttribute(Qt::WA_WState_InPaintEvent);
    // The earlier value is put back afterwards, so a call made while painting leaves the flag set.
    setAttribute(Qt::WA_WState_InPaintEvent, true);
    setText(richText);
    setAttribute(Qt::WA_WState_InPaintEvent, inPaint);
}

bool Link_List_Label::event(QEvent* event)
{
    // Only Set_Text_Quietly makes them: the label never updates itself while it paints.
    if (event->type() == QEvent::UpdateLater)
        return true;
    return QLabel::event(event);
}

QRect Link_List_Label::Line_Rect(int line) const
{
    const QRect area = contentsRect();
    const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    // A little above and below: a descender may reach below the font's descent, and glyphs are
    // drawn from a baseline rounded to whole pixels.
    constexpr int Beyond = 2;
    const int top = int(std::floor(area.top() + line * lineHeight)) - Beyond;
    const int bottom = int(std::ceil(area.top() + (line + 1) * lineHeight)) + Beyond;
    return {rect().left(), top, rect().width(), bottom - top};
}

void Link_List_Label::Update_Changed_Lines(const QList<Token>& old, int oldLines, int width)
{
    const int lines = Lay_Out(width);
    // A new line count changes the label's height, so single lines are not worth comparing.
    if (lines != oldLines) {
        update(); // the label changes its height as well
        return;
    }
    // Two lines look the same when their tokens have the same text, place, colour and blanks
    // and are drawn in the same pieces (one per run and line).
    const auto same = [&](qsizetype i, qsizetype j) {
        const Token& a = old.at(i);
        const Token& b = m_tokens.at(j);
        return a.line_end == b.line_end && a.x == b.x && a.width == b.width && a.link == b.link &&
               a.blank_before == b.blank_before && a.text == b.text;
    };
    qsizetype i = 0, j = 0;
    for (int line = 0; line < lines; ++line) {
        const qsizetype i0 = i, j0 = j;
        // Tokens come in line order because Break_Lines never moves back a line, so each line is a
        // block in both lists. A line_end token belongs to the line it ends.
        while (i < old.size() && old.at(i).line == line)
            ++i;
        while (j < m_tokens.size() && m_tokens.at(j).line == line)
            ++j;
        bool changed = i - i0 != j - j0;
        for (qsizetype n = 0; !changed && n < i - i0; ++n)
            changed = !same(i0 + n, j0 + n) ||
                      (n > 0 && (old.at(i0 + n).run == old.at(i0 + n - 1).run) !=
                                    (m_tokens.at(j0 + n).run == m_tokens.at(j0 + n - 1).run));
        if (changed)
            update(Line_Rect(line));
    }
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
    // With place set, Break_Lines writes each token's line and x. Paint, hit tests and repaint
    // checks read these, and they hold for m_laidWidth only.
    m_lines = Break_Lines(width, true);
    m_laidWidth = width;
    return m_lines;
}

int Link_List_Label::Break_Lines(int width, bool place) const
{
    const qreal blank = Width_Of(QStringLiteral(" "));
    Token* tokens = place ? m_tokens.data() : nullptr;
    int line = 0;
    qreal x = 0;
    for (qsizetype i = 0; i < m_tokens.size();) {
        if (m_tokens.at(i).line_end) {
            if (place)
                tokens[i].line = line;
            ++line;
            x = 0;
            ++i;
            continue;
        }
        // A word: tokens joined without a blank (a link and the comma after it).
        qsizetype end = i + 1;
        qreal w = m_tokens.at(i).width;
        // A word is never split: all its tokens go to the same line.
        while (end < m_tokens.size() && !m_tokens.at(end).line_end &&
               !m_tokens.at(end).blank_before)
            w += m_tokens.at(end++).width;
        // A blank counts only between words on one line. A word that starts a line has no gap,
        // even after a blank.
        const qreal gap = x > 0 && m_tokens.at(i).blank_before ? blank : 0;
        // A word that starts a line stays there even when it is wider than the line. With width
        // 100, x 70, a blank of 4 and a word of 30, 104 passes 100 and the word moves to the next
        // line.
        if (x > 0 && x + gap + w > width) {
            ++line;
            x = 0;
        } else {
            x += gap;
        }
        if (place) {
            for (qsizetype k = i; k < end; ++k) {
                tokens[k].line = line;
                tokens[k].x = x;
                x += tokens[k].width;
            }
        } else {
            // When only counting, tokens are left alone, so asking about another width does not
            // move what is painted.
            x += w;
        }
        i = end;
    }
    // A list that ends in a line break counts the empty line after it.
    return m_tokens.isEmpty() ? 0 : line + 1;
}

int Link_List_Label::Lines_At(int width) const
{
    if (width == m_laidWidth)
        return m_lines;
    // Old answers for other widths are kept in a small ring, replaced in turn. Widths here are at
    // least 1, so the cleared entries of -1 never match.
    for (const auto& [w, lines] : m_counted)
        if (w == width)
            return lines;
    const int lines = Break_Lines(width, false);
    m_counted[m_nextCounted] = {width, lines};
    m_nextCounted = (m_nextCounted + 1) % int(m_counted.size());
    return lines;
}

int Link_List_Label::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lines = Lines_At(qMax(1, width - m.left() - m.right()));
    // For 3 lines of spacing 17.5 this is ceil(52.5) = 53 pixels plus the top and bottom margins.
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
    // The width of the whole list on one line plus a pixel, at most 80 average characters, and
    // then the height needed at that width.
    const int width = qMin(int(std::ceil(whole)) + 1, fontMetrics().averageCharWidth() * 80) +
                      m.left() + m.right();
    m_sizeHint = QSize(width, heightForWidth(width));
    return m_sizeHint;
}

QSize Link_List_Label::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // Room for about eight characters on one line.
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
    const QRegion exposed = event->region() & visibleRegion();
    int lineSeen = -1;
    bool lineShown = false;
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
        const qreal top = area.top() + t.line * lineHeight;
        if (t.line != lineSeen) {
            lineSeen = t.line;
            lineShown = exposed.intersects(Line_Rect(t.line));
        }
        if (!lineShown) {
            ++i;
            continue;
        }
        int end = i + 1;
        QString text = t.text;
        while (end < m_tokens.size() && !m_tokens.at(end).line_end &&
               m_tokens.at(end).run == t.run && m_tokens.at(end).line == t.line) {
            // Blanks between words of a piece are drawn as a single blank, as Break_Lines counted
            // them.
            if (m_tokens.at(end).blank_before)
                text += QLatin1Char(' ');
            text += m_tokens.at(end++).text;
        }
        const Token& last = m_tokens.at(end - 1);
        i = end;
        const QString& href = m_runs.at(t.run).link;
        painter.setPen(href.isEmpty() ? plain : link);
        auto st = m_static.find(text);
        if (st == m_static.end()) {
            // The cache of prepared texts is emptied in one go once it passes 4000 entries, so a
            // long-running label cannot grow it without end.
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
        // The underline runs from the start of the piece's first word to the end of its last, at
        // least one pixel wide and one line width thick.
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
    // Only the words themselves are hit. A point on the blank between words, or outside every
    // line, gives an empty link, as plain text does.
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
    // A press that is not on a link stays unaccepted, so it goes on to the parent.
    event->setAccepted(!m_pressed.isEmpty());
}

void Link_List_Label::mouseReleaseEvent(QMouseEvent* event)
{
    const QString link = Link_At(event->position().toPoint());
    // A click needs the release to land on the same link the left button pressed, so dragging off
    // a link cancels it.
    const bool clicked = event->button() == Qt::LeftButton && !link.isEmpty() && link == m_pressed;
    m_pressed.clear();
    if (clicked)
        Q_EMIT linkActivated(link);
    event->setAccepted(clicked);
}

void Link_List_Label::leaveEvent(QEvent* event)
{
    // No move event comes once the pointer has left, so the hand cursor is reset here.
    unsetCursor();
    QWidget::leaveEvent(event);
}

void Link_List_Label::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_widths.clear();
        m_static.clear();
        // Every kept token is measured again with the new font. The layout, the height counts and
        // the size hint are dropped because they were built from the old widths.
        for (Token& t : m_tokens)
            t.width = t.line_end ? 0 : Width_Of(t.text);
        m_laidWidth = -1;
        m_counted.fill({-1, 0});
        m_sizeHint = QSize();
    }
    QLabel::changeEvent(event);
}

void Link_List_Label::focusInEvent(QFocusEvent* event)
{
    // Skips QLabel's handler and calls QWidget's: the label paints and hit-tests its runs itself,
    // so QLabel's handling of its own text layout is not used. The same holds for the key and
    // context-menu handlers below.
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
