/*
 * Drives the J1939 receive and transmit frame editors through their DBC import, CSV import and CSV
 * export actions, using Qt Test key and mouse events as a user would. Each window test builds a
 * Fixture, which opens a test configuration in a temporary program folder and writes ParGen.xml
 * plus any frame and input files, and then opens an editor with Open_Table. Modal dialogs are
 * handed to the Fake_Ui's onModal callback, usually built by File_Then. That callback answers the
 * file dialog, then passes the picker or question box to a lambda that ticks, types, presses
 * buttons and captures what it saw. After Trigger fires a named QAction, the tests compare table
 * rows, message texts, undo stack counts and saved files. The data-driven picker and search tests
 * instead build Dbc_Picker_Dialog directly from a parsed DBC and a synthetic table.
 */
#include "app/UComon.h"
#include "editors/DbcPickerDialog.h"
#include "editors/FrameWarnings.h"
#include "editors/UReceive_J1939_Frames.h"
#include "editors/UTransmit_J1939_Frames.h"
#include "language/ULanguage.h"
#include "signals/FieldMap.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"
#include "widgets/FrameGrid.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

#include <memory>

// Rows from DBC and CSV files in the frame windows, driven as a user drives them.

namespace {

// The two ParGen.xml contents differ only in Device_Type. In these tests With_Ethernet gives the
// full table, with 56 rows and a byte budget. Without_Ethernet gives the reduced table: the
// expected counts show 16 rows and no budget.
const QByteArray With_Ethernet = "<Par_Gen><Device_Type>1</Device_Type></Par_Gen>";
const QByteArray Without_Ethernet = "<Par_Gen><Device_Type>0</Device_Type></Par_Gen>";

// Five J1939 messages, most with the placeholder source address 254, and one 11-bit frame.
const QByteArray Engine_Dbc =
    "VERSION \"\"\r\n\r\nBU_: Engine Gearbox\r\n\r\n"
    "BO_ 2364539904 EEC1: 8 Engine\r\n"
    " SG_ EngTorqueMode : 0|4@1+ (1,0) [0|15] \"\" Gearbox\r\n"
    " SG_ EngSpeed : 24|16@1+ (0.125,0) [0|8031.875] \"rpm\" Gearbox\r\n\r\n"
    "BO_ 2566844926 CCVS: 8 Engine\r\n"
    " SG_ WheelSpeed : 8|16@1+ (0.00390625,0) [0|250.996] \"km/h\" Vector__XXX\r\n\r\n"
    "BO_ 2566844158 ET1: 8 Engine\r\n\r\n"
    "BO_ 2348810494 TSC1: 8 Gearbox\r\n\r\n"
    "BO_ 2566852862 PropB: 16 Gearbox\r\n\r\n"
    "BO_ 291 Diag11bit: 8 Gearbox\r\n";

// Holds the temporary program folder and the fake UI for one test. Because folder is declared
// before ui, it is built first and destroyed last. Every name given to write, read and path is
// placed under PROJECTS/Test/ in that folder.
struct Fixture {
    Program_Folder folder;
    Fake_Ui ui;

    explicit Fixture(const QByteArray& parGen)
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
    QString path(const QString& name) const
    {
        return folder.file(QStringLiteral("PROJECTS/Test/") + name);
    }
};

// Wraps row elements in a Receive_Frames root followed by the version comment. The tests use it
// for both Receive_Frame.xml and Send_Frame.xml, and an empty argument gives a file with no rows.
QByteArray Frames(const QByteArray& rows)
{
    return "<Receive_Frames>" + rows + "</Receive_Frames><!--SW_VERSION = 2.000-->";
}

// Creates the receive editor when receive is true and the transmit editor otherwise, with no
// parent. It shows the editor so that key clicks, focus and isVisible checks work, and the caller
// owns it through the unique_ptr.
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

// Finds the action by object name and fires it as a menu click would. A missing action fails
// through QVERIFY, which returns from this helper only, so the caller still runs its own checks.
void Trigger(QWidget* w, const char* action)
{
    QAction* a = w->findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY(a);
    a->trigger();
}

// Answers a file dialog with `path`; other dialogs go to `next`.
std::function<int(QDialog*)> File_Then(const QString& path, std::function<int(QDialog*)> next = {})
{
    // path and next are captured by value because the callback is stored in the fake UI and
    // outlives this call.
    return [path, next](QDialog* d) {
        // The file dialog is aimed at the folder and file of path, and Accepted is returned, so
        // the code that opened it goes on as if the user had chosen path.
        if (auto* fd = qobject_cast<QFileDialog*>(d)) {
            fd->setDirectory(QFileInfo(path).absolutePath());
            fd->selectFile(path);
            return int(QDialog::Accepted);
        }
        if (next)
            return next(d);
        // With no next handler every other dialog is rejected, so a test that expects only a file
        // dialog stops at the first unexpected question.
        d->reject();
        return int(QDialog::Rejected);
    };
}

// Presses a button of a question box, as a click does.
int Press(QDialog* d, const char* button)
{
    // Returns -1, which is neither Accepted nor Rejected, when the dialog has no button with that
    // object name.
    auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button));
    if (!b)
        return -1;
    // The dialog is shown so the click reaches a visible button. The returned value is the result
    // that the button's handler set on the dialog.
    d->show();
    QTest::mouseClick(b, Qt::LeftButton);
    return d->result();
}

// Returns the first top-level entry whose column 0 text, the message name, equals name, or nullptr
// if none does.
QTreeWidgetItem* Item(QTreeWidget* list, const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i);
    return nullptr;
}

