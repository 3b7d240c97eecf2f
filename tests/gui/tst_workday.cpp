#include "app/UComon.h"
#include "buscheck/UBusCheck.h"
#include "configurations/ConfigFiles.h"
#include "configurations/ConfigFolders.h"
#include "editors/DbcPickerDialog.h"
#include "editors/UParGen.h"
#include "editors/UReceive_J1939_Frames.h"
#include "editors/UTransmit_J1939_Frames.h"
#include "language/ULanguage.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"
#include "update/ModifyFileSx.h"
#include "update/UBoot.h"
#include "widgets/FrameGrid.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

// A technician's working day through the real windows: the table's advice and errors, the keys,
// the bus check's additions, which configuration a window works on, and the smaller comforts.
namespace {

const QByteArray With_Ethernet = "<Par_Gen><Device_Type>1</Device_Type></Par_Gen>";
const QByteArray Without_Ethernet = "<Par_Gen><Device_Type>0</Device_Type></Par_Gen>";

struct Fixture {
    Program_Folder folder;
    Fake_Ui ui;

    explicit Fixture(const QByteArray& parGen = With_Ethernet)
    {
        Open_Test_Configuration(folder.path());
        write(QStringLiteral("ParGen.xml"), parGen);
    }
    void write(const QString& name, const QByteArray& data) const
    {
        folder.write(QStringLiteral("PROJECTS/Test/") + name, data);
    }
    QByteArray read(const QString& name) const
    {
        return folder.read(QStringLiteral("PROJECTS/Test/") + name);
    }
};

QByteArray Rows(const QByteArray& rows)
{
    return "<Receive_Frames>" + rows + "</Receive_Frames><!--SW_VERSION = 2.000-->";
}

std::unique_ptr<Frame_Editor> Open_Table(bool receive)
{
    std::unique_ptr<Frame_Editor> w;
    if (receive)
        w = std::make_unique<TFReceive_J1939_Frame>(nullptr);
    else
        w = std::make_unique<TFTransmit_J1939_Frame>(nullptr);
    w->show();
    return w;
}

// Types into the current cell as a user does: the first key opens the cell editor.
void Type(Frame_Grid* g, const QString& text, bool finish = true)
{
    QTest::keyClick(g, text.at(0).toLatin1());
    QWidget* editor = g->indexWidget(g->currentIndex());
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    if (finish) {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the cell takes the text once the key is handled
    }
}

void Type_At(Frame_Grid* g, int col, int row, const QString& text)
{
    g->setCurrentIndex(g->Index_Of(col, row));
    Type(g, text);
}

struct Cell_At {
    int col;
    int row;
    bool operator==(const Cell_At&) const = default;
};

char* toString(const Cell_At& c)
{
    return QTest::toString(QStringLiteral("col %1 row %2").arg(c.col).arg(c.row));
}

QList<Cell_At> Marked(Frame_Grid* g, Cell_Mark mark)
{
    QList<Cell_At> cells;
    for (int r = 1; r < g->Row_Count(); ++r)
        for (int c = 1; c < 11; ++c)
            if (g->Model()->Note(c, r).mark == mark)
                cells.append({c, r});
    return cells;
}

QString Plain(const QLabel* label)
{
    QTextDocument d;
    d.setHtml(label->text());
    return d.toPlainText();
}

QPushButton* Button(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Answers a file dialog with `path` and notes where it opened and what it proposed; question
// boxes go to `next`.
struct File_Answer {
    QString path;
    std::function<int(QDialog*)> next;
    QString opened_in;
    QString proposed;
    int operator()(QDialog* d)
    {
        if (auto* fd = qobject_cast<QFileDialog*>(d)) {
            opened_in = fd->directory().absolutePath();
            proposed = fd->selectedFiles().value(0);
            fd->setDirectory(QFileInfo(path).absolutePath());
            fd->selectFile(path);
            return int(QDialog::Accepted);
        }
        if (next)
            return next(d);
        d->reject();
        return int(QDialog::Rejected);
    }
};

int Press(QDialog* d, const char* button)
{
    auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button));
    if (!b)
        return -1;
    d->show();
    QTest::mouseClick(b, Qt::LeftButton);
    return d->result();
}

} // namespace

