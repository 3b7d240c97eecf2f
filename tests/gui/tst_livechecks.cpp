/*
 * Checks that a J1939 frame editor's live checks match a full recheck. Receive and transmit
 * editors are driven through seeded random walks of cell writes, ticks, undo, redo, row inserts
 * and deletes, cleared cells and language switches. After each edit, Check_Whole_Table rebuilds
 * every cell note, failure, warning, byte count and both list texts from the whole table, and the
 * test compares them with the grid model, the view roles and the two labels. Further tests click
 * the list labels' links and compare their wrapped height at several widths. The last test
 * screen-grabs a Link_List_Label repainted in part and compares it with a whole repaint and with a
 * label given the same runs afresh.
 */
#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "editors/FrameTables.h"
#include "editors/TableText.h"
#include "editors/UReceive_J1939_Frames.h"
#include "editors/UTransmit_J1939_Frames.h"
#include "language/ULanguage.h"
#include "signals/FieldMap.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"
#include "widgets/FrameGrid.h"
#include "widgets/LinkList.h"

#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include <cmath>
#include <memory>

// An edit of one cell is checked again only where it can matter; these tests compare what the
// window shows after every edit of a long random walk with the checks of the whole table made
// afresh, as the window made them before it kept anything.

namespace {

// What the window shows, made from the whole table at once.
struct Full_Check {
    // Keyed by Cell_Key(column, row) with grid columns and 1-based rows; each tip holds one line
    // per check or field, joined by newlines.
    QHash<quint32, Cell_Note> notes;
    // Failures, warnings and byte count come straight from the kind's own checks and are compared
    // with Live_Failures, Live_Warnings and Bytes_Used.
    QList<Frame_Check_Failure> failures;
    QList<Frame_Warning> warnings;
    int bytes = 0;
    // Rich text of the errors label: the entry list, then a "<br>" and the hex hint when one was
    // found.
    QString errors; // the lists' texts
    QString warnings_list;
    // True only when at least one error entry was listed; compared with the visibility of the
    // label's grandparent widget.
    bool errors_shown = false;
    bool warnings_shown = false;
};

// One link in a list: a grid column (index into the header titles) and a 1-based row.
struct Entry {
    int col;
    int row;
};

// Builds a label's rich text: the entry count and Msg(one) or Msg(many), then one anchor per entry
// with href "col:row". For example, entries 3:4 and 5:6 give "2", Msg(many), then two anchors
// joined by ", ". An empty list gives "0" and Msg(many) with no links.
QString Entry_List(const QList<Entry>& entries, int one, int many, const QStringList& titles)
{
    QStringList links;
    // Each link text is Msg(912), the row and the column's title, escaped on its own so the anchor
    // tags stay markup.
    for (const Entry& e : entries)
        links << QStringLiteral("<a href=\"%1:%2\">%3</a>")
                     .arg(e.col)
                     .arg(e.row)
                     .arg((Msg(912) + QString::number(e.row) + QLatin1Char(' ') +
                           titles.value(e.col))
                              .toHtmlEscaped());
    // The plural form is chosen only for a count other than one, so zero takes Msg(many).
    return (QString::number(entries.size()) + Msg(entries.size() == 1 ? one : many))
               .toHtmlEscaped() +
           links.join(QStringLiteral(", "));
}

// Adds one tooltip line per field to its row's Mnemonic cell, and a warning to the byte-count cell
// of each cut field. This happens only for rows in the leading run that still equal the rows as
// loaded.
void Add_Field_Notes(const Frame_Table_Kind& kind, const QList<Field>& fields,
                     const QList<Frame_Cells>& loaded, const QList<Frame_Cells>& rows,
                     QHash<quint32, Cell_Note>& notes)
{
    // Counts the leading rows equal to the loaded ones. If rows 0 to 2 match and row 3 differs,
    // unchanged is 3.
    int unchanged = 0;
    while (unchanged < rows.size() && unchanged < loaded.size() &&
           rows.at(unchanged) == loaded.at(unchanged))
        ++unchanged;
    // The cut warning goes on grid column 6 when the kind's file is the receive frame file,
    // otherwise on column 5.
    const int bytesColumn = kind.file_path == &Shared_State::File_Receive_Frame ? 6 : 5;
    for (const Field& f : fields) {
        // Field rows are 1-based, so with unchanged = 3 fields on rows 1 to 3 get notes and later
        // rows get none.
        if (f.row > unchanged)
            continue;
        Cell_Note& n = notes[Cell_Key(Mnemonic_Column, f.row)];
        QString line = QStringLiteral("%1: %2 %3.%4, %5 %6, %7")
                           .arg(f.name, Msg(482))
                           .arg(f.Area_Byte())
                           .arg(f.Area_Bit())
                           .arg(f.format.length)
                           .arg(Msg(549), Byte_Order_Name(f.format) + QLatin1Char(' ') +
                                              Kind_Name(f.format));
        // Scale and offset appear only when they are not 1 and 0. The offset's sign is written
        // separately, before the text of its absolute value.
        if (f.format.factor != 1 || f.format.offset != 0)
            line += QStringLiteral(", x%1 %2%3")
                        .arg(Number_Text(f.format.factor),
                             f.format.offset < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                             Number_Text(std::abs(f.format.offset)));
        if (!f.unit.isEmpty())
            line += QStringLiteral(" ") + f.unit;
        if (f.spn)
            line += QStringLiteral(", SPN %1").arg(*f.spn);
        // The first line of a tip has no leading newline; later ones are joined with "\n".
        n.tip += (n.tip.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        if (!f.cut)
            continue;
        Cell_Note& cut = notes[Cell_Key(bytesColumn, f.row)];
        // Sets Warning only on an unmarked cell, so an Error mark set earlier by a failure stays.
        if (cut.mark == Cell_Mark::None)
            cut.mark = Cell_Mark::Warning;
        // The Msg(570) text takes the row, the kept range, the field name and the field's full
        // span, in that order.
        cut.tip += (cut.tip.isEmpty() ? QString() : QStringLiteral("\n")) +
                   Msg(570)
                       .arg(f.row)
                       .arg(f.kept.first)
                       .arg(f.kept.last)
                       .arg(f.name)
                       .arg(f.span.first)
                       .arg(f.span.last);
    }
}

// The checks of the whole table, made as the window made them on every change before.
Full_Check Check_Whole_Table(const Frame_Table_Kind& kind, const QList<Frame_Cells>& rows,
                             const Frame_Context& context, bool reduced,
                             const QList<Field>& fields, const QList<Frame_Cells>& loaded,
                             const QStringList& titles)
{
    // Order matters here: failures are noted first, then warnings, then unsaved rows, then number
    // hints, then field lines. Each tip therefore lists its lines in that order, and the warning
    // code can see which cells already hold an Error.
    Full_Check out;
    out.failures = kind.cell_checks(rows, reduced);
    out.warnings = kind.warnings(rows, context, reduced);
    out.bytes = kind.bytes_used(rows);
    QHash<quint32, Cell_Note>& notes = out.notes;
    QList<Entry> errors, warnings;
    // Lists a cell only while it has no tip yet. It must run before addTip, so a cell with several
    // failures appears once in a list.
    const auto listOnce = [&notes](QList<Entry>& list, int col, int row) {
        if (notes.value(Cell_Key(col, row)).tip.isEmpty())
            list.append({col, row});
    };
    const auto addTip = [](Cell_Note& n, const QString& tip) {
        n.tip += (n.tip.isEmpty() ? QString() : QStringLiteral("\n")) + tip;
    };
    for (const Frame_Check_Failure& f : out.failures) {
        // Failure_Column gives a 0-based column, or a negative value when the message names none.
        // Such failures get no note or entry but stay in out.failures.
        const int col = Failure_Column(f.message) + 1;
        if (col < 1)
            continue;
        listOnce(errors, col, f.row);
        Cell_Note& n = notes[Cell_Key(col, f.row)];
        n.mark = Cell_Mark::Error;
        addTip(n, Check_Failure_Text(kind.msg + 35, f));
    }
    // A cell already marked Error is left out of the warning list, yet still receives the
    // warning's tip. Its mark is raised to Warning only from None.
    const auto advise = [&](int col, int row, const QString& text) {
        if (notes.value(Cell_Key(col, row)).mark != Cell_Mark::Error)
            listOnce(warnings, col, row);
        Cell_Note& n = notes[Cell_Key(col, row)];
        if (n.mark == Cell_Mark::None)
            n.mark = Cell_Mark::Warning;
        addTip(n, text);
    };
    for (const Frame_Warning& w : out.warnings)
        advise(w.column + 1, w.row, Warning_Text(w));
    // Each row a save would leave out gets, on the key column, the same text listing every lost
    // row number.
    const QList<int> lost = Frame_Rows_Not_Saved(kind, rows);
    for (int row : lost)
        advise(kind.key_column, row, Msg(kind.msg + 44) + Row_Numbers_Text(lost));
    // Only the first hex suggestion found, scanning by row and then by column, is shown under the
    // errors list.
    QString hexHint;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 1; c < 11; ++c) {
            if (kind.columns[c].kind != Cell_Kind::Text || c == Mnemonic_Column)
                continue;
            const QString cell = rows.at(r).value(c - 1);
            if (cell.trimmed().isEmpty())
                continue;
            const auto it = notes.constFind(Cell_Key(c, r + 1));
            QString tip = Number_Tip(cell);
            // A hex hint is offered only when Number_Tip gave none, the cell is marked Error,
            // holds bare hex, and would pass the checks with "0x" put before it.
            if (tip.isEmpty() && it != notes.constEnd() && it->mark == Cell_Mark::Error &&
                Is_Bare_Hex(cell) &&
                Frame_Cell_Would_Pass(kind, rows, reduced, r + 1, c,
                                      QStringLiteral("0x") + cell.trimmed())) {
                tip = Msg(923) + cell.trimmed();
                if (hexHint.isEmpty())
                    hexHint = tip;
            }
            if (tip.isEmpty())
                continue;
            addTip(notes[Cell_Key(c, r + 1)], tip);
        }
    // Field lines come last, so on a shared cell they follow any check tips.
    Add_Field_Notes(kind, fields, loaded, rows, notes);
    out.errors = Entry_List(errors, 910, 911, titles) +
                 (hexHint.isEmpty() ? QString() : QStringLiteral("<br>") + hexHint.toHtmlEscaped());
    out.warnings_list = Entry_List(warnings, 913, 914, titles);
    // Visibility follows whether entries exist, not whether failures exist: failures without a
    // column list nothing.
    out.errors_shown = !errors.isEmpty();
    out.warnings_shown = !warnings.isEmpty();
    return out;
}

// The two general-parameter files differ in Device_Type and in whether PeerToPeer is given; the
// "reduced table" data row uses Without_Ethernet.
const QByteArray With_Ethernet =
    "<Par_Gen><Device_Type>1</Device_Type><J1939_Device_ID>33</J1939_Device_ID>"
    "<PeerToPeer>0</PeerToPeer></Par_Gen>";
const QByteArray Without_Ethernet =
    "<Par_Gen><Device_Type>0</Device_Type><J1939_Device_ID>33</J1939_Device_ID></Par_Gen>";

// Wraps each attribute string as a self-closed <row .../> inside the named element, then appends a
// version comment.
QByteArray Table(const char* element, const QList<QByteArray>& rows)
{
    QByteArray xml = QByteArray("<") + element + ">";
    for (const QByteArray& r : rows)
        xml += "<row " + r + "/>";
    return xml + "</" + element + "><!--SW_VERSION = 2.000-->";
}

// Rows with every kind of failure and advice, a byte total past the budget, a blank key and
// rows below it that a save would leave out.
QByteArray Receive_Rows()
{
    // Eighteen rows cycle through six patterns, three rows each. Patterns 0 and 5 get distinct
    // PGNs, 0xfe00 plus the index in lowercase hex.
    QList<QByteArray> rows;
    for (int i = 0; i < 18; ++i) {
        const QByteArray pgn = "0x" + QByteArray::number(0xFE00 + i, 16);
        switch (i % 6) {
        case 0:
            rows << "DataPage=\"0\" PGN=\"" + pgn + "\" SA=\"255\" NumBytes=\"200\"";
            break;
        case 1:
            rows << "DataPage=\"0\" PGN=\"FEF1\" SA=\"3\" StartByte=\"4\" NumBytes=\"8\"";
            break;
        case 2:
            rows << "DataPage=\"0\" PGN=\"0xFE00\" SA=\"255\" OnRequest=\"Y\" OnReq_Time=\"1\"";
            break;
        case 3:
            rows << "DataPage=\"0\" PGN=\"0xEA00\" SA=\"33\" NumBytes=\"0\"";
            break;
        case 4:
            rows << "DataPage=\"1\" PGN=\"0x1234\" SA=\"A\" NumBytes=\"A\"";
            break;
        default:
            rows << "PGN=\"" + pgn + "\" SA=\"7\" StartByte=\"2000\" Mnemonic=\"m\"";
        }
    }
    // Two trailing rows: the first has no PGN, the second is complete.
    rows << "DataPage=\"0\" SA=\"1\"" << "DataPage=\"0\" PGN=\"1\" SA=\"1\"";
    return Table("Receive_Frames", rows);
}

QByteArray Send_Rows()
{
    // Sixteen rows over five patterns, then two trailing rows, the first without Priority or SA.
    QList<QByteArray> rows;
    for (int i = 0; i < 16; ++i) {
        const QByteArray pgn = "0x" + QByteArray::number(0xFE00 + i, 16);
        switch (i % 5) {
        case 0:
            rows << "Priority=\"6\" DataPage=\"0\" PGN=\"" + pgn + "\" SA=\"33\" NumByte=\"200\"";
            break;
        case 1:
            rows << "Priority=\"9\" DataPage=\"0\" PGN=\"0xEA00\" SA=\"5\" NumByte=\"8\"";
            break;
        case 2:
            rows << "Priority=\"6\" DataPage=\"0\" PGN=\"FEF1\" SA=\"33\" OnTimer=\"Y\" "
                    "OnTimer_Time=\"0\"";
            break;
        case 3:
            rows << "Priority=\"6\" DataPage=\"0\" PGN=\"0xFE00\" SA=\"33\" NumByte=\"1C\"";
            break;
        default:
            rows << "Priority=\"3\" PGN=\"" + pgn + "\" SA=\"33\" NumByte=\"-1\"";
        }
    }
    rows << "DataPage=\"0\" PGN=\"1\"" << "Priority=\"6\" DataPage=\"0\" PGN=\"1\" SA=\"1\"";
    return Table("Receive_Frames", rows);
}

// Cell texts the walk writes: blanks, decimals at and around limits, prefixed and bare hex, a
// negative, letters, a "$" form and Y/N.
const QStringList Values = {"",     " ",    "0",     "1",      "2",    "3",     "8",
                            "16",   "33",   "100",   "254",    "255",  "256",   "0x21",
                            "FEF1", "0xFEF1", "65040", "0xEA00", "EA00", "0xEE21", "400",
                            "455",  "456",  "-1",    "1785",   "2000", "abc",   "A",
                            "x10",  "$FF",  "1C",    "Y",      "N",    "0x1234"};

} // namespace

