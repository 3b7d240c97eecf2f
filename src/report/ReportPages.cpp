/*
 * Lays out a Report_Document on a paged device and draws it. Page_Writer walks the blocks once and
 * measures text through cached Measured_Font metrics. It breaks pages against the footer's room
 * and records every painter call into a Page_Script. The page count is known only after the last
 * block, so Draw_Report_Pages then opens a painter and replays the script, and each footer can
 * name the total. Report_Pdf_Pages runs the same drawing into an in-memory PDF writer.
 */
#include "report/ReportPages.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

namespace {

// Message numbers, looked up through the Report_Text the caller passes in.
constexpr int Msg_Page = 504, Msg_Page_Of = 505;
constexpr int Bar_Bytes_Per_Line = 32;
// Bar shows the whole budget and at most this many bytes of the used size: with budget 512 and
// used 5000 it shows 1024 bytes, and with budget 2048 and used 10 it shows 2048.
constexpr quint32 Bar_Longest = 1024; // a runaway size is not drawn byte by byte

constexpr int Msg_Sign_Date = 338, Msg_Sign_Name = 339, Msg_Signature = 340;

QStringList Words(const QString& text)
{
    // Static, so the expression is built once. Runs of whitespace split the text, and empty parts
    // are dropped, so leading blanks give no empty word.
    static const QRegularExpression blank(QStringLiteral("\\s+"));
    return text.split(blank, Qt::SkipEmptyParts);
}

// A font with its metrics on the device, and what has been measured in it: the report
// repeats its texts (a column of "N", the same titles on every page), and a measure is a
// shaping run each time.
class Measured_Font final {
public:
    Measured_Font(const QFont& font, QPaintDevice* device) : m_font(font), m_fm(font, device) {}

    const QFont& Font() const { return m_font; }
    const QFontMetricsF& Metrics() const { return m_fm; }

    double Advance(const QString& text) const
    {
        // Cached by exact text for the life of the font, which is one layout.
        const auto known = m_advances.constFind(text);
        if (known != m_advances.cend())
            return *known;
        const double a = m_fm.horizontalAdvance(text);
        m_advances.insert(text, a);
        return a;
    }

    // The widest word of `text`; lower than any width when it has none.
    double Longest_Word(const QString& text) const
    {
        const auto known = m_longestWords.constFind(text);
        if (known != m_longestWords.cend())
            return *known;
        // Minus infinity when there are no words: an empty or blank text then never turns on
        // wrapping anywhere, and callers clamp the result with max(0, ...).
        double n = -std::numeric_limits<double>::infinity();
        for (const QString& word : Words(text))
            n = std::max(n, Advance(word));
        m_longestWords.insert(text, n);
        return n;
    }

    // Word wrap; a word wider than the room (a path, a hash) is broken anywhere.
    int Wrap_Flags(const QString& text, double width) const
    {
        // A 60 mm hash in a 40 mm room is wider than its room, so it may break mid-word; ordinary
        // prose keeps word wrap only.
        return Longest_Word(text) > width ? Qt::TextWordWrap | Qt::TextWrapAnywhere
                                          : Qt::TextWordWrap;
    }

    double Height(const QString& text, double width, int flags) const
    {
        const Box_Key key{text, width, flags};
        const auto known = m_heights.constFind(key);
        if (known != m_heights.cend())
            return *known;
        // A very tall rectangle keeps the measure from being clipped. The key holds the width and
        // the flags because both change the wrap.
        const double h = m_fm.boundingRect(QRectF(0, 0, width, 1e7), flags, text).height();
        m_heights.insert(key, h);
        return h;
    }

private:
    struct Box_Key {
        QString text;
        double width;
        int flags;
        bool operator==(const Box_Key& o) const
        {
            // Widths are compared exactly; a column computed the same way again hits the cache.
            return width == o.width && flags == o.flags && text == o.text;
        }
        friend size_t qHash(const Box_Key& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.width, k.flags);
        }
    };

    QFont m_font;
    QFontMetricsF m_fm;
    // Mutable so that measuring through a const reference can still fill the caches.
    mutable QHash<QString, double> m_advances;
    mutable QHash<QString, double> m_longestWords;
    mutable QHash<Box_Key, double> m_heights;
};

