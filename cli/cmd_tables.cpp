/*
 * Implements the export and import commands on the receive and transmit frame tables. Both take
 * the table name through Kind_Of, whose Frame_Table_Kind supplies the file name, key column,
 * checks, writer and messages used later, and Layout_Of picks the CSV columns. Export reads the
 * table under a shared folder lock and writes the rows a save keeps as CSV. Import holds an
 * exclusive lock, builds new rows from a CSV file or the messages of a DBC file, checks the whole
 * table and writes the table file only when every check passes, printing where each row came from.
 */
#include "Commands.h"
#include "app/UComon.h"
#include "configurations/CsvTable.h"
#include "configurations/DbcFile.h"
#include "configurations/InputLimits.h"
#include "configurations/SafeFile.h"
#include "configurations/TextToInt.h"
#include "editors/FrameTables.h"
#include "language/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <optional>

// export and import: the frame tables to and from the files technicians already have, CSV
// from spreadsheets and DBC databases from engine and gearbox makers.

namespace {

struct Table_Args {
    const Frame_Table_Kind* kind = nullptr;
    QString confDir;
};

// Only exact, case-sensitive names match. An unset --table gives an empty value and so null too,
// which callers tell apart from a wrong name with isSet.
const Frame_Table_Kind* Kind_Of(const QString& name)
{
    if (name == QLatin1String("receive"))
        return &Receive_Table;
    if (name == QLatin1String("transmit"))
        return &Send_Table;
    return nullptr;
}

Csv_Layout Layout_Of(const Frame_Table_Kind& kind)
{
    // Chosen by the address of the kind: anything that is not Receive_Table gets the transmit
    // layout.
    return &kind == &Receive_Table ? Receive_Csv_Layout() : Send_Csv_Layout();
}

// The rows a save of the opened table keeps: up to the first blank key cell.
QList<Frame_Cells> Saved_Rows(const Frame_Table_Kind& kind, const QList<Frame_Cells>& rows)
{
    QList<Frame_Cells> out;
    for (const Frame_Cells& r : rows) {
        // key_column counts from 1, and value() gives an empty string past a row's end, so a short
        // row also ends the list. Rows A, B, blank, C keep A and B.
        if (r.value(kind.key_column - 1).trimmed().isEmpty())
            break;
        out << r;
    }
    return out;
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QCommandLineOption Table_Option()
{
    return {QStringLiteral("table"), QStringLiteral("the frame table: receive or transmit"),
            QStringLiteral("receive|transmit")};
}

} // namespace

Cli_Command Export_Command()
{
    return {
        QStringLiteral("export"),
        QStringLiteral("export CONF_DIR --table receive|transmit --csv FILE "
                       "[--separator comma|semicolon]"),
        QStringLiteral("write a frame table as CSV, every cell, titles as the English table"),
        {Table_Option(),
         {QStringLiteral("csv"), QStringLiteral("the CSV file to write"), QStringLiteral("FILE")},
         {QStringLiteral("separator"),
          QStringLiteral("between cells: comma (the default) or semicolon, as spreadsheets "
                         "where the decimal separator is a comma expect"),
          QStringLiteral("comma|semicolon")}},
        {{QStringLiteral("CONF_DIR"), QStringLiteral("the configuration folder")}},
        Cmd_Export};
}

int Cmd_Export(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    if (const auto rc = Cli_Parse(p, Export_Command(), args, out, err))
        return *rc;
    const QString confDir = QDir::fromNativeSeparators(p.positionalArguments().first());
    const QString csv = p.value(QStringLiteral("csv"));
    const Frame_Table_Kind* kind = Kind_Of(p.value(QStringLiteral("table")));
    // A wrong --table is reported before a missing one, so the user sees which value was refused.
    if (p.isSet(QStringLiteral("table")) && !kind)
        return Cli_Wrong_Usage(Export_Command(),
                               QStringLiteral("--table takes receive or transmit"), err);
    if (!kind || csv.isEmpty())
        return Cli_Wrong_Usage(Export_Command(), QStringLiteral("--table and --csv are needed"),
                               err);
    QChar separator = QLatin1Char(',');
    if (p.isSet(QStringLiteral("separator"))) {
        // Trimmed and lower-cased, so "Semicolon", ";" and " comma " are all accepted; anything
        // else is a usage error.
        const QString s = p.value(QStringLiteral("separator")).trimmed().toLower();
        if (s == QLatin1String("semicolon") || s == QLatin1String(";"))
            separator = QLatin1Char(';');
        else if (s != QLatin1String("comma") && s != QLatin1String(","))
            return Cli_Wrong_Usage(Export_Command(),
                                   QStringLiteral("--separator takes comma or semicolon"), err);
    }
    if (!QFileInfo(confDir).isDir()) {
        err << "error: the configuration folder " << Native(confDir) << " does not exist.\n";
        return 1;
    }
    try {
        const Folder_Lock reading(confDir, Folder_Lock::Shared);
        const QString path = Path_Join(confDir, kind->file_name);
        const Frame_Table_Content content =
            Load_Frame_Table(*kind, Path_Join(confDir, QStringLiteral("ParGen.xml")), path);
        // Only the rows a save would keep are written, so a blank key row and everything after it
        // are left out of the CSV.
        const QList<Frame_Cells> rows = Saved_Rows(*kind, content.rows);
        Write_File_Atomic(csv, Csv_Text(Layout_Of(*kind), rows, separator));
        // file_rows counts the rows in the file and rows those the table took: a file of 60 rows
        // read into a table of 50 warns of 10.
        if (content.file_rows > content.rows.size())
            err << "warning: " << kind->file_name << " holds "
                << content.file_rows - content.rows.size()
                << " rows more than the table; they are not exported\n";
        // The count is of rows written after Saved_Rows, not of rows in the file.
        out << "exported " << rows.size() << " rows to " << Native(csv) << '\n';
    } catch (const App_Error& e) {
        err << "error: " << e.text().simplified() << '\n';
        return 1;
    }
    return 0;
}

Cli_Command Import_Command()
{
    return {QStringLiteral("import"),
            QStringLiteral("import CONF_DIR --table receive|transmit\n"
                           "         (--csv FILE | --dbc FILE [--messages NAME[,NAME...]] "
                           "[--sa N]) [--append]"),
            QStringLiteral("replace (or with --append extend) a frame table from a CSV file or\n"
                           "the messages of a DBC file, checked as the editor checks on OK"),
            {Table_Option(),
             {QStringLiteral("csv"), QStringLiteral("a CSV file of rows"), QStringLiteral("FILE")},
             {QStringLiteral("dbc"), QStringLiteral("a DBC file of J1939 messages"),
              QStringLiteral("FILE")},
             {QStringLiteral("messages"),
              QStringLiteral("only these messages of the DBC file, refused when they do not fit"),
              QStringLiteral("NAME[,NAME...]")},
             {QStringLiteral("sa"),
              QStringLiteral("the source address of every row from the DBC file (0 to 255)"),
              QStringLiteral("N")},
             {QStringLiteral("append"), QStringLiteral("add after the stored rows")}},
            {{QStringLiteral("CONF_DIR"), QStringLiteral("the configuration folder")}},
            Cmd_Import};
}

int Cmd_Import(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    if (const auto rc = Cli_Parse(p, Import_Command(), args, out, err))
        return *rc;
    const auto wrong = [&](const QString& what) {
        return Cli_Wrong_Usage(Import_Command(), what, err);
    };
    const QString confDir = QDir::fromNativeSeparators(p.positionalArguments().first());
    const QString csv = p.value(QStringLiteral("csv"));
    const QString dbc = p.value(QStringLiteral("dbc"));
    const bool append = p.isSet(QStringLiteral("append"));
    const Frame_Table_Kind* kind = Kind_Of(p.value(QStringLiteral("table")));
    if (p.isSet(QStringLiteral("table")) && !kind)
        return wrong(QStringLiteral("--table takes receive or transmit"));
    QStringList names;
    const bool namesGiven = p.isSet(QStringLiteral("messages"));
    // Blank names are dropped: "A,,B " gives A and B, while "," gives none and is refused below.
    for (const QString& n : p.value(QStringLiteral("messages")).split(QLatin1Char(',')))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    if (namesGiven && names.isEmpty())
        return wrong(QStringLiteral("--messages names no message"));
    std::optional<int> sa;
    if (p.isSet(QStringLiteral("sa"))) {
        // Text that cannot be read as a number comes back as -1 and so falls out of range with it.
        const int v = Text_To_Int(p.value(QStringLiteral("sa")), -1);
        if (v < 0 || v > 255)
            return wrong(QStringLiteral("--sa takes a source address from 0 to 255"));
        sa = v;
    }
    if (!kind)
        return wrong(QStringLiteral("the configuration folder and --table are needed"));
    // True when both are given or neither is; exactly one source is allowed.
    if (csv.isEmpty() == dbc.isEmpty())
        return wrong(QStringLiteral("give either --csv or --dbc"));
    if (!csv.isEmpty() && (namesGiven || sa))
        return wrong(QStringLiteral("--messages and --sa go with --dbc"));
    if (!QFileInfo(confDir).isDir()) {
        err << "error: the configuration folder " << Native(confDir) << " does not exist.\n";
        return 1;
    }

    // The texts the error boxes show with the built-in language.
    Load_Default_Language();
    const QString parGen = Path_Join(confDir, QStringLiteral("ParGen.xml"));
    const QString path = Path_Join(confDir, kind->file_name);
    try {
        // Read, merge and write as one step: a second import waits for this one's rows.
        const Folder_Lock writing(confDir, Folder_Lock::Exclusive);
        const Frame_Table_Content content = Load_Frame_Table(*kind, parGen, path);
        // Without --append the stored rows are dropped and the file is replaced. With it, the rows
        // a save keeps come first.
        QList<Frame_Cells> rows = append ? Saved_Rows(*kind, content.rows) : QList<Frame_Cells>{};
        // One row less than Frame_Row_Count gives for this table form. Both the CSV check and the
        // DBC choice count against it.
        const int capacity = Frame_Row_Count(content.reduced) - 1;
        // The number, counted from 1, of the first new row. Only warnings at or after it are
        // printed later; with 3 rows kept it is 4.
        const int first = int(rows.size()) + 1;
        QStringList lines; // the summary, printed whatever the outcome
        QString nothing;   // why no row would be imported
        // Called before every exit that follows the reading of the new rows.
        const auto summary = [&] {
            for (const QString& l : lines)
                out << l << '\n';
        };

        if (!csv.isEmpty()) {
            const Csv_Import in =
                Read_Csv_Table(Read_Input_File(csv, Input_Kind::Csv), csv, Layout_Of(*kind));
            for (const QString& u : in.unknown)
                lines << QStringLiteral("warning: the column \"%1\" is not one of the table's; "
                                        "it is not imported")
                             .arg(u);
            // Checked before any row is taken. With a capacity of 20, 15 rows kept and 8 in the
            // file, the error reads 8 rows do not fit: the table holds 20 and has 5 left.
            if (rows.size() + in.rows.size() > capacity)
                throw App_Error(QStringLiteral("%1 rows do not fit: the table holds %2 and has %3 "
                                               "left")
                                    .arg(in.rows.size())
                                    .arg(capacity)
                                    .arg(capacity - rows.size()));
            // in.lines[i] is the file line of in.rows[i], so each new row is reported with the
            // line it came from.
            for (qsizetype i = 0; i < in.rows.size(); ++i) {
                rows << in.rows[i];
                lines << QStringLiteral("row %1: from line %2").arg(rows.size()).arg(in.lines[i]);
            }
            if (in.rows.isEmpty())
                nothing = QStringLiteral("the file holds no row");
        } else {
            const Dbc_File file = Read_Dbc_File(dbc);
            // Each named message must exist in the file. A missing one ends the command with 2
            // before any row is mapped or written.
            for (const QString& n : names) {
                const bool found = std::any_of(file.messages.cbegin(), file.messages.cend(),
                                               [&](const Dbc_Message& m) { return m.name == n; });
                if (!found) {
                    err << "sw38591-cli import: no message named " << n << " in " << Native(dbc)
                        << '\n';
                    return 2;
                }
            }
            // Tells the mapping which table the rows go to, which messages to take, the source
            // address to set, the rows already there and how many rows are left.
            Dbc_Choice choice;
            choice.receive = kind == &Receive_Table;
            choice.names = names;
            choice.sa = sa;
            choice.existing = rows;
            choice.rows_left = capacity - int(rows.size());
            // The reduced table's checks count no bytes.
            choice.bytes_left =
                content.reduced ? Dbc_No_Budget : Frame_Byte_Budget - kind->bytes_used(rows);
            for (const QString& n : file.notes)
                lines << QStringLiteral("note: ") + n;
            // rows_taken counts messages that gave a table row. When it is 0, an empty rows list
            // means the file had no message at all; otherwise messages were read but none became a
            // row.
            const Dbc_Mapping mapping = Map_Dbc_Messages(file, choice);
            if (mapping.rows_taken == 0)
                nothing = mapping.rows.isEmpty()
                              ? QStringLiteral("the file holds no message")
                              : QStringLiteral("no message of the file gives a row of the table");
            for (const Dbc_Row& r : mapping.rows) {
                if (!r.skipped.isEmpty()) {
                    // Nearly every message of a large file is skipped: the line is put
                    // together without a format.
                    QString line;
                    // 10 covers "skipped " and ": ", so the line needs one allocation.
                    line.reserve(10 + r.message.size() + r.skipped.size());
                    line += QLatin1String("skipped ");
                    line += r.message;
                    line += QLatin1String(": ");
                    line += r.skipped;
                    lines << line;
                    continue;
                }
                rows << r.cells;
                // The mask keeps bits 8 to 28 of the identifier, and the low byte comes from the
                // row's source address cell, index 2 for receive and 3 for transmit. Identifier
                // 0x18FEF100 with a cell of 3 is shown as 0x18FEF103.
                const J1939_Id j = Split_J1939_Id(r.id);
                // The identifier the row stands for, with the source address it was given.
                const quint32 stored =
                    (j.can_id & 0x1FFFFF00u) |
                    quint32(Text_To_Int(r.cells[choice.receive ? 2 : 3], 0) & 0xFF);
                // The identifier is printed in upper-case hex padded to 8 digits. It sits beside
                // the row's PGN cell, the PGN split from the identifier and the row's byte count
                // cell.
                lines << QStringLiteral("row %1: %2, identifier 0x%3, PGN %4 (%5), %6 bytes")
                             .arg(rows.size())
                             .arg(r.message)
                             .arg(QString::number(stored, 16).toUpper().rightJustified(8, u'0'))
                             .arg(r.cells[choice.receive ? 1 : 2])
                             .arg(j.pgn)
                             .arg(r.cells[choice.receive ? 5 : 4]);
                for (const QString& n : r.notes)
                    lines << QStringLiteral("note: row %1: %2").arg(rows.size()).arg(n);
            }
        }

        // Nothing is written when no row would come in, but the summary still shows the skipped
        // messages and the notes.
        if (!nothing.isEmpty()) {
            summary();
            err << "error: nothing imported: " << nothing << "; " << Native(path)
                << " is unchanged\n";
            return 1;
        }
        // The whole table, kept and new rows together, is checked under the reduced or full rules.
        // A failure is printed to out in the table's own message, and the file stays as it was.
        if (const auto failure = kind->check(rows, content.reduced)) {
            summary();
            out << kind->file_name << ": "
                << Check_Failure_Text(kind->msg + Frame_Msg::Error_In_Row, *failure) << '\n';
            err << "error: nothing imported; " << Native(path) << " is unchanged\n";
            return 1;
        }
        // Written only after every check passed, and still under the exclusive lock.
        kind->write(path, rows);
        summary();
        // Warnings are computed over the whole table with the context read from ParGen.xml, but
        // rows kept from before are not warned about again.
        for (const Frame_Warning& w :
             kind->warnings(rows, Read_Frame_Context(parGen), content.reduced))
            if (w.row >= first)
                out << "warning: row " << w.row << ": " << Warning_Text(w) << '\n';
    } catch (const App_Error& e) {
        err << "error: " << e.text().simplified() << '\n';
        return 1;
    }
    return 0;
}
