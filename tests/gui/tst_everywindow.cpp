// Every window of the program, opened the way the user opens it, on the screens of small
// notebooks and in every shipped language, for both device layouts.

#include "app/UComon.h"
#include "app/UTessaformeFirmWare.h"
#include "app/Windows.h"
#include "configurations/ConfigFiles.h"
#include "configurations/ConfigFolders.h"
#include "language/ULanguage.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"
#include "update/ModifyFileSx.h"
#include "update/UBoot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString Shipped_Dir = QDir::cleanPath(QStringLiteral(TEST_DATA_DIR "/../../LANGUAGE"));
const QStringList Languages = {"English", "Deutsch", "Español", "Français", "Italiano"};

// The windows Walk opens, in its order.
const QStringList Every_Window = {
    "FTessaformeFirmWare", "FNew_Project",  "FOpenConf",   "FAbout",
    "FSoftOptions",        "FParGen",       "FReceive_J1939_Frame", "FTransmit_J1939_Frame",
    "FCompareConf",        "FBus_Check",    "FReport_Details", "FBoot",
    "FModifyFileSx"};

// The screens the windows must fit, side by side: a 1366 x 768 and a 1280 x 720 notebook.
const QList<QRect> Small_Screens = {QRect(0, 0, 1366, 768), QRect(1366, 0, 1280, 720)};

QScreen* Screen_At(const QRect& r)
{
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->geometry() == r)
            return s;
    }
    return nullptr;
}

QString Plain(QString text)
{
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

// The texts a user reads in `window`: captions, titles, hints, list entries, column titles,
// menu entries. Each with where it was found.
QList<std::pair<QString, QString>> Texts_Of(QWidget* window)
{
    QList<std::pair<QString, QString>> out;
    auto add = [&](const QString& text, const QObject* where, const char* what) {
        if (!Plain(text).isEmpty())
            out.append({Plain(text), where->objectName() + QLatin1Char('.') + QLatin1String(what)});
    };
    add(window->windowTitle(), window, "title");
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* w : widgets) {
        if (w != window && !w->isVisibleTo(window))
            continue;
        add(w->toolTip(), w, "hint");
        if (auto* l = qobject_cast<QLabel*>(w))
            add(l->text(), w, "text");
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text(), w, "text");
        if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title(), w, "title");
        if (auto* e = qobject_cast<QLineEdit*>(w))
            add(e->placeholderText(), w, "placeholder");
        if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable()) {
            for (int i = 0; i < c->count(); ++i)
                add(c->itemText(i), w, "entry");
        }
        if (auto* t = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i), w, "tab");
        }
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            for (int c = 0; c < v->model()->columnCount(); ++c)
                add(v->model()->headerData(c, Qt::Horizontal).toString(), w, "column");
        }
        for (QAction* a : w->actions())
            add(a->text(), a, "entry");
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->findChild<QMenu*>()) {
            for (QAction* a : b->findChild<QMenu*>()->actions())
                add(a->text(), a, "entry");
        }
    }
    return out;
}

} // namespace

