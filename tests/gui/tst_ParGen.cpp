/*
 * Drives the communication settings window (TFParGen) as a user would, inside a fresh
 * configuration folder. It checks what the window shows, what it writes to ParGen.xml and which
 * message boxes it raises. Each test builds its own Editor, which loads the default language,
 * points Shared.Conf_Dir at PROJECTS/Plant and may write a ParGen.xml before the window is
 * created. Stored files are read back through Elements and Element, which list the children of the
 * root element in document order. Seen and Name_Of judge and report which widget holds the focus
 * while keys are typed.
 */
#include "app/UComon.h"
#include "editors/UParGen.h"
#include "language/ULanguage.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Element name -> text of every element of a stored ParGen.xml, in document order.
QList<QPair<QString, QString>> Elements(const QByteArray& xml)
{
    QDomDocument doc;
    // A file that does not parse gives an empty list, so a comparison with the expected elements
    // fails instead of aborting.
    if (!doc.setContent(xml))
        return {};
    QList<QPair<QString, QString>> out;
    // Only the direct children of the root are walked; the text() of an element also holds the
    // text of any nested elements.
    for (QDomElement e = doc.firstChildElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        out.append({e.tagName(), e.text()});
    return out;
}

QString Element(const QByteArray& xml, const QString& name)
{
    for (const auto& [n, t] : Elements(xml))
        if (n == name)
            return t;
    // A marker that no stored value equals, so an absent element fails a QCOMPARE with a readable
    // value.
    return QStringLiteral("<missing>");
}

// One opened settings window of a configuration folder, with a scripted user interaction.
struct Editor {
    Program_Folder folder;
    Fake_Ui ui;
    // Members are destroyed in reverse order, so the window goes first and never outlives the
    // folder or ui it was built over.
    std::unique_ptr<TFParGen> dlg;

    explicit Editor(const QByteArray& parGen = {})
    {
        Load_Default_Language();
        // Conf_Dir is set and created before Set_Files runs and before the window exists, so both
        // work inside this test's PROJECTS/Plant.
        Shared.SW_Code = SW_Code_Text;
        Shared.Conf_Dir = folder.file("PROJECTS/Plant");
        QDir().mkpath(Shared.Conf_Dir);
        Set_Files();
        // A null array means no file at all, the start of a new configuration. An empty but
        // non-null array would write an empty file.
        if (!parGen.isNull())
            folder.write("PROJECTS/Plant/ParGen.xml", parGen);
        dlg = std::make_unique<TFParGen>();
    }
    void open() { dlg->show(); }

    template <typename W = QWidget> W* get(const QString& name) const
    {
        W* w = dlg->findChild<W*>(name);
        // A missing or misspelled object name stops the run with that name instead of going on
        // with a null pointer.
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit* edit(const QString& name) const { return get<QLineEdit>(name); }
    QComboBox* list(const QString& name) const { return get<QComboBox>(name); }
    void click(const QString& name) const
    {
        // A simulated mouse click goes through the button's event handling, as a user's click
        // does.
        QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton);
    }
    QByteArray stored() const { return folder.read("PROJECTS/Plant/ParGen.xml"); }
    // Checks the path the program itself uses, so a test that expects no write (cancel, failure)
    // fails if any file appears there.
    bool stored_exists() const { return QFile::exists(Shared.File_ParGen); }

    // `measure` of each box that is shown, top to bottom.
    QList<int> boxes(int (QWidget::*measure)() const) const
    {
        QList<int> out;
        // Boxes hidden by the device choice are skipped. The lists therefore hold 4 values with
        // the Ethernet device and 3 without it, as layout_and_collapse expects.
        for (const char* n : {"GB_Select_Device", "GB_J1939", "GB_DeviceNet_Slave", "GB_Ethernet"})
            if (!get(n)->isHidden())
                out.append((get(n)->*measure)());
        return out;
    }
    QList<int> box_tops() const { return boxes(&QWidget::y); }
    QList<int> box_heights() const { return boxes(&QWidget::height); }
};

// The user can see the whole widget: shown, and not cut off by a collapsed box around it.
bool Seen(const QWidget* w)
{
    if (!w || !w->isVisible())
        return false;
    // The walk stops at the window. Each ancestor's rect must contain the widget's whole rectangle
    // in that ancestor's coordinates, so a field cut off by a collapsed group box counts as unseen
    // even though isVisible is true.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size())))
            return false;
    return true;
}

QString Name_Of(const QWidget* w)
{
    // Used in failure messages, where the focus widget may be null.
    return w ? w->objectName() : QStringLiteral("<no focus>");
}

} // namespace