class tst_livechecks final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Restores the default language after each test, since the walk may load the German file.
    void cleanup() { Load_Default_Language(); }

    // Columns: which editor, the ParGen content, the frame table and the walk's seed. An empty
    // table copies both frame files and fields.dbc from the test data, so the field map is not
    // empty.
    void random_edits_equal_a_full_recheck_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("parGen"); // empty: the test configuration's
        QTest::addColumn<QByteArray>("table"); // empty: the configuration with its database
        QTest::addColumn<quint32>("seed");
        QTest::newRow("receive") << true << With_Ethernet << Receive_Rows() << 2801u;
        QTest::newRow("transmit") << false << With_Ethernet << Send_Rows() << 2802u;
        QTest::newRow("receive, reduced table") << true << Without_Ethernet << Receive_Rows()
                                                << 2803u;
        QTest::newRow("receive with fields") << true << QByteArray() << QByteArray() << 2804u;
        QTest::newRow("transmit with fields") << false << QByteArray() << QByteArray() << 2805u;
    }

    void random_edits_equal_a_full_recheck()
    {
        QFETCH(bool, receive);
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, table);
        QFETCH(quint32, seed);

        // The configuration is opened and its files written before the editor is constructed.
        Program_Folder folder;
        Fake_Ui ui;
        Open_Test_Configuration(folder.path());
        const QString conf = QStringLiteral("PROJECTS/Test/");
        if (!parGen.isEmpty())
            folder.write(conf + QStringLiteral("ParGen.xml"), parGen);
        if (table.isEmpty()) {
            const QString from = Test_Data(QStringLiteral("signals/conf/"));
            for (const char* f : {"Receive_Frame.xml", "Send_Frame.xml", "signals/fields.dbc"})
                folder.write(conf + QLatin1String(f), Read_All(from + QLatin1String(f)));
        } else {
            folder.write(conf + (receive ? "Receive_Frame.xml" : "Send_Frame.xml"), table);
        }
        const Frame_Table_Kind& kind = receive ? Receive_Table : Send_Table;
        std::unique_ptr<Frame_Editor> w;
        if (receive)
            w = std::make_unique<TFReceive_J1939_Frame>(nullptr);
        else
            w = std::make_unique<TFTransmit_J1939_Frame>(nullptr);
        w->show();
        Frame_Grid* g = w->sga;
        // Context and reduced are read once and passed to the full recheck at every step.
        const Frame_Context context = Read_Frame_Context(Shared.File_ParGen);
        const bool reduced = w->Old_Hardware;
        QList<Field> fields;
        if (table.isEmpty()) {
            const Field_Map map = Compile_Field_Map();
            fields = receive ? map.receive : map.transmit;
            QVERIFY(!fields.isEmpty());
        }
        // The rows as opened: the baseline for field notes and for the title's modified mark.
        const QList<Frame_Cells> loaded = w->Rows();
        auto* errors = w->findChild<QLabel*>(QStringLiteral("L_Errors"));
        auto* warnings = w->findChild<QLabel*>(QStringLiteral("L_Warnings"));

        // A fixed seed per data row makes every walk repeatable, and failures name the step and
        // its edit.
        QRandomGenerator random(seed);
        int marks = 0, tips = 0;
        for (int step = 0; step < 300; ++step) {
            // Row 0 is the header, so data rows run from 1 to Row_Count-1; most picks stay within
            // the first 22.
            const int used = qMin(g->Row_Count() - 1, 22);
            const int pick = random.bounded(100);
            QString edit;
            if (pick < 70) {
                // Picks 0 to 64 edit a row within used; picks 65 to 69 may reach any data row.
                const int row = 1 + random.bounded(pick < 65 ? used : g->Row_Count() - 1);
                const int col = 1 + random.bounded(10);
                const QModelIndex i = g->Index_Of(col, row);
                // Check-box columns are set through CheckStateRole, all others as text through
                // EditRole.
                if (g->Is_Check_Box_Column(col)) {
                    const bool tick = random.bounded(2);
                    g->model()->setData(i, tick ? Qt::Checked : Qt::Unchecked,
                                        Qt::CheckStateRole);
                    edit = QStringLiteral("tick %1:%2 %3").arg(col).arg(row).arg(tick);
                } else {
                    const QString value = Values.at(random.bounded(int(Values.size())));
                    g->model()->setData(i, value, Qt::EditRole);
                    edit = QStringLiteral("%1:%2 = \"%3\"").arg(col).arg(row).arg(value);
                }
            } else if (pick < 80) {
                // Picks 70 to 79 undo and 80 to 84 redo, each possibly with nothing to undo or
                // redo.
                w->Btn_UndoClick();
                edit = QStringLiteral("undo");
            } else if (pick < 85) {
                w->Btn_RedoClick();
                edit = QStringLiteral("redo");
            } else if (pick < 90) {
                // Insert and delete act at the current index, placed on column 2 of a random used
                // row.
                g->setCurrentIndex(g->Index_Of(2, 1 + random.bounded(used)));
                w->Btn_InsRowClick();
                edit = QStringLiteral("insert row %1").arg(g->Current_Row());
            } else if (pick < 95) {
                g->setCurrentIndex(g->Index_Of(2, 1 + random.bounded(used)));
                w->Btn_DelRowClick();
                edit = QStringLiteral("delete row %1").arg(g->Current_Row());
            } else if (pick < 99) {
                // Picks 95 to 98 select columns 1 to 10 over up to three rows, with the last row
                // clamped to used, then clear them.
                const int row = 1 + random.bounded(used);
                g->selectionModel()->select(
                    QItemSelection(g->Index_Of(1, row), g->Index_Of(10, qMin(used, row + 2))),
                    QItemSelectionModel::ClearAndSelect);
                w->Clear_Selected_Cells();
                edit = QStringLiteral("clear rows %1-%2").arg(row).arg(row + 2);
            } else {
                // Another language: every text again.
                const bool other = random.bounded(2);
                if (other)
                    QVERIFY(Read_Lng_File(QDir::cleanPath(QStringLiteral(
                        TEST_DATA_DIR "/../../LANGUAGE/Deutsch.lng"))));
                else
                    Load_Default_Language();
                // Set_Lang re-translates the window; titles are read afterwards, so the recheck
                // uses the new language's titles.
                w->Set_Lang();
                edit = other ? QStringLiteral("Deutsch") : QStringLiteral("English");
            }

            // Header texts of grid columns 0 to 10, indexed by the column numbers in entries.
            QStringList titles;
            for (int c = 0; c < 11; ++c)
                titles << g->Cell(c, 0);
            const QList<Frame_Cells> rows = w->Rows();
            const Full_Check full =
                Check_Whole_Table(kind, rows, context, reduced, fields, loaded, titles);
            const QByteArray where = QStringLiteral("step %1, %2").arg(step).arg(edit).toUtf8();
            // Every data row and grid columns 1 to 10 must match. Whenever the model note matches,
            // the tooltip role must equal the tip, and a decoration must exist exactly when there
            // is a mark.
            for (int r = 1; r < g->Row_Count(); ++r)
                for (int c = 1; c < 11; ++c) {
                    const Cell_Note shown = g->Model()->Note(c, r);
                    const Cell_Note expected = full.notes.value(Cell_Key(c, r));
                    if (shown != expected)
                        QFAIL(qPrintable(QStringLiteral("%1: cell %2:%3 shows %4 \"%5\", not %6 "
                                                        "\"%7\"")
                                             .arg(QString::fromUtf8(where))
                                             .arg(c)
                                             .arg(r)
                                             .arg(int(shown.mark))
                                             .arg(shown.tip)
                                             .arg(int(expected.mark))
                                             .arg(expected.tip)));
                    // The view reads the same as the model keeps.
                    const QModelIndex i = g->Index_Of(c, r);
                    QCOMPARE(i.data(Qt::ToolTipRole).toString(), expected.tip);
                    QCOMPARE(i.data(Qt::DecorationRole).isValid(),
                             expected.mark != Cell_Mark::None);
                    // Counted over all 300 steps for the closing check.
                    marks += expected.mark != Cell_Mark::None;
                    tips += !expected.tip.isEmpty();
                }
            QVERIFY2(w->Live_Failures() == full.failures, where.constData());
            QVERIFY2(w->Live_Warnings() == full.warnings, where.constData());
            QVERIFY2(w->Bytes_Used() == full.bytes, where.constData());
            QCOMPARE(errors->text(), full.errors);
            QCOMPARE(warnings->text(), full.warnings_list);
            // The label's grandparent is the widget shown or hidden for the list.
            QVERIFY2(errors->parentWidget()->parentWidget()->isVisibleTo(w.get()) ==
                         full.errors_shown,
                     where.constData());
            QVERIFY2(warnings->parentWidget()->parentWidget()->isVisibleTo(w.get()) ==
                         full.warnings_shown,
                     where.constData());
            // What OK would report first, and whether leaving would ask.
            const auto first = kind.check(rows, reduced);
            QVERIFY2(first.has_value() == !full.failures.isEmpty(), where.constData());
            // The title ends in Msg(922) exactly when the rows differ from those loaded.
            QVERIFY2(w->windowTitle().endsWith(Msg(922)) ==
                         !Same_Frame_Rows(kind, rows, loaded),
                     where.constData());
        }
        // The walk went through tables with marks and tooltips, not an empty one.
        QVERIFY(marks > 300);
        QVERIFY(tips > 300);
    }

    // The lists draw themselves: a click on an entry selects its cell, a click beside the
    // entries does nothing, and a long list wraps into more lines the narrower it is.
    void list_entries_are_links()
    {
        Program_Folder folder;
        Fake_Ui ui;
        Open_Test_Configuration(folder.path());
        folder.write(QStringLiteral("PROJECTS/Test/ParGen.xml"), With_Ethernet);
        folder.write(QStringLiteral("PROJECTS/Test/Receive_Frame.xml"), Receive_Rows());
        TFReceive_J1939_Frame w(nullptr);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* list = w.findChild<QLabel*>(QStringLiteral("L_Warnings"));
        // "N warnings: " comes before the first entry.
        const QString head = list->text().section(QLatin1Char(' '), 0, 0) + Msg(914);
        // Vertical middle of the first text line.
        const int y = list->contentsRect().top() + list->fontMetrics().height() / 2;
        // Left edge of the first entry: the head's text width from the label's content edge.
        const int x = list->contentsRect().left() + list->fontMetrics().horizontalAdvance(head);
        w.sga->setCurrentIndex(w.sga->Index_Of(10, 5));
        // Three average character widths left of the first entry lands inside the head, so the
        // current cell must stay at 10:5.
        const int inHead = x - 3 * list->fontMetrics().averageCharWidth();
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(inHead, y));
        QCOMPARE(w.sga->currentIndex(), w.sga->Index_Of(10, 5));
        // Just inside the first entry: its link must select the first live warning's cell, with
        // the 0-based column plus 1.
        QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(x + 4, y));
        const Frame_Warning first = w.Live_Warnings().first();
        QCOMPARE(w.sga->currentIndex(), w.sga->Index_Of(first.column + 1, first.row));

        // A width of 300 must need more than twice the height of 900, and a very wide label
        // exactly one line.
        const int wide = list->heightForWidth(900), narrow = list->heightForWidth(300);
        QVERIFY2(narrow > 2 * wide, qPrintable(QStringLiteral("%1 %2").arg(wide).arg(narrow)));
        QCOMPARE(list->heightForWidth(100000), list->fontMetrics().lineSpacing());
    }
    // A list repaints only the lines a change makes different, and keeps the tokens of the
    // runs it shares with the list before. After every change of a random walk (entries added,
    // dropped and renamed, the head's count, a hint line, the list scrolled) what is on screen
    // equals the list painted whole, and that equals a list given the same runs afresh.
    void lists_repainted_in_part_look_repainted_whole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scroll");
        QTest::newRow("wrapped into many lines") << 360 << false;
        QTest::newRow("scrolled between changes") << 360 << true;
        QTest::newRow("wide") << 900 << false;
    }

    void lists_repainted_in_part_look_repainted_whole()
    {
        QFETCH(int, width);
        QFETCH(bool, scroll);
        // As the editors place them: scrolling within three lines.
        const auto makeList = [width](Link_List_Label*& label) {
            auto area = std::make_unique<QScrollArea>();
            label = new Link_List_Label;
            label->setWordWrap(true);
            label->setStyleSheet(QStringLiteral("QLabel { color: #7A4E00; }"));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            area->setWidget(label);
            area->setWidgetResizable(true);
            area->setFrameShape(QFrame::NoFrame);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Three lines plus 2 pixels tall. The vertical bar is always on and the horizontal one
            // off, so the text width stays fixed while scrolling.
            area->resize(width, 3 * label->fontMetrics().lineSpacing() + 2);
            area->show();
            return area;
        };
        Link_List_Label* label = nullptr;
        Link_List_Label* fresh = nullptr;
        const auto area = makeList(label);
        const auto freshArea = makeList(fresh);
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));
        QVERIFY(QTest::qWaitForWindowExposed(freshArea.get()));

        const QStringList titles = {QStringLiteral("PGN"), QStringLiteral("Source Address"),
                                    QStringLiteral("Num Bytes"), QStringLiteral("W")};
        // Row and title index (0 to 3); rows start at 1 to 30 with titles 1 to 3.
        QList<std::pair<int, int>> entries; // row, column
        for (int row = 1; row <= 30; ++row)
            entries.append({row, 1 + row % 3});
        bool hint = false;
        QRandomGenerator random(28);
        for (int step = 0; step < 250; ++step) {
            const int pick = random.bounded(100);
            // A position from 0 to size for inserts; removal and renaming clamp it to the last
            // entry.
            const qsizetype at = random.bounded(int(entries.size()) + 1);
            // Picks 0 to 34 insert (up to 60 entries), 35 to 64 remove, 65 to 84 retitle, 85 to 92
            // toggle the hint, and the rest change nothing, so the same list is set again.
            if (pick < 35 && entries.size() < 60)
                entries.insert(at, {random.bounded(1, 100), random.bounded(4)});
            else if (pick < 65 && !entries.isEmpty())
                entries.removeAt(qMin(at, entries.size() - 1));
            else if (pick < 85 && !entries.isEmpty())
                entries[qMin(at, entries.size() - 1)].second = random.bounded(4);
            else if (pick < 93)
                hint = !hint;
            QList<Link_List_Label::Run> runs;
            // The first run is the head with no link; rich carries an HTML form of the same list.
            QString rich = QString::number(entries.size()) + QStringLiteral(" warnings: ");
            runs.append({rich, {}});
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QString text = QStringLiteral("row %1 %2")
                                         .arg(entries.at(i).first)
                                         .arg(titles.at(entries.at(i).second));
                const QString link =
                    QStringLiteral("%1:%2").arg(entries.at(i).second).arg(entries.at(i).first);
                // Some without a blank after the comma: an entry may be joined to the one
                // before it, and whether it is changes as that one changes.
                if (i > 0)
                    runs.append(
                        {entries.at(i - 1).first % 2 ? QStringLiteral(", ") : QStringLiteral(","),
                         {}});
                runs.append({text, link});
                rich += QStringLiteral("<a href=\"%1\">%2</a>, ").arg(link, text);
            }
            if (hint) {
                runs.append({QStringLiteral("\n"), {}});
                runs.append({QStringLiteral("Write hex numbers as 0x1F."), {}});
                rich += QStringLiteral("<br>hint");
            }
            // The label gets each list after the previous one, which exercises its partial
            // repaint. The fresh label is emptied first so it paints the runs from nothing.
            label->Set_List(runs, rich);
            fresh->Set_List({}, QString());
            fresh->Set_List(runs, rich);
            QCoreApplication::processEvents();
            if (scroll && pick % 3 == 0) {
                QScrollBar* bar = area->verticalScrollBar();
                bar->setValue(random.bounded(bar->maximum() + 1));
                QCoreApplication::processEvents();
            }
            // The fresh list is scrolled to the same offset so both grabs show the same lines.
            freshArea->verticalScrollBar()->setValue(area->verticalScrollBar()->value());
            QCoreApplication::processEvents();

            // A screen grab shows what the incremental repaints left in the window.
            const QImage shown =
                area->screen()
                    ->grabWindow(area->winId(), 0, 0, area->width(), area->height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            if (shown.isNull())
                QSKIP("this platform does not grab a window's backing store");
            // grab() renders the widget whole, independent of earlier partial repaints.
            const QImage whole = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QImage afresh = freshArea->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QVERIFY2(shown == whole, qPrintable(QStringLiteral("step %1").arg(step)));
            QVERIFY2(whole == afresh, qPrintable(QStringLiteral("step %1").arg(step)));
            // Layout height must also agree at half the width.
            QCOMPARE(label->heightForWidth(width / 2), fresh->heightForWidth(width / 2));
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot as a test; the moc include is
// needed because the Q_OBJECT class sits in this source file.
QTEST_MAIN(tst_livechecks)
#include "tst_livechecks.moc"
