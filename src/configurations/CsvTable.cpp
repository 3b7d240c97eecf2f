/*
 * Reads and writes frame tables as CSV text. Read_Csv_Table decodes the bytes with
 * Decode_Text_File and picks the separator from the header line with Detect_Separator. It splits
 * the whole text into records with Split_Records and maps each header cell to a row cell through
 * Column_Of. It then builds each row from the layout defaults and turns check-box cells into "Y"
 * or "N". Csv_Text does the reverse: a title line, then the rows, each cell passed through
 * Csv_Quoted, behind a UTF-8 byte-order mark.
 */
#include "configurations/CsvTable.h"

#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "language/ULanguage.h"

#include <QDir>
#include <QLocale>
#include <QStringDecoder>

namespace {

// Titles come from consecutive messages starting at `firstTitle`, so with 615 the cell at index 2
// takes the title of message 617; names and defaults come from the row type's tables in the same
// order.
template <typename Row> Csv_Layout Layout_Of(int firstTitle, int key)
{
    Csv_Layout l;
    for (int c = 0; c < Row::Count; ++c) {
        l.titles << Default_Msg(firstTitle + c);
        l.names << QString::fromLatin1(Row::Names()[c]);
        l.defaults << QString::fromLatin1(Row::Defaults()[c]);
    }
    l.key = key;
    return l;
}

// Because a quoted cell may hold line breaks, one record can span several lines; `line` keeps the
// first of them for error messages.
struct Csv_Line {
    QStringList cells;
    int line = 0; // where it starts
};

[[noreturn]] void Fail(const QString& file, int line, const QString& what)
{
    throw App_Error(
        QStringLiteral("%1, line %2: %3").arg(QDir::toNativeSeparators(file)).arg(line).arg(what));
}

// Splits the whole text into records; quoted cells may hold separators and line breaks.
QList<Csv_Line> Split_Records(const QString& text, QChar sep, const QString& file)
{
    QList<Csv_Line> out;
    Csv_Line rec;
    QString cell;
    int line = 1;
    rec.line = 1;
    bool atCellStart = true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // The current cell is always pushed, even when empty, so "a,b," yields three cells, the last
    // one empty.
    const auto endRecord = [&] {
        rec.cells << cell;
        out << rec;
        rec = Csv_Line{};
        cell.clear();
        atCellStart = true;
    };
    while (i < n) {
        const QChar c = text.at(i);
        // A quote opens a quoted cell only as the first character of a cell; anywhere else it
        // falls through and is kept as text.
        if (atCellStart && c == QLatin1Char('"')) {
            const int startLine = line;
            ++i;
            for (;;) {
                if (i >= n)
                    Fail(file, startLine, QStringLiteral("a quoted cell is not closed"));
                const QChar q = text.at(i);
                if (q == QLatin1Char('"')) {
                    // A doubled quote inside a quoted cell stands for one quote character and does
                    // not close the cell.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        cell += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // A CR followed by LF is counted once, at the LF, so CR LF, a lone LF and a lone
                // CR each add one line.
                if (q == QLatin1Char('\n') ||
                    (q == QLatin1Char('\r') && !(i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))))
                    ++line;
                cell += q;
                ++i;
            }
            // After the closing quote only the separator, a line break or the end of the text may
            // follow, so "ab"c is refused.
            if (i < n && text.at(i) != sep && text.at(i) != QLatin1Char('\r') &&
                text.at(i) != QLatin1Char('\n'))
                Fail(file, line, QStringLiteral("text after the closing quote of a cell"));
            atCellStart = false;
            continue;
        }
        if (c == sep) {
            rec.cells << cell;
            cell.clear();
            atCellStart = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is consumed as a single break; a lone CR or a lone LF also ends the record.
            i += (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ? 2
                                                                                              : 1;
            endRecord();
            ++line;
            rec.line = line;
            continue;
        }
        // A quote inside a cell that does not begin with one is text (Oil "press").
        cell += c;
        atCellStart = false;
        ++i;
    }
    // This keeps a last record that has no line break after it, while text ending in a line break
    // adds no empty record.
    if (!cell.isEmpty() || !rec.cells.isEmpty())
        endRecord();
    return out;
}

// The trimmed title is compared, ignoring case, with both the English title and the stored name,
// and the first column that matches wins.
int Column_Of(const Csv_Layout& layout, const QString& title)
{
    const QString t = title.trimmed();
    for (int c = 0; c < layout.titles.size(); ++c)
        if (t.compare(layout.titles[c], Qt::CaseInsensitive) == 0 ||
            t.compare(layout.names[c], Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The first line up to its first line break outside quotes.
QString Header_Line(const QString& text)
{
    // Every quote flips the state, so a doubled quote flips it twice and leaves it as it was.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\r') || c == QLatin1Char('\n')))
            return text.left(i);
    }
    return text;
}

QChar Detect_Separator(const QString& text, const Csv_Layout& layout)
{
    const QString header = Header_Line(text);
    QChar best = QLatin1Char(',');
    int bestKnown = -1;
    // The candidate that makes the most titles known wins, and a tie keeps the earlier one. A
    // header of three known titles joined by ';' scores 0 for ',' (one unknown cell) and 3 for
    // ';'. With no known titles at all the result stays ','.
    for (const QChar sep : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        int known = 0;
        for (const QString& t : header.split(sep))
            known += Column_Of(layout, QString(t).remove(QLatin1Char('"'))) >= 0 ? 1 : 0;
        if (known > bestKnown) {
            bestKnown = known;
            best = sep;
        }
    }
    return best;
}

} // namespace

Csv_Layout Receive_Csv_Layout()
{
    Csv_Layout l = Layout_Of<Receive_Frame_Row>(615, 1);
    l.required = {0, 1, 2};
    l.flags = {3, 6, 7};
    return l;
}
Csv_Layout Send_Csv_Layout()
{
    Csv_Layout l = Layout_Of<Send_Frame_Row>(715, 0);
    l.required = {0, 1, 2, 3};
    l.flags = {5, 6, 7};
    return l;
}

QChar Csv_System_Separator()
{
    // The system locale's decimal point is compared as a string, so only a locale whose decimal
    // point is exactly "," gets ';'.
    return QLocale().decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

std::optional<QString> Check_Box_Value(const QString& cell)
{
    // The spellings are compared after trimming and lower-casing, so " YES " and "Oui" both match.
    static const QStringList yes = {"y", "1", "x", "yes", "true", "ja", "oui", "sì", "sí", "si"};
    static const QStringList no = {"n", "0", "no", "false", "nein", "non"};
    const QString t = cell.trimmed().toLower();
    if (t.isEmpty())
        return QString();
    if (yes.contains(t))
        return QStringLiteral("Y");
    if (no.contains(t))
        return QStringLiteral("N");
    return std::nullopt;
}

QString Check_Box_Spellings()
{
    return QStringLiteral("Y/N, 1/0, x/empty, yes/no, true/false, ja/nein, oui/non, sì/no, sí/no");
}

QByteArray Csv_Text(const Csv_Layout& layout, const QList<QStringList>& rows, QChar separator)
{
    QString text;
    const auto line = [&](const QStringList& cells) {
        QStringList q;
        for (const QString& c : cells)
            q << Csv_Quoted(c, separator);
        text += q.join(separator) + QLatin1String("\r\n");
    };
    line(layout.titles);
    for (const QStringList& r : rows)
        line(r);
    // The byte-order mark is prepended to the already encoded UTF-8 bytes.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString Decode_Text_File(const QByteArray& bytes)
{
    // The decoder is stateless, and a single invalid sequence sends the whole body to
    // Decode_Lng_Bytes instead.
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    return Decode_Lng_Bytes(body); // without a BOM it reads Windows-1252
}

Csv_Import Read_Csv_Table(const QByteArray& bytes, const QString& fileName,
                          const Csv_Layout& layout)
{
    const QString text = Decode_Text_File(bytes);
    Csv_Import r;
    r.separator = Detect_Separator(text, layout);
    const QList<Csv_Line> records = Split_Records(text, r.separator, fileName);
    if (records.isEmpty())
        Fail(fileName, 1, QStringLiteral("expected a header line with the column titles"));

    // This is a copy, so stripping marks from its first cell leaves `records` untouched.
    Csv_Line header = records.first();
    // A BOM read as Windows-1252 and saved again as UTF-8 by a spreadsheet.
    if (!header.cells.isEmpty()) {
        QString& first = header.cells.first();
        // The loop removes a mark that is repeated, taking one character for U+FEFF and three for
        // the misread form.
        while (first.startsWith(QChar(0xFEFF)) || first.startsWith(QStringLiteral("ï»¿")))
            first.remove(0, first.startsWith(QChar(0xFEFF)) ? 1 : 3);
    }
    // Runs parallel to the header cells; -1 marks a header cell whose data is dropped from every
    // row.
    QList<int> columnOf; // per cell of a line: the row cell, or -1
    QList<bool> seen(layout.titles.size(), false);
    for (const QString& title : header.cells) {
        const int c = Column_Of(layout, title);
        if (c >= 0 && seen[c])
            Fail(fileName, header.line,
                 QStringLiteral("the column \"%1\" is given twice").arg(layout.titles[c]));
        if (c >= 0)
            seen[c] = true;
        else if (!title.trimmed().isEmpty())
            r.unknown << title;
        columnOf << c;
    }
    // The key column is always needed and is put first when `required` lacks it.
    QList<int> needed = layout.required;
    if (!needed.contains(layout.key))
        needed.prepend(layout.key);
    for (const int c : needed) {
        // Without a title it does not know, the file simply leaves the column to its default.
        if (seen[c] || (c != layout.key && r.unknown.isEmpty()))
            continue;
        QString what = QStringLiteral("expected a column \"%1\"").arg(layout.titles[c]);
        // Most often that column is there, spelled otherwise.
        if (!r.unknown.isEmpty())
            what += QStringLiteral("; not a column of the table: \"%1\"")
                        .arg(r.unknown.join(QStringLiteral("\", \"")));
        Fail(fileName, header.line, what);
    }

    for (qsizetype k = 1; k < records.size(); ++k) {
        const Csv_Line& rec = records[k];
        // Lines whose cells join to blank text, such as ",,,", are passed over before the cell
        // count is checked.
        if (rec.cells.join(QString()).trimmed().isEmpty())
            continue;
        if (rec.cells.size() != header.cells.size())
            Fail(fileName, rec.line,
                 QStringLiteral("%1 cells, expected %2 as in the header")
                     .arg(rec.cells.size())
                     .arg(header.cells.size()));
        // The row starts from the defaults, so a column absent from the header keeps its new-row
        // value.
        QStringList row = layout.defaults;
        for (qsizetype i = 0; i < rec.cells.size(); ++i)
            if (columnOf[i] >= 0)
                row[columnOf[i]] = rec.cells[i];
        if (row[layout.key].trimmed().isEmpty())
            Fail(fileName, rec.line,
                 QStringLiteral("the cell \"%1\" is blank; a row without it would end the table")
                     .arg(layout.titles[layout.key]));
        // Check-box columns missing from the header keep their defaults unchecked. The row number
        // in the message counts accepted rows plus one, not file lines.
        for (const int c : layout.flags) {
            if (!seen[c])
                continue;
            const std::optional<QString> v = Check_Box_Value(row[c]);
            if (!v)
                Fail(fileName, rec.line,
                     QStringLiteral("row %1, column \"%2\": \"%3\" is no check-box value (%4)")
                         .arg(r.rows.size() + 1)
                         .arg(layout.titles[c], row[c], Check_Box_Spellings()));
            row[c] = *v;
        }
        // `rows` and `lines` grow together and stay index-aligned.
        r.rows << row;
        r.lines << rec.line;
    }
    return r;
}

// Always splits on commas, with no header matching and no check on cell counts; only blank records
// are dropped.
QList<QStringList> Read_Csv_Records(const QByteArray& bytes, const QString& fileName)
{
    QList<QStringList> out;
    for (const Csv_Line& rec : Split_Records(Decode_Text_File(bytes), QLatin1Char(','), fileName))
        if (!rec.cells.join(QString()).trimmed().isEmpty())
            out << rec.cells;
    return out;
}

QString Csv_Quoted(const QString& cell, QChar separator)
{
    // A cell " a"b" needs quoting (leading blank and a quote) and comes out as "" a""b"".
    const bool needs = cell.contains(separator) || cell.contains(QLatin1Char('"')) ||
                       cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r')) ||
                       (!cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace()));
    if (!needs)
        return cell;
    QString out = cell;
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}
