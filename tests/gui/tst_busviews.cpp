/*
 * Checks the bus check window after it loads a recorded candump log: the replay tab at chosen
 * moments, the node table, the fault table and the advice in the trouble list. The Fixture writes
 * the configuration files, a DBC file and the log into a temporary program folder and leaves their
 * paths in Shared. The test then opens TFBus_Check on that configuration and loads the log before
 * reading any view. Timed checks move the replay either with the slider or with Set_Time. After
 * each view is checked, a screenshot of the window is saved.
 */
#include "app/UComon.h"
#include "buscheck/UBusCheck.h"
#include "buscheck/UBusViews.h"
#include "configurations/ConfigFiles.h"
#include "language/ULanguage.h"
#include "support/BusFixtures.h"
#include "support/FakeUi.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// Returns an empty string for a cell without an item, so a blank cell can be compared with
// QString().
QString Cell(QTableWidget* t, int row, int col)
{
    const QTableWidgetItem* i = t->item(row, col);
    return i ? i->text() : QString();
}

// Engine speed kept with Cancel Data (data time-out 1 s), a DM1 row too short for two faults,
// a database giving the speed's scaling; on the bus two DM1 senders, claims in conflict and a
// node that cannot claim.
struct Fixture {
    Program_Folder folder;
    Fake_Ui ui;
    QString log;

    // The configuration must be written before the window opens, because Open_For reads it through
    // Shared.Conf_Dir. The log's frame times run from 50.0 s to 55.0 s, and the replay measures
    // time from the first frame.
    Fixture()
    {
        Open_Test_Configuration(folder.path());
        ParGen_Settings s = ParGen_Defaults_Missing_File();
        s.J1939_Device_ID = QStringLiteral("128");
        // The one-second data time-out decides "stale" and "cleared" in the replay checks below.
        s.TimeOut_Data = QStringLiteral("1");
        Write_ParGen(Shared.File_ParGen, s);
        Receive_Frame_Row eec1{"0", "0xF004", "0", "N", "3", "2", "Y", "N", "1000", "EEC1"};
        Receive_Frame_Row dm1{"0", "65226", "3", "Y", "0", "8", "N", "N", "1000", "DM1"};
        // Row 1 keeps the speed frame and row 2 keeps DM1. The trouble list refers to them by
        // these row numbers.
        Write_Receive_Frames(Shared.File_Receive_Frame, {eec1, dm1});
        // The DBC defines EngineSpeed with a 0.125 scale and the unit rpm. The replay's field
        // table shows the value with that scaling and unit.
        folder.write(QStringLiteral("PROJECTS/Test/signals/engine.dbc"),
                     "VERSION \"\"\n\nBU_: E\n\nBO_ 2364539904 EEC1: 8 E\n"
                     " SG_ EngineSpeed : 24|16@1+ (0.125,0) [0|8031.875] \"rpm\" E\n");
        QByteArray text;
        // The four 0x18EEFF.. frames are address claims from sources 0, 3, 3 and 254. The two
        // claims for source 3 carry different payloads, which gives the conflict the node table
        // reports.
        text += Candump_Line(50.0, 0x18EEFF00, QByteArray::fromHex("4523E1562B815499"));
        text += Candump_Line(50.1, 0x18EEFF03, QByteArray::fromHex("0100000000000000"));
        text += Candump_Line(50.2, 0x18EEFF03, QByteArray::fromHex("0000200009010211"));
        text += Candump_Line(50.3, 0x18EEFFFE, QByteArray::fromHex("FFFFFFFFFFFFFE7F"));
        text += Candump_Line(51.0, 0x0CF00400, QByteArray::fromHex("F0FF7D4006FFFFFF"));
        // Sends the DM1 of sender 3 as a multi-packet transfer. Its 10 bytes are more than row 2
        // keeps, which produces the "needs 10 bytes" advice.
        text += Candump_Transfer(51.2, 0.05, 3, 0xFF, 0xFECA,
                                 QByteArray::fromHex("4400"
                                                     "6E000301"
                                                     "000C8182"));
        text += Candump_Line(51.5, 0x18FECA11, QByteArray::fromHex("0000000000000000"));
        text += Candump_Line(52.0, 0x0CF00400, QByteArray::fromHex("F0FF7D8016FFFFFF"));
        // This last frame comes 5 s after the first one and so sets the slider maximum to 5000.
        text += Candump_Line(55.0, 0x18FEF111, QByteArray(8, '\0'));
        folder.write(QStringLiteral("bus.log"), text);
        log = folder.file(QStringLiteral("bus.log"));
    }
};

} // namespace

