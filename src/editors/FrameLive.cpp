/*
 * Keeps a frame table's live checks current while it is edited. Refresh_Row caches each row's own
 * check results, number tips and trials with a hex prefix, and it runs again only when that row's
 * cells change. Update then walks the cached rows to add what spans rows: the running byte budget,
 * duplicate identities, rows a save leaves out, and whether the stored fields still apply. It
 * compares each row's result with the last one and calls Make_Notes only for rows that changed,
 * then rebuilds the error, warning and hex hint lists. Reset supplies the context, field texts and
 * loaded rows that these updates use, and it clears every cached row.
 */
#include "editors/FrameLive.h"

#include "editors/TableText.h"
#include "language/ULanguage.h"

#include <cmath>

namespace {

constexpr int Bare_Hex_Msg = 923;

// Several texts for one cell share one tooltip, one text per line.
void Add_Tip(Cell_Note& n, const QString& tip)
{
    if (!n.tip.isEmpty())
        n.tip += QLatin1Char('\n');
    n.tip += tip;
}

// The checks of a row, and the advice, come in the order of their message numbers: what
// depends on other rows goes in at its place in that order.
void Insert_Failure(QList<int>& failed, int message)
{
    // The message is inserted before the first equal or larger number, which keeps the list
    // ascending: [3, 7] with 5 gives [3, 5, 7].
    auto it = failed.begin();
    while (it != failed.end() && *it < message)
        ++it;
    failed.insert(it, message);
}

void Insert_Advice(QList<Frame_Warning>& advice, const Frame_Warning& w)
{
    auto it = advice.begin();
    while (it != advice.end() && it->message < w.message)
        ++it;
    advice.insert(it, w);
}

bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

void Frame_Live_Checks::Reset(const Frame_Context& context, bool reduced,
                              const QList<Field>& fields, const QList<Frame_Cells>& loaded)
{
    m_context = context;
    m_reduced = reduced;
    m_fields = fields;
    m_loaded = loaded;
    // With the states cleared, the next Update refreshes every row and makes all of its notes
    // again.
    m_states.clear();
    Make_Field_Texts();
}

void Frame_Live_Checks::Forget_Texts()
{
    Make_Field_Texts();
    // Row results are kept; only the notes, which hold texts in the user's language, are marked
    // for rebuilding.
    for (Row_State& s : m_states)
        s.notes_made = false;
}

int Frame_Live_Checks::Budget_Column() const
{
    // Failure_Column counts data cells from 0, and a result below 0 means the failure has no cell.
    // Table column 0 holds the row number, hence the +1.
    return Failure_Column(m_kind.budget_message) + 1;
}

int Frame_Live_Checks::Bytes_Column() const
{
    // Picks the table column of the byte count according to which file the kind edits.
    return m_kind.file_path == &Shared_State::File_Receive_Frame ? 6 : 5;
}

void Frame_Live_Checks::Make_Field_Texts()
{
    m_fieldLines.clear();
    m_cutTexts.clear();
    // Each field becomes one tooltip line under its own table row f.row, so several fields of one
    // row stack up in m_fieldLines.
    for (const Field& f : m_fields) {
        QString line = QStringLiteral("%1: %2 %3.%4, %5 %6, %7")
                           .arg(f.name, Msg(482))
                           .arg(f.Area_Byte())
                           .arg(f.Area_Bit())
                           .arg(f.format.length)
                           .arg(Msg(549), Byte_Order_Name(f.format) + QLatin1Char(' ') +
                                              Kind_Name(f.format));
        // Factor and offset are shown only when they change the value. The offset's sign is
        // written apart from its magnitude, so -40 shows as "-" followed by the text of 40.
        if (f.format.factor != 1 || f.format.offset != 0)
            line += QStringLiteral(", x%1 %2%3")
                        .arg(Number_Text(f.format.factor),
                             f.format.offset < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                             Number_Text(std::abs(f.format.offset)));
        if (!f.unit.isEmpty())
            line += QStringLiteral(" ") + f.unit;
        if (f.spn)
            line += QStringLiteral(", SPN %1").arg(*f.spn);
        m_fieldLines[f.row].append(line);
        // A J1939 advice, never an error: the row keeps only part of the signal.
        if (f.cut)
            m_cutTexts[f.row].append(Msg(570)
                                         .arg(f.row)
                                         .arg(f.kept.first)
                                         .arg(f.kept.last)
                                         .arg(f.name)
                                         .arg(f.span.first)
                                         .arg(f.span.last));
    }
}

void Frame_Live_Checks::Refresh_Row(Row_State& s, const Frame_Cells& cells) const
{
    const int columns = int(m_kind.columns.size());
    s.made = true;
    // The notes become stale here, because the row's own results are about to change.
    s.notes_made = false;
    s.cells = cells;
    s.own = m_kind.row_results(cells, m_context, m_reduced);
    s.key_blank = Blank(cells.value(m_kind.key_column - 1));
    s.filled = Frame_Row_Filled(m_kind, cells);
    s.number_tips = QStringList(columns);
    s.hex_passes = QList<bool>(columns, false);
    s.hex_budget_bytes = -1;
    // Column 0 is the row number, so table column c reads data cell c - 1.
    for (int c = 1; c < columns; ++c) {
        if (m_kind.columns[c].kind != Cell_Kind::Text || c == Mnemonic_Column)
            continue;
        const QString cell = cells.value(c - 1);
        if (Blank(cell))
            continue;
        s.number_tips[c] = Number_Tip(cell);
        // Only a cell that has no number tip and is a bare hex number is tried again with a 0x
        // prefix.
        if (!s.number_tips[c].isEmpty() || !Is_Bare_Hex(cell))
            continue;
        Frame_Cells written = cells;
        // The copy is padded so that a short row has a cell c - 1 to overwrite.
        while (written.size() < c)
            written.append(QString());
        written[c - 1] = QStringLiteral("0x") + cell.trimmed();
        const Frame_Row_Results r = m_kind.row_results(written, m_context, m_reduced);
        bool passes = true;
        // The prefix passes when no remaining failure of the row names this column.
        for (int m : r.failed)
            passes = passes && Failure_Column(m) + 1 != c;
        s.hex_passes[c] = passes;
        // For the budget cell the budget bytes of the prefixed row are kept, because whether they
        // fit depends on the rows above and is decided in Update.
        if (c == Budget_Column())
            s.hex_budget_bytes = r.budget_bytes;
    }
}

QList<int> Frame_Live_Checks::Update(const QList<Frame_Cells>& rows)
{
    const int n = int(rows.size());
    // New states start unmade, so added rows get refreshed; shrinking the list drops the trailing
    // states.
    m_states.resize(n);
    for (int r = 0; r < n; ++r) {
        Row_State& s = m_states[r];
        if (!s.made || s.cells != rows.at(r))
            Refresh_Row(s, rows.at(r));
        else
            s.cells = rows.at(r); // shared again: the next comparison is at once
    }

    // Together from every row's own results, as the checks of the whole table find them.
    QList<Row_Inputs> inputs(n);
    m_failures.clear();
    m_warnings.clear();
    m_bytesUsed = 0;
    m_used = 0;
    // Only the rows before the first blank key cell are counted, and checks, budget and duplicates
    // apply to them alone.
    while (m_used < n && !m_states.at(m_used).key_blank)
        ++m_used;
    qint64 total = 0;
    QHash<quint64, int> firstRow;
    const int budgetColumn = Budget_Column();
    for (int r = 0; r < m_used; ++r) {
        const Row_State& s = m_states.at(r);
        Row_Inputs& in = inputs[r];
        const int row = r + 1;
        in.failed = s.own.failed;
        const qint64 before = total;
        // The budget runs over the rows in order. With a budget of 100 and rows adding 60 and then
        // 50, row 2 and every later row that adds bytes fail it. A row with negative budget_bytes
        // adds nothing and is not flagged.
        if (s.own.budget_bytes >= 0) {
            total += s.own.budget_bytes;
            if (total > Frame_Byte_Budget)
                Insert_Failure(in.failed, m_kind.budget_message);
        }
        // The prefixed hex passes the budget when it stays within the budget after being added to
        // the total before this row; -1 means there is no byte figure.
        if (s.hex_passes.value(budgetColumn))
            in.hex_budget_passes =
                s.hex_budget_bytes < 0 || before + s.hex_budget_bytes <= Frame_Byte_Budget;
        in.advice = s.own.advice;
        for (Frame_Warning& w : in.advice)
            w.row = row;
        // The first row with a given identity is kept in firstRow, and each later row with that
        // identity gets a Duplicate advice naming that first row.
        if (s.own.identity) {
            const auto it = firstRow.constFind(*s.own.identity);
            if (it != firstRow.constEnd())
                Insert_Advice(in.advice, {row, m_kind.duplicate_column, Warning_Msg::Duplicate,
                                          QString::number(*it)});
            else
                firstRow.insert(*s.own.identity, row);
        }
        m_bytesUsed += s.own.bytes_used;
        for (int m : in.failed)
            m_failures.append({row, m});
        m_warnings += in.advice;
    }
    QList<int> lost;
    // Rows after the used ones that still hold something are lost on save, and they all share one
    // text that lists every lost row.
    for (int r = m_used; r < n; ++r)
        if (m_states.at(r).filled)
            lost.append(r + 1);
    if (!lost.isEmpty()) {
        const QString text =
            Msg(m_kind.msg + Frame_Msg::Rows_Not_Saved) + Row_Numbers_Text(lost);
        for (int row : lost)
            inputs[row - 1].lost = text;
    }
    // The fields belong to the rows as stored: up to the first row edited since, whose own
    // offset and those after it may have moved.
    int unchanged = 0;
    // Fields apply only to the leading rows that equal the loaded rows. The first difference ends
    // this, because later offsets may have moved.
    while (unchanged < n && unchanged < m_loaded.size() &&
           rows.at(unchanged) == m_loaded.at(unchanged))
        ++unchanged;
    for (int r = 0; r < unchanged; ++r)
        inputs[r].fields = m_fieldLines.contains(r + 1) || m_cutTexts.contains(r + 1);

    QList<int> changed;
    m_errorEntries.clear();
    m_warningEntries.clear();
    m_hexHint.clear();
    for (int r = 0; r < n; ++r) {
        Row_State& s = m_states[r];
        // Notes are made again only when they are stale or when the cross-row inputs differ from
        // last time; the returned list holds those rows, 1-based.
        if (!s.notes_made || !(s.inputs == inputs.at(r))) {
            s.inputs = std::move(inputs[r]);
            Make_Notes(s, r + 1);
            changed.append(r + 1);
        }
        for (int c : s.error_cols)
            m_errorEntries.append({c, r + 1});
        for (int c : s.warning_cols)
            m_warningEntries.append({c, r + 1});
        // The hex hint under the table is taken from the first row, in row order, that has one.
        if (m_hexHint.isEmpty())
            m_hexHint = s.hex_hint;
    }
    return changed;
}

void Frame_Live_Checks::Make_Notes(Row_State& s, int row) const
{
    const int columns = int(m_kind.columns.size());
    s.notes_made = true;
    s.notes = QList<Cell_Note>(columns);
    s.error_cols.clear();
    s.warning_cols.clear();
    s.hex_hint.clear();
    QList<Cell_Note>& notes = s.notes;
    // A cell is named once in its list, however many texts its tooltip carries.
    const int prefix = m_kind.msg + Frame_Msg::Error_In_Row;
    // Failures without a cell are skipped. A column enters error_cols only on its first text,
    // however many failures it carries.
    for (int m : s.inputs.failed) {
        const int col = Failure_Column(m) + 1;
        if (col < 1)
            continue;
        Cell_Note& n = notes[col];
        if (n.tip.isEmpty())
            s.error_cols.append(col);
        n.mark = Cell_Mark::Error;
        Add_Tip(n, Check_Failure_Text(prefix, {row, m}));
    }
    // Advice never lowers an error mark, and a column already listed as an error or a warning is
    // not listed again.
    const auto advise = [&](int col, const QString& text) {
        Cell_Note& n = notes[col];
        if (n.mark != Cell_Mark::Error && n.tip.isEmpty())
            s.warning_cols.append(col);
        if (n.mark == Cell_Mark::None)
            n.mark = Cell_Mark::Warning;
        Add_Tip(n, text);
    };
    for (const Frame_Warning& w : s.inputs.advice)
        advise(w.column + 1, Warning_Text(w));
    // Rows a save would leave out, marked as soon as they are, not only when OK asks.
    if (!s.inputs.lost.isEmpty())
        advise(m_kind.key_column, s.inputs.lost);
    // Number cells show their value in the other base; a refused bare hex number how to write it
    // when written so it would pass, the first of them also under the table, where it is seen
    // without pointing at the cell.
    for (int c = 1; c < columns; ++c) {
        if (m_kind.columns[c].kind != Cell_Kind::Text || c == Mnemonic_Column)
            continue;
        const QString cell = s.cells.value(c - 1);
        if (Blank(cell))
            continue;
        QString tip = s.number_tips.value(c);
        // The prefix hint is offered only when the cell has no number tip, is marked as an error,
        // passes with the prefix and, for the budget cell, also fits the running total.
        if (tip.isEmpty() && notes[c].mark == Cell_Mark::Error && s.hex_passes.value(c) &&
            (c != Budget_Column() || s.inputs.hex_budget_passes)) {
            tip = Msg(Bare_Hex_Msg) + cell.trimmed();
            if (s.hex_hint.isEmpty())
                s.hex_hint = tip;
        }
        if (!tip.isEmpty())
            Add_Tip(notes[c], tip);
    }
    // Field lines and cut advice are shown only while the row is as stored.
    if (!s.inputs.fields)
        return;
    for (const QString& line : m_fieldLines.value(row))
        Add_Tip(notes[Mnemonic_Column], line);
    for (const QString& cut : m_cutTexts.value(row)) {
        // Cut advice marks the byte column as a warning but does not enter warning_cols, so it
        // stays out of Warning_Entries.
        Cell_Note& n = notes[Bytes_Column()];
        if (n.mark == Cell_Mark::None)
            n.mark = Cell_Mark::Warning;
        Add_Tip(n, cut);
    }
}