// Collects the names of the entries the search left visible, in list order, so a comparison checks
// both the filtering and the order.
QStringList Shown(QTreeWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->isHidden())
            names << list->topLevelItem(i)->text(0);
    return names;
}

// Builds rows empty rows of ten cells each, one cell per table column. The picker tests use 56
// rows for the full table and 16 for the reduced one.
QList<Frame_Cells> Empty_Table(int rows)
{
    return QList<Frame_Cells>(rows, Frame_Cells(10));
}

} // namespace

// Each private slot is one test. Each slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
class tst_importwindow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The whole road once: file dialog, picker driven with keys and clicks, rows after the
    // last filled one, one undo step that gives the table back exactly, and OK saving them.
    void dbc_import_through_the_window_then_undo()
    {
        // Two rows are already filled, both with empty Num Bytes, so the picker's count starts
        // from 2 rows and 16 bytes.
        Fixture f(With_Ethernet);
        f.write("Receive_Frame.xml",
                Frames("<row DataPage=\"0\" PGN=\"0xFEF5\" SA=\"0\" TransportProtocol=\"N\" "
                       "StartByte=\"\" NumBytes=\"\" Delete=\"N\" OnRequest=\"N\" "
                       "OnReq_Time=\"1000\" Mnemonic=\"Ambient\"/>"
                       "<row DataPage=\"0\" PGN=\"0xFEEF\" SA=\"0\" TransportProtocol=\"N\" "
                       "StartByte=\"\" NumBytes=\"\" Delete=\"N\" OnRequest=\"N\" "
                       "OnReq_Time=\"1000\" Mnemonic=\"\"/>"));
        f.write("engine.dbc", Engine_Dbc);
        auto w = Open_Table(true);
        // before and steps let the test show two things: the import adds exactly one undo step,
        // and undoing that step restores these rows.
        const QList<Frame_Cells> before = w->Rows();
        const int steps = w->Undo_Stack()->count();

        QString count, refusal;
        bool okBefore = true;
        // The handler answers the file dialog with engine.dbc and then drives the picker. If the
        // search shows anything other than CCVS alone, the picker is rejected and the later checks
        // fail.
        f.ui.onModal = File_Then(f.path("engine.dbc"), [&](QDialog* d) {
            auto* picker = qobject_cast<Dbc_Picker_Dialog*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            d->show();
            // okBefore is read before anything is ticked. It starts as true so that a picker that
            // never runs fails the check.
            okBefore = d->findChild<QPushButton*>("Btn_OK")->isEnabled();
            auto* list = d->findChild<QTreeWidget*>("LV_Messages");
            // Typing fef1 filters by PGN, and the test expects CCVS to be the only entry whose PGN
            // matches.
            QTest::keyClicks(d->findChild<QLineEdit*>("E_Search"), "fef1");
            if (Shown(list) != QStringList{"CCVS"})
                return int(QDialog::Rejected);
            list->setCurrentItem(Item(list, "CCVS"));
            QTest::keyClick(list, Qt::Key_Space);
            auto* sa = d->findChild<QLineEdit*>("E_Source_Address");
            // selectAll makes the typed 0x21 replace the default text. Set Address then applies it
            // to the ticked message, and the table stores it as 33.
            sa->selectAll();
            QTest::keyClicks(sa, "0x21");
            QTest::mouseClick(d->findChild<QPushButton*>("Btn_Set_Address"), Qt::LeftButton);
            // Both labels are read before OK closes the dialog.
            count = d->findChild<QLabel*>("L_Count")->text();
            refusal = d->findChild<QLabel*>("L_Refusal")->text();
            QTest::mouseClick(d->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
            return d->result();
        });
        Trigger(w.get(), "A_Import_Dbc");

        QVERIFY(!okBefore); // nothing ticked yet
        // Worked count: 2 filled rows plus 1 ticked message leave 56 - 2 = 54 rows. The bytes are
        // 8 + 8 for the two empty Num Bytes cells plus 8 for CCVS, which gives 24.
        QCOMPARE(count, QStringLiteral("Ticked: 1 · Rows: 1 of 54 left · Bytes used: 24 of 455"));
        QCOMPARE(refusal, QString());
        QCOMPARE(f.ui.shownDialogs, (QStringList{"Dbc_File_Dialog", "Dbc_Picker"}));
        // Rows are counted from 1, so the new row lands in row 3, after the two filled rows. It
        // has SA 33, Start Byte 0 and Num Bytes 8. Row 4 stays empty because only one message was
        // ticked.
        QCOMPARE(w->Row(3),
                 (Frame_Cells{"0", "0xFEF1", "33", "N", "0", "8", "N", "N", "1000", "CCVS"}));
        QCOMPARE(w->Row(4), Frame_Cells(10));
        // The database is offered to the configuration's signals folder (Yes by default).
        QCOMPARE(f.ui.texts(), (QStringList{"Rows imported: 1", Msg(561)}));
        // After that offer a signal file exists in Shared.Conf_Dir.
        QVERIFY(!Signal_Files(Shared.Conf_Dir).isEmpty());
        QVERIFY(w->Is_Changed());
        QCOMPARE(w->Undo_Stack()->count(), steps + 1);
        QCOMPARE(w->Bytes_Used(), 24);

        // The window system gives the editor back the focus when the picker closes.
        w->activateWindow();
        // Key clicks reach the table view w->sga only once the editor is active again. Ctrl+Z must
        // undo the whole import in one step, giving back before and clearing the changed flag.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->sga, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w->Rows(), before);
        QVERIFY(!w->Is_Changed());

        // Ctrl+Y redoes the import so that OK saves it. The file check needs the CCVS row to be
        // the last element before the closing tag.
        QTest::keyClick(w->sga, Qt::Key_Y, Qt::ControlModifier);
        QTest::mouseClick(w->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QVERIFY(f.read("Receive_Frame.xml")
                    .contains("<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"33\" "
                              "TransportProtocol=\"N\" StartByte=\"0\" NumBytes=\"8\" "
                              "Delete=\"N\" OnRequest=\"N\" OnReq_Time=\"1000\" "
                              "Mnemonic=\"CCVS\"/></Receive_Frames>"));
    }

    // Each message keeps its own sender's address; the placeholders are marked with a warning
    // and, taken as they are, get the table's advice like typed rows; the summary names each
    // skipped message.
    void placeholder_address_warns_and_skips_are_reported()
    {
        // An own address of its own: with the default 0 the table says so once, not per row.
        Fixture f("<Par_Gen><Device_Type>1</Device_Type><J1939_Device_ID>128</J1939_Device_ID>"
                  "</Par_Gen>");
        // Row 1 holds PGN 0xFEEE with SA 254, which is the same key as ET1 in Engine_Dbc, so ET1
        // becomes a duplicate.
        f.write("Send_Frame.xml", Frames("<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEEE\" "
                                         "SA=\"254\" NumByte=\"8\" OnRequest=\"N\" "
                                         "DataChange=\"N\" OnTimer=\"N\" OnTimer_Time=\"1000\" "
                                         "Mnemonic=\"\"/>"));
        f.write("engine.dbc", Engine_Dbc);
        auto w = Open_Table(false);
        // warnedBefore starts true and warned starts false so that a picker that never runs fails
        // both checks.
        bool warnedBefore = true, warned = false;
        QString address;
        f.ui.onModal = File_Then(f.path("engine.dbc"), [&](QDialog* d) {
            d->show();
            address = d->findChild<QLineEdit*>("E_Source_Address")->text();
            warnedBefore = d->findChild<QLabel*>("L_Address_Warning")->isVisible();
            // All ticks every shown message, ET1 and Diag11bit included, so the summary has to
            // name both skips.
            QTest::mouseClick(d->findChild<QPushButton*>("Btn_All"), Qt::LeftButton);
            warned = d->findChild<QLabel*>("L_Address_Warning")->isVisible();
            QTest::mouseClick(d->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
            return d->result();
        });
        Trigger(w.get(), "A_Import_Dbc");
        QCOMPARE(address, QStringLiteral("254"));
        QVERIFY(!warnedBefore); // nothing ticked yet
        QVERIFY(warned);
        // ET1 is row 1 already; the 11-bit frame is no J1939 frame.
        QCOMPARE(f.ui.texts(),
                 (QStringList{"Rows imported: 4\n"
                             "Skipped ET1: same data page, PGN and source address as row 1\n"
                             "Skipped Diag11bit: standard 11-bit frame; the tables hold J1939 "
                             "frames only",
                             Msg(561)}));
        // Transmit rows begin with Priority. EEC1 lands in row 2 with priority 3 and SA 0. TSC1
        // lands in row 4 and keeps the placeholder 254 because no address was set.
        QCOMPARE(w->Row(2),
                 (Frame_Cells{"3", "0", "0xF004", "0", "8", "N", "N", "N", "1000", "EEC1"}));
        QCOMPARE(w->Row(4),
                 (Frame_Cells{"3", "0", "0x0000", "254", "8", "N", "N", "N", "1000", "TSC1"}));
        // Worked bytes: 8 for the existing row, plus 8 each for EEC1, CCVS and TSC1, plus 16 for
        // PropB, gives 48.
        QCOMPARE(w->Bytes_Used(), 48);
        bool advised = false;
        // The loop ORs over every live warning, so one Not_Own_Address_Sent warning on row 3 is
        // enough. The own address here is 128, set in ParGen.xml.
        for (const Frame_Warning& x : w->Live_Warnings())
            advised |= x.row == 3 && x.message == Warning_Msg::Not_Own_Address_Sent;
        QVERIFY(advised);
    }

    // A vehicle's database with real senders: every row takes its own message's address, the
    // user sets one for the ticked placeholders and types another into a single message's cell.
    void source_address_per_message()
    {
        Fixture f(With_Ethernet);
        f.write("engine.dbc", Engine_Dbc);
        auto w = Open_Table(true);
        QStringList shown;
        bool warnedPlaceholders = false, warnedAfter = true;
        QString marked;
        f.ui.onModal = File_Then(f.path("engine.dbc"), [&](QDialog* d) {
            d->show();
            auto* list = d->findChild<QTreeWidget*>("LV_Messages");
            // Each entry joins the column 2 header title, the name and that message's column 2
            // text. This checks the column title and each message's own address in one comparison.
            for (const char* name : {"EEC1", "CCVS", "ET1", "TSC1"})
                shown << list->headerItem()->text(2) + " " + name + " " + Item(list, name)->text(2);
            // The tool tip of column 2 on a placeholder entry must carry the placeholder message.
            marked = Item(list, "CCVS")->toolTip(2);
            for (const char* name : {"CCVS", "ET1"}) {
                list->setCurrentItem(Item(list, name), 0);
                QTest::keyClick(list, Qt::Key_Space);
            }
            // With CCVS and ET1 ticked, both still at 254, the warning shows. Setting 0x17, which
            // is 23, on the ticked messages must hide it.
            warnedPlaceholders = d->findChild<QLabel*>("L_Address_Warning")->isVisible();
            auto* sa = d->findChild<QLineEdit*>("E_Source_Address");
            sa->selectAll();
            QTest::keyClicks(sa, "0x17");
            QTest::mouseClick(d->findChild<QPushButton*>("Btn_Set_Address"), Qt::LeftButton);
            warnedAfter = d->findChild<QLabel*>("L_Address_Warning")->isVisible();
            // EEC1 keeps the 0 of its identifier; TSC1 gets 3 typed into its own cell.
            list->setCurrentItem(Item(list, "EEC1"), 0);
            QTest::keyClick(list, Qt::Key_Space);
            // editItem opens the in-place editor on column 2 of TSC1. If no E_Message_Address edit
            // appears, the picker is rejected and the row checks fail.
            list->setCurrentItem(Item(list, "TSC1"), 2);
            list->editItem(Item(list, "TSC1"), 2);
            auto* cell = list->findChild<QLineEdit*>("E_Message_Address");
            if (!cell)
                return int(QDialog::Rejected);
            cell->selectAll();
            QTest::keyClicks(cell, "3");
            // Tab commits the typed 3 to TSC1 alone. TSC1 was not ticked when Set Address ran, so
            // it held 254 until this edit.
            QTest::keyClick(cell, Qt::Key_Tab);
            list->setCurrentItem(Item(list, "TSC1"), 0);
            QTest::keyClick(list, Qt::Key_Space);
            QTest::mouseClick(d->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
            return d->result();
        });
        Trigger(w.get(), "A_Import_Dbc");
        // Only the first four messages in DBC order are sampled here.
        QCOMPARE(shown, (QStringList{"Source Address EEC1 0", "Source Address CCVS 254",
                                     "Source Address ET1 254", "Source Address TSC1 254"}));
        QCOMPARE(marked, Msg(Import_Msg::Placeholder_Address));
        QVERIFY(warnedPlaceholders);
        QVERIFY(!warnedAfter);
        QCOMPARE(f.ui.texts(), (QStringList{"Rows imported: 4", Msg(561)}));
        // The rows follow the message order of the DBC, not the order of ticking (CCVS, ET1, EEC1,
        // TSC1). Their addresses come out as 0, 23, 23 and 3.
        QCOMPARE(w->Row(1),
                 (Frame_Cells{"0", "0xF004", "0", "N", "0", "8", "N", "N", "1000", "EEC1"}));
        QCOMPARE(w->Row(2),
                 (Frame_Cells{"0", "0xFEF1", "23", "N", "0", "8", "N", "N", "1000", "CCVS"}));
        QCOMPARE(w->Row(3),
                 (Frame_Cells{"0", "0xFEEE", "23", "N", "0", "8", "N", "N", "1000", "ET1"}));
        QCOMPARE(w->Row(4),
                 (Frame_Cells{"0", "0x0000", "3", "N", "0", "8", "N", "N", "1000", "TSC1"}));
    }

    // Messages that give no row: OK imports nothing, says so, and leaves no undo step.
    void dbc_import_of_nothing_changes_nothing()
    {
        Fixture f(With_Ethernet);
        f.write("Receive_Frame.xml", Frames("<row DataPage=\"0\" PGN=\"0xFEF5\" SA=\"0\"/>"));
        f.write("engine.dbc", Engine_Dbc);
        auto w = Open_Table(true);
        const QList<Frame_Cells> before = w->Rows();
        const int steps = w->Undo_Stack()->count();
        f.ui.onModal = File_Then(f.path("engine.dbc"), [&](QDialog* d) {
            d->show();
            auto* list = d->findChild<QTreeWidget*>("LV_Messages");
            // Only Diag11bit, an 11-bit frame, is ticked, so OK yields no row at all.
            list->setCurrentItem(Item(list, "Diag11bit"), 0);
            QTest::keyClick(list, Qt::Key_Space);
            QTest::mouseClick(d->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
            return d->result();
        });
        Trigger(w.get(), "A_Import_Dbc");
        // There must be exactly one error box. The unchanged undo count and changed flag show that
        // no empty step was pushed.
        QCOMPARE(f.ui.boxes.size(), 1);
        QCOMPARE(f.ui.boxes.at(0).kind, Fake_Ui::Kind::Error);
        QCOMPARE(f.ui.boxes.at(0).text,
                 "Nothing was imported; the table is unchanged.\nSkipped Diag11bit: standard "
                 "11-bit frame; the tables hold J1939 frames only");
        QCOMPARE(w->Rows(), before);
        QCOMPARE(w->Undo_Stack()->count(), steps);
        QVERIFY(!w->Is_Changed());
    }

    // Ticks from a spreadsheet, pasted: the usual spellings become Y or N; anything else is
    // refused naming row and column, and nothing is pasted.
    void paste_check_boxes_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QStringList>("flags"); // Transport Protocol, Cancel Data, On Request
        QTest::addColumn<QString>("error");
        // One full receive row of ten tab-separated cells ending in CRLF. %1, %2 and %3 fill the
        // three check-box columns that flags expects.
        const QString row = "0\t0xFEF1\t0\t%1\t0\t8\t%2\t%3\t1000\tx\r\n";
        // An empty check-box cell stays empty instead of becoming N.
        QTest::newRow("1, 0, empty")
            << row.arg("1", "0", "") << QStringList{"Y", "N", ""} << QString();
        QTest::newRow("x, TRUE, no")
            << row.arg("x", "TRUE", "no") << QStringList{"Y", "Y", "N"} << QString();
        QTest::newRow("ja, nein, oui")
            << row.arg("ja", "nein", "oui") << QStringList{"Y", "N", "Y"} << QString();
        QTest::newRow("sì, sí, non")
            << row.arg("sì", "sí", "non") << QStringList{"Y", "Y", "N"} << QString();
        QTest::newRow("yes, false, Y")
            << row.arg("yes", "false", "Y") << QStringList{"Y", "N", "Y"} << QString();
        // The second line fails, and the first line, which is valid, must not be pasted either:
        // the table has to equal before.
        QTest::newRow("refused")
            << row.arg("Y", "Y", "Y") + row.arg("1", "vielleicht", "0") << QStringList{}
            << "Row 2, column Cancel Data: not a check-box value: \"vielleicht\". A check box "
               "takes Y/N, 1/0, x/empty, yes/no, true/false, ja/nein, oui/non, sì/no, sí/no.";
    }

    void paste_check_boxes()
    {
        QFETCH(QString, clip);
        QFETCH(QStringList, flags);
        QFETCH(QString, error);
        Fixture f(With_Ethernet);
        auto w = Open_Table(true);
        const QList<Frame_Cells> before = w->Rows();
        // This is the system clipboard, so the text is set immediately before Ctrl+V.
        QGuiApplication::clipboard()->setText(clip);
        w->sga->setFocus();
        // The paste is anchored at model index (0, 1), and the pasted row then shows as Row(1).
        w->sga->setCurrentIndex(w->sga->model()->index(0, 1));
        QTest::keyClick(w->sga, Qt::Key_V, Qt::ControlModifier);
        if (!error.isEmpty()) {
            QCOMPARE(f.ui.texts(), QStringList{error});
            QCOMPARE(w->Rows(), before);
            return;
        }
        QCOMPARE(f.ui.texts(), QStringList{});
        // Cells 3, 6 and 7 of a row are Transport Protocol, Cancel Data and On Request, matching
        // the column order of the CSV export header.
        QCOMPARE((QStringList{w->Row(1).value(3), w->Row(1).value(6), w->Row(1).value(7)}), flags);
        // The mnemonic x in the last cell shows that the whole row was pasted and not cut short at
        // a flag.
        QCOMPARE(w->Row(1).value(9), "x");
    }

    // The separator is chosen in the export dialog; the file reads back the same.
    void csv_export_with_semicolons()
    {
        Fixture f(With_Ethernet);
        f.write("Receive_Frame.xml", Frames("<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"3\" "
                                            "Mnemonic=\"a;b, c\"/>"));
        auto w = Open_Table(true);
        const QString csv = f.path("table.csv");
        f.ui.onModal = [&](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            if (!fd)
                return int(QDialog::Rejected);
            // In this test the second name filter of the export dialog selects the semicolon
            // separator.
            fd->selectNameFilter(fd->nameFilters().value(1));
            fd->setDirectory(QFileInfo(csv).absolutePath());
            fd->selectFile(csv);
            return int(QDialog::Accepted);
        };
        Trigger(w.get(), "A_Export_Csv");
        // The file starts with a UTF-8 byte order mark. Start Byte and Num Bytes, absent from the
        // stored row, are written empty, while the other cells get N, N and 1000. Only the
        // mnemonic, which holds a semicolon, is quoted.
        QCOMPARE(f.read("table.csv"),
                 "\xEF\xBB\xBF"
                 "Data Page;PGN;Source Address;Transport Protocol;Start Byte;Num Bytes;Cancel "
                 "Data;On Request;Time(ms);Mnemonic\r\n"
                 "0;0xFEF1;3;N;;;N;N;1000;\"a;b, c\"\r\n");
    }

    void picker_counts_and_refusal_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<QList<Frame_Cells>>("filled");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("sa");
        QTest::addColumn<QString>("count");
        // count is the exact L_Count text. refusal is 0 when OK must be enabled; otherwise it is
        // the message number the L_Refusal label must show.
        QTest::addColumn<int>("refusal");

        // rx builds a receive row from PGN and Num Bytes, and tx builds a transmit row with
        // Priority 6 from PGN and NumByte.
        const auto rx = [](const QString& pgn, const QString& numBytes) {
            return Frame_Cells{"0", pgn, "0", "N", "", numBytes, "N", "N", "1000", ""};
        };
        const auto tx = [](const QString& pgn, const QString& numByte) {
            return Frame_Cells{"6", "0", pgn, "0", numByte, "N", "N", "N", "1000", ""};
        };
        QTest::newRow("nothing ticked")
            << true << false << QList<Frame_Cells>{} << QStringList{} << "254"
            << "Ticked: 0 · Rows: 0 of 56 left · Bytes "
               "used: 0 of 455"
            << 943;
        // Worked budget: 423 filled, plus EEC1 8, PropB 16 and ET1 8, is exactly 455, so OK stays
        // enabled.
        QTest::newRow("budget reached exactly")
            << true << false << QList<Frame_Cells>{rx("0xFEF5", "423")}
            << QStringList{"EEC1", "PropB", "ET1"} << "254"
            << "Ticked: 3 · Rows: 3 of 55 left · Bytes used: 455 of 455" << 0;
        // 424 gives 456, one past the budget, and a refusal. In the next row, 55 empty Num Bytes
        // cells count 55 × 8 = 440; CCVS adds 8 for 448, and 56 - 55 leaves 1 row.
        QTest::newRow("one byte past the budget")
            << true << false << QList<Frame_Cells>{rx("0xFEF5", "424")}
            << QStringList{"EEC1", "PropB", "ET1"} << "254"
            << "Ticked: 3 · Rows: 3 of 55 left · Bytes used: 456 of 455" << 942;
        // An empty Num Bytes counts 8, as the checks count it.
        QTest::newRow("empty Num Bytes counts 8")
            << true << false << QList<Frame_Cells>(55, rx("0xFEF5", "")) << QStringList{"CCVS"}
            << "3"
            << "Ticked: 1 · Rows: 1 of 1 left · Bytes used: 448 of 455" << 0;
        // 440 plus 8 each for EEC1 and CCVS is 456, one past 455.
        QTest::newRow("transmit past the budget")
            << false << false << QList<Frame_Cells>{tx("0xFEF5", "440")}
            << QStringList{"EEC1", "CCVS"} << "254"
            << "Ticked: 2 · Rows: 2 of 55 left · Bytes used: 456 of 455" << 942;
        // The reduced table has 16 rows, and 15 filled leave 1, so two ticked messages do not fit.
        // No byte total is shown even with 400-byte rows. In the next row a single ticked message
        // takes that last row.
        QTest::newRow("reduced: rows, no budget")
            << false << true << QList<Frame_Cells>(15, tx("0xFEF5", "400"))
            << QStringList{"EEC1", "CCVS"} << "254"
            << "Ticked: 2 · Rows: 2 of 1 left" << 941;
        QTest::newRow("reduced: the last row")
            << true << true << QList<Frame_Cells>(15, rx("0xFEF5", "400")) << QStringList{"ET1"}
            << "254"
            << "Ticked: 1 · Rows: 1 of 1 left" << 0;
        // Frames the table holds already and 11-bit frames take no room.
        QTest::newRow("duplicate and 11-bit frame take no row")
            << true << false << QList<Frame_Cells>{rx("0xFEF1", ""), rx("0xFEF5", "")}
            << QStringList{"CCVS", "Diag11bit", "ET1"} << "0"
            << "Ticked: 3 · Rows: 1 of 54 left · Bytes used: 24 of 455" << 0;
        // The rows go after the last filled row, also past a row without its key cell; the
        // budget counts what OK checks: up to that row (OK then asks about the rows below it).
        QTest::newRow("after the last filled row, past a blank key")
            << true << false
            << QList<Frame_Cells>{rx("0xFEF5", ""),
                                  Frame_Cells{"", "", "", "", "", "", "", "", "", "note"},
                                  rx("0xFEF6", "")}
            << QStringList{"CCVS"} << "0"
            << "Ticked: 1 · Rows: 1 of 53 left · Bytes used: 8 of 455" << 0;
        // Before this row: in the duplicate case CCVS with SA 0 matches the filled 0xFEF1 row and
        // Diag11bit takes no row, so only ET1 counts, 8 + 8 + 8 = 24 bytes. After the blank-key
        // row, 56 - 3 leaves 53 rows.
        QTest::newRow("address past 255")
            << true << false << QList<Frame_Cells>{} << QStringList{"CCVS"} << "256"
            << "Ticked: 1 · Rows: 0 of 56 left · Bytes used: 0 of 455" << 944;
    }

    void picker_counts_and_refusal()
    {
        QFETCH(bool, receive);
        QFETCH(bool, reduced);
        QFETCH(QList<Frame_Cells>, filled);
        QFETCH(QStringList, ticked);
        QFETCH(QString, sa);
        QFETCH(QString, count);
        QFETCH(int, refusal);
        // The default language is loaded first so that the label texts compare against the
        // expected English wording.
        Load_Default_Language();
        // The case's filled rows go at the top of a table of 56 rows, or 16 when reduced.
        QList<Frame_Cells> table = Empty_Table(reduced ? 16 : 56);
        for (int i = 0; i < filled.size(); ++i)
            table[i] = filled.at(i);
        const Dbc_File file = Parse_Dbc(Engine_Dbc, QStringLiteral("engine.dbc"));
        Dbc_Picker_Dialog d(receive ? Receive_Table : Send_Table, table, reduced, file,
                            QStringLiteral("engine.dbc"), nullptr);
        auto* list = d.findChild<QTreeWidget*>("LV_Messages");
        // Ticks are set through setCheckState without clicks, and the expected texts show that the
        // count follows them.
        for (const QString& name : ticked)
            Item(list, name)->setCheckState(0, Qt::Checked);
        auto* address = d.findChild<QLineEdit*>("E_Source_Address");
        // Every case clears the field, types its address and presses Set Address, so all cases go
        // through the same path.
        address->clear();
        QTest::keyClicks(address, sa);
        QTest::mouseClick(d.findChild<QPushButton*>("Btn_Set_Address"), Qt::LeftButton);
        QCOMPARE(d.findChild<QLabel*>("L_Count")->text(), count);
        // The label, the OK button and Plan().refusal must agree: a refusal of 0 means an empty
        // label and an enabled OK.
        QCOMPARE(d.findChild<QLabel*>("L_Refusal")->text(), refusal ? Msg(refusal) : QString());
        QCOMPARE(d.findChild<QPushButton*>("Btn_OK")->isEnabled(), refusal == 0);
        QCOMPARE(d.Plan().refusal, refusal);
    }

    void search_by_name_or_pgn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("name, any case") << "tsc" << QStringList{"TSC1"};
        // The search matches names in any case, and PGNs in hex with or without 0x or in decimal.
        // For example, 65265 is 0xFEF1, the PGN of CCVS. A fragment such as FE matches inside a
        // PGN. Cleared text shows all six messages in DBC order.
        QTest::newRow("hex PGN with prefix") << "0xFEEE" << QStringList{"ET1"};
        QTest::newRow("decimal PGN") << "65265" << QStringList{"CCVS"};
        QTest::newRow("part of a PGN") << "FE" << QStringList{"CCVS", "ET1"};
        QTest::newRow("cleared") << "" << QStringList{"EEC1", "CCVS",  "ET1",
                                                      "TSC1", "PropB", "Diag11bit"};
    }

    void search_by_name_or_pgn()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        Load_Default_Language();
        const Dbc_File file = Parse_Dbc(Engine_Dbc, QStringLiteral("engine.dbc"));
        // A fresh dialog is made for each row, with an empty 56-row receive table.
        Dbc_Picker_Dialog d(Receive_Table, Empty_Table(56), false, file,
                            QStringLiteral("engine.dbc"), nullptr);
        QTest::keyClicks(d.findChild<QLineEdit*>("E_Search"), text);
        auto* list = d.findChild<QTreeWidget*>("LV_Messages");
        QCOMPARE(Shown(list), shown);
        // "All" ticks only what the search shows.
        QTest::mouseClick(d.findChild<QPushButton*>("Btn_All"), Qt::LeftButton);
        QCOMPARE(d.Ticked(), shown);
    }

    void csv_export_then_replace_gives_the_same_file_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QByteArray>("stored");
        // The stored rows use spellings such as a leading space before the PGN, a decimal PGN and
        // SA x21. The final check compares with the file that OK saved first, not with stored, so
        // what must come back is the editor's own spelling of these cells.
        QTest::newRow("receive, full") << true << With_Ethernet
                                       << Frames("<row DataPage=\"0\" PGN=\" 0xFEF1\" SA=\"3\" "
                                                 "StartByte=\"2\" NumBytes=\"4\" "
                                                 "Mnemonic=\"Öl, &quot;neu&quot;\"/>"
                                                 "<row DataPage=\"1\" PGN=\"65280\" SA=\"x21\" "
                                                 "OnRequest=\"Y\" OnReq_Time=\"500\"/>");
        // Without_Ethernet opens the reduced table, and the StartByte of 5000 must survive the
        // round trip.
        QTest::newRow("receive, reduced keeps hidden cells")
            << true << Without_Ethernet
            << Frames("<row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"3\" StartByte=\"5000\" "
                      "Mnemonic=\"Température\"/>");
        // The transmit rows carry a newline inside a mnemonic and a row with NumByte 0.
        QTest::newRow("transmit, full")
            << false << With_Ethernet
            << Frames("<row Priority=\"6\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0x80\" "
                      "NumByte=\"8\" OnTimer=\"Y\" OnTimer_Time=\"100\" Mnemonic=\"a\nb\"/>"
                      "<row Priority=\"3\" DataPage=\"0\" PGN=\"0\" SA=\"5\" NumByte=\"0\"/>");
    }

    // The export writes the table as it stands, an unsaved edit included; importing it again
    // with Replace after the table was changed gives back the stored file byte for byte.
    void csv_export_then_replace_gives_the_same_file()
    {
        QFETCH(bool, receive);
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, stored);
        Fixture f(parGen);
        const QString file = receive ? "Receive_Frame.xml" : "Send_Frame.xml";
        f.write(file, stored);
        auto w = Open_Table(receive);
        // An edit not saved yet: the mnemonic of row 1.
        w->sga->Set_Cell(Mnemonic_Column, 1, QStringLiteral("Ölstand; \"Nord\" "));
        const QString csv = f.path("table.csv");
        // With no next handler, any question the export asks is rejected.
        f.ui.onModal = File_Then(csv);
        Trigger(w.get(), "A_Export_Csv");
        QVERIFY(QFile::exists(csv));
        const QByteArray exported = f.read("table.csv");
        QVERIFY(exported.startsWith("\xEF\xBB\xBF"));
        // The mnemonic is written wrapped in quotes, with its inner quotes doubled.
        QVERIFY(exported.contains("\"Ölstand; \"\"Nord\"\" \""));
        // OK saves the edited table, and saved becomes the reference for the end of the test.
        QTest::mouseClick(w->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        const QByteArray saved = f.read(file);

        // Assigning w destroys the first editor. The new one reads the saved file, and opened is
        // what Replace must restore.
        w = Open_Table(receive);
        const QList<Frame_Cells> opened = w->Rows();
        // The table changed in every way a replace has to undo: a cell, an extra row.
        w->sga->Set_Cell(2, 1, QStringLiteral("7"));
        for (int c = 1; c <= 4; ++c)
            w->sga->Set_Cell(c, 3, QStringLiteral("1"));
        const QList<Frame_Cells> changed = w->Rows();
        const int steps = w->Undo_Stack()->count();
        // Clearing the fake UI drops the export's records, so shownDialogs lists only the import's
        // dialogs.
        f.ui.clear();
        // The file dialog gets table.csv, and the Replace or Append question is answered by
        // clicking Replace.
        f.ui.onModal = File_Then(csv, [](QDialog* d) { return Press(d, "Btn_Replace"); });
        Trigger(w.get(), "A_Import_Csv");
        QCOMPARE(f.ui.shownDialogs, (QStringList{"Csv_File_Dialog", "Csv_Replace_Or_Append"}));
        QCOMPARE(w->Rows(), opened);
        // Replace must be one undo step. Undo must bring back the changed table, extra row
        // included, before redo and OK save the file again.
        QCOMPARE(w->Undo_Stack()->count(), steps + 1);
        w->Btn_UndoClick();
        QCOMPARE(w->Rows(), changed);
        w->Btn_RedoClick();
        QTest::mouseClick(w->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        // The file OK writes now must equal the earlier saved file byte for byte.
        QCOMPARE(f.read(file), saved);
    }

    // A spreadsheet saved in Europe: semicolons, a BOM, another column order, a column the
    // table does not have. Appended after the last filled row, the unknown column reported.
    void csv_append_reports_unknown_columns()
    {
        Fixture f(With_Ethernet);
        f.write("Receive_Frame.xml", Frames("<row DataPage=\"0\" PGN=\"0xFEF5\" SA=\"0\"/>"));
        f.write("list.csv", "\xEF\xBB\xBF"
                            "PGN;Data Page;Source Address;Comment;Mnemonic\r\n"
                            "0xFEEE;0;0;hot;Température\r\n");
        auto w = Open_Table(true);
        f.ui.onModal =
            File_Then(f.path("list.csv"), [](QDialog* d) { return Press(d, "Btn_Append"); });
        Trigger(w.get(), "A_Import_Csv");
        // Row 1 is untouched, and the CSV row is appended as row 2 with its columns matched by
        // title. Missing columns take the defaults shown, and Comment is reported as unknown.
        QCOMPARE(w->Row(1).value(1), QStringLiteral("0xFEF5"));
        QCOMPARE(w->Row(2),
                 (Frame_Cells{"0", "0xFEEE", "0", "N", "", "", "N", "N", "1000", "Température"}));
        QCOMPARE(f.ui.texts(), QStringList{"Rows imported: 1\n"
                                           "Columns not imported (not in the table): Comment"});
    }

    void unreadable_files_leave_the_table_unchanged_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // The DBC is read from test data but written as bad.txt, so the error names that file.
        QTest::newRow("DBC without a colon")
            << "A_Import_Dbc" << Read_All(Test_Data("dbc/missing_colon.dbc"))
            << "bad.txt, line 8: expected ':', found '8'";
        // For this case only the start of the message is checked.
        QTest::newRow("CSV with a quote left open")
            << "A_Import_Csv" << QByteArray("PGN,Data Page\r\n0xFEF1,0\r\n\"0xFEF2,0\r\n")
            << "bad.txt, line 3: ";
        QTest::newRow("CSV of titles only")
            << "A_Import_Csv" << QByteArray("PGN,Data Page\r\n")
            << "Nothing was imported; the table is unchanged.\nThe file holds no row.";
        // Sixteen data rows meet a reduced table holding one filled row: 16 - 1 leaves 15 rows,
        // one too few.
        QTest::newRow("CSV: more rows than the table has left")
            << "A_Import_Csv"
            << QByteArray("PGN\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n"
                          "10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n16\r\n")
            << "The rows of the file do not fit into the table. Rows: 16 of 15 left";
    }

    void unreadable_files_leave_the_table_unchanged()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        // Without_Ethernet gives the reduced table that the row-count case needs.
        Fixture f(Without_Ethernet);
        f.write("Receive_Frame.xml", Frames("<row DataPage=\"0\" PGN=\"0xFEF5\" SA=\"0\"/>"));
        f.write("bad.txt", content);
        auto w = Open_Table(true);
        const QList<Frame_Cells> before = w->Rows();
        const int steps = w->Undo_Stack()->count();
        // Any question is answered with Append. For a DBC that fails to parse, the picker must
        // never be shown.
        f.ui.onModal =
            File_Then(f.path("bad.txt"), [](QDialog* d) { return Press(d, "Btn_Append"); });
        Trigger(w.get(), qPrintable(action));
        QCOMPARE(f.ui.boxes.size(), 1);
        QCOMPARE(f.ui.boxes.at(0).kind, Fake_Ui::Kind::Error);
        // QVERIFY2 prints the actual box text when the check fails.
        QVERIFY2(f.ui.boxes.at(0).text.contains(error), qPrintable(f.ui.boxes.at(0).text));
        QVERIFY(!f.ui.shownDialogs.contains("Dbc_Picker"));
        QCOMPARE(w->Rows(), before);
        QCOMPARE(w->Undo_Stack()->count(), steps);
        QVERIFY(!w->Is_Changed());
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "English";
        QTest::newRow("Deutsch") << "Deutsch";
    }

    // The picker and the table after the import, for a look with the fonts of this machine.
    void pictures()
    {
        QFETCH(QString, language);
        Fixture f(With_Ethernet);
        f.write("engine.dbc", Engine_Dbc);
        // The language file is read from the LANGUAGE folder two levels above the test data.
        // Set_Lang then applies it to the open editor.
        QVERIFY(Read_Lng_File(
            QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../LANGUAGE/") + language + ".lng")));
        auto w = Open_Table(true);
        w->Set_Lang();
        QString picker;
        f.ui.onModal = File_Then(f.path("engine.dbc"), [&](QDialog* d) {
            d->show();
            auto* list = d->findChild<QTreeWidget*>("LV_Messages");
            for (const char* name : {"EEC1", "CCVS", "TSC1"})
                Item(list, name)->setCheckState(0, Qt::Checked);
            // Activating the layout sizes the dialog before grab, so the picture shows its final
            // layout.
            d->layout()->activate();
            picker = QStringLiteral("import_picker_%1.png").arg(language.left(2));
            d->grab().save(Screenshot_Path(picker));
            QTest::mouseClick(d->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
            return d->result();
        });
        Trigger(w.get(), "A_Import_Dbc");
        // An empty picker name means the picker handler never ran.
        QVERIFY(!picker.isEmpty());
        w->layout()->activate();
        QVERIFY(w->grab().save(
            Screenshot_Path(QStringLiteral("import_editor_%1.png").arg(language.left(2)))));
        // The default language is restored so that later tests see default texts.
        Load_Default_Language();
    }
};

// QTEST_MAIN supplies main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_importwindow)
#include "tst_importwindow.moc"