class tst_busviews final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replay_nodes_and_faults()
    {
        Fixture fx;
        TFBus_Check w;
        w.Open_For(Shared.Conf_Dir, nullptr);
        w.resize(1000, 620);
        w.show();
        // Loading the log must not show any message box. Fake_Ui records every box that would have
        // been shown.
        w.Load_Log(fx.log);
        QVERIFY(fx.ui.boxes.isEmpty());
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("PC_View"));
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Replay"));

        // Replay: the moment just after the second speed frame.
        tabs->setCurrentIndex(1);
        TReplay_View* view = w.Replay_View();
        auto* slider = view->findChild<QSlider*>(QStringLiteral("TB_Time"));
        QCOMPARE(slider->maximum(), 5000); // the last frame, 5 s after the first
        // The slider counts milliseconds while Time() counts microseconds, so 2400 on the slider
        // becomes 2,400,000.
        slider->setValue(2400);
        QCOMPARE(view->Time(), qint64(2'400'000));
        auto* rows = view->findChild<QTableWidget*>(QStringLiteral("sga_Replay"));
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(Cell(rows, 0, 3), QStringLiteral("received"));
        QCOMPARE(Cell(rows, 0, 4), QStringLiteral("2.000000"));
        QCOMPARE(Cell(rows, 0, 5), QStringLiteral("80 16"));
        QCOMPARE(Cell(rows, 1, 3), QStringLiteral("stale")); // no Cancel Data, older than 1 s
        QCOMPARE(Cell(rows, 1, 5), QStringLiteral("44 00 6E 00 03 01 00 0C"));
        // The dump joins the kept bytes of all rows in row order, eight bytes per line, each line
        // prefixed with its byte offset: two speed bytes, then eight DM1 bytes.
        QCOMPARE(view->findChild<QPlainTextEdit*>(QStringLiteral("E_Replay_Area"))->toPlainText(),
                 QStringLiteral("   0  80 16 44 00 6E 00 03 01\n   8  00 0C\n"));
        auto* fields = view->findChild<QTableWidget*>(QStringLiteral("sga_Fields"));
        QCOMPARE(fields->rowCount(), 1);
        QCOMPARE(Cell(fields, 0, 0), QStringLiteral("1: EngineSpeed"));
        QCOMPARE(Cell(fields, 0, 1), QStringLiteral("720 rpm"));
        auto* dm1 = view->findChild<QTableWidget*>(QStringLiteral("sga_Replay_Dm1"));
        QCOMPARE(dm1->rowCount(), 3); // sender 3's two faults, sender 17's none
        QCOMPARE(Cell(dm1, 0, 5), QStringLiteral("110"));
        QCOMPARE(Cell(dm1, 1, 5), QStringLiteral("100"));
        QCOMPARE(Cell(dm1, 2, 5), QStringLiteral("no active fault"));
        QVERIFY(w.grab().save(Screenshot_Path(QStringLiteral("bus_check_replay.png"))));

        // Before the DM1 of sender 3 and after the speed's time-out.
        view->Set_Time(1'000'000);
        QCOMPARE(Cell(rows, 1, 3), QStringLiteral("never received"));
        QCOMPARE(dm1->rowCount(), 0);
        // The second speed frame is at 2 s. One microsecond past the one-second time-out, the
        // speed row drops its data.
        view->Set_Time(3'000'001);
        QCOMPARE(Cell(rows, 0, 3), QStringLiteral("cleared"));
        QCOMPARE(Cell(rows, 0, 5), QStringLiteral("00 00"));
        // Once the speed data is cleared, the field is computed from zero bytes.
        QCOMPARE(Cell(fields, 0, 1), QStringLiteral("0 rpm"));
        QVERIFY(w.grab().save(Screenshot_Path(QStringLiteral("bus_check_replay_cleared.png"))));

        // Play moves the time on until paused.
        view->Set_Time(0);
        auto* play = view->findChild<QPushButton*>(QStringLiteral("Btn_Play"));
        QCOMPARE(play->text(), QStringLiteral("Play"));
        QTest::mouseClick(play, Qt::LeftButton);
        QCOMPARE(play->text(), QStringLiteral("Pause"));
        // QTRY_VERIFY keeps processing events and re-checks the condition until its time-out, so
        // the playback timer gets a chance to advance.
        QTRY_VERIFY(view->Time() >= 200'000);
        QTest::mouseClick(play, Qt::LeftButton);
        QVERIFY(!view->Playing());
        const qint64 paused = view->Time();
        // While paused, time must stay where it was even as events keep arriving.
        QTest::qWait(250);
        QCOMPARE(view->Time(), paused);

        // Nodes: the conflict on 3 and the node at 254 marked.
        tabs->setCurrentIndex(2);
        auto* nodes = w.findChild<QTableWidget*>(QStringLiteral("sga_Nodes"));
        // One row per claim: source 0, two claims for source 3, and source 254.
        QCOMPARE(nodes->rowCount(), 4);
        QCOMPARE(Cell(nodes, 0, 0), QStringLiteral("0"));
        QCOMPARE(Cell(nodes, 0, 1), QStringLiteral("yes"));
        QCOMPARE(Cell(nodes, 0, 3), QString());
        QCOMPARE(Cell(nodes, 0, 4), QStringLiteral("74565"));
        QCOMPARE(Cell(nodes, 0, 5), QStringLiteral("695"));
        QCOMPARE(Cell(nodes, 0, 11), QStringLiteral("1"));
        QCOMPARE(Cell(nodes, 1, 3), QStringLiteral("claimed by several NAMEs"));
        QCOMPARE(Cell(nodes, 2, 3), QStringLiteral("claimed by several NAMEs"));
        QCOMPARE(Cell(nodes, 3, 0), QStringLiteral("254"));
        QCOMPARE(Cell(nodes, 3, 3), QStringLiteral("cannot claim an address"));
        QVERIFY(w.grab().save(Screenshot_Path(QStringLiteral("bus_check_nodes.png"))));

        // Faults: the last DM1 of each sender; the lamps of sender 3.
        tabs->setCurrentIndex(3);
        auto* faults = w.findChild<QTableWidget*>(QStringLiteral("sga_Dm1"));
        // The table holds sender 3's two faults plus a row for sender 17, which reports no fault.
        QCOMPARE(faults->rowCount(), 3);
        QCOMPARE(Cell(faults, 0, 0), QStringLiteral("3"));
        QCOMPARE(Cell(faults, 0, 2), QStringLiteral("on"));  // amber warning
        QCOMPARE(Cell(faults, 0, 3), QStringLiteral("off")); // red stop
        QCOMPARE(Cell(faults, 0, 4), QStringLiteral("on"));  // MIL
        QCOMPARE(Cell(faults, 1, 7), QStringLiteral("2"));
        QVERIFY(w.grab().save(Screenshot_Path(QStringLiteral("bus_check_dm1.png"))));

        // Advice in the trouble list: DM1 too long for row 2, row 1's sender may move.
        tabs->setCurrentIndex(0);
        auto* trouble = w.findChild<QListWidget*>(QStringLiteral("LB_Trouble"));
        QStringList items;
        for (int i = 0; i < trouble->count(); ++i)
            items << trouble->item(i)->text();
        // QVERIFY2 prints the whole trouble list when the advice is missing, so a changed wording
        // is easy to spot.
        QVERIFY2(items.contains(QStringLiteral("Row 2 keeps bytes up to 8 of DM1, but the DM1 of "
                                               "source address 3 needs 10 bytes (active faults: "
                                               "2).")),
                 qPrintable(items.join('\n')));
        QVERIFY2(items.contains(QStringLiteral("Row 1 takes frames from source address 0, whose "
                                               "node claims it as arbitrary address capable: the "
                                               "address may change at the next power-up.")),
                 qPrintable(items.join('\n')));
    }
};

QTEST_MAIN(tst_busviews)
#include "tst_busviews.moc"