// The painter's calls as the layout makes them, replayed once the number of pages is known
// (the footers say "Page N / M"): the layout is made once.
class Page_Script final {
public:
    struct Set_Font {
        QFont font;
    };
    struct Set_Pen {
        QPen pen;
    };
    struct Set_Brush {
        QBrush brush;
    };
    struct Set_Brush_Style { // the painter treats a style alone apart from a brush
        Qt::BrushStyle style;
    };
    struct Draw_Rect {
        QRectF rect;
    };
    struct Draw_Line {
        QPointF from, to;
    };
    struct Draw_Text {
        QRectF rect;
        int flags;
        QString text;
    };
    // Holds only its own page number; the total is supplied when the script is played.
    struct Footer {
        QRectF rect;
        int flags;
        int page;
    };
    struct New_Page {};
    using Op = std::variant<Set_Font, Set_Pen, Set_Brush, Set_Brush_Style, Draw_Rect, Draw_Line,
                            Draw_Text, Footer, New_Page>;

    void Add(Op op) { m_ops.push_back(std::move(op)); }

    // Replays the ops in the order they were added. New_Page calls the device's newPage, so the
    // painter must already be active on this device.
    void Play(QPainter& painter, QPagedPaintDevice& device, int pageCount, Report_Text msg) const
    {
        struct Player {
            QPainter& p;
            QPagedPaintDevice& device;
            int pageCount;
            Report_Text msg;
            void operator()(const Set_Font& o) const { p.setFont(o.font); }
            void operator()(const Set_Pen& o) const { p.setPen(o.pen); }
            void operator()(const Set_Brush& o) const { p.setBrush(o.brush); }
            void operator()(const Set_Brush_Style& o) const { p.setBrush(o.style); }
            void operator()(const Draw_Rect& o) const { p.drawRect(o.rect); }
            void operator()(const Draw_Line& o) const { p.drawLine(o.from, o.to); }
            void operator()(const Draw_Text& o) const { p.drawText(o.rect, o.flags, o.text); }
            void operator()(const Footer& o) const
            {
                // Joins message Msg_Page, the page number, message Msg_Page_Of and the total: with
                // 3 pages, the second footer puts those messages around 2 and 3.
                p.drawText(o.rect, o.flags,
                           msg(Msg_Page) + QString::number(o.page) + msg(Msg_Page_Of) +
                               QString::number(pageCount));
            }
            void operator()(const New_Page&) const { device.newPage(); }
        };
        const Player play{painter, device, pageCount, msg};
        for (const Op& op : m_ops)
            std::visit(play, op);
    }

private:
    std::vector<Op> m_ops;
};

// Lays blocks out top to bottom in device pixels relative to the paint rectangle. It tracks the
// current page and m_y and records the drawing into m_script instead of painting.
class Page_Writer final {
public:
    Page_Writer(QPagedPaintDevice& device, Report_Text msg) : m_device(device), m_msg(msg)
    {
        // mm() converts with this: at 600 dpi, mm(25.4) is 600 pixels.
        m_dpi = device.logicalDpiY();
        const QRectF paint = device.pageLayout().paintRectPixels(m_dpi);
        m_width = paint.width();
        // Content stops 9 mm above the paint rectangle's bottom; Footer puts a 6 mm band 3 mm
        // below m_bottom.
        m_bottom = paint.height() - mm(9); // the footer's room
        QFont text;
        text.setFamily(QStringLiteral("Sans Serif"));
        text.setPointSizeF(9);
        QFont small = text;
        small.setPointSizeF(7.5);
        QFont tiny = text;
        tiny.setPointSizeF(5.5);
        QFont bold = text;
        bold.setBold(true);
        QFont smallBold = small;
        smallBold.setBold(true);
        QFont heading = bold;
        heading.setPointSizeF(12);
        QFont title = bold;
        title.setPointSizeF(18);
        // Each Measured_Font holds metrics for this device and is made once per layout. They are
        // optional because Measured_Font has no default constructor.
        m_text.emplace(text, &device);
        m_small.emplace(small, &device);
        m_tiny.emplace(tiny, &device);
        m_bold.emplace(bold, &device);
        m_small_bold.emplace(smallBold, &device);
        m_heading.emplace(heading, &device);
        m_title.emplace(title, &device);
    }

    double mm(double v) const { return v * m_dpi / 25.4; }

