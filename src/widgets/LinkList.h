#pragma once

#include <QHash>
#include <QLabel>
#include <QList>
#include <QStaticText>
#include <QString>

#include <array>
#include <utility>

// A wrapped list of links ("3 errors: row 4 PGN, row 9 Num Bytes") that lays itself out from
// word widths it keeps: such a list changes with nearly every edit of a table full of advice,
// and a text document laying out 56 links again costs far more than every check of the table.
// It wraps at blanks as a rich-text label does; text() is the rich text of the same list.
class Link_List_Label final : public QLabel {
    Q_OBJECT

public:
    explicit Link_List_Label(QWidget* parent = nullptr);

    // A stretch of the list; `link` empty for plain text, "\n" as `text` ends a line.
    struct Run {
        QString text;
        QString link;
    };
    void Set_List(const QList<Run>& runs, const QString& richText);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The label's own text document never comes into play.
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Token {
        QString text;
        int run = 0;
        bool link = false;
        bool first_in_run = false;
        bool blank_in_run = false; // blanks before it within its run
        bool blank_before = false; // a line may break here
        bool line_end = false;
        qreal width = 0;
        // Placed by Lay_Out:
        int line = 0;
        qreal x = 0;
    };
    // Appends the tokens of runs [from, to) with their widths, not yet joined.
    void Add_Tokens(const QList<Run>& runs, qsizetype from, qsizetype to, QList<Token>& out) const;
    // Whether a blank comes before token n (its own run's or the end of the one before).
    void Join(QList<Token>& tokens, qsizetype n) const;
    // Repaints the lines whose pixels differ from those of `old` at the same width.
    void Update_Changed_Lines(const QList<Token>& old, int oldLines, int width);
    // What a line's glyphs and underlines may cover: a change repaints this, and a repaint
    // draws the lines whose rectangle it meets.
    QRect Line_Rect(int line) const;
    // QLabel::setText without its repaint of the whole label.
    void Set_Text_Quietly(const QString& richText);
    qreal Width_Of(const QString& text) const;
    // Places the tokens for a width; returns the number of lines.
    int Lay_Out(int width) const;
    // The lines the list takes at a width, and with `place` the tokens placed in them.
    int Break_Lines(int width, bool place) const;
    // The number of lines at a width, without placing the tokens: the window asks for a few
    // widths in turn (with and without a scroll bar, the size hint's), each answer kept until
    // the list changes.
    int Lines_At(int width) const;
    QString Link_At(const QPoint& pos) const;

    QList<Run> m_runs;
    mutable QList<Token> m_tokens;
    mutable int m_laidWidth = -1;
    mutable int m_lines = 0;
    // Widths and their numbers of lines.
    mutable std::array<std::pair<int, int>, 3> m_counted{{{-1, 0}, {-1, 0}, {-1, 0}}};
    mutable int m_nextCounted = 0;
    mutable QSize m_sizeHint;
    mutable QHash<QString, qreal> m_widths;
    mutable QHash<QString, QStaticText> m_static;
    QString m_pressed;
};
