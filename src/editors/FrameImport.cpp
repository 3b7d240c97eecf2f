/*
 * Works out, before anything in the editor changes, what importing DBC messages or CSV rows would
 * do to a frame table: where the new rows start, how many rows are left, the resulting byte count,
 * and a refusal message number when the import cannot be done. Plan_Dbc_Import and
 * Plan_Rows_Import set the first row and the remaining room from Last_Filled_Row. Both then go
 * through Finish, which places the added rows with Placed and judges rows and bytes. The other
 * functions are helpers for the import and export windows: saved rows, rows already in the table,
 * a file's usual source address, pickable messages, skip texts, export names and header detection.
 */
#include "editors/FrameImport.h"

#include "configurations/TextToInt.h"
#include "language/ULanguage.h"

#include <QMap>

#include <algorithm>

namespace {

// The table after the added rows were put from `first` (0-based) on; rows past its end are
// kept too, so that the byte count sees every one of them.
QList<Frame_Cells> Placed(const QList<Frame_Cells>& table, int first,
                          const QList<Frame_Cells>& added)
{
    // Example: a table of 5 rows, first 2 and 2 added rows gives table rows 0-1, then the 2 added
    // rows, then table row 4, which is 5 rows in all. With 5 added rows the result has 7 rows and
    // nothing is appended after them.
    QList<Frame_Cells> rows = table.mid(0, first);
    rows += added;
    for (qsizetype r = rows.size(); r < table.size(); ++r)
        rows << table.at(r);
    return rows;
}

// `refuseBytes`: a selection past the budget is refused; else the checks show it as for typed
// rows.
void Finish(const Frame_Table_Kind& kind, bool reduced, Frame_Import_Plan& plan,
            const QList<Frame_Cells>& table, const QList<Frame_Cells>& added, bool refuseBytes)
{
    plan.added = int(added.size());
    plan.budget = !reduced;
    // first_row is 1-based, so first_row - 1 is the 0-based start that Placed wants. The byte
    // count covers every placed row, even rows past the table's end, so an import that overflows
    // still shows its full size.
    const QList<Frame_Cells> all = Placed(table, plan.first_row - 1, added);
    plan.bytes_used = kind.bytes_used(all);
    // Row room is judged first, so an import that has both too many rows and too many bytes
    // reports Too_Many_Rows. The byte refusal applies only when the caller asks for it and the
    // table is not reduced.
    if (plan.added > plan.rows_left)
        plan.refusal = Import_Msg::Too_Many_Rows;
    else if (refuseBytes && plan.budget && plan.bytes_used > Frame_Byte_Budget)
        plan.refusal = Import_Msg::Too_Many_Bytes;
    // On refusal the table stays as it was. Otherwise the added rows fit within rows_left, so the
    // placed list already has exactly as many rows as the table.
    plan.rows = plan.refusal ? table : all.mid(0, table.size());
}

} // namespace

Csv_Layout Frame_Csv_Layout(const Frame_Table_Kind& kind)
{
    // The choice goes by object identity: only the Receive_Table object itself gets the receive
    // layout, and any other kind gets the send layout.
    return &kind == &Receive_Table ? Receive_Csv_Layout() : Send_Csv_Layout();
}

int Last_Filled_Row(const Frame_Table_Kind& kind, const QList<Frame_Cells>& table)
{
    // The scan runs from the bottom, so the result is the lowest filled row even when blank rows
    // lie above it.
    for (qsizetype r = table.size(); r > 0; --r)
        if (Frame_Row_Filled(kind, table.at(r - 1)))
            return int(r);
    return 0;
}

QList<Frame_Cells> Frame_Saved_Rows(const Frame_Table_Kind& kind, const QList<Frame_Cells>& table)
{
    QList<Frame_Cells> out;
    for (const Frame_Cells& r : table) {
        // key_column is 1-based. A row too short to hold the key cell reads as blank through
        // value(), and that also ends the list.
        if (r.value(kind.key_column - 1).trimmed().isEmpty())
            break;
        out << r;
    }
    return out;
}

Frame_Import_Plan Plan_Dbc_Import(const Frame_Table_Kind& kind, const QList<Frame_Cells>& table,
                                  bool reduced, const Dbc_File& file, const QStringList& names,
                                  std::optional<int> sa, const QMap<QString, int>& addresses)
{
    Frame_Import_Plan plan;
    // New rows go after the lowest filled row, so blank rows between filled ones are kept as they
    // are, not filled in.
    const int last = Last_Filled_Row(kind, table);
    plan.first_row = last + 1;
    plan.rows_left = int(table.size()) - last;
    // A name missing from addresses reads as 0 and passes; only an entry outside 0 to 255 counts
    // as bad.
    const bool badAddress = std::any_of(names.cbegin(), names.cend(), [&](const QString& n) {
        const int a = addresses.value(n, 0);
        return a < 0 || a > 255;
    });
    // A bad address is refused before any mapping is done, so the plan keeps the table unchanged
    // and leaves mapping empty.
    if ((sa && (*sa < 0 || *sa > 255)) || badAddress) {
        plan.rows = table;
        plan.budget = !reduced;
        plan.bytes_used = kind.bytes_used(table);
        plan.refusal = Import_Msg::Bad_Address;
        return plan;
    }
    QList<Frame_Cells> added;
    if (!names.isEmpty()) {
        Dbc_Choice choice;
        choice.receive = &kind == &Receive_Table;
        choice.names = names;
        choice.sa = sa;
        choice.sa_of = addresses;
        // Only the rows up to the last filled one are given as existing, for the mapping to
        // compare new messages against.
        choice.existing = table.mid(0, last);
        // Room is judged here, against the table as the checks count it; the mapping takes all.
        choice.rows_left = Dbc_No_Budget;
        choice.bytes_left = Dbc_No_Budget;
        plan.mapping = Map_Dbc_Messages(file, choice);
        // Messages the mapping skipped stay in plan.mapping so the window can show them, but they
        // add no row.
        for (const Dbc_Row& r : plan.mapping.rows)
            if (r.skip == Dbc_Skip::None)
                added << r.cells;
    }
    Finish(kind, reduced, plan, table, added, true);
    // Nothing_Ticked is set only when Finish found no other reason, so a table that is already
    // over the byte budget reports Too_Many_Bytes instead.
    if (!plan.refusal && names.isEmpty())
        plan.refusal = Import_Msg::Nothing_Ticked;
    return plan;
}

