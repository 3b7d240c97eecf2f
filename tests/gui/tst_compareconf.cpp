#include "app/UComon.h"
#include "app/UTessaformeFirmWare.h"
#include "app/Windows.h"
#include "configurations/ConfigFiles.h"
#include "configurations/UCompareConf.h"
#include "language/ULanguage.h"
#include "report/ReportActions.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Prints into a PDF file instead of asking the system for a printer.
class Pdf_Printer final : public Report_Printer {
public:
    // Registers itself as the printer on construction and unregisters on destruction, so
    // redirection lasts only as long as the object's scope.
    explicit Pdf_Printer(QString path) : m_path(std::move(path)) { Set_Printer(this); }
    ~Pdf_Printer() override { Set_Printer(nullptr); }
    // Each call overwrites the same PDF file and reports success. calls lets a test check that
    // exactly one print happened.
    bool Print(QWidget*, const std::function<void(QPagedPaintDevice&)>& draw) override
    {
        ++calls;
        QPdfWriter pdf(m_path);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
        draw(pdf);
        return true;
    }
    int calls = 0;

private:
    QString m_path;
};

// Appended after the root element of each written XML file.
const QByteArray Comment = "<!--SW_VERSION = 2.000-->";

// Stops the whole run with qFatal when the control is missing, instead of continuing with a null
// pointer.
template <class W> W* Child(QWidget* w, const char* name)
{
    W* c = w->findChild<W*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Missing items become empty strings, so a row compares as a fixed-length list with one entry per
// column.
QStringList Row_Cells(QTableWidget* t, int row)
{
    QStringList cells;
    for (int c = 0; c < t->columnCount(); ++c)
        cells << (t->item(row, c) ? t->item(row, c)->text() : QString());
    return cells;
}

} // namespace