Q_DECLARE_METATYPE(Cell_At)

class tst_workday final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The settings editor says under the device ID what 0 means, in two lines in every language.
    void own_address_note_in_every_language_data()
    {
        QTest::addColumn<QString>("language");
        for (const char* l : {"English", "Deutsch", "Español", "Français", "Italiano"})
            QTest::newRow(l) << QString::fromUtf8(l);
    }
    void own_address_note_in_every_language()
    {
        QFETCH(QString, language);
        Fixture f;
        QVERIFY(Read_Lng_File(
            QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../LANGUAGE/") + language + ".lng")));
        TFParGen w;
        w.show();
        auto* note = w.findChild<QLabel*>("L_J1939_DevID_Note");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), Msg(251));
        QVERIFY2(note->heightForWidth(note->width()) <= note->height(), qPrintable(note->text()));
        QVERIFY(w.grab().save(Screenshot_Path("settings_note_" + language.left(2) + ".png")));
        Load_Default_Language();
    }

    // The converter's own address is advised against row by row only where the layout sets it
    // and it has been set; a default 0 is said once under the table.
    void own_address_advice_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QList<Cell_At>>("advised");
        QTest::addColumn<bool>("oneLine");

        // Engine rows with SA 0; a transmit row with SA 5.
        QTest::newRow("receive, new configuration: once, not per engine row")
            << true << With_Ethernet << QList<Cell_At>{} << true;
        QTest::newRow("receive, own address 0 set: the same")
            << true
            << QByteArray("<Par_Gen><Device_Type>1</Device_Type>"
                          "<J1939_Device_ID>0</J1939_Device_ID></Par_Gen>")
            << QList<Cell_At>{} << true;
        QTest::newRow("receive, own address set to 0x80: no advice, no line")
            << true
            << QByteArray("<Par_Gen><Device_Type>1</Device_Type>"
                          "<J1939_Device_ID>128</J1939_Device_ID></Par_Gen>")
            << QList<Cell_At>{} << false;
        QTest::newRow("receive, own address 0 in the reduced layout: nothing")
            << true << Without_Ethernet << QList<Cell_At>{} << false;
        QTest::newRow("transmit, new configuration: once")
            << false << With_Ethernet << QList<Cell_At>{} << true;
        QTest::newRow("transmit, own address 33: the row that sends with 5")
            << false
            << QByteArray("<Par_Gen><Device_Type>1</Device_Type>"
                          "<J1939_Device_ID>33</J1939_Device_ID></Par_Gen>")
            << QList<Cell_At>{{4, 1}} << false;
        QTest::newRow("transmit, reduced layout: nothing")
            << false << Without_Ethernet << QList<Cell_At>{} << false;
    }
    void own_address_advice()
    {
        QFETCH(bool, receive);
        QFETCH(QByteArray, parGen);
        QFETCH(QList<Cell_At>, advised);
        QFETCH(bool, oneLine);

        Fixture f(parGen);
        if (receive)
            f.write("Receive_Frame.xml", Rows("<row DataPage=\"0\" PGN=\"0xF004\" SA=\"0\"/>"
                                              "<row DataPage=\"0\" PGN=\"0xFEEE\" SA=\"0\"/>"));
        else
            f.write("Send_Frame.xml",
                    Rows("<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFF10\" SA=\"5\"/>"));
        auto w = Open_Table(receive);
        QCOMPARE(Marked(w->sga, Cell_Mark::Warning), advised);
        auto* line = w->findChild<QLabel*>("L_Own_Address");
        QCOMPARE(line->isVisibleTo(w.get()), oneLine);
        if (oneLine) {
            QVERIFY(line->text().contains("own J1939 address is 0"));
            QVERIFY(line->text().contains(Msg(400)));
            QVERIFY(line->text().contains(Msg(460)));
        }
    }

    // Every failing cell of a row is marked; OK still names the first; the bare-hex hint only
    // where the value written with its prefix would pass.
    void every_failing_cell_marked_data()
    {
        QTest::addColumn<QString>("sa");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("pgn");
        QTest::addColumn<QList<Cell_At>>("failing");
        QTest::addColumn<QString>("hint"); // under the table, after the list

        QTest::newRow("bad source address and abc in Start Byte: both")
            << "300"
            << "abc"
            << "0xFEF1" << QList<Cell_At>{{3, 1}, {5, 1}} << "";
        QTest::newRow("abc as PGN would be 0xABC, which passes: hint")
            << "3"
            << ""
            << "abc" << QList<Cell_At>{{2, 1}}
            << "Hexadecimal numbers need a prefix (0x, x or $): write 0xabc";
        QTest::newRow("FFFFF as PGN would be too large: no hint")
            << "3"
            << ""
            << "FFFFF" << QList<Cell_At>{{2, 1}} << "";
        QTest::newRow("PGN, source address and Start Byte at once")
            << "-1"
            << "9999"
            << "70000" << QList<Cell_At>{{2, 1}, {3, 1}, {5, 1}} << "";
    }
    void every_failing_cell_marked()
    {
        QFETCH(QString, sa);
        QFETCH(QString, start);
        QFETCH(QString, pgn);
        QFETCH(QList<Cell_At>, failing);
        QFETCH(QString, hint);

        Fixture f;
        auto w = Open_Table(true);
        Frame_Grid* g = w->sga;
        g->Set_Cell(1, 1, "0");
        Type_At(g, 2, 1, pgn);
        Type_At(g, 3, 1, sa);
        if (!start.isEmpty())
            Type_At(g, 5, 1, start);
        QCOMPARE(Marked(g, Cell_Mark::Error), failing);
        auto* errors = w->findChild<QLabel*>("L_Errors");
        const QString list = Plain(errors);
        QCOMPARE(list.section('\n', 1), hint);
        QVERIFY(list.startsWith(QString::number(failing.size()) +
                                (failing.size() == 1 ? " error: " : " errors: ")));

        g->setCurrentIndex(g->Index_Of(10, 4));
        QTest::mouseClick(Button(w.get(), "Btn_OK"), Qt::LeftButton);
        // One box, the first failure, as before; the window stays with its cell selected.
        QCOMPARE(f.ui.boxes.size(), 1);
        QCOMPARE(f.ui.texts().first(), g->Index_Of(failing.first().col, 1)
                                           .data(Qt::ToolTipRole)
                                           .toString()
                                           .section('\n', 0, 0));
        QVERIFY(w->isVisible());
        QCOMPARE(g->currentIndex(), g->Index_Of(failing.first().col, 1));
    }

    // A cell with two texts of advice is named once in the list, and a long list never takes
    // the table's rows away.
    void warning_list_names_each_cell_once()
    {
        Fixture f("<Par_Gen><Device_Type>1</Device_Type><J1939_Device_ID>128</J1939_Device_ID>"
                  "</Par_Gen>");
        // Row 2: the same identifier as row 1 and a network management PGN, both on PGN.
        QByteArray rows;
        for (int i = 0; i < 30; ++i)
            rows += "<row DataPage=\"0\" PGN=\"0xEA80\" SA=\"1\"/>";
        f.write("Receive_Frame.xml", Rows(rows));
        auto w = Open_Table(true);
        w->resize(w->width(), 200); // a short window: the lists give way, not the table
        QCoreApplication::processEvents();
        auto* list = w->findChild<QLabel*>("L_Warnings");
        const QString text = Plain(list);
        QVERIFY2(text.startsWith("30 warnings: row 1 PGN, row 2 PGN, "), qPrintable(text));
        QCOMPARE(text.count("row 2 PGN"), 1);
        const QString tip = w->sga->Index_Of(2, 2).data(Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(Msg(906)) && tip.contains(Msg(909)));
        Frame_Grid* g = w->sga;
        QVERIFY2(g->viewport()->height() >= 5 * g->verticalHeader()->defaultSectionSize(),
                 qPrintable(QString::number(g->viewport()->height())));
    }

    // A row below an empty key cell is marked as soon as it is typed, not only when OK asks.
    void rows_below_an_empty_key_marked_at_once()
    {
        Fixture f;
        f.write("Receive_Frame.xml", Rows("<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"1\"/>"));
        auto w = Open_Table(true);
        Frame_Grid* g = w->sga;
        QCOMPARE(Marked(g, Cell_Mark::Warning), QList<Cell_At>{});
        Type_At(g, 10, 3, "forgotten");
        QCOMPARE(Marked(g, Cell_Mark::Warning), (QList<Cell_At>{{2, 3}}));
        QCOMPARE(g->Index_Of(2, 3).data(Qt::ToolTipRole).toString(),
                 Msg(644) + QStringLiteral("3"));
        QVERIFY(Plain(w->findChild<QLabel*>("L_Warnings")).contains("row 3 PGN"));
        Type_At(g, 2, 2, "0xFEF2"); // the gap has a key now; row 3 stays below an empty one
        QCOMPARE(Marked(g, Cell_Mark::Warning), (QList<Cell_At>{{2, 3}}));
        Type_At(g, 2, 3, "0xFEF3");
        Type_At(g, 3, 3, "1");
        QCOMPARE(Marked(g, Cell_Mark::Warning), QList<Cell_At>{});
    }

    // OK from the keyboard, also with a cell still open; Escape asks only when something changed.
    void keys_for_ok_and_cancel_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<bool>("cellOpen");
        QTest::newRow("receive Ctrl+Return") << true << (Qt::CTRL | Qt::Key_Return) << false;
        QTest::newRow("receive Ctrl+Enter, cell open")
            << true << (Qt::CTRL | Qt::Key_Enter) << true;
        QTest::newRow("transmit Ctrl+S, cell open") << false << (Qt::CTRL | Qt::Key_S) << true;
        QTest::newRow("transmit Ctrl+Return") << false << (Qt::CTRL | Qt::Key_Return) << false;
    }
    void keys_for_ok_and_cancel()
    {
        QFETCH(bool, receive);
        QFETCH(QKeyCombination, key);
        QFETCH(bool, cellOpen);

        Fixture f;
        auto w = Open_Table(receive);
        QVERIFY(Button(w.get(), "Btn_OK")->toolTip().contains("Ctrl+Enter"));
        QVERIFY(Button(w.get(), "Btn_OK")->toolTip().contains("Ctrl+S"));
        QVERIFY(Button(w.get(), "Btn_Cancel")->toolTip().contains("Esc"));
        Frame_Grid* g = w->sga;
        // All but the last cell set; the last one typed, and left open in some rows.
        const QStringList row =
            receive ? QStringList{"0", "0xFEF1", "3"} : QStringList{"6", "0", "0xFEF1", "3", "8"};
        for (int c = 0; c + 1 < row.size(); ++c)
            g->Set_Cell(c + 1, 1, row.at(c));
        g->setCurrentIndex(g->Index_Of(int(row.size()), 1));
        Type(g, row.last(), !cellOpen);
        // A window shortcut needs the window active, as it is for the user.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QWidget* focus = cellOpen ? g->indexWidget(g->currentIndex()) : static_cast<QWidget*>(g);
        QVERIFY(focus);
        QTest::keyClick(focus, key.key(), key.keyboardModifiers());
        QCOMPARE(f.ui.texts(), QStringList{});
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const QByteArray saved = f.read(receive ? "Receive_Frame.xml" : "Send_Frame.xml");
        QVERIFY2(saved.contains(receive ? "SA=\"3\"" : "NumByte=\"8\""), saved.constData());

        // Escape on an unchanged table closes at once; after an edit it asks, and No stays.
        w->show();
        QTest::keyClick(w->sga, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QCOMPARE(f.ui.boxes.size(), 0);
        w->show();
        g->setCurrentIndex(g->Index_Of(10, 2));
        Type(g, "x");
        f.ui.answers = {false};
        QTest::keyClick(w->sga, Qt::Key_Escape);
        QCOMPARE(f.ui.texts(), QStringList{Msg(458)});
        QVERIFY(w->isVisible());
    }

    // A click on a row number selects the whole row: Ctrl+C then copies it.
    void row_number_click_selects_the_row()
    {
        Fixture f;
        f.write("Receive_Frame.xml", Rows("<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"1\"/>"
                                          "<row DataPage=\"1\" PGN=\"0xFEF2\" SA=\"2\"/>"));
        auto w = Open_Table(true);
        QCoreApplication::processEvents();
        Frame_Grid* g = w->sga;
        QHeaderView* numbers = g->verticalHeader();
        // The middle of the number: its edges are the grips between rows.
        const QPoint at(numbers->width() / 2,
                        numbers->sectionViewportPosition(1) + numbers->sectionSize(1) / 2);
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(g->Selected_Rows(), QList<int>{2});
        int shown = 0;
        for (int c = 1; c < 11; ++c)
            shown += g->isColumnHidden(c) ? 0 : 1;
        QCOMPARE(int(g->selectionModel()->selectedIndexes().size()), shown);
        QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text().startsWith("1\t0xFEF2\t2\t"));
    }

    // In the DBC picker Down leaves the search field for the list, and Space ticks.
    void picker_from_search_to_ticks()
    {
        Dbc_File file;
        for (const auto& [name, id] :
             {std::pair{"EEC1", 2364539904u}, {"CCVS", 2566844926u}, {"ET1", 2566844158u}}) {
            Dbc_Message m;
            m.name = QString::fromLatin1(name);
            m.id = id;
            m.size = 8;
            file.messages.append(m);
        }
        Fixture f;
        Dbc_Picker_Dialog picker(Receive_Table, QList<Frame_Cells>(56, Frame_Cells(10)), false,
                                 file, "engine.dbc", nullptr);
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        auto* search = picker.findChild<QLineEdit*>("E_Search");
        auto* list = picker.findChild<QTreeWidget*>("LV_Messages");
        search->setFocus();
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentItem()->text(0), QStringLiteral("EEC1"));
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(picker.Ticked(), (QStringList{"EEC1", "ET1"}));
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(picker.Ticked(), QStringList{"EEC1"});

        // From a search that hides the current message, Down goes to the first one shown.
        search->setFocus();
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClicks(search, "CCVS");
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentItem()->text(0), QStringLiteral("CCVS"));
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(picker.Ticked(), (QStringList{"EEC1", "CCVS"}));
    }

    // "Add to Table" in the bus check: what was added is said, the frame is marked as taken,
    // a second click adds nothing, and once the row is gone the frame can be added again.
    void bus_check_add_to_table()
    {
        Fixture f("<Par_Gen><Device_Type>1</Device_Type><J1939_Device_ID>128</J1939_Device_ID>"
                  "</Par_Gen>");
        ParGen_Settings settings = ParGen_Defaults_Missing_File();
        settings.J1939_Device_ID = QStringLiteral("128");
        Write_ParGen(Shared.File_ParGen, settings);
        f.write("Receive_Frame.xml",
                Rows("<row DataPage=\"0\" PGN=\"0xF004\" SA=\"0\" TransportProtocol=\"N\" "
                     "StartByte=\"0\" NumBytes=\"8\" Delete=\"N\" OnRequest=\"N\" "
                     "OnReq_Time=\"1000\" Mnemonic=\"EEC1\"/>"));
        TFReceive_J1939_Frame editor;
        editor.show();
        f.folder.write("bus.log", "(100.000000) can0 18FEF103#0102030405060708\n"
                                  "(100.100000) can0 18FEF205#0102030405060708\n");
        TFBus_Check w;
        w.Open_For(Shared.Conf_Dir, &editor);
        w.Choose_Log = [&](QWidget*) { return f.folder.file("bus.log"); };
        w.show();
        QTest::mouseClick(Button(&w, "Btn_Log"), Qt::LeftButton);
        auto* unmatched = w.findChild<QTableWidget*>("sga_Unmatched");
        QCOMPARE(unmatched->rowCount(), 2);
        QPushButton* add = Button(&w, "Btn_Add_Row");
        unmatched->selectRow(0);
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);

        QCOMPARE(editor.Row(2).mid(0, 3), (Frame_Cells{"0", "0xFEF1", "3"}));
        auto* status = w.findChild<QLabel*>("L_Status");
        QVERIFY2(
            status->text().endsWith("Added to the receive table as row 2: Data Page 0, PGN 0xFEF1, "
                                    "Source Address 3"),
            qPrintable(status->text()));
        QCOMPARE(unmatched->rowCount(), 2); // still listed, marked as taken
        QVERIFY(unmatched->item(0, 1)->font().italic());
        QCOMPARE(unmatched->item(0, 1)->toolTip(), QStringLiteral("In the receive table as row 2"));
        QVERIFY(!unmatched->item(1, 1)->font().italic());
        unmatched->selectRow(0);
        QVERIFY(!add->isEnabled());
        w.Btn_Add_RowClick(); // a second click, were the button still enabled
        QCOMPARE(editor.Row(3).value(1), QString());
        QCOMPARE(editor.Undo_Stack()->count(), 1);
        QVERIFY(w.grab().save(Screenshot_Path("bus_check_added.png")));
        w.hide();

        // Undone in the editor: the next check offers the frame again.
        editor.Undo_Stack()->undo();
        w.Open_For(Shared.Conf_Dir, &editor);
        w.show();
        QTest::mouseClick(Button(&w, "Btn_Log"), Qt::LeftButton);
        QVERIFY(!unmatched->item(0, 1)->font().italic());
        unmatched->selectRow(0);
        QVERIFY(add->isEnabled());
        QVERIFY(!status->text().contains("Added"));
    }

    // Each window that works on a configuration names it in its panel; the captions stay.
    void configuration_named_in_each_window_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* w : {"receive", "transmit", "settings", "bus check", "update", "firmware"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void configuration_named_in_each_window()
    {
        QFETCH(QString, window);
        Fixture f;
        Shared.Conf_Name = "Crane 7";
        Shared.Conf_Dir = QDir(f.folder.path()).filePath("PROJECTS/Crane 7");
        QDir().mkpath(Shared.Conf_Dir);
        Set_Files();
        Write_ParGen(Shared.File_ParGen, ParGen_Defaults_Missing_File());
        Write_Receive_Frames(Shared.File_Receive_Frame, {});
        Write_Send_Frames(Shared.File_Send_Frame, {});
        std::unique_ptr<QDialog> w;
        QString caption;
        if (window == "receive") {
            w = std::make_unique<TFReceive_J1939_Frame>();
            caption = Msg(600);
        } else if (window == "transmit") {
            w = std::make_unique<TFTransmit_J1939_Frame>();
            caption = Msg(700);
        } else if (window == "settings") {
            w = std::make_unique<TFParGen>();
            caption = Msg(400);
        } else if (window == "bus check") {
            auto b = std::make_unique<TFBus_Check>();
            b->Open_For(Shared.Conf_Dir, nullptr);
            w = std::move(b);
            caption = Msg(210);
        } else if (window == "update") {
            auto b = std::make_unique<TFBoot>();
            b->Form_Type = 1;
            w = std::move(b);
        } else {
            w = std::make_unique<TFModifyFileSx>();
            caption = "Generate Firmware";
        }
        w->show();
        QCoreApplication::processEvents();
        auto* label = w->findChild<QLabel*>("L_Conf_Name");
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Configuration: Crane 7"));
        QVERIFY(label->width() >= label->sizeHint().width());
        if (!caption.isEmpty())
            QCOMPARE(w->windowTitle(), caption);
        QVERIFY(w->grab().save(
            Screenshot_Path("conf_name_" + QString(window).replace(' ', '_') + ".png")));
        w->hide();

        // Another configuration at the next opening.
        Shared.Conf_Name = "Crane 8";
        w->show();
        QCOMPARE(label->text(), window == "bus check" ? QStringLiteral("Configuration: Crane 7")
                                                      : QStringLiteral("Configuration: Crane 8"));
    }

    // A block pasted with its title line, from this table or a spreadsheet export, leaves the
    // titles out.
    void pasted_title_line_left_out_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("rows");
        QTest::newRow("the table's own titles") << "Data Page\tPGN\tSource Address" << 1;
        QTest::newRow("stored names, other case") << "datapage\tpgn\tSA" << 1;
        QTest::newRow("a data row is kept") << "0\t0xFEF2\t4" << 2;
    }
    void pasted_title_line_left_out()
    {
        QFETCH(QString, first);
        QFETCH(int, rows);
        Fixture f(Without_Ethernet);
        auto w = Open_Table(true);
        Frame_Grid* g = w->sga;
        QGuiApplication::clipboard()->setText(first + "\r\n0\t0xFEF1\t3\r\n");
        g->setCurrentIndex(g->Index_Of(1, 1));
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.ui.texts(), QStringList{});
        QCOMPARE(g->Cell(2, rows), QStringLiteral("0xFEF1"));
        QCOMPARE(g->Cell(3, rows), QStringLiteral("3"));
        if (rows == 2)
            QCOMPARE(g->Cell(2, 1), QStringLiteral("0xFEF2"));
        else
            QCOMPARE(g->Cell(2, 2), QString());
    }

    // Appending a CSV file offers to skip rows the table holds already.
    void csv_append_skips_identical_rows_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("yes: only the new row") << true;
        QTest::newRow("no: both") << false;
    }
    void csv_append_skips_identical_rows()
    {
        QFETCH(bool, skip);
        Fixture f;
        f.write("Receive_Frame.xml",
                Rows("<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"1\" TransportProtocol=\"N\" "
                     "StartByte=\"0\" NumBytes=\"8\" Delete=\"N\" OnRequest=\"N\" "
                     "OnReq_Time=\"1000\" Mnemonic=\"CCVS\"/>"));
        f.folder.write("rows.csv", "DataPage,PGN,SA,TransportProtocol,StartByte,NumBytes,Delete,"
                                   "OnRequest,OnReq_Time,Mnemonic\r\n"
                                   "0,0xFEF2,1,N,0,8,N,N,1000,ET1\r\n"
                                   "0,0xFEF1,1,,0,8,N,N,1000,CCVS\r\n");
        auto w = Open_Table(true);
        f.ui.answers = {skip};
        File_Answer files{f.folder.file("rows.csv"),
                          [](QDialog* d) { return Press(d, "Btn_Append"); }, {}, {}};
        f.ui.onModal = std::ref(files);
        w->findChild<QAction*>("A_Import_Csv")->trigger();
        QCOMPARE(f.ui.texts().value(0),
                 QStringLiteral("Lines of the file identical to rows of the table: 3. Skip them?"));
        QCOMPARE(f.ui.texts().value(1),
                 QStringLiteral("Rows imported: ") + (skip ? QStringLiteral("1") : "2"));
        QCOMPARE(w->Row(2).value(1), QStringLiteral("0xFEF2"));
        QCOMPARE(w->Row(3).value(1), skip ? QString() : QStringLiteral("0xFEF1"));
    }

    // Export proposes "<configuration>_<table>.csv"; the next file dialog opens where the last
    // file was chosen, in any window.
    void export_name_and_last_folder()
    {
        Fixture f;
        auto w = Open_Table(false);
        w->sga->Set_Cell(1, 1, "6");
        const QString stick = f.folder.file("stick");
        QDir().mkpath(stick);
        File_Answer files{stick + "/tx.csv", {}, {}, {}};
        f.ui.onModal = std::ref(files);
        w->findChild<QAction*>("A_Export_Csv")->trigger();
        QCOMPARE(QFileInfo(files.proposed).fileName(), QStringLiteral("Test_Send_Frame.csv"));
        QVERIFY(QFileInfo::exists(stick + "/tx.csv"));

        auto rx = Open_Table(true);
        files.path = stick + "/missing.dbc";
        rx->findChild<QAction*>("A_Import_Dbc")->trigger();
        QCOMPARE(files.opened_in, QDir(stick).absolutePath());
        rx->findChild<QAction*>("A_Export_Csv")->trigger();
        QCOMPARE(QFileInfo(files.proposed).fileName(), QStringLiteral("Test_Receive_Frame.csv"));
        QCOMPARE(QFileInfo(files.proposed).absolutePath(), QDir(stick).absolutePath());
    }

    // A copy starts without the report the original kept under its own name.
    void duplicate_leaves_the_report_behind()
    {
        Program_Folder folder;
        const QString projects = folder.file("PROJECTS");
        folder.write("PROJECTS/Plant/ParGen.xml", "<Par_Gen/>");
        folder.write("PROJECTS/Plant/" + Report_File_Name("Plant"), "%PDF-1.4");
        folder.write("PROJECTS/Plant/notes.txt", "kept");
        QCOMPARE(Duplicate_Configuration(projects, "Plant", "Plant (2)"), 0);
        QVERIFY(QFileInfo::exists(folder.file("PROJECTS/Plant (2)/ParGen.xml")));
        QVERIFY(QFileInfo::exists(folder.file("PROJECTS/Plant (2)/notes.txt")));
        QVERIFY(!QFileInfo::exists(folder.file("PROJECTS/Plant (2)/Plant-report.pdf")));
        QVERIFY(QFileInfo::exists(folder.file("PROJECTS/Plant/Plant-report.pdf")));
    }

    // The frame windows open with every row in view where the screen allows it.
    void editors_open_as_tall_as_the_rows()
    {
        const auto rowsInView = [](Frame_Editor* w) {
            Frame_Grid* g = w->sga;
            return g->viewport()->height() / g->verticalHeader()->defaultSectionSize();
        };
        {
            Fixture f(Without_Ethernet);
            auto w = Open_Table(true);
            QCoreApplication::processEvents();
            QVERIFY(w->height() <= w->screen()->availableGeometry().height());
            // 16 rows fit on any screen the program is made for.
            QVERIFY2(rowsInView(w.get()) >= 16, qPrintable(QString::number(rowsInView(w.get()))));
        }
        Fixture f(With_Ethernet);
        auto w = Open_Table(false);
        QCoreApplication::processEvents();
        // 56 rows are more than a screen: as tall as it allows, and more than ten rows.
        QVERIFY(w->height() <= w->screen()->availableGeometry().height());
        QVERIFY(w->height() > 337);
        QVERIFY2(rowsInView(w.get()) > 10, qPrintable(QString::number(rowsInView(w.get()))));
    }
};

QTEST_MAIN(tst_workday)
#include "tst_workday.moc"
