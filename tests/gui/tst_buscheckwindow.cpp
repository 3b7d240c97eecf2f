/*
 * Drives the bus check window through Qt Test, against a configuration that Fixture writes fresh
 * for each test. The window is fed candump-style logs or, where Qt Serial Bus is built in, frames
 * sent through a virtualcan server. Each test opens the window with Open_For and loads a log,
 * either through Btn_Log with Choose_Log swapped for a lambda or through Load_Log directly. It
 * then reads the window's tables, lists and labels by object name. Fake_Ui catches message boxes,
 * so an empty ui.boxes means no error was shown.
 */
#include "app/UComon.h"
#include "buscheck/CanLive.h"
#include "buscheck/UBusCheck.h"
#include "configurations/ConfigFiles.h"
#include "editors/UReceive_J1939_Frames.h"
#include "language/ULanguage.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"
#include "widgets/FrameGrid.h"

#ifdef SW38591_HAVE_SERIALBUS
#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#endif
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// An active configuration with two receive rows; the converter's address is 128.
struct Fixture {
    // Holds the folder that the configuration and the logs are written to; tests put logs in it
    // with write() and get their paths with file().
    Program_Folder folder;
    // Collects the message boxes shown during a test in boxes, which the tests count and read.
    Fake_Ui ui;

    Fixture()
    {
        Open_Test_Configuration(folder.path());
        // Starts from the defaults used when the ParGen file is missing and changes only the J1939
        // device ID, the address that the log's source 0x80 frame is later flagged against.
        ParGen_Settings s = ParGen_Defaults_Missing_File();
        s.J1939_Device_ID = QStringLiteral("128");
        Write_ParGen(Shared.File_ParGen, s);
        // EEC1 keeps 2 bytes from byte 3. ET1 leaves the length empty, which the window later
        // shows as 8 bytes placed at offset 2, after EEC1's 2.
        Receive_Frame_Row eec1{"0", "0xF004", "0", "N", "3", "2", "N", "N", "1000", "EEC1"};
        Receive_Frame_Row et1{"0", "0xFEEE", "0", "N", "0", "", "N", "N", "1000", "ET1"};
        Write_Receive_Frames(Shared.File_Receive_Frame, {eec1, et1});
    }
};

// Returns an empty string for a cell with no item, so a test can compare a blank cell without
// dereferencing null.
QString Cell(QTableWidget* t, int row, int col)
{
    const QTableWidgetItem* i = t->item(row, col);
    return i ? i->text() : QString();
}

// Six lines on can0 with 29-bit J1939 IDs: three EEC1 frames 20 ms apart from source 0x00, then
// PGN 0xFEF1 from source 0x00 twice, 1 s apart, and once from source 0x80, which is 128, the
// converter's address. No frame carries ET1's 0xFEEE.
const QByteArray Log = "(100.000000) can0 0CF00400#F0FF7D1020FFFFFF\n"
                       "(100.020000) can0 0CF00400#F0FF7D1122FFFFFF\n"
                       "(100.040000) can0 0CF00400#F0FF7D1224FFFFFF\n"
                       "(100.500000) can0 18FEF100#FFFFFFFFFFFFFFFF\n"
                       "(100.600000) can0 18FEF180#0000000000000000\n"
                       "(101.500000) can0 18FEF100#FFFFFFFFFFFFFFFF\n";

} // namespace