Frame_Import_Plan Plan_Rows_Import(const Frame_Table_Kind& kind, const QList<Frame_Cells>& table,
                                   bool reduced, const QList<Frame_Cells>& added, bool replace)
{
    Frame_Import_Plan plan;
    QList<Frame_Cells> base = table;
    // Replacing blanks every row of a copy and keeps each row's cell count, so the new rows start
    // at row 1 and every row counts as room.
    if (replace)
        for (Frame_Cells& r : base)
            r = Frame_Cells(r.size());
    const int last = replace ? 0 : Last_Filled_Row(kind, table);
    plan.first_row = last + 1;
    plan.rows_left = int(table.size()) - last;
    Finish(kind, reduced, plan, base, added, false);
    // On refusal Finish leaves the blanked copy in rows; the caller gets the untouched table
    // instead.
    if (plan.refusal)
        plan.rows = table;
    return plan;
}

int Dbc_File_Source_Address(const Dbc_File& file)
{
    // Source addresses of extended identifiers are counted in the order they are first seen, and
    // the strict greater-than keeps the earliest one on a tie: 0x10, 0x20, 0x20, 0x10 gives 0x10.
    // Standard frames are not counted, and when nothing is counted the result stays 0xFE.
    QMap<int, int> count;
    QList<int> order;
    for (const Dbc_Message* m : Dbc_Pickable_Messages(file)) {
        const J1939_Id j =
            Split_J1939_Id(m->id, m->attributes.value(QStringLiteral("VFrameFormat")));
        if (!j.extended)
            continue;
        if (!count.contains(j.source_address))
            order << j.source_address;
        ++count[j.source_address];
    }
    int best = 0xFE, most = 0;
    for (int sa : order)
        if (count.value(sa) > most) {
            most = count.value(sa);
            best = sa;
        }
    return best;
}

QList<const Dbc_Message*> Dbc_Pickable_Messages(const Dbc_File& file)
{
    QList<const Dbc_Message*> out;
    // The returned pointers point into file.messages, so they are good only while that list stays
    // unchanged.
    for (const Dbc_Message& m : file.messages)
        if (m.name != QLatin1String("VECTOR__INDEPENDENT_SIG_MSG") && m.id != 0xC0000000u)
            out << &m;
    return out;
}

QString Dbc_Skip_Text(const Dbc_Row& row)
{
    namespace M = Import_Msg;
    switch (row.skip) {
    case Dbc_Skip::None:
        return {};
    case Dbc_Skip::Not_Can:
        return Msg(M::Skip_Not_Can);
    case Dbc_Skip::Standard_Frame:
        return Msg(M::Skip_Standard);
    case Dbc_Skip::Extended_Data_Page:
        return Msg(M::Skip_Data_Page);
    case Dbc_Skip::Too_Large:
        return Msg(M::Skip_Too_Large);
    case Dbc_Skip::No_Data:
        return Msg(M::Skip_No_Data);
    case Dbc_Skip::Duplicate:
        return Msg(M::Skip_Duplicate) + QString::number(row.duplicate_of);
    case Dbc_Skip::No_Room:
        return Msg(M::Skip_No_Room);
    }
    // This is reached only for a skip value outside the listed cases, and then the row's own
    // skipped text is shown.
    return row.skipped;
}

QList<int> Rows_Already_In_Table(const Frame_Table_Kind& kind, const QList<Frame_Cells>& table,
                                 const QList<Frame_Cells>& added)
{
    // Only the rows up to the last filled one are compared, and blank rows among them are passed
    // over.
    const QList<Frame_Cells> filled = table.mid(0, Last_Filled_Row(kind, table));
    QList<int> same;
    for (int i = 0; i < added.size(); ++i)
        for (const Frame_Cells& row : filled)
            if (Frame_Row_Filled(kind, row) && Same_Frame_Rows(kind, {row}, {added.at(i)})) {
                same.append(i);
                break;
            }
    return same;
}

QString Export_File_Name(const QString& confName, const QString& table)
{
    // Example: "Plant" with "Receive_Frame" gives "Plant_Receive_Frame.csv", and an empty name
    // gives "Receive_Frame.csv".
    return (confName.isEmpty() ? table : confName + QLatin1Char('_') + table) +
           QStringLiteral(".csv");
}

bool Is_Header_Line(const QStringList& cells, const QList<QStringList>& titles)
{
    // A line of one cell, or a line with more cells than there are columns, is never taken for a
    // header.
    if (cells.size() < 2 || cells.size() > titles.size())
        return false;
    for (int i = 0; i < cells.size(); ++i) {
        const QString cell = cells.at(i).trimmed();
        bool known = false;
        // Cell i must match one of the titles of column i, with both trimmed and case ignored.
        for (const QString& t : titles.at(i))
            known = known || cell.compare(t.trimmed(), Qt::CaseInsensitive) == 0;
        if (!known)
            return false;
    }
    return true;
}