class Tst_CompareConf final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Each test gets a fresh Window_Test_Env, and cleanup destroys it again. This way no files
        // or state carry over between tests.
        m_env = std::make_unique<Window_Test_Env>();
        // "Line 1" is active; "Line 2" has another baud rate, a changed PGN and a row more.
        m_env->folder.write(QStringLiteral("Tessaform.xml"),
                        "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
                        "</Conf_Settings>");
        ParGen_Settings s = ParGen_Defaults_Missing_File();
        m_env->folder.write(QStringLiteral("PROJECTS/Line 1/ParGen.xml"), ParGen_Xml(s));
        m_env->folder.write(QStringLiteral("PROJECTS/Line 1/Receive_Frame.xml"),
                        "<Receive_Frames><row DataPage=\"0\" PGN=\"0xFEF1\" SA=\"0\"/>"
                        "</Receive_Frames>" + Comment);
        s.Can_Baud = QStringLiteral("3");
        m_env->folder.write(QStringLiteral("PROJECTS/Line 2/ParGen.xml"), ParGen_Xml(s));
        m_env->folder.write(QStringLiteral("PROJECTS/Line 2/Receive_Frame.xml"),
                        "<Receive_Frames><row DataPage=\"0\" PGN=\"65265\" SA=\"0\"/>"
                        "<row DataPage=\"0\" PGN=\"65262\" SA=\"3\"/></Receive_Frames>" + Comment);
        // An empty folder still counts as a configuration and is offered in the combo boxes.
        QDir().mkpath(m_env->folder.file(QStringLiteral("PROJECTS/Line 3")));
    }

    void cleanup() { m_env.reset(); }

    // From the Tools menu, the active configuration as A; the differences in the table.
    void fromToolsMenu()
    {
        Create_Windows(m_env->folder.path());
        TFTessaformeFirmWare* main = Forms.FTessaformeFirmWare;
        QVERIFY(!Shared.Conf_Dir.isEmpty());
        auto* tools = Child<QToolButton>(main, "Btn_Tools");
        QVERIFY(!tools->isHidden());
        QAction* action = nullptr;
        for (QAction* a : main->Tools_Menu()->actions())
            if (a->objectName() == QLatin1String("Act_Compare"))
                action = a;
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Compare Configurations…"));

        QString preselected;
        QStringList header;
        QList<QStringList> rows;
        QString result;
        // Runs in place of the dialog's exec. All checks happen while the dialog is open, and the
        // lambda returns the result that exec would have given.
        m_env->ui.onModal = [&](QDialog* d) {
            d->show(); // as exec() would
            preselected = Child<QComboBox>(d, "CB_Conf_A")->currentText();
            Child<QComboBox>(d, "CB_Conf_B")->setCurrentText(QStringLiteral("Line 2"));
            auto* table = Child<QTableWidget>(d, "G_Differences");
            for (int c = 0; c < table->columnCount(); ++c)
                header << table->horizontalHeaderItem(c)->text();
            for (int r = 0; r < table->rowCount(); ++r)
                rows << Row_Cells(table, r);
            result = Child<QLabel>(d, "L_Result")->text();
            // QVERIFY returns from the enclosing function on failure, and this lambda must return
            // an int, so the check is wrapped in its own void lambda.
            [&] { QVERIFY(d->grab().save(Screenshot_Path(QStringLiteral("compare_conf.png")))); }();
            return int(QDialog::Rejected);
        };
        action->trigger();
        // shownDialogs shows that the action opened exactly one modal dialog, FCompareConf.
        QCOMPARE(m_env->ui.shownDialogs, QStringList{QStringLiteral("FCompareConf")});
        QCOMPARE(preselected, QStringLiteral("Line 1"));
        QCOMPARE(header, (QStringList{"File", "Row", "Column", "Value in A", "Value in B",
                                      "Meaning"}));
        // Named as the editors name them; a stored choice with what it means.
        QCOMPARE(rows, (QList<QStringList>{
                           {"Set Communication", "", "J1939: Baudrate", "5", "3",
                            "250000 bit/s → 100000 bit/s"},
                           {"Receive J1939 Frames", "1", "PGN", "0xFEF1", "65265", ""},
                           {"Receive J1939 Frames", "2", "Row only in B", "",
                            "0, 65262, 3, N, , , N, N, 1000, ", ""},
                       }));
        QCOMPARE(result, QStringLiteral("Differences: 3"));
        QCOMPARE(m_env->ui.boxes.size(), 0);
    }

    // The same configuration on both sides, and a configuration without files against the
    // defaults it reads as: the hint instead of rows.
    void sameValues_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("itself") << "Line 2" << "Line 2";
        QTest::newRow("empty folder against defaults") << "Line 3" << "Line 4";
    }

    void sameValues()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        m_env->folder.write(QStringLiteral("PROJECTS/Line 4/ParGen.xml"),
                        ParGen_Xml(ParGen_Defaults_Missing_File()));
        // The dialog is built without the main window. Shared is reset and given only the PROJECTS
        // folder to list.
        Reset_Shared();
        Shared.Dir_Projects = m_env->folder.file(QStringLiteral("PROJECTS"));
        Load_Default_Language();
        TFCompareConf w;
        w.show();
        Child<QComboBox>(&w, "CB_Conf_A")->setCurrentText(a);
        Child<QComboBox>(&w, "CB_Conf_B")->setCurrentText(b);
        QCOMPARE(Child<QComboBox>(&w, "CB_Conf_A")->currentText(), a);
        QCOMPARE(Child<QComboBox>(&w, "CB_Conf_B")->currentText(), b);
        QCOMPARE(Child<QTableWidget>(&w, "G_Differences")->rowCount(), 0);
        QCOMPARE(Child<QLabel>(&w, "L_Result")->text(),
                 QStringLiteral("The two configurations store the same values."));
    }

    // A file that cannot be read is reported; the window stays usable.
    void unreadableFileReported()
    {
        m_env->folder.write(QStringLiteral("PROJECTS/Line 3/Send_Frame.xml"), "<Receive_Frames><row");
        Reset_Shared();
        Shared.Dir_Projects = m_env->folder.file(QStringLiteral("PROJECTS"));
        Load_Default_Language();
        TFCompareConf w;
        w.show();
        Child<QComboBox>(&w, "CB_Conf_A")->setCurrentText(QStringLiteral("Line 1"));
        Child<QComboBox>(&w, "CB_Conf_B")->setCurrentText(QStringLiteral("Line 2"));
        m_env->ui.clear();
        Child<QComboBox>(&w, "CB_Conf_B")->setCurrentText(QStringLiteral("Line 3"));
        QCOMPARE(m_env->ui.boxes.size(), 1);
        QCOMPARE(m_env->ui.boxes[0].kind, Fake_Ui::Kind::Error);
        QVERIFY2(m_env->ui.boxes[0].text.contains(QStringLiteral("Send_Frame.xml")),
                 qPrintable(m_env->ui.boxes[0].text));
        QCOMPARE(Child<QTableWidget>(&w, "G_Differences")->rowCount(), 0);
    }

    // The differences saved as PDF or CSV and printed, from the window's buttons.
    void savedAndPrinted_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("file"); // empty: printed
        QTest::newRow("PDF") << QByteArray("Btn_Save_Pdf") << "Line 1 - Line 2.pdf";
        QTest::newRow("CSV") << QByteArray("Btn_Save_Csv") << "Line 1 - Line 2.csv";
        QTest::newRow("print") << QByteArray("Btn_Print") << QString();
    }
    void savedAndPrinted()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, file);
        Create_Windows(m_env->folder.path());
        // The save dialog's proposal is recorded, and the test then redirects the file into out/.
        // For the print row, file is empty and target is just the out/ folder, which is never
        // used.
        const QString target = m_env->folder.file(QStringLiteral("out/") + file);
        QDir().mkpath(m_env->folder.file(QStringLiteral("out")));
        Pdf_Printer printer(m_env->folder.file(QStringLiteral("out/printed.pdf")));
        QString proposed;
        m_env->ui.onModal = [&](QDialog* d) {
            if (auto* files = qobject_cast<QFileDialog*>(d)) {
                proposed = QFileInfo(files->selectedFiles().value(0)).fileName();
                files->selectFile(target);
                return int(QDialog::Accepted);
            }
            d->show();
            Child<QComboBox>(d, "CB_Conf_B")->setCurrentText(QStringLiteral("Line 2"));
            QTest::mouseClick(Child<QPushButton>(d, button.constData()), Qt::LeftButton);
            return int(QDialog::Rejected);
        };
        Forms.FTessaformeFirmWare->findChild<QAction*>(QStringLiteral("Act_Compare"))->trigger();
        QCOMPARE(proposed, file);

        QByteArray pdf;
        if (file.endsWith(QLatin1String(".csv"))) {
            // After saving, the message text is Msg(327) followed by the path in native form.
            QCOMPARE(m_env->ui.texts(), QStringList{Msg(327) + QDir::toNativeSeparators(target)});
            const QByteArray bytes = Read_All(target);
            // The three bytes are the UTF-8 byte order mark, skipped before the CSV is split.
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // spreadsheets read it as UTF-8
            const QList<QStringList> csv = Split_Csv(bytes.mid(3));
            // The header line plus the three differences found in fromToolsMenu.
            QCOMPARE(csv.size(), 4);
            QCOMPARE(csv[0].value(5), QStringLiteral("Meaning"));
            QCOMPARE(csv[1], (QStringList{"Set Communication", "", "J1939: Baudrate", "5", "3",
                                          "250000 bit/s \u2192 100000 bit/s"}));
            return;
        }
        // An empty file means the print row, which writes to out/printed.pdf through Pdf_Printer.
        if (file.isEmpty()) {
            QCOMPARE(printer.calls, 1);
            pdf = Read_All(m_env->folder.file(QStringLiteral("out/printed.pdf")));
        } else {
            QCOMPARE(m_env->ui.texts(), QStringList{Msg(327) + QDir::toNativeSeparators(target)});
            pdf = Read_All(target);
        }
        QVERIFY(pdf.startsWith("%PDF-"));
#ifdef Q_OS_WIN
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not on this Windows machine's PATH to read the PDF's text");
#endif
        const QString text = Pdf_Text(pdf);
        for (const char* expected : {"Line 1", "Line 2", "J1939: Baudrate", "250000 bit/s",
                                     "Row only in B"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }

private:
    // The text of a PDF file as pdftotext reads it.
    QString Pdf_Text(const QByteArray& pdf)
    {
        const QString path = m_env->folder.file(QStringLiteral("text.pdf"));
        m_env->folder.write(QStringLiteral("text.pdf"), pdf);
        // pdftotext writes the text to standard output when the output file is "-".
        const Cli_Run run = Run_Program(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        if (run.exitCode != 0)
            return QString::fromLatin1(pdf); // no pdftotext: the test then fails visibly
        return QString::fromUtf8(run.out);
    }

    std::unique_ptr<Window_Test_Env> m_env;
};

QTEST_MAIN(Tst_CompareConf)
#include "tst_compareconf.moc"