class tst_buscheckwindow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Loads Log through the button and checks both tables, the data area and the trouble list.
    // Then it adds the first unmatched PGN to the editor and walks undo and redo.
    void after_a_log_and_add_to_table()
    {
        Fixture fx;
        TFReceive_J1939_Frame editor;
        editor.show();
        auto* open = editor.findChild<QPushButton*>(QStringLiteral("Btn_Bus_Check"));
        QVERIFY(open);
        QCOMPARE(open->text(), Msg(211));
        // At the right end of the row: the table's own buttons keep their places.
        QVERIFY(open->x() > editor.findChild<QPushButton*>(QStringLiteral("Btn_Redo"))->x());
        QCoreApplication::processEvents(); // the status line's layout follows its texts
        QVERIFY(
            editor.grab().save(Screenshot_Path(QStringLiteral("receive_editor_bus_check.png"))));
        TFBus_Check w;
        w.Open_For(Shared.Conf_Dir, &editor);
        fx.folder.write(QStringLiteral("bus.log"), Log);
        w.Choose_Log = [&](QWidget*) { return fx.folder.file(QStringLiteral("bus.log")); };
        w.show();
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_Log")), Qt::LeftButton);
        QVERIFY(fx.ui.boxes.isEmpty());

        auto* rows = w.findChild<QTableWidget*>(QStringLiteral("sga_Rows"));
        QCOMPARE(rows->rowCount(), 2);
        // Row 1: seen, 3 frames every 20 ms, bytes 3 and 4 kept at offset 0.
        QCOMPARE(Cell(rows, 0, 2), QStringLiteral("0xF004"));
        QCOMPARE(Cell(rows, 0, 4), QStringLiteral("yes"));
        QCOMPARE(Cell(rows, 0, 5), QStringLiteral("3"));
        // The frames at 100.000, 100.020 and 100.040 s give count 3, and 100.020 - 100.000 = 0.020
        // s is shown as 20.
        QCOMPARE(Cell(rows, 0, 6), QStringLiteral("20"));
        QCOMPARE(Cell(rows, 0, 8), QStringLiteral("0"));
        auto* data = qobject_cast<QLabel*>(rows->cellWidget(0, 7));
        QVERIFY(data);
        // The highlighted bytes 12 and 24 are bytes 3 and 4 of the last EEC1 frame,
        // F0FF7D1224FFFFFF: the two the row keeps.
        QVERIFY2(data->text().contains(QStringLiteral(
                     "7D <span style=\"background:#ffd75e;font-weight:bold\">12</span> "
                     "<span style=\"background:#ffd75e;font-weight:bold\">24</span> FF")),
                 qPrintable(data->text()));
        // Row 2 never came; its 8 bytes start at offset 2.
        QCOMPARE(Cell(rows, 1, 4), QStringLiteral("no"));
        QCOMPARE(Cell(rows, 1, 8), QStringLiteral("2"));
        const QString area =
            w.findChild<QPlainTextEdit*>(QStringLiteral("E_Data_Area"))->toPlainText();
        // The area shows 10 bytes, eight per line, each line led by its offset. EEC1's 12 24 sit
        // at offsets 0 and 1, and ET1's eight bytes follow at offsets 2 to 9, still zero because
        // no ET1 frame came.
        QCOMPARE(area, QStringLiteral("   0  12 24 00 00 00 00 00 00\n   8  00 00\n"));

        auto* unmatched = w.findChild<QTableWidget*>(QStringLiteral("sga_Unmatched"));
        // Both unmatched rows are 0xFEF1: first from source 0 (2 frames, 1000 ms apart from 100.5
        // to 101.5 s), then from source 128.
        QCOMPARE(unmatched->rowCount(), 2);
        QCOMPARE(Cell(unmatched, 0, 1), QStringLiteral("0xFEF1"));
        QCOMPARE(Cell(unmatched, 0, 2), QStringLiteral("0"));
        QCOMPARE(Cell(unmatched, 0, 3), QStringLiteral("2"));
        QCOMPARE(Cell(unmatched, 0, 4), QStringLiteral("1000"));
        QCOMPARE(Cell(unmatched, 1, 2), QStringLiteral("128"));
        auto* trouble = w.findChild<QListWidget*>(QStringLiteral("LB_Trouble"));
        // Only the source-128 frame uses the converter's address, so the list holds one line
        // counting 1 frame.
        QCOMPARE(trouble->count(), 1);
        QCOMPARE(trouble->item(0)->text(),
                 QStringLiteral("1 frames use the converter's address 128"));

        w.resize(1000, 620);
        QVERIFY(w.grab().save(Screenshot_Path(QStringLiteral("bus_check_after_log.png"))));

        // Add to Table: one undo step on the editor, which then shows unsaved changes.
        auto* add = w.findChild<QPushButton*>(QStringLiteral("Btn_Add_Row"));
        // Add to Table stays off until an unmatched row is selected.
        QVERIFY(!add->isEnabled());
        unmatched->selectRow(0);
        QVERIFY(add->isEnabled());
        // The baseline is taken before the click, so the check after it counts exactly the step
        // that Add to Table pushes.
        const int steps = editor.Undo_Stack()->count();
        QVERIFY(!editor.Is_Changed());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(editor.Undo_Stack()->count(), steps + 1);
        QVERIFY(editor.Is_Changed());
        QCOMPARE(editor.Row(3).mid(0, 6), (QStringList{"0", "0xFEF1", "0", "N", "0", "8"}));
        // The title starts with Msg(600) and is longer than it while the added row is unsaved.
        QVERIFY(editor.windowTitle().startsWith(Msg(600)) && editor.windowTitle() != Msg(600));
        // Undo clears the added PGN and the changed flag, and redo brings the PGN back, so the
        // addition is one whole step.
        editor.Undo_Stack()->undo();
        QCOMPARE(editor.Row(3).at(1), QString());
        QVERIFY(!editor.Is_Changed());
        editor.Undo_Stack()->redo();
        QCOMPARE(editor.Row(3).at(1), QStringLiteral("0xFEF1"));
    }

    // With nullptr in place of an editor, selecting an unmatched row leaves Add to Table off, and
    // its tooltip shows Msg(239).
    void opened_without_editor_cannot_add()
    {
        Fixture fx;
        TFBus_Check w;
        w.Open_For(Shared.Conf_Dir, nullptr);
        fx.folder.write(QStringLiteral("bus.log"), Log);
        w.Load_Log(fx.folder.file(QStringLiteral("bus.log")));
        auto* unmatched = w.findChild<QTableWidget*>(QStringLiteral("sga_Unmatched"));
        unmatched->selectRow(0);
        auto* add = w.findChild<QPushButton*>(QStringLiteral("Btn_Add_Row"));
        QVERIFY(!add->isEnabled());
        QCOMPARE(add->toolTip(), Msg(239));
    }

    // A line no form explains is named with the trouble and the rest of the log counts. Of two
    // buses the one carrying the table's rows is shown and named; the other is a choice away,
    // its counts never added.
    void two_buses_and_a_bad_line()
    {
        Fixture fx;
        TFBus_Check w;
        w.Open_For(Shared.Conf_Dir, nullptr);
        fx.folder.write(QStringLiteral("two.log"), "(1.0) can1 18FEE500#01\n"
                                                   "(1.0) can1 18FEE500#01\n"
                                                   "(1.0) can1 0CF00400#01\n"
                                                   "(1.0) can0 0CF00400#01\n"
                                                   "(1.1) can0 0CF004#01\n"
                                                   "(1.2) can0 0CF00400#01\n"
                                                   "(1.3) can0 18FEEE00#01\n");
        w.Choose_Log = [&](QWidget*) { return fx.folder.file(QStringLiteral("two.log")); };
        w.show();
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_Log")), Qt::LeftButton);
        QVERIFY(fx.ui.boxes.isEmpty());
        auto* channel = w.findChild<QComboBox*>(QStringLiteral("CB_Channel"));
        QVERIFY(channel->isVisible());
        QCOMPARE(channel->count(), 2);
        // can0 is chosen because it carries both table rows, EEC1 and ET1, while can1 carries only
        // EEC1.
        QCOMPARE(channel->currentText(), QStringLiteral("can0 (3 frames)"));
        auto* rows = w.findChild<QTableWidget*>(QStringLiteral("sga_Rows"));
        QCOMPARE(Cell(rows, 0, 5), QStringLiteral("2"));
        QCOMPARE(Cell(rows, 1, 5), QStringLiteral("1"));
        const QString status = w.findChild<QLabel*>(QStringLiteral("L_Status"))->text();
        QVERIFY2(status.contains(QStringLiteral("Channel can0 (it carries most of the table's "
                                                "rows) - Skipped: 1 lines not read")),
                 qPrintable(status));
        auto* trouble = w.findChild<QListWidget*>(QStringLiteral("LB_Trouble"));
        // The unread line is the last trouble entry, quoted with its line number in the file.
        QCOMPARE(trouble->item(trouble->count() - 1)->text(),
                 QStringLiteral("Line 5 not read: (1.1) can0 0CF004#01"));
        w.resize(1000, 620);
        QVERIFY(w.grab().save(Screenshot_Path(QStringLiteral("bus_check_two_buses.png"))));

        // The user's choice in the list.
        const int other = channel->findText(QStringLiteral("can1 (3 frames)"));
        QCOMPARE(other, 0); // in the order of their first frame
        channel->setCurrentIndex(other);
        // setCurrentIndex alone does not emit activated, so the test emits it to play a user's
        // pick.
        Q_EMIT channel->activated(other);
        QCOMPARE(channel->currentText(), QStringLiteral("can1 (3 frames)"));
        // On can1, EEC1 came once and ET1 never. The only unmatched PGN, 0xFEE5, counts 2, with
        // none of can0's frames added.
        QCOMPARE(Cell(rows, 0, 5), QStringLiteral("1"));
        QCOMPARE(Cell(rows, 1, 5), QStringLiteral("0"));
        auto* unmatched = w.findChild<QTableWidget*>(QStringLiteral("sga_Unmatched"));
        QCOMPARE(unmatched->rowCount(), 1);
        QCOMPARE(Cell(unmatched, 0, 3), QStringLiteral("2"));

        // A log with no frame at all is refused.
        fx.folder.write(QStringLiteral("bad.log"), "hello\n(1.1) can0 0CF004#01\n");
        w.Choose_Log = [&](QWidget*) { return fx.folder.file(QStringLiteral("bad.log")); };
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Btn_Log")), Qt::LeftButton);
        // Neither "hello" nor the short ID is read, so one message box reports 2 lines and no
        // frame.
        QCOMPARE(fx.ui.boxes.size(), 1);
        QVERIFY2(fx.ui.boxes.at(0).text.endsWith(
                     QStringLiteral("bad.log: no CAN frame could be read in 2 lines")),
                 qPrintable(fx.ui.boxes.at(0).text));
    }