class Tst_EveryWindow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<Window_Test_Env>();
        for (const QString& name : QDir(Shipped_Dir).entryList({"*.lng", "*.bmp"}, QDir::Files))
            m_env->folder.write(QStringLiteral("LANGUAGE/") + name,
                                Read_All(Shipped_Dir + QLatin1Char('/') + name));
    }
    void cleanup()
    {
        m_env.reset();
        Load_Default_Language();
        Load_Language(); // Qt's own texts back in English for the next case
    }

    // Every window opens inside the screen, and each of its buttons can be reached: on the
    // screen, or in a part that scrolls. The settings editor is also switched to the other
    // device while open, as a technician does.
    void every_window_fits_a_small_screen_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("ethernet");
        for (const QRect& screen : Small_Screens)
            for (const QString& language : Languages)
                for (const bool ethernet : {false, true})
                    QTest::addRow("%dx%d %s %s", screen.width(), screen.height(),
                                  qPrintable(language), ethernet ? "Ethernet" : "no Ethernet")
                        << screen << language << ethernet;
    }
    void every_window_fits_a_small_screen()
    {
        QFETCH(QRect, screen);
        QFETCH(QString, language);
        QFETCH(bool, ethernet);
        QScreen* s = Screen_At(screen);
        if (!s)
            QSKIP("the platform does not give the screens of this test");
        Start(language, ethernet, s);
        QStringList faults;
        const QStringList windows = Walk([&](QWidget* w) {
            const QRect area = s->availableGeometry();
            const QString name = w->objectName();
            if (!area.contains(w->frameGeometry()))
                faults << QStringLiteral("%1: window %2 outside %3")
                              .arg(name, Rect_Text(w->frameGeometry()), Rect_Text(area));
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                if (!b->isVisibleTo(w))
                    continue;
                // A button in a part that scrolls is reached by scrolling it.
                QWidget* holder = b;
                for (QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget()) {
                    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(p);
                        scroll && scroll->viewport()->isAncestorOf(b))
                        holder = scroll;
                }
                const QRect onWindow(holder->mapTo(w, QPoint(0, 0)), holder->size());
                const QRect global(holder->mapToGlobal(QPoint(0, 0)), holder->size());
                if (!w->rect().contains(onWindow) || !area.contains(global))
                    faults << QStringLiteral("%1: %2 \"%3\" at %4")
                                  .arg(name, b->objectName(), b->text(), Rect_Text(global));
            }
            w->grab().save(Screenshot_Path(QStringLiteral("fit_%1x%2_%3_%4_%5.png")
                                               .arg(screen.width())
                                               .arg(screen.height())
                                               .arg(language, ethernet ? "eth" : "noeth", name)));
        });
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(windows, Every_Window);
    }

    // Where the language file has a text of its own, no window shows the English one; Qt's own
    // dialogs speak the language too.
    void no_english_where_the_language_has_a_text_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("changed"); // chosen in the options window, not at start
        for (const QString& language : Languages.mid(1))
            QTest::addRow("%s", qPrintable(language)) << language << false;
        QTest::newRow("Deutsch, chosen in the options") << QStringLiteral("Deutsch") << true;
    }
    void no_english_where_the_language_has_a_text()
    {
        QFETCH(QString, language);
        QFETCH(bool, changed);
        Start(changed ? QStringLiteral("English") : language, true,
              Screen_At(Small_Screens[0]));
        if (changed)
            Choose_Language(language);
        QCOMPARE(Shared.Language_Name, language);

        // English texts the language replaces, unless the language uses the same words too.
        QSet<QString> english, translated;
        for (int n = 0; n < 1000; ++n) {
            translated.insert(Plain(Msg(n)));
            if (Msg(n) != Default_Msg(n))
                english.insert(Plain(Default_Msg(n)));
        }
        english.subtract(translated);
        english.remove(QString());

        QStringList found;
        const QStringList windows = Walk([&](QWidget* w) {
            for (const auto& [text, where] : Texts_Of(w)) {
                if (english.contains(text))
                    found << where + QStringLiteral(": ") + text;
            }
        });
        QCOMPARE(windows, Every_Window);

        // Qt's own: the standard buttons and the file dialog (as drawn where the system has
        // none of its own).
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes
                             | QDialogButtonBox::No);
        for (QAbstractButton* b : box.buttons()) {
            // "No" is Spanish and Italian too.
            if (QStringList{"Cancel", "Yes"}.contains(Plain(b->text())))
                found << QStringLiteral("standard button: ") + b->text();
        }
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        for (const char* name : {"lookInLabel", "fileTypeLabel"}) {
            const QLabel* l = files.findChild<QLabel*>(QLatin1String(name));
            QVERIFY(l);
            if (QStringList{"Look in:", "Files of type:"}.contains(l->text()))
                found << QStringLiteral("file dialog: ") + l->text();
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

private:
    static QString Rect_Text(const QRect& r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    // The program as started with `language` in its settings, a configuration open for the
    // device with or without Ethernet port, its windows on `screen`.
    void Start(const QString& language, bool ethernet, QScreen* screen)
    {
        m_env->folder.write(QStringLiteral("Tessaform.xml"),
                            "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
                            "<lastlang><language>"
                                + language.toUtf8() + "</language></lastlang></Conf_Settings>");
        QDir().mkpath(m_env->folder.file(QStringLiteral("PROJECTS/Plant/bin")));
        ParGen_Settings settings = ParGen_Defaults_Missing_File();
        settings.Device_Type = ethernet ? QStringLiteral("1") : QStringLiteral("0");
        Write_ParGen(m_env->folder.file(QStringLiteral("PROJECTS/Plant/ParGen.xml")), settings);
        Create_Windows(m_env->folder.path());
        m_env->ui.clear();
        if (screen) {
            QWidget* main = Forms.FTessaformeFirmWare;
            main->setScreen(screen);
            main->move(screen->availableGeometry().center() - main->rect().center());
        }
        Forms.FTessaformeFirmWare->show();
        QVERIFY(QTest::qWaitForWindowExposed(Forms.FTessaformeFirmWare));
        QCOMPARE(Shared.Conf_Name, QStringLiteral("Plant"));
    }

    void Choose_Language(const QString& language)
    {
        m_env->ui.onModal = [&](QDialog* d) {
            d->show();
            for (QLabel* l : d->findChildren<QLabel*>()) {
                if (l->objectName().startsWith(QLatin1String("L_L")) && l->text() == language) {
                    QTest::mouseClick(l, Qt::LeftButton);
                    break;
                }
            }
            d->findChild<QPushButton*>(QStringLiteral("Btn_OK"))->click();
            return d->result();
        };
        Main_Button("Btn_Opz")->click();
        m_env->ui.onModal = nullptr;
    }

    static QPushButton* Main_Button(const char* name)
    {
        return Forms.FTessaformeFirmWare->findChild<QPushButton*>(QLatin1String(name));
    }

    // Opens each window as the user does and hands it to `visit` while it shows.
    // Returns the names of the windows opened, the main window first.
    QStringList Walk(const std::function<void(QWidget*)>& visit)
    {
        QWidget* main = Forms.FTessaformeFirmWare;
        visit(main);
        QStringList seen{main->objectName()};
        m_env->ui.onModal = [&](QDialog* d) {
            seen << d->objectName();
            d->setScreen(main->screen());
            d->move(main->screen()->availableGeometry().topLeft());
            d->show();
            [&] { QVERIFY(QTest::qWaitForWindowExposed(d)); }();
            visit(d);
            if (auto* device = d->findChild<QComboBox*>(QStringLiteral("CB_Select_Device"))) {
                // The other device, chosen while the window is open.
                device->setCurrentIndex(1 - device->currentIndex());
                QApplication::processEvents();
                visit(d);
            }
            d->hide();
            return int(QDialog::Rejected);
        };
        for (const char* button : {"Btn_New", "Btn_Open", "Btn_Info", "Btn_Opz", "Btn_Prm_Gen",
                                   "Btn_J1939_Rec_Frame", "Btn_J1939_Send_Frame"})
            Main_Button(button)->click();
        // The report's details window; cancelled, it asks for no file.
        for (const char* action : {"Act_Compare", "A_Bus_Check", "Act_Report_Pdf"})
            main->findChild<QAction*>(QLatin1String(action))->trigger();
        // The two update windows, as Update Device opens them after compiling.
        Forms.FBoot->Form_Type = 1;
        Ui().Show_Modal(Forms.FBoot);
        Ui().Show_Modal(Forms.FModifyFileSx);
        m_env->ui.onModal = nullptr;
        return seen;
    }

    std::unique_ptr<Window_Test_Env> m_env;
};

int main(int argc, char** argv)
{
    // Two screens of small notebooks for the platform without a display the tests use.
#ifdef Q_OS_WIN
    // Qt splits the platform's arguments at colons: a name relative to the current folder
    // has no drive letter.
    QTemporaryFile screens(QStringLiteral("sw38591-screens-XXXXXX.json"));
#else
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/sw38591-screens-XXXXXX.json"));
#endif
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screens.open()) {
        QByteArray json = "{\"screens\": [";
        for (const QRect& r : Small_Screens)
            json += QStringLiteral("%1{\"name\": \"S%2\", \"x\": %3, \"y\": %4, \"width\": %5, "
                                   "\"height\": %6, \"logicalDpi\": 96, \"dpr\": 1}")
                        .arg(r.x() ? QStringLiteral(",") : QString())
                        .arg(r.width())
                        .arg(r.x())
                        .arg(r.y())
                        .arg(r.width())
                        .arg(r.height())
                        .toUtf8();
        json += "]}";
        screens.write(json);
        screens.flush();
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile="
                    + QFile::encodeName(QDir::current().relativeFilePath(screens.fileName())));
    }
    QApplication app(argc, argv);
    Tst_EveryWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_everywindow.moc"
