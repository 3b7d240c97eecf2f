/*
 * Qt Test GUI tests of start-up and exit. Each test builds a temporary program folder and a
 * Fake_Ui whose boxes list records the message boxes shown, then creates the windows over that
 * folder with Create_Windows. It then checks labels, shared state, the settings file Tessaform.xml
 * and the boxes. The cases cover a missing, restored, unreadable, oversized or unwritable settings
 * file, and the lazy, parent-first polishing of the hidden dialogs as seen by the Polish_Order
 * filter. The last test sends SIGTERM and waits for the close to save.
 */
#include "app/SignalClose.h"
#include "app/UComon.h"
#include "app/UTessaformeFirmWare.h"
#include "app/Windows.h"
#include "language/ULanguage.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {

// Records the polishing of a window's widgets, seen after the application's own filters, and
// whether each widget's parent was polished before it.
class Polish_Order final : public QObject {
public:
    // The filter goes on the window and on each child that exists now; a child created later is
    // not watched.
    explicit Polish_Order(QWidget* window) : m_window(window)
    {
        window->installEventFilter(this);
        for (QWidget* w : window->findChildren<QWidget*>())
            w->installEventFilter(this);
    }

    // Widgets in the order their Polish events arrived; the tests expect the window itself to come
    // first.
    QList<QWidget*> polished;
    // Class name and object name of each widget whose parent was not yet marked polished when its
    // own Polish arrived.
    QStringList parentsLate;

protected:
    // Only Polish events are looked at, and false is returned so every event still reaches its
    // widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // Every watched object is a QWidget, since the filter is only installed on widgets.
            auto* w = static_cast<QWidget*>(watched);
            polished << w;
            // The window itself is skipped: its parent lies outside the set being checked.
            if (w != m_window && !w->parentWidget()->testAttribute(Qt::WA_WState_Polished))
                parentsLate << w->metaObject()->className() + QLatin1Char(' ') + w->objectName();
        }
        return false;
    }

private:
    QWidget* m_window;
};

// Returns "<missing>" when no label has that name, so a QCOMPARE fails with a readable value
// instead of touching a null pointer.
QString Label(const char* name)
{
    auto* l = Forms.FTessaformeFirmWare->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<missing>");
}

} // namespace