#ifndef SW38591_HAVE_SERIALBUS
    // Without Qt Serial Bus the window says so, offers no start, and the log check still works.
    void live_check_unavailable_in_this_build()
    {
        Fixture fx;
        TFBus_Check w;
        w.Open_For(Shared.Conf_Dir, nullptr);
        auto* status = w.findChild<QLabel*>(QStringLiteral("L_Status"));
        auto* start = w.findChild<QPushButton*>(QStringLiteral("Btn_Start"));
        QCOMPARE(status->text(), Msg(34));
        QVERIFY(!start->isEnabled());
        QCOMPARE(start->toolTip(), Msg(34));
        // Start_Live fails and reports it through one message box that ends in Msg(34).
        QVERIFY(!w.Start_Live(QStringLiteral("socketcan"), QStringLiteral("can0")));
        QCOMPARE(fx.ui.boxes.size(), 1);
        QVERIFY(fx.ui.boxes.at(0).text.endsWith(Msg(34)));
        fx.folder.write(QStringLiteral("bus.log"), Log);
        w.Load_Log(fx.folder.file(QStringLiteral("bus.log")));
        // All six lines of Log are read.
        QCOMPARE(w.Check()->Frames(), 6);
        // Loading a log replaces the unavailable notice in the status line.
        QVERIFY(status->text() != Msg(34));
    }
