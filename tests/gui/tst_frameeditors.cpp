/*
 * Exercises the receive and transmit J1939 frame editors through their real grid, buttons, keys
 * and clipboard. It covers layout and column sets, typing and saving, live error and warning marks
 * with the lists under the table, the byte and row budget, undo and redo, leaving with or without
 * changes, and OK's questions before rows are dropped or a changed file is overwritten. Each test
 * writes its table files into PROJECTS/Test of a fresh Fixture, opens an editor with Open, acts on
 * it, then checks the grid, the boxes Fake_Ui recorded and the file read back. Fake_Ui answers
 * questions from its answers list, and the tests rely on any question past that list going on as
 * Yes. Device_Type 1, or no ParGen.xml at all, gives the full 56-row table; Device_Type 0, or a
 * Par_Gen without it, gives the reduced 16-row table with five columns hidden.
 */
#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "editors/UReceive_J1939_Frames.h"
#include "editors/UTransmit_J1939_Frames.h"
#include "language/ULanguage.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"
#include "widgets/FrameGrid.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QUndoStack>

#include <memory>

namespace {

// ParGen.xml contents: Device_Type 0 gives the reduced table and 1 the full one, as the layouts
// rows show.
const QByteArray Without_Ethernet = "<Par_Gen><Device_Type>0</Device_Type></Par_Gen>";
const QByteArray With_Ethernet = "<Par_Gen><Device_Type>1</Device_Type></Par_Gen>";

// A program folder with an active configuration, the English texts and a fake user.
struct Fixture {
    Program_Folder folder;
    Fake_Ui ui;

    // An empty parGen writes no ParGen.xml at all, which gives the full table.
    explicit Fixture(const QByteArray& parGen = {})
    {
        Open_Test_Configuration(folder.path());
        if (!parGen.isEmpty())
            write(QStringLiteral("ParGen.xml"), parGen);
    }
    // Every table file lives under PROJECTS/Test of the program folder.
    void write(const QString& name, const QByteArray& data) const
    {
        folder.write(QStringLiteral("PROJECTS/Test/") + name, data);
    }
    // Returns the bytes as written, so tests can compare whole files.
    QByteArray read(const QString& name) const
    {
        return folder.read(QStringLiteral("PROJECTS/Test/") + name);
    }
};

// The window has no parent and is owned by the returned pointer. show is used instead of exec, so
// the test keeps control while the window is up.
template <typename Window> std::unique_ptr<Window> Open()
{
    auto w = std::make_unique<Window>(nullptr);
    w->show(); // runs the opening as a modal showing would
    return w;
}

// Buttons are found by object name, so a name that matches none gives a null pointer.
QPushButton* Button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

void Click(QWidget* w, const char* name)
{
    QTest::mouseClick(Button(w, name), Qt::LeftButton);
}

// Types into the current cell as a user does: the first key opens the cell editor.
void Type(Frame_Grid* g, const QString& text)
{
    // The text must not be empty, and its first character must be Latin-1, because it goes to the
    // grid as a key. The rest goes to the editor that key opened. A failing QVERIFY here returns
    // from Type only; the calling test goes on with the failure already recorded.
    QTest::keyClick(g, text.at(0).toLatin1());
    QWidget* editor = g->indexWidget(g->currentIndex());
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    // Return commits the cell. With Enable_Jump_Field_Tables on, it also moves to the next shown
    // column.
    QTest::keyClick(editor, Qt::Key_Return);
}

QPoint Cell_Centre(Frame_Grid* g, int col, int row)
{
    // The centre of a cell in viewport coordinates, which is what mouse clicks on the viewport
    // need. Index_Of maps a grid column and row to a model index.
    return g->visualRect(g->Index_Of(col, row)).center();
}

QByteArray Rows_Of(int count, const QByteArray& row)
{
    // Used for the files of both tables. The version comment follows the root element. For
    // example, Rows_Of(2, r) gives the root holding r twice.
    QByteArray xml = "<Receive_Frames>";
    for (int i = 0; i < count; ++i)
        xml += row;
    return xml + "</Receive_Frames><!--SW_VERSION = 2.000-->";
}

Receive_Frame_Row Receive_Row(const QStringList& cells)
{
    Receive_Frame_Row r;
    // cells needs at least Receive_Frame_Row::Count entries, in field order; at() fails on fewer.
    for (int c = 0; c < Receive_Frame_Row::Count; ++c)
        r.field(c) = cells.at(c);
    return r;
}

// A grid position, column first. The defaulted == lets QCOMPARE compare lists of them.
struct Cell_At {
    int col;
    int row;
    bool operator==(const Cell_At&) const = default;
};

// QTest finds this overload next to Cell_At and uses it to print a cell in a failed comparison.
// QTest frees the returned string.
char* toString(const Cell_At& c)
{
    return QTest::toString(QStringLiteral("col %1 row %2").arg(c.col).arg(c.row));
}

// Lets data-driven tests pick the table at run time through the Frame_Editor base that both
// editors share.
std::unique_ptr<Frame_Editor> Open_Table(bool receive)
{
    if (receive)
        return Open<TFReceive_J1939_Frame>();
    return Open<TFTransmit_J1939_Frame>();
}

// The cells the window marks as failing or advised, in row order.
QList<Cell_At> Marked(Frame_Grid* g, Cell_Mark mark)
{
    // Row 0 is the title row and column 0 holds the row numbers, so the scan covers rows from 1
    // and columns 1 to 10, row by row. Expected lists must be written in that order; for example,
    // {2, 2} comes before {6, 3}.
    QList<Cell_At> cells;
    for (int r = 1; r < g->Row_Count(); ++r)
        for (int c = 1; c < 11; ++c)
            if (g->Model()->Note(c, r).mark == mark)
                cells.append({c, r});
    return cells;
}

// The cell links of a list under the table, in their order.
QStringList Links(const QLabel* list)
{
    QStringList links;
    // The lists link each entry to its cell as col:row. The expression is static, so it is built
    // once, and the matches come out in text order.
    static const QRegularExpression href(QStringLiteral("href=\"([0-9]+:[0-9]+)\""));
    for (auto it = href.globalMatch(list->text()); it.hasNext();)
        links << it.next().captured(1);
    return links;
}

QString Plain(const QLabel* label)
{
    // The labels hold rich text; the expected strings are written against its plain form.
    QTextDocument d;
    d.setHtml(label->text());
    return d.toPlainText();
}

// What a test does to the table before it leaves the window.
enum Table_Edit { Nothing, Typed, Typed_Open, Inserted, Typed_Back, Ticked_Unticked };

} // namespace

// Registers Cell_At so that test data columns can hold QList<Cell_At>.
Q_DECLARE_METATYPE(Cell_At)