    void Block(const Report_Block& b)
    {
        using K = Report_Block::Kind;
        switch (b.kind) {
        case K::Title:
            Text_Line(b.text, *m_title, Qt::black, mm(4));
            break;
        case K::Heading:
            // A heading never stays alone at the foot of a page.
            if (m_y + mm(22) > m_bottom && m_y > 0)
                New_Page();
            // The space is added after the break check, so a heading that opens a page also starts
            // 3 mm down.
            m_y += mm(3);
            Text_Line(b.text, *m_heading, QColor(0x1F, 0x3A, 0x68), mm(1.5));
            break;
        case K::Line:
            Text_Line(b.text, *m_text, Qt::black, mm(0.8));
            break;
        case K::Alert:
            Text_Line(b.text, *m_bold, QColor(0xB0, 0x00, 0x00), mm(0.8));
            break;
        case K::Table:
            Table(b);
            break;
        case K::Bar:
            Bar(b);
            break;
        case K::Signatures:
            Signatures(b);
            break;
        case K::Note:
            Text_Line(b.text, *m_small, Qt::darkGray, mm(0.8));
            break;
        }
    }

    // Called once after the last block to add the last page's footer; New_Page adds footers only
    // to the pages it closes.
    void Finish() { Footer(); }
    int Pages() const { return m_page; }
    const Page_Script& Script() const { return m_script; }

private:
    void Font(const QFont& f) { m_script.Add(Page_Script::Set_Font{f}); }
    void Pen(const QPen& p) { m_script.Add(Page_Script::Set_Pen{p}); }
    void Brush(const QBrush& b) { m_script.Add(Page_Script::Set_Brush{b}); }
    void Brush(Qt::BrushStyle s) { m_script.Add(Page_Script::Set_Brush_Style{s}); }
    void Rect(const QRectF& r) { m_script.Add(Page_Script::Draw_Rect{r}); }
    void Line(const QPointF& a, const QPointF& b) { m_script.Add(Page_Script::Draw_Line{a, b}); }
    void Text(const QRectF& r, int flags, const QString& t)
    {
        m_script.Add(Page_Script::Draw_Text{r, flags, t});
    }

    // Records the closing page's footer before the device's page break, then numbers the next page
    // and returns to its top.
    void New_Page()
    {
        Footer();
        m_script.Add(Page_Script::New_Page{});
        ++m_page;
        m_y = 0;
    }

    void Footer()
    {
        // Changes the script's font and pen, so the drawing after it sets its own font and pen
        // again.
        Font(m_small->Font());
        Pen(QColor(Qt::darkGray));
        m_script.Add(Page_Script::Footer{QRectF(0, m_bottom + mm(3), m_width, mm(6)),
                                         Qt::AlignRight | Qt::AlignVCenter, m_page});
    }

    void Text_Line(const QString& text, const Measured_Font& font, const QColor& colour,
                   double after)
    {
        // Wrap and height use the full width. A text taller than a page is still placed at the top
        // of a new page, since breaking requires m_y > 0.
        const int flags = font.Wrap_Flags(text, m_width);
        const double height = font.Height(text, m_width, flags);
        if (m_y + height > m_bottom && m_y > 0)
            New_Page();
        Font(font.Font());
        Pen(colour);
        Text(QRectF(0, m_y, m_width, height), flags, text);
        m_y += height + after;
    }

    // Natural widths first; when they do not fit, the widest columns share what is left.
    // The font of a table's titles: as the text, or as the cells when the longest words of
    // the titles would not fit side by side otherwise (German has long ones).
    const Measured_Font& Title_Font(const Report_Block& b) const
    {
        // Sums each title's widest bold word plus 3 mm; a title with no words counts as 0.
        double least = 0;
        for (const QString& title : b.headers)
            least += std::max(0.0, m_bold->Longest_Word(title)) + mm(3);
        // Titles whose widest words are 40, 50 and 60 mm need 159 mm, so a 180 mm width keeps the
        // bold text font and a narrower one takes small bold.
        return least <= m_width ? *m_bold : *m_small_bold;
    }