#else
    // A second virtualcan device, opened by the test on 127.0.0.1, puts frames on the bus.
    void live_through_virtualcan()
    {
        // Logs the plugin names, so a skipped run shows what was found.
        qInfo() << "CAN bus plugins:" << Can_Live_Source::Plugins();
        if (!Can_Live_Source::Plugins().contains(QStringLiteral("virtualcan")))
            QSKIP("the virtualcan plugin is not installed");
        Fixture fx;
        // A port of this run's own, so that parallel runs do not share a bus.
        const QString url = QStringLiteral("tcp://127.0.0.1:%1/can0")
                                .arg(36000 + QCoreApplication::applicationPid() % 2000);
        TFBus_Check w;
        w.Open_For(Shared.Conf_Dir, nullptr);
        w.show();
        // Skips rather than fails when the device cannot start, attaching the texts of any message
        // boxes shown.
        if (!w.Start_Live(QStringLiteral("virtualcan"), url))
            QSKIP(qPrintable(QStringLiteral("virtualcan cannot start here: ") +
                             fx.ui.texts().join(' ')));
        QString error;
        // A second client on the same URL; unique_ptr deletes it when the test ends, also on an
        // early QVERIFY return.
        std::unique_ptr<QCanBusDevice> sender(
            QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), url, &error));
        QVERIFY2(sender, qPrintable(error));
        QVERIFY2(sender->connectDevice(), qPrintable(sender->errorString()));
        QTRY_COMPARE(sender->state(), QCanBusDevice::ConnectedState);
        QTest::qWait(200); // both clients registered with the server
        // One second of a fully loaded 500 kbit/s bus, sent as fast as the socket takes it.
        for (int i = 0; i < 4000; ++i) {
            QCanBusFrame f(0x0CF00400, QByteArray::fromHex("F0FF7D1020FFFFFF"));
            f.setExtendedFrameFormat(true);
            QVERIFY(sender->writeFrame(f));
        }
        // One frame from source 0x80, the converter's address 128, sent after the 4000 EEC1
        // frames.
        QCanBusFrame own(0x18FEF180, QByteArray(8, '\0'));
        own.setExtendedFrameFormat(true);
        QVERIFY(sender->writeFrame(own));
        // The 4000 EEC1 frames plus the one own-address frame make 4001; the wait allows up to 20
        // s for all of them to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(w.Check()->Frames(), 4001, 20000);
        QCOMPARE(w.Check()->Rows().at(0).stats.count, 4000);
        QCOMPARE(w.Check()->Trouble().own_address, 1);
        // Expects Dropped() to be 0, so every frame sent reached the check.
        QCOMPARE(w.Live()->Dropped(), 0);
        auto* rows = w.findChild<QTableWidget*>(QStringLiteral("sga_Rows"));
        // The table is waited on separately, since it updates after the check's counts.
        QTRY_COMPARE(Cell(rows, 0, 5), QStringLiteral("4000"));
        w.Stop_Live();
        // After Stop_Live, the stop button is off.
        QVERIFY(!w.findChild<QPushButton*>(QStringLiteral("Btn_Stop"))->isEnabled());
        sender->disconnectDevice();
    }
#endif
};

QTEST_MAIN(tst_buscheckwindow)
#include "tst_buscheckwindow.moc"