class Tst_Startup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs cleanup after every test function and every data row, so each test starts with
    // no windows.
    void cleanup() { Destroy_Windows(); }

    void first_start_in_empty_folder()
    {
        Fake_Ui ui;
        Program_Folder folder;
        Create_Windows(folder.path());
        // A first start in an empty folder shows no message box.
        QVERIFY(ui.boxes.isEmpty());
        for (const char* d : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY(QFileInfo(folder.file(d)).isDir());
        QCOMPARE(Label("L_Name_Conf"), QStringLiteral("None Configuration Opened "));
        QCOMPARE(Label("L_Name_Conf_L2"),
                 QStringLiteral("Use Step1 to open or create new configuration"));
        QCOMPARE(Label("L_SW_Code"), QStringLiteral("SW38591"));
        QCOMPARE(Forms.FTessaformeFirmWare->windowTitle(),
                 QStringLiteral("Zorvek - Configurator SW38591 - J1939 / DeviceNet Slave "));
        QVERIFY(Shared.Conf_Dir.isEmpty());
        // The language table has 1000 entries even though LANGUAGE is empty.
        QCOMPARE(Shared.Lang_Table.size(), 1000);
        QVERIFY(Shared.File_ParGen.endsWith("/ParGen.xml"));
        // Without settings that enable updates, the update timer stays off.
        QVERIFY(!Forms.FTessaformeFirmWare->Timer_Update->isActive());

        // The nine dialogs exist once, created in the fixed order after the main window.
        QStringList order;
        // children() keeps creation order, so this list gives the order in which the direct-child
        // dialogs were made.
        for (QObject* o : Forms.FTessaformeFirmWare->children())
            if (qobject_cast<QDialog*>(o))
                order << o->objectName();
        QCOMPARE(order, QStringList({"FNew_Project", "FOpenConf", "FAbout", "FSoftOptions",
                                     "FParGen", "FReceive_J1939_Frame", "FTransmit_J1939_Frame",
                                     "FModifyFileSx", "FBoot"}));

        // Start-up writes no settings file; the close writes it with the default IP address.
        QVERIFY(!QFileInfo::exists(folder.file("Tessaform.xml")));
        Forms.FTessaformeFirmWare->close();
        QVERIFY(folder.read("Tessaform.xml").contains("<ipaddress>192.168.2.205</ipaddress>"));
    }

    void restores_configuration_and_timer()
    {
        Fake_Ui ui;
        Program_Folder folder;
        folder.write("PROJECTS/Line 1/bin/.keep", "");
        // A one-entry language file. The expected label text below shows which entry takes the
        // place of the default.
        folder.write("LANGUAGE/Italiano.lng", "STR11 = \xB6" "Configurazione aperta : \xB6\n");
        folder.write("Tessaform.xml",
                     "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
                     "<lastlang><language>Italiano</language></lastlang><lastinternet>"
                     "<enable_internet>1</enable_internet><enable_update>1</enable_update>"
                     "</lastinternet></Conf_Settings>");
        Create_Windows(folder.path());
        QCOMPARE(Label("L_Name_Conf"), QStringLiteral("Configurazione aperta : "));
        QCOMPARE(Label("L_Name_Conf_L2"), QStringLiteral("Line 1"));
        QCOMPARE(Shared.Conf_Dir, folder.file("PROJECTS/Line 1"));
        QCOMPARE(Shared.File_Send_Frame, folder.file("PROJECTS/Line 1/Send_Frame.xml"));
        QTimer* timer = Forms.FTessaformeFirmWare->Timer_Update;
        // enable_update set to 1 starts the update timer at start-up, with a 60000 ms period.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 60000);
    }

    void unreadable_settings_are_reported_then_defaults()
    {
        Fake_Ui ui;
        Program_Folder folder;
        folder.write("PROJECTS/A/bin/.keep", "");
        folder.write("Tessaform.xml", "<Conf_Settings><lastproj><projectname>A</projectname>");
        Create_Windows(folder.path());
        // Exactly one error box, and it names the file; the rest of start-up goes on with the
        // defaults.
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].kind, Fake_Ui::Kind::Error);
        QVERIFY2(ui.boxes[0].text.contains("Tessaform.xml"), qPrintable(ui.boxes[0].text));
        QVERIFY(Shared.Conf_Dir.isEmpty());
        QCOMPARE(Label("L_Name_Conf"), QStringLiteral("None Configuration Opened "));
        QCOMPARE(Shared.Lang_Table.size(), 1000);
        QVERIFY(!Shared.File_ParGen.isEmpty());
    }

    // The last configuration and language of a file that could not be read are not lost at
    // the first write: the file is kept beside it, and the start-up report says where.
    void broken_settings_are_kept_and_said_data()
    {
        QTest::addColumn<bool>("earlier");
        QTest::addColumn<QString>("kept");
        QTest::newRow("first time") << false << "Tessaform.xml.bad";
        QTest::newRow("an earlier one kept") << true << "Tessaform.xml.bad2";
    }
    void broken_settings_are_kept_and_said()
    {
        QFETCH(bool, earlier);
        QFETCH(QString, kept);
        Fake_Ui ui;
        Program_Folder folder;
        const QByteArray broken = "<Conf_Settings><lastproj><projectname>A</projectname>";
        folder.write("Tessaform.xml", broken);
        // With a .bad copy already present, the broken file is kept as .bad2, so the earlier copy
        // is not overwritten.
        if (earlier)
            folder.write("Tessaform.xml.bad", "earlier");
        Create_Windows(folder.path());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].kind, Fake_Ui::Kind::Error);
        const QStringList lines = ui.boxes[0].text.split(QLatin1Char('\n'));
        // The first line of the report names the file and the failing line. The last line is
        // Msg(29) followed by the native path of the kept copy.
        QVERIFY2(lines.first().contains("Tessaform.xml") && lines.first().contains("line 1"),
                 qPrintable(ui.boxes[0].text));
        QCOMPARE(lines.last(), Msg(29) + QDir::toNativeSeparators(folder.file(kept)));
        QCOMPARE(folder.read(kept), broken);

        // Closing adds no box, writes fresh English defaults, and leaves both kept copies byte for
        // byte.
        Forms.FTessaformeFirmWare->close();
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(folder.read(kept), broken);
        if (earlier)
            QCOMPARE(folder.read("Tessaform.xml.bad"), QByteArray("earlier"));
        QVERIFY(folder.read("Tessaform.xml").contains("<language>English</language>"));
    }

    // A settings file far beyond any real one is refused at once, moved aside whole, and the
    // program starts with the defaults.
    void oversized_settings_are_kept_and_the_program_starts()
    {
        Fake_Ui ui;
        Program_Folder folder;
        {
            QFile f(folder.file("Tessaform.xml"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Only the opening tag is written; resize then pads with zero bytes up to 2 * 1024 *
            // 1024 = 2097152 bytes, twice the 1 MB limit.
            f.write("<Conf_Settings>");
            QVERIFY(f.resize(2 * 1024 * 1024));
        }
        Create_Windows(folder.path());
        QCOMPARE(ui.boxes.size(), 1);
        const QStringList lines = ui.boxes[0].text.split(QLatin1Char('\n'));
        // 2097152 bytes are reported as "2 MB" in the first line of the report.
        QCOMPARE(lines.first(), QDir::toNativeSeparators(folder.file("Tessaform.xml"))
                                    + " is 2 MB; a settings file is at most 1 MB");
        QCOMPARE(lines.last(), Msg(29) + QDir::toNativeSeparators(folder.file("Tessaform.xml.bad")));
        // The file is moved aside whole: the kept copy still has all 2097152 bytes.
        QCOMPARE(QFileInfo(folder.file("Tessaform.xml.bad")).size(), 2 * 1024 * 1024);
        Forms.FTessaformeFirmWare->close();
        QVERIFY(folder.read("Tessaform.xml").contains("<language>English</language>"));
    }

    // The exit save on a full disk: closing goes on, the warning gives the system's reason,
    // and the old settings stay byte for byte.
    void exit_save_on_a_full_disk()
    {
        Fake_Ui ui;
        Program_Folder reset;
        // A 512 KiB filesystem; the test is skipped with the given reason where one cannot be
        // made.
        Small_Disk disk(512 * 1024);
        if (!disk.ok())
            QSKIP(qPrintable(disk.reason()));
        const QByteArray old = "<Conf_Settings><lastlang><language>Italiano</language>"
                               "</lastlang></Conf_Settings>";
        QFile f(disk.path() + "/Tessaform.xml");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        Create_Windows(disk.path());
        auto* main = Forms.FTessaformeFirmWare;
        main->show();
        // Space runs out only after start-up, so just the exit save meets the full disk.
        disk.Leave_Free(0);
        // close() still returns true and hides the window although the save failed.
        QVERIFY(main->close());
        QVERIFY(!main->isVisible());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].kind, Fake_Ui::Kind::Warning);
        QVERIFY2(ui.boxes[0].text.contains("Tessaform.xml")
                     && ui.boxes[0].text.contains("No space left on device"),
                 qPrintable(ui.boxes[0].text));
        // The failed save left the old settings byte for byte.
        QCOMPARE(Read_All(disk.path() + "/Tessaform.xml"), old);
        Destroy_Windows();
    }

    void failed_save_at_exit_warns_and_closes()
    {
        Fake_Ui ui;
        Program_Folder folder;
        Create_Windows(folder.path());
        // Written after Create_Windows, so start-up read no file. Making it owner-read-only makes
        // the exit save fail.
        folder.write("Tessaform.xml", "old");
        QFile::setPermissions(folder.file("Tessaform.xml"), QFile::ReadOwner);
        auto* main = Forms.FTessaformeFirmWare;
        main->show();
        QVERIFY(main->close());
        QVERIFY(!main->isVisible());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].kind, Fake_Ui::Kind::Warning);
        QVERIFY(ui.boxes[0].text.contains("Tessaform.xml"));
        // Write permission is restored before the contents are read back.
        QFile::setPermissions(folder.file("Tessaform.xml"), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(folder.read("Tessaform.xml"), QByteArray("old"));
    }

    // The main window's first showing and the event loop leave the hidden dialogs unpolished;
    // each is polished, whole and parent first, by whatever needs it first.
    void dialog_polished_when_first_needed_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("trigger");
        // Triggers: show the dialog, grab it as a pixmap, ask a child button for its size hint, or
        // call adjustSize.
        QTest::newRow("options shown") << "FSoftOptions" << "show";
        QTest::newRow("settings editor shown") << "FParGen" << "show";
        QTest::newRow("new configuration grabbed") << "FNew_Project" << "grab";
        QTest::newRow("about window grabbed") << "FAbout" << "grab";
        QTest::newRow("size of a button in the settings editor") << "FParGen" << "button";
        QTest::newRow("size of a button in the update window") << "FModifyFileSx" << "button";
        QTest::newRow("open dialog sized") << "FOpenConf" << "adjust";
        QTest::newRow("receive editor grabbed") << "FReceive_J1939_Frame" << "grab";
        QTest::newRow("size of a button in the transmit editor")
            << "FTransmit_J1939_Frame" << "button";
        QTest::newRow("device update window shown") << "FBoot" << "show";
        QTest::newRow("size of a button in the device update window") << "FBoot" << "button";
    }

    void dialog_polished_when_first_needed()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, trigger);
        Fake_Ui ui;
        Program_Folder folder;
        Create_Windows(folder.path());
        auto* main = Forms.FTessaformeFirmWare;
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // The 60 ms wait lets the short start-up timers fire, so any polishing they cause happens
        // before the check.
        QTest::qWait(60); // the short timers started at start-up have fired
        // Direct children only, so a nested widget with the same object name is not picked up.
        auto* d = main->findChild<QWidget*>(dialog, Qt::FindDirectChildrenOnly);
        QVERIFY(d);
        // Precondition: showing the main window and running the event loop have not polished the
        // dialog.
        QVERIFY(!d->testAttribute(Qt::WA_WState_Polished));

        // Installed only now, so it records just the polishing the trigger causes.
        Polish_Order order(d);
        if (trigger == QLatin1String("show")) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
        } else if (trigger == QLatin1String("grab")) {
            QVERIFY(!d->grab().isNull());
        } else if (trigger == QLatin1String("button")) {
            // Asking the first push button for its size hint is expected to be enough to polish
            // the whole dialog.
            QVERIFY(d->findChild<QPushButton*>()->sizeHint().isValid());
        } else {
            d->adjustSize();
        }
        // The dialog is polished first, no child before its parent, and every child by the end.
        QVERIFY(!order.polished.isEmpty());
        QCOMPARE(order.polished.first(), d);
        QVERIFY2(order.parentsLate.isEmpty(), qPrintable(order.parentsLate.join(QLatin1Char('\n'))));
        for (QWidget* w : d->findChildren<QWidget*>())
            QVERIFY2(w->testAttribute(Qt::WA_WState_Polished), qPrintable(w->objectName()));
        d->hide();
    }

    void sigterm_closes_and_saves()
    {
        Fake_Ui ui;
        Program_Folder folder;
        Create_Windows(folder.path());
        auto* main = Forms.FTessaformeFirmWare;
        // Close_On_Signals must be set up before raise, or SIGTERM would not be turned into a
        // close.
        Close_On_Signals(main);
        main->show();
        ::raise(SIGTERM);
        // QTRY_VERIFY keeps processing events until its timeout, since the close follows the
        // signal later rather than inside raise.
        QTRY_VERIFY(!main->isVisible());
        // The settings file exists only if the close path ran and saved.
        QVERIFY(QFileInfo::exists(folder.file("Tessaform.xml")));
    }
};

// QTEST_MAIN creates the application object the widgets need; the .moc include is there because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(Tst_Startup)
#include "tst_startup.moc"