    QList<double> Column_Widths(const Report_Block& b, const Measured_Font& head) const
    {
        const Measured_Font& cell = *m_small;
        const double pad = mm(3); // the text's room is the width less mm(2)
        QList<double> w;
        QList<double> title; // the longest word of each title
        QList<double> word;  // ... or of its cells, unless it is a path or a hash
        for (qsizetype c = 0; c < b.headers.size(); ++c) {
            // n begins at the title's widest word, or 0 for a wordless title.
            double n = std::max(0.0, head.Longest_Word(b.headers[c]));
            title << n + mm(2.2); // the text's room and a hair
            double k = n;
            for (const QStringList& r : b.rows)
                k = std::max(k, std::min(cell.Longest_Word(r.value(c)), m_width / 4));
            word << k + mm(2.2);
            // The natural width is the widest of the title's word and the full advance of every
            // cell line, with lines split at '\n'.
            for (const QStringList& r : b.rows)
                for (const QString& line : r.value(c).split(QLatin1Char('\n')))
                    n = std::max(n, cell.Advance(line));
            w << n + pad;
        }
        double sum = 0;
        for (double v : w)
            sum += v;
        // When the columns fit, the last one takes the slack, so the table spans the full width.
        if (sum <= m_width) {
            if (!w.isEmpty())
                w.last() += m_width - sum;
            return w;
        }
        // Otherwise, columns no wider than an equal share of what is left keep their width,
        // repeated until none qualifies; the rest split the remainder. For width 180 and natural
        // widths 20, 30, 200, 150, the share 45 fixes 20 and 30, the share 65 fixes none, and 200
        // and 150 each get 65.
        QList<bool> fixed(w.size(), false);
        double left = m_width;
        qsizetype open = w.size();
        // Guarded by open > 0, so the share is never divided by zero.
        for (bool changed = true; changed && open > 0;) {
            changed = false;
            const double share = left / double(open);
            for (qsizetype c = 0; c < w.size(); ++c)
                if (!fixed[c] && w[c] <= share) {
                    fixed[c] = true;
                    left -= w[c];
                    --open;
                    changed = true;
                }
        }
        // Only unfixed columns are divided, so open is nonzero whenever the division runs.
        for (qsizetype c = 0; c < w.size(); ++c)
            if (!fixed[c])
                w[c] = left / double(open);
        // Titles wrap between their words, never inside one ("Quell-adresse" would read as
        // two words), and cells keep a number whole where they can: a column narrower than
        // that takes the room from the columns wider than theirs.
        const auto raise = [&w](const QList<double>& floor) {
            double short_of = 0, spare = 0;
            for (qsizetype c = 0; c < w.size(); ++c) {
                short_of += std::max(0.0, floor[c] - w[c]);
                spare += std::max(0.0, w[c] - floor[c]);
            }
            if (short_of > spare)
                return false;
            // With no shortfall the loop does nothing, which also keeps it from dividing by a zero
            // spare.
            for (qsizetype c = 0; short_of > 0 && c < w.size(); ++c)
                w[c] = w[c] < floor[c] ? floor[c] : w[c] - (w[c] - floor[c]) * short_of / spare;
            return true;
        };
        // Keeping every cell's words whole comes first. When that cannot be afforded but keeping
        // the titles' words whole can, the columns move toward the word floors as far as the spare
        // allows.
        if (!raise(word) && raise(title)) {
            // What the other columns have above their own words goes to the cells broken.
            double short_of = 0, spare = 0;
            for (qsizetype c = 0; c < w.size(); ++c) {
                short_of += std::max(0.0, word[c] - w[c]);
                spare += std::max(0.0, w[c] - word[c]);
            }
            const double give = short_of > 0 ? std::min(1.0, spare / short_of) : 0;
            // With a shortfall of 30 and a spare of 12, give is 0.4 and take is 1: the spare
            // columns drop to their word floors, and the short ones gain 40% of what they lack.
            // Each word floor is at least its title floor, so no title word is broken.
            const double take = spare > 0 ? std::min(1.0, short_of / spare) : 0;
            for (qsizetype c = 0; c < w.size(); ++c)
                w[c] += w[c] < word[c] ? (word[c] - w[c]) * give : -(w[c] - word[c]) * take;
        }
        return w;
    }

    // A row's cells as they are drawn: each with its wrap, the row's height over all.
    struct Laid_Row {
        QList<int> flags;
        double height = 0;
    };

    // Row height is the tallest cell's wrapped height, at least one line, plus 1.2 mm. Text room
    // is the column less 2 mm, matching Row's 1 mm insets on each side.
    Laid_Row Lay_Row(const QStringList& cells, const QList<double>& w,
                     const Measured_Font& font) const
    {
        Laid_Row row;
        double h = font.Metrics().height();
        for (qsizetype c = 0; c < w.size(); ++c) {
            const double room = w[c] - mm(2);
            const int flags = font.Wrap_Flags(cells.value(c), room);
            row.flags << flags;
            h = std::max(h, font.Height(cells.value(c), room, flags));
        }
        row.height = h + mm(1.2);
        return row;
    }