// Each private slot is a test run by QTEST_MAIN; a slot named X_data supplies the rows for the
// slot X.
class tst_ParGen final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void new_configuration_saves_defaults()
    {
        // No ParGen.xml exists, so the window opens on a new configuration's defaults.
        Editor ed;
        ed.open();
        QVERIFY(ed.dlg->isVisible());
        QCOMPARE(ed.list("CB_Select_Device")->currentText(),
                 QStringLiteral("Device With Ethernet Port"));
        ed.click("Btn_OK");
        // OK on the defaults must pass every check without raising any message box.
        QVERIFY(ed.ui.boxes.isEmpty());
        QVERIFY(!ed.dlg->isVisible());
        QCOMPARE(ed.dlg->result(), int(QDialog::Accepted));

        const QList<QPair<QString, QString>> expected = {
            {"Device_Type", "1"},     {"Can_Baud", "5"},        {"CAN_Type", "1"},
            {"How_Send", "0"},        {"Delay_Send", "100"},    {"TimeOut_Data", "5"},
            {"PeerToPeer", "0"},      {"J1939_Device_ID", "0"}, {"Net_Dev_Id", "10"},
            {"Net_Baud", "2"},        {"Ethernet_IP1", "192"},  {"Ethernet_IP2", "168"},
            {"Ethernet_IP3", "0"},    {"Ethernet_IP4", "5"},    {"Ethernet_SM1", "255"},
            {"Ethernet_SM2", "255"},  {"Ethernet_SM3", "255"},  {"Ethernet_SM4", "0"},
            {"Ethernet_GAT1", "192"}, {"Ethernet_GAT2", "168"}, {"Ethernet_GAT3", "0"},
            {"Ethernet_GAT4", "1"},   {"Ethernet_EN_GAT", "0"}};
        // The list comparison checks the order of the elements as well as their values.
        QCOMPARE(Elements(ed.stored()), expected);
        QVERIFY(ed.stored().startsWith("<Par_Gen>"));
        // The stored file ends with a version comment after the root element.
        QVERIFY(ed.stored().trimmed().endsWith("<!--SW_VERSION = 2.000-->"));
    }

    void loading()
    {
        // Missing elements take their defaults (the device without Ethernet port among them);
        // list values outside their list select nothing and are saved as "-1".
        Editor ed("<Par_Gen><Can_Baud>9</Can_Baud><How_Send>1</How_Send>"
                  "<Delay_Send>0x20</Delay_Send><PeerToPeer>1</PeerToPeer>"
                  "<Net_Baud>0x1</Net_Baud><Ethernet_EN_GAT>yes</Ethernet_EN_GAT>"
                  "<CAN_Type>3</CAN_Type></Par_Gen>");
        ed.open();
        QCOMPARE(ed.list("CB_Select_Device")->currentIndex(), 0);
        QCOMPARE(ed.list("CB_Baud_J1939")->currentIndex(), -1);
        QCOMPARE(ed.list("CB_J1939_SendType")->currentIndex(), 1);
        // The hex text is shown as written, and it is saved the same way further down.
        QCOMPARE(ed.edit("E_J1939_SendTimer")->text(), QStringLiteral("0x20"));
        QVERIFY(ed.get<QCheckBox>("CB_J1939_En_Peer")->isChecked());
        // Net_Baud "0x1" is read as the number 1, which selects 250K; it is saved back as "1".
        QCOMPARE(ed.list("CB_DeviceNet_Slave_Baud")->currentText(), QStringLiteral("250K"));
        // "yes" does not tick the gateway box, and it is saved back as "0".
        QVERIFY(!ed.get<QCheckBox>("CB_Ethernet_EN_GAT")->isChecked());
        QVERIFY(ed.get("GB_Ethernet")->isHidden());

        // Nothing changed yet: Cancel closes without asking.
        ed.click("Btn_Cancel");
        QVERIFY(ed.ui.boxes.isEmpty());
        QVERIFY(!ed.dlg->isVisible());

        // Values left in a cancelled window do not survive the next opening.
        ed.open();
        ed.edit("E_J1939_TO")->setText("77");
        // The edit makes Cancel ask first; the queued answer true confirms dropping the change.
        ed.ui.answers = {true};
        ed.click("Btn_Cancel");
        ed.open();
        QCOMPARE(ed.edit("E_J1939_TO")->text(), QStringLiteral("5"));

        ed.click("Btn_OK");
        const QByteArray saved = ed.stored();
        QCOMPARE(Element(saved, "Can_Baud"), QStringLiteral("-1"));
        QCOMPARE(Element(saved, "Device_Type"), QStringLiteral("0"));
        QCOMPARE(Element(saved, "Net_Baud"), QStringLiteral("1"));
        QCOMPARE(Element(saved, "Delay_Send"), QStringLiteral("0x20"));
        QCOMPARE(Element(saved, "Ethernet_EN_GAT"), QStringLiteral("0"));
        // CAN_Type 3 is not kept as read: it is saved as 1.
        QCOMPARE(Element(saved, "CAN_Type"), QStringLiteral("1"));
    }

    void ok_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("sendType");
        QTest::addColumn<bool>("gateway");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("message"); // 0: saved
        QTest::addColumn<QString>("element");

        // With send type 0 the timer is not checked, so an empty timer is saved as it is. With
        // send type 1 the same text is refused with message 443.
        QTest::newRow("empty timer on data change") << 0 << 0 << false << "E_J1939_SendTimer"
                                                    << "" << 0 << "Delay_Send";
        QTest::newRow("empty timer on timer") << 0 << 1 << false << "E_J1939_SendTimer"
                                              << "" << 443 << "";
        QTest::newRow("hex DeviceNet id") << 1 << 0 << false << "E_DeviceNet_Slave_IDDev"
                                          << "0x3F" << 0 << "Net_Dev_Id";
        QTest::newRow("timeout 10001") << 1 << 0 << false << "E_J1939_TO"
                                       << "10001" << 444 << "";
        QTest::newRow("device id 240") << 1 << 0 << false << "E_J1939_DevID"
                                       << "240" << 459 << "";
        // A device ID of 240 is refused only with the Ethernet device (device 1); with device 0 it
        // is stored unchecked.
        QTest::newRow("device id 240 hidden") << 0 << 0 << false << "E_J1939_DevID"
                                              << "240" << 0 << "J1939_Device_ID";
        // Gateway fields are judged only while the gateway box is ticked.
        QTest::newRow("gateway 256 checked") << 1 << 0 << true << "E_Ethernet_GAT3"
                                             << "256" << 456 << "";
        QTest::newRow("gateway 256 unchecked") << 1 << 0 << false << "E_Ethernet_GAT3"
                                               << "256" << 0 << "Ethernet_GAT3";
        QTest::newRow("mask blank") << 1 << 0 << false << "E_Ethernet_SM2"
                                    << " " << 451 << "";
        // Without the Ethernet port the address fields are not judged at all. Surrounding spaces,
        // 300 and 40000 characters are all stored exactly as typed.
        QTest::newRow("address without Ethernet port") << 0 << 0 << false << "E_Ethernet_IP1"
                                                       << " 300 " << 0 << "Ethernet_IP1";
        QTest::newRow("40000 characters without Ethernet port")
            << 0 << 0 << false << "E_Ethernet_GAT4" << QString(40000, '1') << 0 << "Ethernet_GAT4";
    }

    void ok()
    {
        QFETCH(int, device);
        QFETCH(int, sendType);
        QFETCH(bool, gateway);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, message);
        QFETCH(QString, element);

        Editor ed;
        ed.open();
        // Device, send type and gateway are set before the field text, so the checks on OK see the
        // row's whole combination.
        ed.list("CB_Select_Device")->setCurrentIndex(device);
        ed.list("CB_J1939_SendType")->setCurrentIndex(sendType);
        ed.get<QCheckBox>("CB_Ethernet_EN_GAT")->setChecked(gateway);
        ed.edit(field)->setText(text);
        ed.click("Btn_OK");
        // A refused value gives exactly one error box with that message. The window stays open
        // with the text untouched, and nothing is written.
        if (message != 0) {
            QCOMPARE(ed.ui.texts(), QStringList{Msg(message)});
            QCOMPARE(ed.ui.boxes.first().kind, Fake_Ui::Kind::Error);
            QVERIFY(ed.dlg->isVisible());
            QCOMPARE(ed.edit(field)->text(), text);
            QVERIFY(!ed.stored_exists());
        } else {
            QVERIFY(ed.ui.boxes.isEmpty());
            QVERIFY(!ed.dlg->isVisible());
            // On success the element holds the field text verbatim, spaces and hex prefix
            // included.
            QCOMPARE(Element(ed.stored(), element), text);
        }
    }

    void address_dot_moves_focus()
    {
        Editor ed;
        ed.open();
        QApplication::setActiveWindow(ed.dlg.get());
        // The focus only moves inside an active window, so the test waits for activation before
        // reading focusWidget.
        QVERIFY(QTest::qWaitForWindowActive(ed.dlg.get()));
        const QStringList chain = {"E_Ethernet_IP1",  "E_Ethernet_IP2",  "E_Ethernet_IP3",
                                   "E_Ethernet_IP4",  "E_Ethernet_SM1",  "E_Ethernet_SM2",
                                   "E_Ethernet_SM3",  "E_Ethernet_SM4",  "E_Ethernet_GAT1",
                                   "E_Ethernet_GAT2", "E_Ethernet_GAT3", "E_Ethernet_GAT4"};
        // The fields are cleared so that the typed digit is each field's whole text.
        for (const QString& n : chain)
            ed.edit(n)->clear();
        // The gateway box is unchecked: the chain still runs through the gateway fields.
        ed.edit("E_Ethernet_IP1")->setFocus();
        // A digit and a dot in each field must leave only the digit and move the focus to the next
        // field of the chain.
        for (int i = 0; i < chain.size(); ++i) {
            QCOMPARE(QApplication::focusWidget()->objectName(), chain[i]);
            QTest::keyClicks(QApplication::focusWidget(), QString::number(i + 1) + ".");
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("E_Ethernet_GAT4"));
        // In the last field of the chain, dots are dropped and the focus stays put.
        QTest::keyClicks(QApplication::focusWidget(), "..");
        for (int i = 0; i < chain.size(); ++i)
            QCOMPARE(ed.edit(chain[i])->text(), QString::number(i + 1));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("E_Ethernet_GAT4"));

        // Other fields keep their dots; no digit filter on the address fields.
        QTest::keyClicks(ed.edit("E_J1939_TO"), "1.5");
        QTest::keyClicks(ed.edit("E_Ethernet_IP1"), "a,");
        // The typed text is added after each field's existing value: timeout 5 becomes 51.5, and
        // address 1 becomes 1a,.
        QCOMPARE(ed.edit("E_J1939_TO")->text(), QStringLiteral("51.5"));
        QCOMPARE(ed.edit("E_Ethernet_IP1")->text(), QStringLiteral("1a,"));
    }

    // A whole address pasted into the first field of a group fills the group's four fields,
    // with Ctrl+V and with the context menu's Paste alike; other texts paste as usual.
    void pasted_address_fills_the_group_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("keys"); // Ctrl+V, else the context menu's paste()
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("address, Ctrl+V") << "E_Ethernet_IP" << "10.1.2.3" << true
                                         << QStringList{"10", "1", "2", "3"};
        QTest::newRow("mask, menu") << "E_Ethernet_SM" << " 255.255.0.0\n" << false
                                    << QStringList{"255", "255", "0", "0"};
        // A value past 255 is pasted as given; the range is judged only on OK.
        QTest::newRow("gateway, values as given")
            << "E_Ethernet_GAT" << "10.1.2.300" << true << QStringList{"10", "1", "2", "300"};
        // Text that is not four dotted parts pastes as plain text into the first field only.
        QTest::newRow("no address") << "E_Ethernet_IP" << "12" << true
                                    << QStringList{"12", "", "", ""};
        QTest::newRow("three parts") << "E_Ethernet_IP" << "1.2.3" << true
                                     << QStringList{"1.2.3", "", "", ""};
    }
    void pasted_address_fills_the_group()
    {
        QFETCH(QString, group);
        QFETCH(QString, clipboard);
        QFETCH(bool, keys);
        QFETCH(QStringList, fields);
        Editor ed;
        ed.open();
        QApplication::setActiveWindow(ed.dlg.get());
        QVERIFY(QTest::qWaitForWindowActive(ed.dlg.get()));
        for (int i = 1; i <= 4; ++i)
            ed.edit(group + QString::number(i))->clear();
        // The clipboard is shared by the whole process, so each row sets it just before pasting.
        QGuiApplication::clipboard()->setText(clipboard);
        QLineEdit* first = ed.edit(group + QStringLiteral("1"));
        first->setFocus();
        if (keys)
            QTest::keyClick(first, Qt::Key_V, Qt::ControlModifier);
        else
            first->paste();
        QStringList shown;
        for (int i = 1; i <= 4; ++i)
            shown << ed.edit(group + QString::number(i))->text();
        QCOMPARE(shown, fields);
        // The fields' own check on OK still judges each value as it stands.
        if (fields.last() == QLatin1String("300")) {
            ed.get<QCheckBox>("CB_Ethernet_EN_GAT")->setChecked(true);
            ed.click("Btn_OK");
            QCOMPARE(ed.ui.boxes.size(), 1);
            QVERIFY(ed.dlg->isVisible());
        }
    }

    void cancel_after_device_change()
    {
        Editor ed("<Par_Gen><Device_Type>1</Device_Type></Par_Gen>");
        ed.open();
        QVERIFY(!ed.get("GB_Ethernet")->isHidden());
        ed.list("CB_Select_Device")->setCurrentIndex(0);
        QVERIFY(ed.get("GB_Ethernet")->isHidden()); // laid out at once
        // 478 is the window height without the Ethernet box, the same height layout_and_collapse
        // measures.
        QCOMPARE(ed.dlg->height(), 478);

        // Two queued answers: No to the first Cancel keeps the window open, Yes to the second
        // closes it.
        ed.ui.answers = {false, true};
        ed.click("Btn_Cancel");
        QCOMPARE(ed.ui.texts(), QStringList{Msg(458)});
        QCOMPARE(ed.ui.boxes.first().kind, Fake_Ui::Kind::Confirm);
        QVERIFY(ed.dlg->isVisible());
        // Refusing to drop the change leaves the unsaved device choice in place.
        QCOMPARE(ed.list("CB_Select_Device")->currentIndex(), 0);

        ed.click("Btn_Cancel");
        QVERIFY(!ed.dlg->isVisible());
        QCOMPARE(ed.dlg->result(), int(QDialog::Rejected));
        // Cancel writes nothing, so the file keeps the device it was opened with.
        QCOMPARE(Element(ed.stored(), "Device_Type"), QStringLiteral("1"));
    }

    // Switching to the device without Ethernet port: the frame tables keep 16 rows.
    void switch_to_reduced_layout_tells_what_is_not_kept_data()
    {
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<int>("receiveRows");
        QTest::addColumn<int>("sendRows");
        QTest::addColumn<int>("device"); // chosen before OK
        QTest::addColumn<QString>("question");

        const QByteArray full = "<Par_Gen><Device_Type>1</Device_Type></Par_Gen>";
        // 20 and 17 rows against the 16 kept give 4 and 1 rows lost.
        QTest::newRow("both tables too long")
            << full << 20 << 17 << 0
            << "The device without Ethernet port keeps only 16 rows in each frame table.\n"
               "Receive J1939 Frames - rows that will not be kept: 4\n"
               "Transmit J1939 Frames - rows that will not be kept: 1\n"
               "Save the settings anyway?";
        // No ParGen.xml exists, so the window starts with the Ethernet device and the switch still
        // asks. Only the table that overflows is listed.
        QTest::newRow("new configuration, transmit table too long")
            << QByteArray() << 16 << 30 << 0
            << "The device without Ethernet port keeps only 16 rows in each frame table.\n"
               "Transmit J1939 Frames - rows that will not be kept: 14\n"
               "Save the settings anyway?";
        // Exactly 16 rows fit, so no question is asked.
        QTest::newRow("tables fit") << full << 16 << 0 << 0 << QString();
        // Keeping the Ethernet device asks nothing, however long the tables are.
        QTest::newRow("device kept") << full << 20 << 20 << 1 << QString();
        // The file names no device, so it is already device 0: there is no switch and no question.
        QTest::newRow("already without Ethernet")
            << QByteArray("<Par_Gen/>") << 20 << 20 << 0 << QString();
    }

    void switch_to_reduced_layout_tells_what_is_not_kept()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(int, receiveRows);
        QFETCH(int, sendRows);
        QFETCH(int, device);
        QFETCH(QString, question);
        // An empty data value is turned into a null array, since Editor writes any non-null array,
        // even an empty one.
        Editor ed(parGen.isEmpty() ? QByteArray() : parGen);
        // Builds a table file holding n copies of one row inside a root element.
        const auto rows = [](int n, const QByteArray& row) {
            return "<Receive_Frames>" + row.repeated(n) + "</Receive_Frames>";
        };
        ed.folder.write("PROJECTS/Plant/Receive_Frame.xml",
                        rows(receiveRows, "<row DataPage=\"0\" PGN=\"1\" SA=\"2\"/>"));
        ed.folder.write("PROJECTS/Plant/Send_Frame.xml",
                        rows(sendRows, "<row Priority=\"6\" DataPage=\"0\" PGN=\"1\"/>"));
        ed.open();
        ed.list("CB_Select_Device")->setCurrentIndex(device);
        // The file is read before OK so that the No answer can be shown to write nothing.
        const QByteArray before = ed.stored();

        ed.ui.answers = {false};
        ed.click("Btn_OK");
        if (question.isEmpty()) {
            QCOMPARE(ed.ui.texts(), QStringList{});
        } else {
            QCOMPARE(ed.ui.texts(), QStringList{question});
            QCOMPARE(ed.ui.boxes.first().kind, Fake_Ui::Kind::Confirm);
            QVERIFY(ed.dlg->isVisible()); // No: nothing written
            QCOMPARE(ed.stored(), before);
            // After the refusal, a second OK must close the window and store the chosen device.
            ed.click("Btn_OK");
        }
        QVERIFY(!ed.dlg->isVisible());
        QCOMPARE(Element(ed.stored(), "Device_Type"), QString::number(device));
    }

    // Typing never reaches a field that a collapsed box keeps out of sight.
    void focus_stays_out_of_collapsed_boxes_data()
    {
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QStringList>("collapse");
        QTest::addColumn<QString>(
            "focused"); // before the collapse; empty: collapsed before opening
        QTest::addColumn<QString>("box");

        const QByteArray full = "<Par_Gen><Device_Type>1</Device_Type></Par_Gen>";
        // Each row collapses the box that holds the focused widget. The last row collapses two
        // boxes before the window opens, with no field focused beforehand.
        QTest::newRow("J1939 collapsed while a field has the focus")
            << QByteArray("<Par_Gen/>") << QStringList{"Btn_J1939_Collapse"} << "E_J1939_TO"
            << "GB_J1939";
        QTest::newRow("Ethernet collapsed while an address field has the focus")
            << full << QStringList{"Btn_Ethernet_Collapse"} << "E_Ethernet_IP3"
            << "GB_Ethernet";
        QTest::newRow("DeviceNet collapsed while its baud list has the focus")
            << full << QStringList{"Btn_DeviceNet_Slave_Collapse"} << "CB_DeviceNet_Slave_Baud"
            << "GB_DeviceNet_Slave";
        QTest::newRow("two boxes collapsed before the opening")
            << QByteArray("<Par_Gen/>")
            << QStringList{"Btn_Select_Device_Collapse", "Btn_J1939_Collapse"} << QString()
            << "GB_J1939";
    }

    void focus_stays_out_of_collapsed_boxes()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(QStringList, collapse);
        QFETCH(QString, focused);
        QFETCH(QString, box);
        Editor ed(parGen);
        // An empty focused value means the buttons are clicked before the window is shown.
        if (focused.isEmpty())
            for (const QString& b : collapse)
                ed.get<QAbstractButton>(b)->click();
        ed.open();
        QApplication::setActiveWindow(ed.dlg.get());
        QVERIFY(QTest::qWaitForWindowActive(ed.dlg.get()));
        if (!focused.isEmpty()) {
            ed.get(focused)->setFocus();
            QCOMPARE(Name_Of(QApplication::focusWidget()), focused);
            for (const QString& b : collapse)
                ed.click(b);
        }
        // Records every line edit's text and every list's index inside the box, to prove
        // afterwards that typing changed none of them.
        const auto fields = [&] {
            QStringList values;
            for (const QLineEdit* e : ed.get(box)->findChildren<QLineEdit*>())
                values.append(e->text());
            for (const QComboBox* c : ed.get(box)->findChildren<QComboBox*>())
                values.append(QString::number(c->currentIndex()));
            return values;
        };
        const QStringList before = fields();

        // Collapsing must move the focus out of the box, onto a widget the user can see.
        QVERIFY2(Seen(QApplication::focusWidget()),
                 qPrintable(Name_Of(QApplication::focusWidget())));
        // A digit and a dot: the dot would jump along the address chain if the focus were still in
        // an address field.
        QTest::keyClicks(QApplication::focusWidget(), "7.");
        // Thirty tabs, each checked, must never land on a field hidden by the collapse.
        for (int i = 0; i < 30; ++i) {
            QWidget* w = QApplication::focusWidget();
            QVERIFY2(Seen(w), qPrintable(Name_Of(w)));
            QTest::keyClick(w, Qt::Key_Tab);
        }
        QCOMPARE(fields(), before);
    }

    void close_box_and_escape()
    {
        Editor ed;
        ed.open();
        ed.get<QCheckBox>("CB_J1939_En_Peer")->click();
        ed.dlg->close(); // the close box: Cancel without asking
        QVERIFY(ed.ui.boxes.isEmpty());
        QVERIFY(!ed.dlg->isVisible());
        QCOMPARE(ed.dlg->result(), int(QDialog::Rejected));
        // Even with a change made, the close box writes no file for this new configuration.
        QVERIFY(!ed.stored_exists());

        // Escape is the Cancel button and asks before dropping changes.
        ed.open();
        ed.get<QCheckBox>("CB_J1939_En_Peer")->click();
        // The answer No to the question keeps the window open.
        ed.ui.answers = {false};
        QTest::keyClick(ed.dlg.get(), Qt::Key_Escape);
        QCOMPARE(ed.ui.texts(), QStringList{Msg(458)});
        QVERIFY(ed.dlg->isVisible());
    }

    void layout_and_collapse()
    {
        Editor ed;
        ed.open();
        // The J1939 box ends with the two-line note on the own address under the device ID.
        QCOMPARE(ed.box_tops(), (QList<int>{70, 134, 335, 433}));
        // Boxes stack with a 6-pixel gap: 70+58+6 = 134, 134+195+6 = 335, 335+92+6 = 433. OK sits
        // 13 below the last box: 433+190+13 = 636.
        QCOMPARE(ed.box_heights(), (QList<int>{58, 195, 92, 190}));
        QCOMPARE(ed.get("Btn_OK")->y(), 636);
        QCOMPARE(ed.get("Btn_Cancel")->y(), 636);
        // The window height is OK's top plus 41: 636+41 = 677.
        QCOMPARE(ed.dlg->size(), QSize(312, 677));
        QVERIFY(ed.get("E_J1939_DevID")->isVisible());
        QVERIFY(ed.get("L_J1939_DevID_Note")->isVisible());
        QCOMPARE(ed.get("L_J1939_DevID_Note")->geometry(), QRect(16, 148, 264, 32));
        QVERIFY(!ed.get("E_J1939_SendTimer")->isVisible());
        // The screenshots are saved for inspection only; the comparisons carry the test.
        ed.dlg->grab().save(Screenshot_Path("ParGen_with_ethernet.png"));

        ed.list("CB_Select_Device")->setCurrentIndex(0);
        // Without the Ethernet box: 134+192+6 = 332, 332+92+13 = 437 for OK, and 437+41 = 478 for
        // the window.
        QCOMPARE(ed.box_tops(), (QList<int>{70, 134, 332}));
        QCOMPARE(ed.box_heights(), (QList<int>{58, 192, 92}));
        QCOMPARE(ed.get("Btn_OK")->y(), 437);
        QCOMPARE(ed.dlg->size(), QSize(312, 478));
        QCOMPARE(ed.get("E_J1939_SendTimer")->pos(), QPoint(148, 89));
        QVERIFY(!ed.get("E_J1939_DevID")->isVisible());
        QVERIFY(!ed.get("L_J1939_DevID_Note")->isVisible());
        ed.dlg->grab().save(Screenshot_Path("ParGen_without_ethernet.png"));

        ed.list("CB_Select_Device")->setCurrentIndex(1);
        QVERIFY(ed.get("Btn_J1939_Collapse")->isVisible());
        QVERIFY(!ed.get("Btn_J1939_Expande")->isVisible());
        QCOMPARE(ed.get("Btn_J1939_Collapse")->geometry(), QRect(280, 10, 11, 11));
        ed.click("Btn_J1939_Collapse");
        // A collapsed box is 26 high: 134+26+6 = 166 and 166+92+6 = 264. The window is
        // 264+190+13+41 = 508 high.
        QCOMPARE(ed.box_tops(), (QList<int>{70, 134, 166, 264}));
        QCOMPARE(ed.box_heights(), (QList<int>{58, 26, 92, 190}));
        QCOMPARE(ed.dlg->height(), 508);
        QVERIFY(!ed.get("Btn_J1939_Collapse")->isVisible());
        QVERIFY(ed.get("Btn_J1939_Expande")->isVisible());
        QVERIFY(!ed.get("CB_Baud_J1939")->isVisible());
        ed.dlg->grab().save(Screenshot_Path("ParGen_j1939_collapsed.png"));

        // The collapsed state is kept for the next opening.
        ed.click("Btn_Cancel");
        // ui.clear drops the boxes recorded so far, so the reopening starts from an empty record.
        ed.ui.clear();
        ed.open();
        QCOMPARE(ed.box_heights(), (QList<int>{58, 26, 92, 190}));

        ed.click("Btn_J1939_Expande");
        QCOMPARE(ed.box_tops(), (QList<int>{70, 134, 335, 433}));
        QCOMPARE(ed.box_heights(), (QList<int>{58, 195, 92, 190}));
        QVERIFY(ed.get("CB_Baud_J1939")->isVisible());
        QVERIFY(ed.get("Btn_J1939_Collapse")->isVisible());

        ed.click("Btn_Ethernet_Collapse");
        ed.click("Btn_Select_Device_Collapse");
        // With the first box collapsed, each later box moves up by 58-26 = 32: 134 becomes 102,
        // 335 becomes 303 and 433 becomes 401.
        QCOMPARE(ed.box_tops(), (QList<int>{70, 102, 303, 401}));
        QCOMPARE(ed.box_heights(), (QList<int>{26, 195, 92, 26}));
        QVERIFY(!ed.get("CB_Select_Device")->isVisible());
        QVERIFY(!ed.get("L_Ethernet_IP")->isVisible());
        ed.dlg->grab().save(Screenshot_Path("ParGen_two_collapsed.png"));
    }

    void window_above_screen_moves_to_top()
    {
        Editor ed;
        ed.open();
        // Activation pulls a window whose top is above the screen down to y 0, keeping its x.
        ed.dlg->move(40, -120);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(ed.dlg.get(), &activate);
        QCOMPARE(ed.dlg->pos(), QPoint(40, 0));
    }

    void modal_run()
    {
        // The file has no closing tag, so opening it raises one error naming ParGen.xml, and the
        // modal run ends rejected on its own.
        Editor ed("<Par_Gen><Device_Type>1</Device_Type>");
        // A modal run must end by itself; the timer only rescues a hanging test.
        QTimer::singleShot(5000, ed.dlg.get(), [&] { ed.dlg->done(99); });
        QCOMPARE(ed.dlg->exec(), int(QDialog::Rejected));
        QVERIFY(!ed.dlg->isVisible());
        QCOMPARE(ed.ui.boxes.size(), 1);
        QCOMPARE(ed.ui.boxes.first().kind, Fake_Ui::Kind::Error);
        QVERIFY(ed.ui.boxes.first().text.contains("ParGen.xml"));

        // The readable file is written after the window exists, which shows the values are read at
        // each opening.
        ed.folder.write("PROJECTS/Plant/ParGen.xml",
                        "<Par_Gen><TimeOut_Data>42</TimeOut_Data></Par_Gen>");
        QString shownTimeout;
        // A zero-delay timer runs inside exec's event loop once the window is up, so it sees the
        // loaded values.
        QTimer::singleShot(0, ed.dlg.get(), [&] {
            shownTimeout = ed.edit("E_J1939_TO")->text();
            ed.click("Btn_OK");
        });
        QCOMPARE(ed.dlg->exec(), int(QDialog::Accepted));
        QCOMPARE(shownTimeout, QStringLiteral("42"));
        // Still one box, the earlier error: this run raised none.
        QCOMPARE(ed.ui.boxes.size(), 1);
    }

    void failed_write_keeps_window_open()
    {
        Editor ed;
        ed.open();
        ed.edit("E_J1939_TO")->setText("9");
        // Removing the configuration folder makes the write of ParGen.xml fail.
        QDir(Shared.Conf_Dir).removeRecursively();
        ed.click("Btn_OK");
        QCOMPARE(ed.ui.boxes.size(), 1);
        QCOMPARE(ed.ui.boxes.first().kind, Fake_Ui::Kind::Error);
        QVERIFY(ed.ui.boxes.first().text.contains("ParGen.xml"));
        // After the failed write the window stays open with the typed value, so the user can
        // retry.
        QVERIFY(ed.dlg->isVisible());
        QCOMPARE(ed.edit("E_J1939_TO")->text(), QStringLiteral("9"));
    }

    void texts()
    {
        Editor ed;
        QCOMPARE(ed.dlg->windowTitle(), QStringLiteral("Set Communication"));
        QCOMPARE(ed.get<QLabel>("L_SW_Code")->text(), QStringLiteral("SW38591"));
        QCOMPARE(ed.get<QGroupBox>("GB_Select_Device")->title(), QStringLiteral(" Select Device "));
        QCOMPARE(ed.get<QLabel>("L_J1939_DevID")->text(), QStringLiteral("Device ID J1939"));
        QCOMPARE(ed.edit("E_Ethernet_GAT4")->toolTip(),
                 QStringLiteral("Insert here the fourth byte of Default Gateway"));
        QCOMPARE(ed.get("Btn_DeviceNet_Slave_Expande")->toolTip(), QStringLiteral("Expand"));

        // Only a few language entries are replaced, and Set_Lang must carry them into the title,
        // list items and tooltips.
        Shared.Lang_Table[400] = "Comunicazione";
        Shared.Lang_Table[404] = "Con Ethernet";
        Shared.Lang_Table[409] = "A tempo";
        Shared.Lang_Table[420] = "Chiudi";
        ed.dlg->Set_Lang();
        QCOMPARE(ed.dlg->windowTitle(), QStringLiteral("Comunicazione"));
        QCOMPARE(ed.list("CB_Select_Device")->itemText(1), QStringLiteral("Con Ethernet"));
        QCOMPARE(ed.list("CB_Select_Device")->currentIndex(), 0);
        QCOMPARE(ed.list("CB_J1939_SendType")->itemText(1), QStringLiteral("A tempo"));
        // After relabelling, the lists hold two send types and three DeviceNet rates.
        QCOMPARE(ed.list("CB_J1939_SendType")->count(), 2);
        QCOMPARE(ed.list("CB_Baud_J1939")->itemText(8), QStringLiteral("1000K"));
        QCOMPARE(ed.list("CB_DeviceNet_Slave_Baud")->count(), 3);
        QCOMPARE(ed.get("Btn_J1939_Collapse")->toolTip(), QStringLiteral("Chiudi"));
        // The OK and Cancel texts stay as they were, since none of the replaced entries reaches
        // them.
        QCOMPARE(ed.get<QPushButton>("Btn_OK")->text(), QStringLiteral("OK"));
        QCOMPARE(ed.get<QPushButton>("Btn_Cancel")->text(), QStringLiteral("Cancel"));
    }

    // A translated label must end before the field beside it starts, or the field hides it.
    void translated_labels_fit_data()
    {
        QTest::addColumn<QString>("language");
        // One row for each language file, read from the LANGUAGE folder of the source tree.
        for (const char* l : {"English", "Italiano", "Deutsch", "Français", "Español"})
            QTest::newRow(l) << QString::fromUtf8(l);
    }
    void translated_labels_fit()
    {
        QFETCH(QString, language);
        // Device 0 is chosen so that the J1939 send timer and its label are laid out.
        Editor ed("<Par_Gen><Device_Type>0</Device_Type></Par_Gen>");
        QVERIFY(Read_Lng_File(
            QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../LANGUAGE/") + language + ".lng")));
        ed.dlg->Set_Lang();
        const std::pair<const char*, const char*> pairs[] = {
            {"L_J1939_Baud", "CB_Baud_J1939"},
            {"L_J1939_SendType", "CB_J1939_SendType"},
            {"L_J1939_SendTimer", "E_J1939_SendTimer"},
            {"L_J1939_TO", "E_J1939_TO"},
            {"L_J1939_DevID", "E_J1939_DevID"},
            {"L_DeviceNet_Slave_IDDev", "E_DeviceNet_Slave_IDDev"},
            {"L_DeviceNet_Slave_Baud", "CB_DeviceNet_Slave_Baud"}};
        for (const auto& [label, field] : pairs) {
            const QLabel* l = ed.get<QLabel>(label);
            // The width of the label's text is measured, not the widget's, since the label widget
            // may reach under the field while its text ends before it.
            const int textRight = l->x() + l->fontMetrics().horizontalAdvance(l->text());
            QVERIFY2(textRight < ed.get(field)->x(),
                     qPrintable(QStringLiteral("%1 \"%2\" ends at %3, %4 starts at %5")
                                    .arg(label, l->text())
                                    .arg(textRight)
                                    .arg(field)
                                    .arg(ed.get(field)->x())));
        }
        for (const char* name : {"CB_Select_Device", "CB_J1939_SendType"}) {
            const QComboBox* list = ed.list(name);
            // A fresh list with the same font and items gives the width the texts need, and its
            // size hint must fit within the real list.
            QComboBox needed;
            needed.setFont(list->font());
            for (int i = 0; i < list->count(); ++i)
                needed.addItem(list->itemText(i));
            QVERIFY2(needed.sizeHint().width() <= list->width(),
                     qPrintable(QStringLiteral("%1 needs %2, has %3")
                                    .arg(name)
                                    .arg(needed.sizeHint().width())
                                    .arg(list->width())));
        }
        for (const char* box : {"CB_J1939_En_Peer", "CB_Ethernet_EN_GAT"}) {
            const QCheckBox* c = ed.get<QCheckBox>(box);
            // A check box's text must end inside the box around it.
            QVERIFY2(c->x() + c->sizeHint().width() < c->parentWidget()->width(), box);
        }
        ed.open();
        ed.dlg->grab().save(Screenshot_Path(QStringLiteral("ParGen_%1.png").arg(language)));
    }
};

// QTEST_MAIN creates the application object a widget test needs and runs every slot in order.
QTEST_MAIN(tst_ParGen)
#include "tst_ParGen.moc"