class tst_frameeditors final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // rows counts the title row too: 57 is the full 56-row table and 17 the reduced 16-row one.
    // hidden lists the grid columns expected hidden, and mnemonicWidth is the expected width of
    // column 10, which is larger when columns are hidden.
    void layouts_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("mnemonicWidth");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("hintColumn");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("picture");

        QTest::newRow("receive, no ParGen.xml")
            << true << QByteArray() << QList<int>{} << 57 << 120 << QSize(876, 337) << 7
            << "Enable/Disable the Cancel Data if not arrive the J1939 Frame within the TimeOut"
            << "receive_full.png";
        QTest::newRow("receive, without Ethernet")
            << true << Without_Ethernet << QList<int>{4, 5, 6, 8, 9} << 17 << 511 << QSize(876, 337)
            << 7
            << "Enable/Disable the Cancel Data if not arrive the J1939 Frame within the TimeOut"
            << "receive_reduced.png";
        // Column 3's tooltip, checked in the reduced table. The empty picture skips the
        // screenshot.
        QTest::newRow("receive, column 3 hint in the reduced table")
            << true << Without_Ethernet << QList<int>{4, 5, 6, 8, 9} << 17 << 511 << QSize(876, 337)
            << 3 << "Source Address of J1939 Frame"
            << "";
        QTest::newRow("transmit, with Ethernet")
            << false << With_Ethernet << QList<int>{} << 57 << 95 << QSize(784, 337) << 9
            << "Time Between Two J1939 Frame in milliseconds if On Timer is Selected"
            << "transmit_full.png";
        // A Par_Gen without Device_Type gives the reduced table, just as Device_Type 0 does.
        QTest::newRow("transmit, without Ethernet")
            << false << QByteArray("<Par_Gen/>") << QList<int>{5, 6, 7, 8, 9} << 17 << 434
            << QSize(784, 337) << 10 << "Description of the J1939 Frame"
            << "transmit_reduced.png";
    }

    void layouts()
    {
        QFETCH(bool, receive);
        QFETCH(QByteArray, parGen);
        QFETCH(QList<int>, hidden);
        QFETCH(int, rows);
        QFETCH(int, mnemonicWidth);
        QFETCH(QSize, size);
        QFETCH(int, hintColumn);
        QFETCH(QString, hint);
        QFETCH(QString, picture);

        // Three identical rows are stored, so the window opens with data in it.
        Fixture f(parGen);
        const QByteArray row =
            receive ? "<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0x80\" TransportProtocol=\"Y\" "
                      "StartByte=\"0\" "
                      "NumBytes=\"8\" Delete=\"Y\" OnRequest=\"N\" OnReq_Time=\"1000\" "
                      "Mnemonic=\"Engine "
                      "speed\"/>"
                    : "<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0x80\" NumByte=\"8\" "
                      "OnRequest=\"Y\" DataChange=\"N\" OnTimer=\"Y\" OnTimer_Time=\"100\" "
                      "Mnemonic=\"Cruise control\"/>";
        f.write(receive ? "Receive_Frame.xml" : "Send_Frame.xml", Rows_Of(3, row));
        std::unique_ptr<Frame_Editor> w;
        if (receive)
            w = Open<TFReceive_J1939_Frame>();
        else
            w = Open<TFTransmit_J1939_Frame>();
        QVERIFY(f.ui.boxes.isEmpty());
        // sga is the grid's object name. Open has already laid the window out through show.
        Frame_Grid* g = w->findChild<Frame_Grid*>("sga");
        QVERIFY(g);

        // At least the design size, as tall as the rows or the screen, and wide enough for every
        // shown column on a 1366 pixel screen.
        QVERIFY(w->height() >= size.height());
        QVERIFY(w->height() <= w->screen()->availableGeometry().height());
        QVERIFY(w->width() >= size.width());
        QVERIFY(w->width() <= 1366);
        QCoreApplication::processEvents();
        // processEvents first lets the header settle. All shown columns together must fit in the
        // viewport, so none needs horizontal scrolling.
        QVERIFY2(g->horizontalHeader()->length() <= g->viewport()->width(),
                 qPrintable(QStringLiteral("columns %1, room %2")
                                .arg(g->horizontalHeader()->length())
                                .arg(g->viewport()->width())));
        QCOMPARE(g->Row_Count(), rows);
        // Vertical section rows - 2 is the last grid row, numbered rows - 1, because grid row 0 is
        // the title row. For example, with 57 rows section 55 shows 56.
        QCOMPARE(g->model()->headerData(rows - 2, Qt::Vertical).toString(),
                 QString::number(rows - 1)); // the fixed row-number column
        QList<int> actuallyHidden;
        for (int c = 1; c < 11; ++c)
            if (g->isColumnHidden(c))
                actuallyHidden.append(c);
        QCOMPARE(actuallyHidden, hidden);
        // Column 10 is the mnemonic. Its width differs between the full and the reduced table, as
        // the data rows give it.
        QCOMPARE(g->columnWidth(10), mnemonicWidth);
        QCOMPARE(g->Column_Width(0), 40);
        // Hint holds one entry per shown column, 10 minus the hidden ones: 5 in the reduced
        // tables.
        QCOMPARE(w->Hint.size(), 10 - hidden.size());
        QCOMPARE(g->model()->headerData(hintColumn, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 hint);
        // The row-number column has no tooltip.
        QVERIFY(!g->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
        QCOMPARE(w->windowTitle(), receive ? "Receive J1939 Frames" : "Transmit J1939 Frames");

        if (!picture.isEmpty())
            QVERIFY(w->grab().save(Screenshot_Path(picture)));
    }

    // Everything typed through the real grid, with the Enter option on, then OK.
    void receive_row_typed_and_saved()
    {
        Fixture f(With_Ethernet);
        // With this option Return moves to the next column, and from the last column on to row 2.
        // The typing sequence below depends on that.
        Shared.Enable_Jump_Field_Tables = true;
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        QCOMPARE(g->Current_Row(), 1);
        QCOMPARE(g->currentIndex().column(), 1);

        // Each Type ends with Return, so these three fill Data Page, PGN and Source Address in
        // turn.
        Type(g, "1"); // the Data Page list
        Type(g, "0xFEF1");
        Type(g, "128");
        // Space ticks Transport Protocol to Y; Return then moves on to Start Byte.
        QTest::keyClick(g, Qt::Key_Space); // Transport Protocol
        QTest::keyClick(g, Qt::Key_Return);
        Type(g, "2");
        Type(g, "4");
        // Each click toggles Cancel Data, first to Y and then back to N. A Return afterwards moves
        // the cursor to column 8.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cell_Centre(g, 7, 1)); // Cancel Data
        QCOMPARE(g->Cell(7, 1), QStringLiteral("Y"));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cell_Centre(g, 7, 1));
        QCOMPARE(g->Cell(7, 1), QStringLiteral("N"));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex().column(), 8);
        // One click ticks On Request to Y. Then come Time 500 and the mnemonic, whose Return wraps
        // to row 2, column 1.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cell_Centre(g, 8, 1)); // On Request
        QTest::keyClick(g, Qt::Key_Return);
        Type(g, "500");
        Type(g, "Engine speed");
        QCOMPARE(g->Current_Row(), 2);
        QCOMPARE(g->currentIndex().column(), 1);

        Click(w.get(), "Btn_OK");
        // No box at all, because the row passes every check.
        QCOMPARE(f.ui.texts(), QStringList{});
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());
        const Receive_Frame_Row expected =
            Receive_Row({"1", "0xFEF1", "128", "Y", "2", "4", "N", "Y", "500", "Engine speed"});
        // The file is compared whole with what Receive_Frames_Xml writes for the one row, so
        // attribute order and format count.
        QCOMPARE(f.read("Receive_Frame.xml"), Receive_Frames_Xml({expected}));
    }

    void failed_check_keeps_window_and_file()
    {
        Fixture f(Without_Ethernet);
        const QByteArray stored =
            Rows_Of(1, "<row Priority=\"6\" DataPage=\"0\" PGN=\"1\" SA=\"1\"/>");
        f.write("Send_Frame.xml", stored);
        auto w = Open<TFTransmit_J1939_Frame>();
        Frame_Grid* g = w->sga;
        // Row 2 starts empty. Typing 8 gives it a Priority outside 0 to 7, so OK refuses and names
        // row 2.
        g->setCurrentIndex(g->Index_Of(1, 2));
        Type(g, "8");
        QTest::keyClick(g, Qt::Key_Return);
        Click(w.get(), "Btn_OK");
        QCOMPARE(f.ui.texts(), QStringList{"Error in row 2!! Priority must be between 0 and 7"});
        QVERIFY(w->isVisible());
        QCOMPARE(g->Cell(1, 2), QStringLiteral("8"));
        // A refused OK leaves both the typed cell and the stored bytes as they were.
        QCOMPARE(f.read("Send_Frame.xml"), stored);
    }

    // The cells marked while typing are the rows OK refuses, with the same texts; OK then
    // selects the first of them.
    void live_checks_agree_with_ok_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("typed"); // into the cell below
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<Cell_At>>("failing");
        QTest::addColumn<QString>("list");

        // rx is a valid row. The cases add failing rows after it, or type a failing value at (col,
        // row).
        const QByteArray rx = "<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0\"/>";
        // Bare FEF1 fails as the PGN at (2, 2), and row 3's Num Bytes of 0 fails too. The list
        // adds the prefix advice as a second line.
        QTest::newRow("receive: hex PGN without prefix, Num Bytes 0")
            << true << With_Ethernet
            << Rows_Of(1, rx + "<row DataPage=\"0\" PGN=\"1\" SA=\"0\"/>"
                               "<row DataPage=\"1\" PGN=\"2\" SA=\"0\" NumBytes=\"0\"/>")
            << "FEF1" << 2 << 2 << QList<Cell_At>{{2, 2}, {6, 3}}
            << "2 errors: row 2 PGN, row 3 Num Bytes\n"
               "Hexadecimal numbers need a prefix (0x, x or $): write 0xFEF1";
        // Fifty-five rows of 8 plus 16 in row 1 make 456, one over the 455 budget. The running
        // total first passes the budget at row 56, so that is where the failure is marked.
        QTest::newRow("receive: 56 rows of 8 bytes, then 16 in row 1")
            << true << With_Ethernet << Rows_Of(56, rx) << "16" << 6 << 1 << QList<Cell_At>{{6, 56}}
            << "1 error: row 56 Num Bytes";
        // On Request is ticked, and a Time of 1 is typed into column 9, which fails.
        QTest::newRow("receive: time of a request ticked")
            << true << With_Ethernet
            << Rows_Of(1, "<row DataPage=\"0\" PGN=\"1\" SA=\"0\" OnRequest=\"Y\"/>") << "1" << 9
            << 1 << QList<Cell_At>{{9, 1}} << "1 error: row 1 Time(ms)";
        // Start Byte 5000 sits in a hidden column and raises nothing. Only the Source Address 256
        // typed in row 2 fails.
        QTest::newRow("receive reduced: hidden Start Byte not checked")
            << true << Without_Ethernet
            << Rows_Of(2, "<row DataPage=\"0\" PGN=\"1\" SA=\"0\" StartByte=\"5000\"/>") << "256"
            << 3 << 2 << QList<Cell_At>{{3, 2}} << "1 error: row 2 Source Address";
        // Typing 8 into row 1's Priority fails. Row 2 already fails with On Timer ticked and a
        // time of 0.
        QTest::newRow("transmit: priority, time of the timer")
            << false << With_Ethernet
            << Rows_Of(1, "<row Priority=\"1\" DataPage=\"0\" PGN=\"1\" SA=\"0\"/>"
                          "<row Priority=\"1\" DataPage=\"0\" PGN=\"1\" SA=\"0\" "
                          "OnTimer=\"Y\" OnTimer_Time=\"0\"/>")
            << "8" << 1 << 1 << QList<Cell_At>{{1, 1}, {9, 2}}
            << "2 errors: row 1 Priority, row 2 Time(ms)";
        // Num Byte -1 in row 2 fails, while row 1 passes.
        QTest::newRow("transmit: Num Byte below 0")
            << false << With_Ethernet
            << Rows_Of(2, "<row Priority=\"1\" DataPage=\"0\" PGN=\"1\" SA=\"0\"/>") << "-1" << 5
            << 2 << QList<Cell_At>{{5, 2}} << "1 error: row 2 Num Byte";
        // Source Address 0x10 in row 3 passes: no marks, the list hidden, and OK closes the
        // window.
        QTest::newRow("receive: all pass") << true << With_Ethernet << Rows_Of(3, rx) << "0x10" << 3
                                           << 3 << QList<Cell_At>{} << "";
    }

    void live_checks_agree_with_ok()
    {
        QFETCH(bool, receive);
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, stored);
        QFETCH(QString, typed);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QList<Cell_At>, failing);
        QFETCH(QString, list);

        Fixture f(parGen);
        f.write(receive ? "Receive_Frame.xml" : "Send_Frame.xml", stored);
        auto w = Open_Table(receive);
        Frame_Grid* g = w->sga;
        // processEvents after typing lets the marks and lists update before they are read.
        g->setCurrentIndex(g->Index_Of(col, row));
        Type(g, typed);
        QCoreApplication::processEvents();

        QCOMPARE(Marked(g, Cell_Mark::Error), failing);
        auto* errors = w->findChild<QLabel*>("L_Errors");
        // L_Errors is shown only when something fails; isVisibleTo judges this relative to the
        // window.
        QCOMPARE(errors->isVisibleTo(w.get()), !failing.isEmpty());
        if (!failing.isEmpty())
            QCOMPARE(Plain(errors), list);
        QStringList links;
        // Each failing cell also needs an icon and an Error tooltip. The list must link to the
        // cells in the same order that Marked returns.
        for (const Cell_At& c : failing) {
            links << QStringLiteral("%1:%2").arg(c.col).arg(c.row);
            const QModelIndex i = g->Index_Of(c.col, c.row);
            QVERIFY(i.data(Qt::DecorationRole).isValid()); // not colour alone
            QVERIFY(i.data(Qt::ToolTipRole).toString().startsWith("Error in row "));
        }
        QCOMPARE(Links(errors), links);

        // The cursor is moved away first, so the check after OK shows that OK itself selected the
        // first failing cell.
        g->setCurrentIndex(g->Index_Of(10, 5));
        Click(w.get(), "Btn_OK");
        if (failing.isEmpty()) {
            QCOMPARE(f.ui.texts(), QStringList{});
            QVERIFY(!w->isVisible());
            return;
        }
        const Cell_At first = failing.first();
        // The tooltip's first line; a number's other base may follow.
        QCOMPARE(f.ui.texts(), QStringList{g->Index_Of(first.col, first.row)
                                               .data(Qt::ToolTipRole)
                                               .toString()
                                               .section(QLatin1Char('\n'), 0, 0)});
        QVERIFY(w->isVisible());
        QCOMPARE(g->currentIndex(), g->Index_Of(first.col, first.row));

        // A click on the last entry of the list selects its cell.
        g->setCurrentIndex(g->Index_Of(10, 5));
        // The col:row link text is emitted directly, as a click on the link would.
        Q_EMIT errors->linkActivated(links.last());
        QCOMPARE(g->currentIndex(), g->Index_Of(failing.last().col, failing.last().row));
    }

    // Advice is marked and listed in its own style and never keeps OK from saving.
    void warnings_advise_without_blocking_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<Cell_At>>("advised");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("list");

        // 255 is the global address, and 0x21 is 33, the converter's own address set in the
        // Par_Gen below. Each gets a warning in column 3, and neither gets an error.
        QTest::newRow("receive: global source, the converter's own address")
            << true
            << Rows_Of(1, "<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"255\"/>"
                          "<row DataPage=\"0\" PGN=\"0xFEF2\" SA=\"0x21\"/>")
            << QList<Cell_At>{{3, 1}, {3, 2}}
            << "Source address 254 (null) or 255 (global) never sends data: enter the address "
               "of the node that sends this PGN"
            << "2 warnings: row 1 Source Address, row 2 Source Address";
        // The transmit row uses address 5 while the converter is 33, so column 4, its Source
        // Address, is advised.
        QTest::newRow("transmit: sent with another address")
            << false << Rows_Of(1, "<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"5\"/>")
            << QList<Cell_At>{{4, 1}}
            << "The converter sends with its own address: set the source address to 33"
            << "1 warning: row 1 Source Address";
    }

    void warnings_advise_without_blocking()
    {
        QFETCH(bool, receive);
        QFETCH(QByteArray, stored);
        QFETCH(QList<Cell_At>, advised);
        QFETCH(QString, tip);
        QFETCH(QString, list);

        // J1939_Device_ID 33 is the address the warnings compare against.
        Fixture f("<Par_Gen><Device_Type>1</Device_Type><J1939_Device_ID>33</J1939_Device_ID>"
                  "<PeerToPeer>0</PeerToPeer></Par_Gen>");
        const QString file = receive ? "Receive_Frame.xml" : "Send_Frame.xml";
        f.write(file, stored);
        auto w = Open_Table(receive);
        Frame_Grid* g = w->sga;
        QCOMPARE(Marked(g, Cell_Mark::Warning), advised);
        QCOMPARE(Marked(g, Cell_Mark::Error), QList<Cell_At>{});
        const QModelIndex first = g->Index_Of(advised.first().col, advised.first().row);
        QCOMPARE(first.data(Qt::ToolTipRole).toString().section(QLatin1Char('\n'), 0, 0), tip);
        QVERIFY(first.data(Qt::DecorationRole).isValid());
        // Row 9 of the same column is unmarked, so it has the plain background that the advised
        // cell must differ from.
        QVERIFY(first.data(Qt::BackgroundRole) !=
                g->Index_Of(advised.first().col, 9).data(Qt::BackgroundRole));
        auto* warnings = w->findChild<QLabel*>("L_Warnings");
        QCOMPARE(Plain(warnings), list);
        QVERIFY(!w->findChild<QLabel*>("L_Errors")->isVisibleTo(w.get()));

        // The first link selects the first advised cell.
        Q_EMIT warnings->linkActivated(Links(warnings).first());
        QCOMPARE(g->currentIndex(), first);
        g->setCurrentIndex(g->Index_Of(10, 1));
        // A change is made and OK pressed. Warnings alone raise no box, and the window closes.
        Type(g, "x");
        Click(w.get(), "Btn_OK");
        QCOMPARE(f.ui.texts(), QStringList{});
        QVERIFY(!w->isVisible());
    }

    // The budget line counts as the check does: an empty Num Bytes is 8.
    void budget_and_rows_under_the_table_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("typed"); // into the Num Bytes cell of row 1
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("bytesLevel");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("rowsLevel");

        const QByteArray rx = "<row DataPage=\"0\" PGN=\"1\" SA=\"0\"/>";
        // Set_Cell with an empty text leaves row 1 as stored, so the total is 56 × 8 = 448,
        // already near the limit.
        QTest::newRow("448: 56 rows of 8") << true << Rows_Of(56, rx) << ""
                                           << "Bytes used: 448 of 455"
                                           << "near"
                                           << "Rows: 56 of 56"
                                           << "near";
        // 15 in row 1 gives 55 × 8 + 15 = 455, exactly the budget, which is still near.
        QTest::newRow("455") << true << Rows_Of(56, rx) << "15"
                             << "Bytes used: 455 of 455"
                             << "near"
                             << "Rows: 56 of 56"
                             << "near";
        // 16 gives 456, past the budget, and Live_Failures is then not empty.
        QTest::newRow("456") << true << Rows_Of(56, rx) << "16"
                             << "Bytes used: 456 of 455"
                             << "past"
                             << "Rows: 56 of 56"
                             << "near";
        // 100 + 2 × 8 = 116, far from both limits, so there is no level.
        QTest::newRow("few rows") << true << Rows_Of(3, rx) << "100"
                                  << "Bytes used: 116 of 455"
                                  << ""
                                  << "Rows: 3 of 56"
                                  << "";
        // The table holds only 56 of the 60 stored rows, so the total is 55 × 8 + 1 = 441. The
        // rows line is past because the file holds more rows than the table keeps.
        QTest::newRow("60 rows stored") << true << Rows_Of(60, rx) << "1"
                                        << "Bytes used: 441 of 455"
                                        << "near"
                                        << "Rows: 56 of 56"
                                        << "past";
        // Two rows of 200 each. A 0 in row 1 adds nothing, which leaves 200.
        QTest::newRow("transmit: 0 counts nothing")
            << false
            << Rows_Of(2, "<row Priority=\"1\" DataPage=\"0\" PGN=\"1\" SA=\"0\" NumByte=\"200\"/>")
            << "0"
            << "Bytes used: 200 of 455"
            << ""
            << "Rows: 2 of 56"
            << "";
    }

    void budget_and_rows_under_the_table()
    {
        QFETCH(bool, receive);
        QFETCH(QByteArray, stored);
        QFETCH(QString, typed);
        QFETCH(QString, bytes);
        QFETCH(QString, bytesLevel);
        QFETCH(QString, rows);
        QFETCH(QString, rowsLevel);

        Fixture f(With_Ethernet);
        f.ui.answers = {false}; // keep the window when OK names the rows it cannot keep
        f.write(receive ? "Receive_Frame.xml" : "Send_Frame.xml", stored);
        auto w = Open_Table(receive);
        Frame_Grid* g = w->sga;
        // Num Bytes is column 6 of the receive table, and Num Byte is column 5 of the transmit
        // one.
        g->setCurrentIndex(g->Index_Of(receive ? 6 : 5, 1));
        // Type needs a first character, so the empty case writes the cell directly.
        if (typed.isEmpty())
            g->Set_Cell(receive ? 6 : 5, 1, typed);
        else
            Type(g, typed);
        QCoreApplication::processEvents();
        auto* bytesLabel = w->findChild<QLabel*>("L_Bytes");
        auto* rowsLabel = w->findChild<QLabel*>("L_Rows");
        QCOMPARE(bytesLabel->text(), bytes);
        // The level property is "near", "past" or empty.
        QCOMPARE(bytesLabel->property("level").toString(), bytesLevel);
        QCOMPARE(rowsLabel->text(), rows);
        QCOMPARE(rowsLabel->property("level").toString(), rowsLevel);
        // Only a byte budget past its limit counts as a failure. A rows line past its limit does
        // not, as the 60-row case shows.
        QCOMPARE(w->Live_Failures().isEmpty(), bytesLevel != "past");
    }

    // The reduced table has no budget to show; its rows count to 16.
    void reduced_table_counts_16_rows()
    {
        Fixture f(Without_Ethernet);
        f.write("Receive_Frame.xml", Rows_Of(15, "<row DataPage=\"0\" PGN=\"1\" SA=\"0\"/>"));
        auto w = Open<TFReceive_J1939_Frame>();
        // The reduced table has no byte budget, so L_Bytes is hidden, and 15 of 16 rows already
        // counts as near.
        QVERIFY(!w->findChild<QLabel*>("L_Bytes")->isVisibleTo(w.get()));
        auto* rowsLabel = w->findChild<QLabel*>("L_Rows");
        QCOMPARE(rowsLabel->text(), QStringLiteral("Rows: 15 of 16"));
        QCOMPARE(rowsLabel->property("level").toString(), QStringLiteral("near"));
    }

    // Pictures of the live checks in two languages, to look at.
    void workbench_pictures_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("language");
        // Both tables in each language, with the language name in each data row's name.
        for (const char* l : {"English", "Français"}) {
            QTest::newRow(qPrintable(QStringLiteral("receive ") + QString::fromUtf8(l)))
                << true << QString::fromUtf8(l);
            QTest::newRow(qPrintable(QStringLiteral("transmit ") + QString::fromUtf8(l)))
                << false << QString::fromUtf8(l);
        }
    }

    void workbench_pictures()
    {
        QFETCH(bool, receive);
        QFETCH(QString, language);
        // The rows are chosen so each table has at least one failure and one warning, which is
        // checked below.
        Fixture f("<Par_Gen><Device_Type>1</Device_Type><J1939_Device_ID>33</J1939_Device_ID>"
                  "</Par_Gen>");
        f.write(receive ? "Receive_Frame.xml" : "Send_Frame.xml",
                receive ? Rows_Of(1, "<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"255\"/>"
                                     "<row DataPage=\"0\" PGN=\"FEF1\" SA=\"3\"/>"
                                     "<row DataPage=\"0\" PGN=\"0xFEF3\" SA=\"3\" "
                                     "NumBytes=\"0\"/>"
                                     "<row DataPage=\"0\" PGN=\"0xFEF4\" SA=\"3\" "
                                     "StartByte=\"4\" NumBytes=\"8\"/>")
                        : Rows_Of(1, "<row Priority=\"9\" DataPage=\"0\" PGN=\"0xFEF1\" "
                                     "SA=\"33\"/>"
                                     "<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF2\" "
                                     "SA=\"5\" NumByte=\"400\"/>"
                                     "<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF3\" "
                                     "SA=\"33\" OnTimer=\"Y\" OnTimer_Time=\"0\"/>"));
        // The language is loaded before the window is made. Set_Lang then applies it, and
        // activating the layout fixes the label widths before they are measured.
        QVERIFY(Read_Lng_File(
            QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../LANGUAGE/") + language + ".lng")));
        auto w = Open_Table(receive);
        w->Set_Lang();
        w->layout()->activate();
        QVERIFY(!w->Live_Failures().isEmpty());
        QVERIFY(!w->Live_Warnings().isEmpty());
        for (const char* name : {"L_Bytes", "L_Rows"}) {
            const QLabel* l = w->findChild<QLabel*>(name);
            // Each budget label must be at least as wide as its text needs in this language.
            QVERIFY2(l->width() >= l->sizeHint().width(), name);
        }
        const QString picture = QStringLiteral("workbench_%1_%2.png")
                                    .arg(receive ? "receive" : "transmit", language.left(2));
        QVERIFY(w->grab().save(Screenshot_Path(picture)));
        // Returns to the default language, so later tests compare English texts.
        Load_Default_Language();
    }

    // A table full of failures keeps its rows in view: the lists scroll instead of growing.
    void many_failures_leave_the_table_in_view()
    {
        Fixture f(With_Ethernet);
        // Every one of the 56 rows has a bare hex PGN and Source Address 255. That gives 56
        // failures and at least as many warnings, far more than the lists can show at once.
        f.write("Receive_Frame.xml", Rows_Of(56, "<row DataPage=\"0\" PGN=\"FEF1\" SA=\"255\" "
                                                 "StartByte=\"4\" NumBytes=\"8\"/>"));
        auto w = Open<TFReceive_J1939_Frame>();
        QCoreApplication::processEvents();
        QCOMPARE(w->Live_Failures().size(), 56);
        QVERIFY(w->Live_Warnings().size() >= 56);
        Frame_Grid* g = w->sga;
        // At least five grid rows must stay visible beside the long lists.
        QVERIFY2(g->viewport()->height() >= 5 * g->verticalHeader()->defaultSectionSize(),
                 qPrintable(QString::number(g->viewport()->height())));
        QVERIFY(w->grab().save(Screenshot_Path("workbench_many_failures.png")));
    }

    // Every kind of edit undoes, redoes, and all undone leaves the file as it was.
    void undo_and_redo_every_edit()
    {
        Fixture f(With_Ethernet);
        // Stored through Receive_Frames_Xml, so the file read back after all the undos must match
        // these bytes exactly.
        const QByteArray stored =
            Receive_Frames_Xml({Receive_Row({"0", "1", "2", "N", "", "", "N", "N", "1000", "a"}),
                                Receive_Row({"1", "3", "4", "N", "", "", "N", "N", "1000", ""})});
        f.write("Receive_Frame.xml", stored);
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        // Rows returns the table's cells. states collects one snapshot after each undoable edit,
        // starting from the table as opened.
        const QList<Frame_Cells> opened = w->Rows();
        QVERIFY(!Button(w.get(), "Btn_Undo")->isEnabled());
        QCOMPARE(w->windowTitle(), QStringLiteral("Receive J1939 Frames"));

        QList<QList<Frame_Cells>> states{opened};
        g->setCurrentIndex(g->Index_Of(3, 1));
        Type(g, "7");
        QCoreApplication::processEvents();
        states << w->Rows();
        g->setCurrentIndex(g->Index_Of(4, 2));
        QTest::keyClick(g, Qt::Key_Space); // Transport Protocol
        states << w->Rows();
        g->setCurrentIndex(g->Index_Of(2, 1));
        // Copy Row is no undo step, so the four edits (typed, toggled, inserted, pasted) leave a
        // stack of 4.
        Click(w.get(), "Btn_CopyRow");
        g->setCurrentIndex(g->Index_Of(2, 2));
        Click(w.get(), "Btn_InsRow");
        states << w->Rows();
        Click(w.get(), "Btn_PasteRow");
        states << w->Rows();
        // Row 2 was inserted at the cursor and then filled by Paste Row with the copy of row 1.
        QCOMPARE(w->Rows().at(1), w->Rows().at(0));
        // The trailing asterisk marks unsaved changes. It goes again once every step is undone.
        QCOMPARE(w->windowTitle(), QStringLiteral("Receive J1939 Frames *"));
        QCOMPARE(w->Undo_Stack()->count(), 4);

        // Ctrl+Z and the button step back through every state; Ctrl+Y and Ctrl+Shift+Z forward.
        QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->Rows(), states.at(3));
        QTest::keyClick(g, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w->Rows(), states.at(4));
        // The button undoes states 3 down to 0, after which Undo is disabled.
        for (int i = 3; i >= 0; --i) {
            Click(w.get(), "Btn_Undo");
            QCOMPARE(w->Rows(), states.at(i));
        }
        QVERIFY(!Button(w.get(), "Btn_Undo")->isEnabled());
        QCOMPARE(w->windowTitle(), QStringLiteral("Receive J1939 Frames"));
        // Redoing from the start gives state 1.
        QTest::keyClick(g, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->Rows(), states.at(1));
        // The table's context menu holds the same commands.
        auto* menuRedo = w->findChild<QAction*>("A_Redo");
        QVERIFY(menuRedo && g->actions().contains(menuRedo));
        QCOMPARE(menuRedo->text(), QStringLiteral("Redo"));
        // The menu actions move the same stack: redo to state 2, then undo back to 1.
        menuRedo->trigger();
        QCOMPARE(w->Rows(), states.at(2));
        w->findChild<QAction*>("A_Undo")->trigger();
        QVERIFY(g->actions().contains(w->findChild<QAction*>("A_InsRow")));
        QCOMPARE(w->Rows(), states.at(1));
        // State 1 has only Source Address 7 typed, which fails nothing.
        QVERIFY(w->Live_Failures().isEmpty());
        // The last undo returns to the table as opened, so OK writes the same bytes that were
        // stored.
        Click(w.get(), "Btn_Undo");

        Click(w.get(), "Btn_OK");
        QCOMPARE(f.ui.texts(), QStringList{});
        QCOMPARE(f.read("Receive_Frame.xml"), stored);

        // A new opening starts with an empty stack.
        w->show();
        QCOMPARE(w->Undo_Stack()->count(), 0);
    }

    // An undo puts the marks back with the cells.
    void undo_brings_back_the_marks()
    {
        Fixture f(With_Ethernet);
        f.write("Send_Frame.xml",
                Rows_Of(1, "<row Priority=\"1\" DataPage=\"0\" PGN=\"1\" SA=\"0\"/>"));
        auto w = Open<TFTransmit_J1939_Frame>();
        Frame_Grid* g = w->sga;
        // The grid opens on row 1, column 1, so 9 goes into Priority, outside 0 to 7.
        Type(g, "9");
        QCoreApplication::processEvents();
        QCOMPARE(Marked(g, Cell_Mark::Error), (QList<Cell_At>{{1, 1}}));
        Click(w.get(), "Btn_Undo");
        QCOMPARE(Marked(g, Cell_Mark::Error), QList<Cell_At>{});
        Click(w.get(), "Btn_Redo");
        QCOMPARE(Marked(g, Cell_Mark::Error), (QList<Cell_At>{{1, 1}}));
    }

    // Every shown column is in view, in every language; the size the user gives a window
    // comes back at the next run.
    void columns_in_view_and_size_remembered_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QString>("language");
        // Five languages, each with both tables.
        for (const char* l : {"English", "Italiano", "Deutsch", "Français", "Español"}) {
            QTest::newRow(qPrintable(QStringLiteral("receive ") + QString::fromUtf8(l)))
                << true << QString::fromUtf8(l);
            QTest::newRow(qPrintable(QStringLiteral("transmit ") + QString::fromUtf8(l)))
                << false << QString::fromUtf8(l);
        }
    }

    void columns_in_view_and_size_remembered()
    {
        QFETCH(bool, receive);
        QFETCH(QString, language);
        Fixture f(With_Ethernet);
        QVERIFY(Read_Lng_File(
            QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../LANGUAGE/") + language + ".lng")));
        {
            auto w = Open_Table(receive); // created after the language, as at program start
            QCoreApplication::processEvents();
            Frame_Grid* g = w->sga;
            QVERIFY(w->width() <= 1366);
            QVERIFY2(g->horizontalHeader()->length() <= g->viewport()->width(),
                     qPrintable(QStringLiteral("columns %1, room %2")
                                    .arg(g->horizontalHeader()->length())
                                    .arg(g->viewport()->width())));
            // A new size for the window. Cancel leaves the unchanged table without a question, and
            // the window is destroyed at the end of this block.
            w->resize(1100, 500);
            Click(w.get(), "Btn_Cancel");
            QVERIFY(!w->isVisible());
        }
        auto next = Open_Table(receive); // the next run
        QCOMPARE(next->size(), QSize(1100, 500));
        auto other = Open_Table(!receive); // each window its own size
        QVERIFY(other->size() != QSize(1100, 500));
        // Returns to the default language for later tests.
        Load_Default_Language();
    }

    // Rows go to a spreadsheet and come back as tab-separated text in the shown columns; the
    // hidden cells of the rows pasted into stay.
    void rows_through_the_clipboard()
    {
        // Reduced table: the shown columns are 1, 2, 3, 7 and 10, and those are what the clipboard
        // carries.
        Fixture f(Without_Ethernet);
        f.write("Receive_Frame.xml",
                Rows_Of(1, "<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"1\" Delete=\"Y\" "
                           "Mnemonic=\"Engine speed\"/>"
                           "<row DataPage=\"1\" PGN=\"7\" SA=\"2\"/>"
                           "<row DataPage=\"0\" PGN=\"9\" SA=\"3\" StartByte=\"40\"/>"));
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        // The current cell (2, 1) and a second selected cell (3, 2) span rows 1 and 2. Ctrl+C
        // copies both rows whole in the shown columns, with a tab between cells and CRLF after
        // each row.
        g->setCurrentIndex(g->Index_Of(2, 1));
        g->selectionModel()->select(g->Index_Of(3, 2), QItemSelectionModel::Select);
        QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
        // Row 2 had no Delete attribute and copies as N. Its empty mnemonic still leaves a
        // trailing tab.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("0\t0xFEF1\t1\tY\tEngine speed\r\n1\t7\t2\tN\t\r\n"));

        // From a spreadsheet: two rows, the first into a used row (asked), one cell short.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("1\t0x10\t5\tY\tOil\r\n0\t$20\t6\r\n"));
        g->setCurrentIndex(g->Index_Of(1, 3));
        // The first paste is answered No and the second Yes. Row 3 holds data, so the paste asks;
        // row 4 is empty, so it does not.
        f.ui.answers = {false, true};
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(g->Cell(2, 3), QStringLiteral("9")); // No: nothing pasted
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.ui.texts(),
                 QStringList(2, "Row Already used. Do you want to overwrite the values?"));
        // The pasted cells land in the shown columns. Row 3 keeps its hidden cells: Transport
        // Protocol N, Start Byte 40, empty Num Bytes, On Request N and time 1000.
        QCOMPARE(w->Rows().at(2),
                 (Frame_Cells{"1", "0x10", "5", "N", "40", "", "Y", "N", "1000", "Oil"}));
        // The short second line fills only columns 1 to 3 of row 4; the rest stays empty.
        QCOMPARE(w->Rows().at(3), (Frame_Cells{"0", "$20", "6", "", "", "", "", "", "", ""}));
        Click(w.get(), "Btn_Undo"); // the paste is one step
        QCOMPARE(g->Cell(2, 3), QStringLiteral("9"));
        QCOMPARE(g->Cell(2, 4), QString());

        // One row copied here pastes whole, hidden cells included, through Paste Row.
        g->setCurrentIndex(g->Index_Of(2, 3));
        QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
        g->setCurrentIndex(g->Index_Of(2, 5));
        // Row 5 is empty, so the paste asks nothing.
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w->Rows().at(4), w->Rows().at(2));
        // Column 5 is the hidden Start Byte, now 40 as in row 3.
        QCOMPARE(g->Cell(5, 5), QStringLiteral("40"));
    }

    void row_keys_and_delete_clear_cells()
    {
        Fixture f(With_Ethernet);
        f.write("Send_Frame.xml",
                Rows_Of(1, "<row Priority=\"1\" DataPage=\"0\" PGN=\"1\" SA=\"2\" OnTimer=\"Y\"/>"
                           "<row Priority=\"2\" DataPage=\"0\" PGN=\"3\" SA=\"4\"/>"));
        auto w = Open<TFTransmit_J1939_Frame>();
        Frame_Grid* g = w->sga;
        // The Copy Row tooltip ends with its shortcut in the platform's own notation.
        QVERIFY(
            Button(w.get(), "Btn_CopyRow")
                ->toolTip()
                .endsWith(QKeySequence(Qt::CTRL | Qt::Key_C).toString(QKeySequence::NativeText) +
                          ")"));
        g->setCurrentIndex(g->Index_Of(3, 1));
        // Ctrl+Insert inserts an empty row at the cursor's row 1 and pushes the stored rows down.
        QTest::keyClick(g, Qt::Key_Insert, Qt::ControlModifier);
        QCOMPARE(g->Cell(1, 1), QString());
        QCOMPARE(g->Cell(1, 2), QStringLiteral("1"));
        f.ui.answers = {true};
        // Ctrl+Delete asks first and, answered Yes, deletes row 1 again.
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(f.ui.texts(), QStringList{"Are you sure to delete the Row number 1"});
        QCOMPARE(g->Cell(1, 1), QStringLiteral("1"));

        // Delete empties the selected text and drop-down cells, never a box; one undo step.
        g->selectionModel()->setCurrentIndex(g->Index_Of(1, 1),
                                             QItemSelectionModel::ClearAndSelect);
        // The selection is row 1's Priority, Data Page, PGN, its On Timer box in column 8 and its
        // mnemonic, plus row 2's PGN.
        for (int c : {2, 3, 8, 10})
            g->selectionModel()->select(g->Index_Of(c, 1), QItemSelectionModel::Select);
        g->selectionModel()->select(g->Index_Of(3, 2), QItemSelectionModel::Select);
        QTest::keyClick(g, Qt::Key_Delete);
        // After Delete, row 1 keeps Source Address 2, Num Byte 8, the boxes N and N, and the
        // ticked On Timer Y.
        QCOMPARE(w->Rows().at(0).mid(0, 8), (Frame_Cells{"", "", "", "2", "8", "N", "N", "Y"}));
        QCOMPARE(g->Cell(3, 2), QString());
        // One undo restores all six cells, and redo clears them again.
        Click(w.get(), "Btn_Undo");
        QCOMPARE(g->Cell(1, 1), QStringLiteral("1"));
        QCOMPARE(g->Cell(2, 1), QStringLiteral("0"));
        QCOMPARE(g->Cell(3, 2), QStringLiteral("3"));
        Click(w.get(), "Btn_Redo");
        QCOMPARE(g->Cell(2, 1), QString());
    }

    // A number cell shows its value in the other base; hex without a prefix says how to write it.
    void number_tooltips_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tip");
        QTest::newRow("hex") << "0xFEF1"
                             << "0xFEF1 = 65265";
        QTest::newRow("decimal") << "65265"
                                 << "65265 = 0xFEF1";
        QTest::newRow("bare hex") << "FEF1"
                                  << "Error in row 1!! PGN must be between 0x00000 and 0xFFFF\n"
                                     "Hexadecimal numbers need a prefix (0x, x or $): write 0xFEF1";
    }
    void number_tooltips()
    {
        QFETCH(QString, typed);
        QFETCH(QString, tip);
        Fixture f(With_Ethernet);
        // The stored row has Source Address 254 and a mnemonic made of digits. The Source Address
        // tip ends with its hex value, while the mnemonic gets no tip at all.
        f.write("Receive_Frame.xml",
                Rows_Of(1, "<row DataPage=\"0\" PGN=\"1\" SA=\"254\" Mnemonic=\"12\"/>"));
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        g->setCurrentIndex(g->Index_Of(2, 1));
        Type(g, typed);
        QCoreApplication::processEvents();
        QCOMPARE(g->Index_Of(2, 1).data(Qt::ToolTipRole).toString(), tip);
        QVERIFY(!g->Index_Of(10, 1).data(Qt::ToolTipRole).isValid()); // Mnemonic is no number
        QVERIFY(g->Index_Of(3, 1).data(Qt::ToolTipRole).toString().endsWith("\n254 = 0xFE"));
    }

    // The reduced table keeps and saves what its hidden columns hold; 20 rows become 16.
    void reduced_table_saves_hidden_cells_and_capacity()
    {
        Fixture f(Without_Ethernet);
        QByteArray xml = "<Receive_Frames>";
        // Twenty transmit rows whose Priority is a blank plus i % 8, so row 16 holds " 0". Num
        // Byte is empty and the timer time is 0, both in columns hidden in the reduced table.
        for (int i = 1; i <= 20; ++i)
            xml += "<row Priority=\" " + QByteArray::number(i % 8) +
                   "\" DataPage=\"1\" PGN=\"1\" SA=\"2\" NumByte=\"\" OnTimer=\"Y\" "
                   "OnTimer_Time=\"0\"/>";
        f.write("Send_Frame.xml", xml + "</Receive_Frames>");
        auto w = Open<TFTransmit_J1939_Frame>();
        QCOMPARE(w->sga->Cell(1, 16), QStringLiteral(" 0"));
        // No to the question about the 4 rows beyond 16: the window stays open and the file still
        // has 20 rows.
        f.ui.answers = {false};
        Click(w.get(), "Btn_OK");
        QCOMPARE(f.ui.texts(), QStringList{"The file of this table holds 20 rows, but the table "
                                           "keeps only 16: the other rows will not be saved. "
                                           "Save the table?"});
        QVERIFY(w->isVisible()); // No: nothing written
        QCOMPARE(Read_Send_Frames(Shared.File_Send_Frame).size(), 20);
        // The second OK meets no queued answer and goes on, so 16 rows are written.
        Click(w.get(), "Btn_OK");
        QVERIFY(!w->isVisible());
        const QList<Send_Frame_Row> saved = Read_Send_Frames(Shared.File_Send_Frame);
        QCOMPARE(saved.size(), 16);
        // The hidden Num Byte and timer time come back as stored. The time 0 raises no error,
        // because its column is hidden.
        QCOMPARE(saved.at(15).Priority, QStringLiteral(" 0")); // untrimmed
        QCOMPARE(saved.at(15).NumByte, QString());
        QCOMPARE(saved.at(15).OnTimer_Time, QStringLiteral("0"));
    }

    void full_table_shows_56_of_60_rows_and_ends_at_a_blank_key()
    {
        // No ParGen.xml, so this is the full table that keeps 56 rows.
        Fixture f;
        f.write("Receive_Frame.xml",
                Rows_Of(60, "<row DataPage=\"0\" PGN=\"1\" SA=\"2\" Mnemonic=\"m\"/>"));
        auto w = Open<TFReceive_J1939_Frame>();
        // The 60-row question gets the default Yes, so the file now holds 56 rows.
        Click(w.get(), "Btn_OK");
        QCOMPARE(f.ui.texts(), QStringList{"The file of this table holds 60 rows, but the table "
                                           "keeps only 56: the other rows will not be saved. "
                                           "Save the table?"});
        QCOMPARE(Read_Receive_Frames(Shared.File_Receive_Frame).size(), 56);

        // Reopened. A PGN of blanks only counts as empty, so it ends the saved table after row 2.
        w->show();
        w->sga->Set_Cell(2, 3, QStringLiteral("  ")); // PGN of row 3
        Click(w.get(), "Btn_OK");
        // The file now holds 56 rows, so the 60-row question does not come back; only one new box
        // appears.
        QCOMPARE(f.ui.texts().size(), 2); // only the question about rows 3 to 56
        QVERIFY(f.ui.texts().last().contains(": 3-56. "));
        const QList<Receive_Frame_Row> saved = Read_Receive_Frames(Shared.File_Receive_Frame);
        QCOMPARE(saved.size(), 2);
        QCOMPARE(saved.at(1).Delete, QStringLiteral("N")); // the attribute default, now stored
    }

    void cancel_and_close_box_write_nothing()
    {
        Fixture f;
        const QByteArray stored = Rows_Of(1, "<row DataPage=\"0\" PGN=\"1\" SA=\"2\"/>");
        f.write("Receive_Frame.xml", stored);
        auto w = Open<TFReceive_J1939_Frame>();
        // A bad value is typed, then Cancel. Msg(458) asks, and the default answer lets the window
        // close without writing.
        w->sga->Set_Cell(3, 1, QStringLiteral("bad"));
        Click(w.get(), "Btn_Cancel");
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!w->isVisible());

        w->show();
        QCOMPARE(w->sga->Cell(3, 1), QStringLiteral("2")); // typed values do not survive
        w->sga->Set_Cell(3, 1, QStringLiteral("bad"));
        // The close box asks the same question and also writes nothing.
        w->close();
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(f.read("Receive_Frame.xml"), stored);
        QCOMPARE(f.ui.texts(), QStringList(2, Msg(458))); // both answered Yes
    }

    // Leaving with changes asks 458; a table back as loaded is no change.
    void leaving_asks_when_the_table_changed_data()
    {
        QTest::addColumn<int>("leave"); // 0 Cancel button, 1 Escape, 2 close box
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("changed");
        // Local names for the leave column. Their values 0, 1 and 2 are what leaveWindow tests.
        enum { Cancel, Escape, Close_Box };
        QTest::newRow("Cancel, cell typed") << int(Cancel) << int(Typed) << true;
        QTest::newRow("Escape, cell typed") << int(Escape) << int(Typed) << true;
        QTest::newRow("close box, cell typed") << int(Close_Box) << int(Typed) << true;
        QTest::newRow("Cancel, cell editor still open") << int(Cancel) << int(Typed_Open) << true;
        QTest::newRow("Escape, row inserted") << int(Escape) << int(Inserted) << true;
        QTest::newRow("Cancel, nothing done") << int(Cancel) << int(Nothing) << false;
        // Typing the stored value 2 back counts as no change.
        QTest::newRow("close box, typed and typed back")
            << int(Close_Box) << int(Typed_Back) << false;
        // An empty box toggled twice becomes N, which counts the same as empty.
        QTest::newRow("Escape, empty box ticked and unticked")
            << int(Escape) << int(Ticked_Unticked) << false;
    }

    void leaving_asks_when_the_table_changed()
    {
        QFETCH(int, leave);
        QFETCH(int, edit);
        QFETCH(bool, changed);
        Fixture f;
        const QByteArray stored = Rows_Of(1, "<row DataPage=\"0\" PGN=\"1\" SA=\"2\"/>");
        f.write("Receive_Frame.xml", stored);
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        const auto typeInto = [g](int col, int row, const QString& text) {
            g->setCurrentIndex(g->Index_Of(col, row));
            Type(g, text);
            QCoreApplication::processEvents(); // Return ends the cell editor from the event loop
        };
        switch (edit) {
        case Typed:
            typeInto(3, 1, "7");
            break;
        case Typed_Open:
            g->setCurrentIndex(g->Index_Of(3, 1));
            QTest::keyClick(g, '7');
            // The editor stays open holding 7, and Rows does not see that value yet.
            QVERIFY(g->indexWidget(g->currentIndex()));
            break;
        case Inserted:
            Click(w.get(), "Btn_InsRow");
            break;
        case Typed_Back:
            typeInto(3, 1, "9");
            typeInto(3, 1, "2");
            break;
        case Ticked_Unticked:
            g->setCurrentIndex(g->Index_Of(4, 2)); // never touched: empty
            QTest::keyClick(g, Qt::Key_Space);
            QTest::keyClick(g, Qt::Key_Space);
            QCOMPARE(g->Cell(4, 2), QStringLiteral("N"));
            break;
        }
        QList<Frame_Cells> edited = w->Rows();
        if (edit == Typed_Open)
            edited[0][2] = QStringLiteral("7"); // still in the open cell editor
        const auto leaveWindow = [&] {
            if (leave == 0)
                Click(w.get(), "Btn_Cancel");
            else if (leave == 1)
                QTest::keyClick(g, Qt::Key_Escape);
            else
                w->close();
        };

        // The first question is answered No. Leaving again then gets the default Yes, hence two
        // boxes.
        f.ui.answers = {false};
        leaveWindow();
        if (changed) {
            QCOMPARE(f.ui.texts(), QStringList{"Do you want to exit without saving changes?"});
            QCOMPARE(f.ui.boxes.first().kind, Fake_Ui::Kind::Confirm);
            QVERIFY(w->isVisible());
            // Commit_Edit ends any open editor, so the open-editor case compares with 7 in place.
            g->Commit_Edit();
            QCOMPARE(w->Rows(), edited); // No keeps every edit
            leaveWindow();               // Yes
            QCOMPARE(f.ui.boxes.size(), 2);
        } else {
            QCOMPARE(f.ui.texts(), QStringList{});
        }
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        // In every case, the file keeps its stored bytes.
        QCOMPARE(f.read("Receive_Frame.xml"), stored);
    }

    // Filled rows below an empty key cell are not saved: OK names them first.
    void ok_asks_before_rows_below_an_empty_key_are_dropped_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<int>("edit"); // 0 Insert Row at row 1, 1 key of row 3 blanked, 2 gaps
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("savedRows");

        QTest::newRow("receive, Insert Row at row 1")
            << true << 0
            << "A row with an empty PGN ends the table that is saved. These rows will not be "
               "saved: 2-4. Save without them?"
            << 0;
        QTest::newRow("transmit, Priority of row 3 blanked")
            << false << 1
            << "A row with an empty Priority ends the table that is saved. These rows will not "
               "be saved: 3. Save without them?"
            << 2;
        // Rows 5, 7 and 8 gain data below the empty rows 4 and 6. The question lists 5 and the
        // range 7-8, and the first three rows are saved.
        QTest::newRow("transmit, rows 5 and 7 below empty rows")
            << false << 2
            << "A row with an empty Priority ends the table that is saved. These rows will not "
               "be saved: 5, 7-8. Save without them?"
            << 3;
        // Edit 3 sets only a box to N in row 5, which is not data: no question, and 3 rows saved.
        QTest::newRow("receive, only an unticked box below") << true << 3 << QString() << 3;
    }

    void ok_asks_before_rows_below_an_empty_key_are_dropped()
    {
        QFETCH(bool, receive);
        QFETCH(int, edit);
        QFETCH(QString, question);
        QFETCH(int, savedRows);
        Fixture f(With_Ethernet);
        const QString file = receive ? "Receive_Frame.xml" : "Send_Frame.xml";
        const QByteArray stored =
            Rows_Of(3, receive ? "<row DataPage=\"0\" PGN=\"1\" SA=\"2\"/>"
                               : "<row Priority=\"6\" DataPage=\"0\" PGN=\"1\" SA=\"2\"/>");
        f.write(file, stored);
        std::unique_ptr<Frame_Editor> w;
        if (receive)
            w = Open<TFReceive_J1939_Frame>();
        else
            w = Open<TFTransmit_J1939_Frame>();
        Frame_Grid* g = w->sga;
        switch (edit) {
        // Btn_InsRow inserts at the current row, which is row 1 at opening, so all three stored
        // rows end up below an empty key.
        case 0:
            Click(w.get(), "Btn_InsRow");
            break;
        case 1:
            g->setCurrentIndex(g->Index_Of(1, 3));
            QTest::keyClick(g, Qt::Key_Space); // a blank replaces the Priority
            QTest::keyClick(g->indexWidget(g->currentIndex()), Qt::Key_Return);
            break;
        case 2:
            g->Set_Cell(10, 5, QStringLiteral("spare"));
            g->Set_Cell(6, 7, QStringLiteral("Y")); // a ticked box is data
            g->Set_Cell(9, 8, QStringLiteral("100"));
            break;
        case 3:
            g->Set_Cell(8, 5, QStringLiteral("N"));
            break;
        }

        // No to the question. The second OK uses the default answer.
        f.ui.answers = {false};
        Click(w.get(), "Btn_OK");
        if (question.isEmpty()) {
            QCOMPARE(f.ui.texts(), QStringList{});
        } else {
            QCOMPARE(f.ui.texts(), QStringList{question});
            QCOMPARE(f.ui.boxes.first().kind, Fake_Ui::Kind::Confirm);
            QVERIFY(w->isVisible()); // No: nothing written, the table as it was
            QCOMPARE(f.read(file), stored);
            // No leaves the edits in place, so the table still counts as changed.
            QCOMPARE(w->Is_Changed(), true);
            if (receive) { // the question as the user sees it, over the table it is about
                QVERIFY(w->grab().save(Screenshot_Path("receive_rows_below_empty_key.png")));
                // A QMessageBox made here with the same text, only for the picture; it is not the
                // box the window raised.
                QMessageBox box(QMessageBox::Question, SW_Code_Text, question,
                                QMessageBox::Yes | QMessageBox::No, w.get());
                box.show();
                QVERIFY(box.grab().save(Screenshot_Path("receive_rows_below_empty_key_box.png")));
            }
            Click(w.get(), "Btn_OK"); // Yes
        }
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const int saved = receive ? Read_Receive_Frames(Shared.File_Receive_Frame).size()
                                  : Read_Send_Frames(Shared.File_Send_Frame).size();
        QCOMPARE(saved, savedRows);
    }

    // Insert Row drops the last row: asked first when that row holds anything.
    void insert_row_asks_when_the_last_row_is_filled_data()
    {
        QTest::addColumn<QByteArray>("lastRow");
        QTest::addColumn<bool>("asked");
        QTest::newRow("last row filled")
            << QByteArray("<row DataPage=\"1\" PGN=\"16\" SA=\"2\"/>") << true;
        // Start Byte 40 alone counts as a value, while the N in the boxes does not.
        QTest::newRow("last row holds a hidden cell only")
            << QByteArray("<row StartByte=\"40\" TransportProtocol=\"N\" Delete=\"N\" "
                          "OnRequest=\"N\" OnReq_Time=\"\"/>")
            << true;
        // Blank, empty and N all count as empty, so there is no question.
        QTest::newRow("last row empty")
            << QByteArray("<row TransportProtocol=\"\" Delete=\"N\" OnRequest=\"\" "
                          "OnReq_Time=\" \"/>")
            << false;
    }

    void insert_row_asks_when_the_last_row_is_filled()
    {
        QFETCH(QByteArray, lastRow);
        QFETCH(bool, asked);
        Fixture f(Without_Ethernet);
        QByteArray rows;
        // Rows 1 to 15 have PGN 1 to 15, and the 16th is the case's last row. The cursor on row 5
        // makes the insert push rows 5 to 15 down by one.
        for (int i = 1; i < 16; ++i)
            rows += "<row DataPage=\"0\" PGN=\"" + QByteArray::number(i) + "\" SA=\"2\"/>";
        f.write("Receive_Frame.xml", "<Receive_Frames>" + rows + lastRow + "</Receive_Frames>");
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        g->setCurrentIndex(g->Index_Of(2, 5));
        const QList<Frame_Cells> before = w->Rows();

        f.ui.answers = {false};
        Click(w.get(), "Btn_InsRow");
        if (asked) {
            QCOMPARE(f.ui.texts(),
                     QStringList{"Inserting a row drops the last row of the table (row 16), which "
                                 "holds values. Insert the row?"});
            QCOMPARE(w->Rows(), before); // No: nothing changes
            Click(w.get(), "Btn_InsRow");
            QCOMPARE(f.ui.boxes.size(), 2);
        } else {
            QCOMPARE(f.ui.texts(), QStringList{});
        }
        // After the insert, row 5 is empty, PGN 5 is on row 6 and 15 on row 16, and the old last
        // row is gone.
        QCOMPARE(g->Cell(2, 5), QString());
        QCOMPARE(g->Cell(2, 6), QStringLiteral("5"));
        QCOMPARE(g->Cell(2, 16), QStringLiteral("15"));
    }

    // Text cells have no length limit, also while a cell editor is open.
    void long_texts_are_kept_whole_data()
    {
        QTest::addColumn<int>("edit"); // 0 nothing, 1 another cell of the row, 2 the long cell
        QTest::addColumn<QString>("added");
        QTest::newRow("untouched") << 0 << QString();
        QTest::newRow("another cell of the row edited") << 1 << QString();
        QTest::newRow("the long cell opened and closed") << 2 << QString();
        QTest::newRow("the long cell typed at its end") << 2 << QStringLiteral("!");
    }

    void long_texts_are_kept_whole()
    {
        QFETCH(int, edit);
        QFETCH(QString, added);
        Fixture f;
        Receive_Frame_Row row = Receive_Row({"0", "1", "2", "N", "", "", "N", "N", "1000", ""});
        // Each piece is "Frame ", three digits and a blank, 10 characters, so 4000 pieces make
        // 40000.
        for (int i = 0; i < 4000; ++i)
            row.Mnemonic += QStringLiteral("Frame %1 ").arg(i % 10, 3, 10, QLatin1Char('0'));
        QCOMPARE(row.Mnemonic.size(), 40000);
        f.write("Receive_Frame.xml", Receive_Frames_Xml({row}));
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        if (edit == 1) {
            g->setCurrentIndex(g->Index_Of(3, 1));
            Type(g, "7");
            // The expected row follows each edit, so the saved row must equal it field by field.
            row.SA = QStringLiteral("7");
        } else if (edit == 2) {
            g->setCurrentIndex(g->Index_Of(10, 1));
            // F2 opens the editor on the current text, and End then puts the cursor after the
            // 40000th character.
            QTest::keyClick(g, Qt::Key_F2);
            QWidget* editor = g->indexWidget(g->currentIndex());
            QVERIFY(editor);
            QTest::keyClick(editor, Qt::Key_End);
            QTest::keyClicks(editor, added);
            QTest::keyClick(editor, Qt::Key_Return);
            row.Mnemonic += added;
        }
        Click(w.get(), "Btn_OK");
        QCOMPARE(f.ui.texts(), QStringList{});
        const QList<Receive_Frame_Row> saved = Read_Receive_Frames(Shared.File_Receive_Frame);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().Mnemonic.size(), row.Mnemonic.size());
        QVERIFY(saved.first() == row);
    }

    void delete_row_asks_with_the_row_number()
    {
        Fixture f;
        // Five rows holding only a Priority, in a full table.
        f.write("Send_Frame.xml",
                "<Receive_Frames><row Priority=\"1\"/><row Priority=\"2\"/><row Priority=\"3\"/>"
                "<row Priority=\"4\"/><row Priority=\"5\"/></Receive_Frames>");
        auto w = Open<TFTransmit_J1939_Frame>();
        w->sga->setCurrentIndex(w->sga->Index_Of(3, 4));
        // No, then Yes. The first Delete Row leaves row 4 with Priority 4.
        f.ui.answers = {false, true};
        Click(w.get(), "Btn_DelRow");
        QCOMPARE(w->sga->Cell(1, 4), QStringLiteral("4"));
        Click(w.get(), "Btn_DelRow");
        QCOMPARE(f.ui.texts(), QStringList(2, "Are you sure to delete the Row number 4"));
        QCOMPARE(w->sga->Cell(1, 4), QStringLiteral("5"));
        QCOMPARE(w->sga->Cell(1, 5), QString());
        // Column 0 numbers the rows, so it still reads 5.
        QCOMPARE(w->sga->Cell(0, 5), QStringLiteral("5"));

        // The table's last row is empty, so Insert at row 4 asks nothing.
        Click(w.get(), "Btn_InsRow"); // without asking
        QCOMPARE(f.ui.boxes.size(), 2);
        QCOMPARE(w->sga->Cell(1, 4), QString());
        QCOMPARE(w->sga->Cell(1, 5), QStringLiteral("5"));
    }

    // A paste needs a copy in the same window during the same opening.
    void copy_and_paste_per_opening()
    {
        Fixture f;
        f.write("Receive_Frame.xml",
                Rows_Of(1, "<row DataPage=\"1\" PGN=\"7\" SA=\"2\" StartByte=\"3\"/>"));
        auto rx = Open<TFReceive_J1939_Frame>();
        auto tx = Open<TFTransmit_J1939_Frame>();
        Click(rx.get(), "Btn_CopyRow");
        // Do_Copy marks that this window copied during the current opening.
        QVERIFY(rx->Do_Copy);
        rx->sga->setCurrentIndex(rx->sga->Index_Of(2, 3));
        Click(rx.get(), "Btn_PasteRow");
        QCOMPARE(f.ui.texts(), QStringList{});
        QCOMPARE(rx->Rows().at(2), rx->Rows().at(0));

        // The transmit window copied nothing, so its paste raises the error below.
        Click(tx.get(), "Btn_PasteRow");
        // Hiding and showing starts a new opening that clears Do_Copy, so the paste fails again.
        rx->hide();
        rx->show();
        QVERIFY(!rx->Do_Copy);
        Click(rx.get(), "Btn_PasteRow");
        const QString e902 = "Error!!! Copy a valid row before Paste it";
        QCOMPARE(f.ui.texts(), QStringList({e902, e902}));
        // The shared buffer still holds the 10 copied cells; only the flag keeps them from being
        // pasted.
        QCOMPARE(Shared.Copy_Row_Buffer.size(), 10);
    }

    void enter_wraps_over_hidden_columns()
    {
        Fixture f(Without_Ethernet);
        Shared.Enable_Jump_Field_Tables = true;
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        g->setCurrentIndex(g->Index_Of(3, 1));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex().column(), 7); // Source Address to Cancel Data
        // From the last cell of row 16, Return wraps to the first cell of row 1.
        g->setCurrentIndex(g->Index_Of(10, 16));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex(), g->Index_Of(1, 1));

        // With the option off, Return stays on the cell.
        Shared.Enable_Jump_Field_Tables = false;
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex(), g->Index_Of(1, 1));
        QVERIFY(w->isVisible()); // Enter never presses a button
    }

    void double_click_on_title_fits_the_column_data()
    {
        QTest::addColumn<bool>("option");
        QTest::newRow("option on") << true;
        QTest::newRow("option off") << false;
    }

    void double_click_on_title_fits_the_column()
    {
        QFETCH(bool, option);
        Fixture f;
        Shared.Double_Click_Auto_Size = option;
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        // A long text in column 10 gives the header double-click a reason to widen the column.
        g->Set_Cell(10, 2, QStringLiteral("A rather long description of this J1939 frame"));
        const int before = g->columnWidth(10);
        QHeaderView* h = g->horizontalHeader();
        // A point 10 pixels into column 10's section, at half the header's height.
        const QPoint title(h->sectionViewportPosition(10) + 10, h->height() / 2);
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, title);
        if (option)
            QVERIFY(g->columnWidth(10) > before + 100);
        else
            QCOMPARE(g->columnWidth(10), before);
        // A data cell never sizes the column.
        const int now = g->columnWidth(2);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, Cell_Centre(g, 2, 2));
        QCOMPARE(g->columnWidth(2), now);
    }

    void unreadable_files_keep_the_window_closed()
    {
        // The Par_Gen element is never closed, so ParGen.xml cannot be read.
        Fixture f("<Par_Gen><Device_Type>0</Device_Type>");
        auto w = Open<TFReceive_J1939_Frame>();
        // QTRY_VERIFY polls until the window has closed, which happens only after show has
        // returned.
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(f.ui.boxes.size(), 1);
        QVERIFY(f.ui.texts().first().contains("ParGen.xml"));
    }

    void failed_write_is_reported_and_window_stays()
    {
        Fixture f;
        f.write("Send_Frame.xml",
                Rows_Of(1, "<row Priority=\"1\" DataPage=\"0\" PGN=\"1\" SA=\"2\"/>"));
        auto w = Open<TFTransmit_J1939_Frame>();
        // An edit, so that OK has something to write.
        w->sga->Set_Cell(4, 1, QStringLiteral("3"));
        QVERIFY(QDir(Shared.Conf_Dir).removeRecursively()); // the folder is gone meanwhile
        Click(w.get(), "Btn_OK");
        // One box naming the file, while the window and the edit stay.
        QCOMPARE(f.ui.boxes.size(), 1);
        QVERIFY(f.ui.texts().first().contains("Send_Frame.xml"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->sga->Cell(4, 1), QStringLiteral("3"));
    }

    // Another program adds rows while the window is open: OK asks before the window's table
    // replaces them, and each answer does what it says.
    void ok_after_the_file_changed_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("outcome");
        // Yes to the first question writes the window's table over the file.
        QTest::newRow("keep mine") << QList<bool>{true} << "mine";
        // No, then Yes: the file is loaded into the window again.
        QTest::newRow("take theirs") << QList<bool>{false, true} << "theirs";
        // No twice: the window keeps its edit, and the file keeps the imported rows.
        QTest::newRow("cancel") << QList<bool>{false, false} << "stay";
    }
    void ok_after_the_file_changed()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(QString, outcome);
        Fixture f(With_Ethernet);
        f.write("Receive_Frame.xml",
                Rows_Of(1, "<row DataPage=\"0\" PGN=\"65262\" SA=\"0\" Mnemonic=\"Stored\"/>"));
        auto w = Open<TFReceive_J1939_Frame>();
        Frame_Grid* g = w->sga;
        g->setCurrentIndex(g->Index_Of(10, 1));
        Type(g, "Mine");
        // The command-line import appends three CSV rows to the stored file while the window is
        // open.
        f.folder.write("rows.csv", "Mnemonic,PGN,Source Address,Data Page\r\nA,0xF004,3,0\r\n"
                                   "B,0xFEEE,3,0\r\nC,0xFEF1,3,0\r\n");
        const Cli_Run r = Run_Cli({"import", f.folder.file("PROJECTS/Test"), "--table", "receive",
                                   "--csv", f.folder.file("rows.csv"), "--append"});
        QCOMPARE(r.exitCode, 0);
        const QByteArray theirs = f.read("Receive_Frame.xml");
        QVERIFY(theirs.contains("Mnemonic=\"C\""));

        f.ui.answers = answers;
        Click(w.get(), "Btn_OK");
        // One box per queued answer, and the first one names the file.
        QCOMPARE(f.ui.boxes.size(), answers.size());
        QVERIFY2(f.ui.boxes.first().text.contains("Receive_Frame.xml"),
                 qPrintable(f.ui.boxes.first().text));
        if (outcome == "mine") {
            QVERIFY(!w->isVisible());
            QVERIFY(f.read("Receive_Frame.xml").contains("Mnemonic=\"Mine\""));
            QVERIFY(!f.read("Receive_Frame.xml").contains("Mnemonic=\"C\""));
            return;
        }
        QVERIFY(w->isVisible());
        QCOMPARE(f.read("Receive_Frame.xml"), theirs);
        if (outcome == "stay") {
            QCOMPARE(g->Cell(10, 1), QStringLiteral("Mine"));
            return;
        }
        QCOMPARE(g->Cell(10, 1), QStringLiteral("Stored"));
        // Row 1 is the stored row again, and the appended rows follow it, with C on row 4.
        QCOMPARE(g->Cell(10, 4), QStringLiteral("C"));
        // What was loaded again is what the window now writes over, without a question.
        f.ui.clear();
        Click(w.get(), "Btn_OK");
        QCOMPARE(f.ui.texts(), QStringList{});
        QVERIFY(!w->isVisible());
    }
};

QTEST_MAIN(tst_frameeditors)
#include "tst_frameeditors.moc"