    void Row(const QStringList& cells, const QList<double>& w, const Measured_Font& font,
             bool header, bool shaded, const Laid_Row& laid)
    {
        Font(font.Font());
        double x = 0;
        for (qsizetype c = 0; c < w.size(); ++c) {
            const QRectF box(x, m_y, w[c], laid.height);
            Pen(QPen(QColor(0xA0, 0xA0, 0xA0), 0));
            Brush(header   ? QColor(0xDD, 0xE4, 0xF0)
                  : shaded ? QColor(0xF4, 0xF4, 0xF4)
                           : QColor(Qt::white));
            Rect(box);
            Pen(QColor(Qt::black));
            // Inset 1 mm on each side and 0.6 mm from the top, within the height Lay_Row measured.
            Text(box.adjusted(mm(1), mm(0.6), -mm(1), 0), laid.flags[c], cells.value(c));
            x += w[c];
        }
    }

    void Table(const Report_Block& b)
    {
        // An empty table shows message 501 as a line instead of a header with no rows.
        if (b.rows.isEmpty()) {
            Text_Line(m_msg(501), *m_text, Qt::black, mm(0.8));
            return;
        }
        const Measured_Font& titleFont = Title_Font(b);
        const QList<double> w = Column_Widths(b, titleFont);
        const Laid_Row head = Lay_Row(b.headers, w, titleFont);
        bool headerShown = false;
        for (qsizetype r = 0; r < b.rows.size(); ++r) {
            const Laid_Row row = Lay_Row(b.rows[r], w, *m_small);
            // Room for the header is needed only where it will be drawn, at the table's start and
            // after each break, so every page the table reaches repeats it.
            if (m_y + (headerShown ? 0 : head.height) + row.height > m_bottom && m_y > 0) {
                New_Page();
                headerShown = false;
            }
            if (!headerShown) {
                Row(b.headers, w, titleFont, true, false, head);
                m_y += head.height;
                headerShown = true;
            }
            // Alternate rows are shaded, starting with the second.
            Row(b.rows[r], w, *m_small, false, r % 2 == 1, row);
            m_y += row.height;
        }
        m_y += mm(2);
    }

    // A box per signer: the role, the name, a line for the date and one to sign on.
    void Signatures(const Report_Block& b)
    {
        const double boxH = mm(34), gap = mm(6);
        if (m_y + boxH > m_bottom && m_y > 0)
            New_Page();
        // At least 1, so an empty header list divides by 1 and draws no box.
        const qsizetype n = std::max<qsizetype>(1, b.headers.size());
        const double w = (m_width - gap * double(n - 1)) / double(n);
        const double lineH = m_text->Metrics().height();
        // The boxes follow headers: names beyond the number of roles are not drawn.
        for (qsizetype i = 0; i < b.headers.size(); ++i) {
            const double x = double(i) * (w + gap);
            Pen(QPen(QColor(0xA0, 0xA0, 0xA0), 0));
            Brush(Qt::NoBrush);
            Rect(QRectF(x, m_y, w, boxH));
            Pen(QColor(Qt::black));
            double y = m_y + mm(1.5);
            const auto line = [&](const Measured_Font& font, const QString& text) {
                Font(font.Font());
                Text(QRectF(x + mm(2), y, w - mm(4), lineH * 1.2), Qt::AlignLeft | Qt::AlignVCenter,
                     text);
                y += lineH * 1.5;
            };
            line(*m_bold, b.headers[i]);
            // Names are taken from rows[0] by position; a missing row or name leaves the name
            // empty.
            line(*m_text, m_msg(Msg_Sign_Name) + QStringLiteral(": ") + b.rows.value(0).value(i));
            line(*m_text, m_msg(Msg_Sign_Date) + QStringLiteral(": "));
            // The signing line sits 6 mm above the box's bottom, with its caption below it.
            const double signY = m_y + boxH - mm(6);
            Line(QPointF(x + mm(2), signY), QPointF(x + w - mm(2), signY));
            Font(m_small->Font());
            Pen(QColor(Qt::darkGray));
            Text(QRectF(x + mm(2), signY + mm(0.5), w - mm(4), mm(4)), Qt::AlignLeft | Qt::AlignTop,
                 m_msg(Msg_Signature));
        }
        m_y += boxH + mm(3);
    }

