/*
 * Drives the signal-decoding views through their own widgets: the bus check window turning a
 * recorded log into named field lines, the window that adds and removes signal database files, the
 * PLC export dialog, and the field tooltips and advice in the receive-frame editor. Each test
 * first builds a Fixture, which opens a test configuration in a private program folder and copies
 * the frame tables and one database into its configuration folder; every window created afterwards
 * reads them through Shared.Conf_Dir. Expected texts are partly built from Msg(...), so they
 * follow the loaded language, and one picture is saved to look at.
 */
#include "app/UComon.h"
#include "buscheck/UBusCheck.h"
#include "editors/UReceive_J1939_Frames.h"
#include "widgets/FrameGrid.h"
#include "signals/FieldMap.h"
#include "signals/USignals.h"
#include "language/ULanguage.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The fixture configuration with its database, active in a program folder of its own.
struct Fixture {
    Program_Folder folder;
    // The tests read the message boxes raised by the windows through ui.boxes and ui.texts().
    Fake_Ui ui;

    Fixture()
    {
        Open_Test_Configuration(folder.path());
        const QString from = Test_Data(QStringLiteral("signals/conf/"));
        // Open_Test_Configuration must run before the loop, because Shared.Conf_Dir has to point
        // into this folder by then. Each target is made relative by cutting off the folder path
        // and its separator, so Conf_Dir has to lie inside folder.path().
        for (const char* f : {"Receive_Frame.xml", "Send_Frame.xml", "signals/fields.dbc"})
            folder.write(QDir(Shared.Conf_Dir).filePath(QLatin1String(f)).mid(folder.path().size() + 1),
                         Read_All(from + QLatin1String(f)));
    }
};

} // namespace