    // The data area as lines of bytes, one box per row over the bytes it takes.
    void Bar(const Report_Block& b)
    {
        const quint32 shown = std::max(b.budget, std::min(b.used, Bar_Longest));
        // Rounded up: 70 bytes give 3 lines of 32.
        const int lines = int((shown + Bar_Bytes_Per_Line - 1) / Bar_Bytes_Per_Line);
        const double gutter = mm(10);
        const double cellW = (m_width - gutter) / Bar_Bytes_Per_Line;
        const double lineH = mm(6);
        // The bar stays on one page when a page can hold it.
        const double whole = m_bold->Metrics().height() + mm(1) + lines * lineH;
        // Breaks before the bar only if the whole bar fits on an empty page; a taller bar starts
        // where it is and breaks line by line.
        if (m_y + whole > m_bottom && m_y > 0 && whole <= m_bottom)
            New_Page();
        Text_Line(b.text, *m_bold, Qt::black, mm(1));
        for (int line = 0; line < lines; ++line) {
            if (m_y + lineH > m_bottom && m_y > 0)
                New_Page();
            const quint32 first = quint32(line) * Bar_Bytes_Per_Line;
            const quint32 last = first + Bar_Bytes_Per_Line; // exclusive
            Font(m_tiny->Font());
            Pen(QColor(Qt::darkGray));
            Text(QRectF(0, m_y, gutter - mm(1), lineH), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(first));
            for (quint32 k = first; k < last && k < shown; ++k) {
                const QRectF cell(gutter + (k - first) * cellW, m_y, cellW, lineH);
                Pen(QPen(QColor(0xD0, 0xD0, 0xD0), 0));
                // Bytes past the budget get a tinted fill, which marks what the device cannot
                // hold.
                Brush(k < b.budget ? QColor(Qt::white) : QColor(0xF6, 0xD0, 0xD0));
                Rect(cell);
            }
            for (qsizetype i = 0; i < b.boxes.size(); ++i) {
                const Report_Bar_Box& box = b.boxes[i];
                // Each box is clipped to this line and to the shown bytes; a box of zero bytes, or
                // with no part in the line, is skipped.
                const quint32 from = std::max(box.offset, first);
                const quint32 to = std::min({box.offset + box.bytes, last, shown});
                if (box.bytes == 0 || from >= to)
                    continue;
                const QRectF r(gutter + (from - first) * cellW, m_y + mm(0.5), (to - from) * cellW,
                               lineH - mm(1));
                // A box that reaches past the budget gets the warning outline over all its parts,
                // including those within the budget.
                const bool over = box.offset + box.bytes > b.budget;
                Pen(QPen(over ? QColor(0xB0, 0, 0) : QColor(0x30, 0x50, 0x80), 0));
                Brush(i % 2 ? QColor(0xC8, 0xDA, 0xF2) : QColor(0xE2, 0xEC, 0xC8));
                Rect(r);
                Pen(QColor(Qt::black));
                Text(r, Qt::AlignCenter,
                     m_tiny->Metrics().elidedText(box.label, Qt::ElideRight, r.width() - mm(0.6)));
            }
            // The end of what the device holds.
            if (b.budget >= first && b.budget < last) {
                const double x = gutter + (b.budget - first) * cellW;
                Pen(QPen(QColor(0xB0, 0, 0), mm(0.5)));
                Line(QPointF(x, m_y), QPointF(x, m_y + lineH));
            }
            m_y += lineH;
        }
        m_y += mm(2);
    }

    QPagedPaintDevice& m_device;
    Report_Text m_msg;
    Page_Script m_script;
    // Pages count from 1; Footer records this number.
    int m_page = 1;
    double m_dpi = 72;
    double m_width = 0, m_bottom = 0, m_y = 0;
    // Filled in the constructor, before any block is laid out.
    std::optional<Measured_Font> m_text, m_small, m_tiny, m_bold, m_small_bold, m_heading, m_title;
};

} // namespace

// Works in two passes: the layout records into a script, and then a painter on the device replays
// it. The painter begins only after the layout, which measured with the device's own metrics.
// Returns the page count.
int Draw_Report_Pages(const Report_Document& doc, QPagedPaintDevice& device, Report_Text msg)
{
    Page_Writer layout(device, msg);
    for (const Report_Block& b : doc.blocks)
        layout.Block(b);
    layout.Finish();
    const int pages = layout.Pages();

    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    layout.Script().Play(painter, device, pages, msg);
    return pages;
}

QByteArray Report_Pdf_Pages(const Report_Document& doc, Report_Text msg)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setTitle(doc.title);
        pdf.setCreator(QStringLiteral("SW38591"));
        // Layout sizes come from mm() on the device's logical dpi, so they scale to this
        // resolution.
        pdf.setResolution(600);
        // The same page size and margins the print module sets on its printer before the dialog.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
        Draw_Report_Pages(doc, pdf, msg);
    }
    return bytes;
}