class tst_fieldviews final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bus_check_shows_decoded_fields()
    {
        Fixture fx;
        // Five log lines, two of them with the same identifier. The expected lines below are
        // whatever the copied database decodes from these payloads, so changing a payload here
        // means changing those texts too.
        fx.folder.write(QStringLiteral("bus.log"), "(1.000000) can0 0CF00400#F17D7D401F000000\n"
                                                   "(1.100000) can0 0CF00400#F17DFE2003000000\n"
                                                   "(1.200000) can0 18FF1033#0000C3D40E000000\n"
                                                   "(1.300000) can0 18FF2021#0000C0BF\n"
                                                   "(1.400000) can0 18FF3021#01C800\n");
        TFBus_Check w;
        w.resize(1000, 640);
        w.Open_For(Shared.Conf_Dir, nullptr);
        w.Load_Log(fx.folder.file(QStringLiteral("bus.log")));
        w.show();
        auto* fields = w.findChild<QCheckBox*>(QStringLiteral("CB_Show_Fields"));
        auto* area = w.findChild<QPlainTextEdit*>(QStringLiteral("E_Data_Area"));
        QVERIFY(fields && area);
        // With databases present the field view starts ticked; without them, as the last test
        // shows, it is off and disabled.
        QVERIFY(fields->isChecked());
        QCOMPARE(fields->text(), Msg(564));
        const QStringList lines = area->toPlainText().split(QLatin1Char('\n'));
        // Every field line starts with the Msg(216) label and a number, then the field, its value
        // and a bracket with two values labelled Msg(566) and Msg(567). Lines are matched whole,
        // so spacing counts.
        const QString row = Msg(216);
        QVERIFY(lines.contains(row + QStringLiteral(" 1 EngineSpeed: 100 rpm   [") + Msg(566) +
                               QStringLiteral(" 100, ") + Msg(567) + QStringLiteral(" 1000]")));
        QVERIFY(lines.contains(row + QStringLiteral(" 1 ActualTorque: ") + Msg(557) +
                               QStringLiteral("   [") + Msg(566) + QStringLiteral(" 0, ") +
                               Msg(567) + QStringLiteral(" 0]")));
        QVERIFY(lines.contains(row + QStringLiteral(" 2 Lamp: ") + Msg(557)));
        QVERIFY(lines.contains(row + QStringLiteral(" 4 Flow: -1.5 l/h   [") + Msg(566) +
                               QStringLiteral(" -1.5, ") + Msg(567) + QStringLiteral(" -1.5]")));
        // Multiplexed: the frame selected Level, Offset was never seen.
        QVERIFY(lines.contains(row + QStringLiteral(" 5 Level: 100 %   [") + Msg(566) +
                               QStringLiteral(" 100, ") + Msg(567) + QStringLiteral(" 100]")));
        // Only the start is matched for the field that was never seen, so whatever follows the
        // dash may change.
        QVERIFY(lines.contains(row + QStringLiteral(" 5 Offset: -")));
        QCoreApplication::processEvents();
        // processEvents lets pending layout and text updates land before the window is grabbed
        // into a picture.
        QVERIFY(w.grab().save(Screenshot_Path(QStringLiteral("bus_check_fields.png"))));
        // Unticked: the bytes again.
        fields->setChecked(false);
        // Unticking rebuilds the area at once, with no event loop run in between. The expected
        // start is the payload of the log's second line.
        QVERIFY(area->toPlainText().startsWith(QStringLiteral("   0  F1 7D FE 20 03")));
        QVERIFY(!area->toPlainText().contains(QStringLiteral("EngineSpeed")));
    }

    void signal_files_window_adds_and_removes()
    {
        Fixture fx;
        QDir(Shared.Conf_Dir + QStringLiteral("/signals")).removeRecursively();
        fx.folder.write(QStringLiteral("bad.dbc"), "BO_ 1 X 8 Y\n");
        TFSignal_Files w;
        // The signals folder was just removed, so Reload finds nothing and LB_Signals starts
        // empty.
        w.Reload();
        auto* list = w.findChild<QListWidget*>(QStringLiteral("LB_Signals"));
        QCOMPARE(list->count(), 0);
        // A file that is no database is refused and not kept.
        w.Choose_File = [&](QWidget*) { return fx.folder.file(QStringLiteral("bad.dbc")); };
        // Btn_AddClick takes its path from the Choose_File replaced above. The lambda captures fx
        // by reference, which stays valid for the whole test.
        w.Btn_AddClick();
        QCOMPARE(fx.ui.boxes.size(), 1);
        QVERIFY(fx.ui.texts().first().contains(QStringLiteral("bad.dbc, line 1")));
        QCOMPARE(list->count(), 0);
        // A valid database from the test data. Adding it copies it into Conf_Dir/signals and lists
        // it by file name only.
        w.Choose_File = [&](QWidget*) {
            return Test_Data(QStringLiteral("signals/conf/signals/fields.dbc"));
        };
        w.Btn_AddClick();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("fields.dbc"));
        QVERIFY(QFileInfo::exists(Shared.Conf_Dir + QStringLiteral("/signals/fields.dbc")));
        list->setCurrentRow(0);
        // Removal acts on the current row, so one is selected first. Afterwards Signal_Files finds
        // no database left in the configuration.
        w.Btn_RemoveClick();
        QCOMPARE(list->count(), 0);
        QVERIFY(Signal_Files(Shared.Conf_Dir).isEmpty());
    }

    void plc_export_window_writes_the_chosen_format()
    {
        Fixture fx;
        TFPlc_Export w;
        auto* format = w.findChild<QComboBox*>(QStringLiteral("CB_Format"));
        auto* word = w.findChild<QSpinBox*>(QStringLiteral("SE_Start_Word"));
        // Index 2 of CB_Format is the format whose output holds RSLogix5000 content, as the checks
        // below show. Start word 7 shows up as the Data index.
        format->setCurrentIndex(2);
        word->setValue(7);
        const QString out = fx.folder.file(QStringLiteral("tags.L5X"));
        // Choose_Out is replaced so that OK writes inside the test folder. No box may appear, and
        // the dialog must end Accepted.
        w.Choose_Out = [&](QWidget*, const QString&) { return out; };
        w.Btn_OKClick();
        QVERIFY(fx.ui.boxes.isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const QByteArray l5x = Read_All(out);
        QVERIFY(l5x.contains("<RSLogix5000Content"));
        QVERIFY(l5x.contains("BTD(Data[7], 0, Raw, 0, 4);"));
    }

    void receive_editor_shows_fields_and_cut_advice()
    {
        Fixture fx;
        TFReceive_J1939_Frame editor;
        editor.show();
        // Note(col, row) gives the mark and tooltip of a grid cell. Column 10 of row 1 is the
        // mnemonic cell, whose tip lists the fields of that frame with their layout.
        Frame_Grid_Model* model = editor.findChild<Frame_Grid*>()->Model();
        const auto tip = [&](int col, int row) { return model->Note(col, row).tip; };
        QVERIFY2(tip(10, 1).contains(QStringLiteral("EngineSpeed: ") + Msg(482) +
                                     QStringLiteral(" 3.0, 16 ") + Msg(549) +
                                     QStringLiteral(", intel unsigned, x0.125 +0 rpm, SPN 190")),
                 qPrintable(tip(10, 1)));
        // Row 3 keeps bytes 0-3: the engine speed in bytes 3-4 is advice on Num Bytes.
        QCOMPARE(model->Note(6, 3).mark, Cell_Mark::Warning);
        QVERIFY(tip(6, 3).endsWith(QStringLiteral("\nRow 3 keeps bytes 0-3, EngineSpeed spans bytes 3-4")));
        QVERIFY(editor.Controllo_dati()); // never blocking
        // An edited row no longer shows the fields of the stored one.
        editor.findChild<Frame_Grid*>()->Set_Cell(6, 3, QStringLiteral("5"));
        // processEvents lets the update that follows Set_Cell run before the mark is read again.
        QCoreApplication::processEvents();
        QCOMPARE(model->Note(6, 3).mark, Cell_Mark::None);
        QVERIFY(tip(10, 1).contains(QStringLiteral("EngineSpeed")));
    }

    void bus_check_without_databases_shows_bytes()
    {
        Fixture fx;
        // With the signals folder gone there is nothing to decode, so the field box is both
        // unticked and disabled.
        QDir(Shared.Conf_Dir + QStringLiteral("/signals")).removeRecursively();
        TFBus_Check w;
        w.Open_For(Shared.Conf_Dir, nullptr);
        auto* fields = w.findChild<QCheckBox*>(QStringLiteral("CB_Show_Fields"));
        QVERIFY(!fields->isEnabled() && !fields->isChecked());
    }
};

QTEST_MAIN(tst_fieldviews)
#include "tst_fieldviews.moc"
