#include "app/UComon.h"
#include "app/UTessaformeFirmWare.h"
#include "app/Windows.h"
#include "configurations/ConfigFiles.h"
#include "language/ULanguage.h"
#include "report/CommissioningReport.h"
#include "report/ReportActions.h"
#include "report/ReportDetailsDialog.h"
#include "report/ReportPages.h"
#include "update/UpdateLog.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPushButton>
#include <QTest>

namespace {

// Draws on a PDF file instead of asking for a printer.
class Pdf_Printer final : public Report_Printer {
public:
    // While this object lives, Set_Printer points at it, and the destructor sets it back to null,
    // so the replacement ends with the object's scope.
    explicit Pdf_Printer(QString path) : m_path(std::move(path)) { Set_Printer(this); }
    ~Pdf_Printer() override { Set_Printer(nullptr); }
    // Ignores the parent widget, counts the call, draws the pages into m_path and always reports
    // success.
    bool Print(QWidget*, const std::function<void(QPagedPaintDevice&)>& draw) override
    {
        ++calls;
        QPdfWriter pdf(m_path);
        // The same A4 portrait page with 15, 15, 15, 12 mm margins as every_page_numbered_of_all
        // uses.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
        draw(pdf);
        return true;
    }
    // Tests compare this count to tell whether a printer was asked for at all.
    int calls = 0;

private:
    QString m_path;
};

} // namespace

class Tst_Report_Tools final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test starts from its own environment, and cleanup destroys it, so no state carries from
    // one test to the next.
    void init()
    {
        m_env = std::make_unique<Window_Test_Env>();
    }
    void cleanup() { m_env.reset(); }

    void entries_follow_the_active_configuration()
    {
        // With only an empty folder there is no active configuration, so both report entries exist
        // but stay disabled.
        Create_Windows(m_env->folder.path());
        QMenu* tools = Forms.FTessaformeFirmWare->Tools_Menu();
        auto* pdf = tools->findChild<QAction*>(QStringLiteral("Act_Report_Pdf"));
        auto* print = tools->findChild<QAction*>(QStringLiteral("Act_Report_Print"));
        QVERIFY(pdf && print);
        QCOMPARE(pdf->text(), Msg(465));
        QCOMPARE(print->text(), Msg(466));
        // The entries are enabled or disabled when the menu is about to show, so the signal is
        // sent before isEnabled is read.
        Q_EMIT tools->aboutToShow();
        QVERIFY(!pdf->isEnabled());
        QVERIFY(!print->isEnabled());

        start_with_configuration();
        // start_with_configuration destroys and recreates the windows, so the menu is looked up
        // again; the old pointer would refer to the destroyed window.
        tools = Forms.FTessaformeFirmWare->Tools_Menu();
        Q_EMIT tools->aboutToShow();
        QVERIFY(tools->findChild<QAction*>(QStringLiteral("Act_Report_Pdf"))->isEnabled());
    }

    void save_as_pdf()
    {
        start_with_configuration();
        const QString target = m_env->folder.file(QStringLiteral("out/report.pdf"));
        QDir().mkpath(QFileInfo(target).path());
        // Answers the details window first and then the save dialog with the target path; any
        // other window is rejected, and shownDialogs must list exactly these two in this order.
        m_env->ui.onModal = [&](QDialog* d) {
            if (Accept_Details(d))
                return int(QDialog::Accepted);
            auto* dialog = qobject_cast<QFileDialog*>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->selectFile(target);
            return int(QDialog::Accepted);
        };
        Forms.FTessaformeFirmWare->findChild<QAction*>(QStringLiteral("Act_Report_Pdf"))->trigger();
        QCOMPARE(m_env->ui.shownDialogs,
                 (QStringList{QStringLiteral("FReport_Details"), QStringLiteral("Report_Save_Dialog")}));
        // A written PDF begins with the "%PDF-" signature.
        QVERIFY(m_env->folder.read(QStringLiteral("out/report.pdf")).startsWith("%PDF-"));
        // The only message is Msg(509) followed by the saved path in native separators.
        QCOMPARE(m_env->ui.texts(),
                 QStringList{Msg(509) + QDir::toNativeSeparators(target)});
        // No bank file came of it.
        QVERIFY(!QFileInfo::exists(m_env->folder.file(QStringLiteral("PROJECTS/Line 1/bin"))));

        // Cancelled: nothing written.
        QFile::remove(target);
        // The recorded dialogs and boxes are cleared, so the second run is checked on its own.
        m_env->ui.clear();
        // Rejecting every window, the details window included, must write nothing and show no
        // message.
        m_env->ui.onModal = [](QDialog*) { return int(QDialog::Rejected); };
        Forms.FTessaformeFirmWare->findChild<QAction*>(QStringLiteral("Act_Report_Pdf"))->trigger();
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(m_env->ui.boxes.isEmpty());
    }

    void print_draws_the_pages()
    {
        start_with_configuration();
        Pdf_Printer printer(m_env->folder.file(QStringLiteral("printed.pdf")));
        // Accept_Details converts to 1 (Accepted) for the details window and to 0 (Rejected) for
        // any other window.
        m_env->ui.onModal = [this](QDialog* d) { return int(Accept_Details(d)); };
        Forms.FTessaformeFirmWare->findChild<QAction*>(QStringLiteral("Act_Report_Print"))->trigger();
        QCOMPARE(printer.calls, 1);
        QVERIFY(m_env->folder.read(QStringLiteral("printed.pdf")).startsWith("%PDF-"));
        QVERIFY(m_env->ui.boxes.isEmpty());

        // A configuration that cannot be compiled asks for no printer.
        m_env->folder.write(QStringLiteral("PROJECTS/Line 1/Send_Frame.xml"), "<Send_Frames><row");
        // The truncated Send_Frame.xml makes the report fail before printing: the call count stays
        // 1 and exactly one error box is shown.
        Forms.FTessaformeFirmWare->findChild<QAction*>(QStringLiteral("Act_Report_Print"))->trigger();
        QCOMPARE(printer.calls, 1);
        QCOMPARE(m_env->ui.boxes.size(), 1);
        QCOMPARE(m_env->ui.boxes[0].kind, Fake_Ui::Kind::Error);
    }

    // Who and where the report is for: asked before each report, filled with what was given
    // last time, kept in a file of its own beside the configuration's three, which stay as
    // they are; Cancel makes no report and keeps nothing.
    void details_are_asked_and_kept_beside_the_configuration()
    {
        start_with_configuration();
        // ParGen.xml is kept byte for byte, to show afterwards that saving the details left it
        // unchanged.
        const QByteArray parGen = m_env->folder.read(QStringLiteral("PROJECTS/Line 1/ParGen.xml"));
        Pdf_Printer printer(m_env->folder.file(QStringLiteral("printed.pdf")));
        m_details = {QStringLiteral("Acme Mining"), QStringLiteral("Crusher 3"),
                     QStringLiteral("SN 4711"), QStringLiteral("A. Técnico")};
        m_env->ui.onModal = [this](QDialog* d) { return int(Accept_Details(d)); };
        QAction* print = Forms.FTessaformeFirmWare->findChild<QAction*>(QStringLiteral("Act_Report_Print"));
        print->trigger();
        QCOMPARE(printer.calls, 1);
        // The details are stored under the configuration folder and read back equal to what was
        // typed.
        QCOMPARE(Read_Report_Details(m_env->folder.file(QStringLiteral("PROJECTS/Line 1"))),
                 m_details);
        QCOMPARE(m_env->folder.read(QStringLiteral("PROJECTS/Line 1/ParGen.xml")), parGen);
        // Make_Report reads the kept details again; each one appears as its label Msg(333) to
        // Msg(336), a colon and the value.
        const QStringList texts =
            Make_Report(m_env->folder.file(QStringLiteral("PROJECTS/Line 1")), QDateTime::currentDateTime())
                .Texts();
        for (const QString& t : {Msg(333) + ": Acme Mining", Msg(334) + ": Crusher 3",
                                 Msg(335) + ": SN 4711", Msg(336) + ": A. Técnico"})
            QVERIFY2(texts.contains(t), qPrintable(t));

        // Shown again as kept; Cancel: no printer asked, nothing changed.
        Report_Details shown;
        // Records what the window shows, edits the customer and then cancels; the edit must be
        // neither saved nor printed.
        m_env->ui.onModal = [&](QDialog* d) {
            shown = static_cast<TFReport_Details*>(d)->Details();
            d->findChild<QLineEdit*>(QStringLiteral("E_Customer"))->setText(QStringLiteral("Other"));
            return int(QDialog::Rejected);
        };
        print->trigger();
        QCOMPARE(shown, m_details);
        QCOMPARE(printer.calls, 1);
        QCOMPARE(Read_Report_Details(m_env->folder.file(QStringLiteral("PROJECTS/Line 1"))),
                 m_details);
    }

    // The report a German customer gets: every column title whole on the page (wrapped
    // between words, never inside one), the details, the signatures. The pages are left as
    // report_de.pdf beside the screenshots, for a look at them.
    void german_report_keeps_title_words_whole()
    {
        // Builds a configuration with two receive frames, one send frame, one update record and
        // the details, then draws it in German.
        start_with_configuration();
        const QString dir = m_env->folder.file(QStringLiteral("PROJECTS/Line 1"));
        QList<Receive_Frame_Row> receive;
        for (const auto& [pgn, name] : {std::pair{"0xFEF1", "CCVS"}, std::pair{"0xF004", "EEC1"}}) {
            Receive_Frame_Row row;
            // Every column starts from its default, and only the fields this test depends on are
            // overwritten.
            for (int c = 0; c < Receive_Frame_Row::Count; ++c)
                row.field(c) = QString::fromLatin1(Receive_Frame_Row::Defaults()[c]);
            row.DataPage = QStringLiteral("0");
            row.PGN = QLatin1String(pgn);
            row.SA = QStringLiteral("0");
            row.StartByte = QStringLiteral("0");
            row.NumBytes = QStringLiteral("8");
            row.Mnemonic = QLatin1String(name);
            receive << row;
        }
        Write_Receive_Frames(Path_Join(dir, QStringLiteral("Receive_Frame.xml")), receive);
        Send_Frame_Row send;
        for (int c = 0; c < Send_Frame_Row::Count; ++c)
            send.field(c) = QString::fromLatin1(Send_Frame_Row::Defaults()[c]);
        send.Priority = QStringLiteral("6");
        send.DataPage = QStringLiteral("0");
        send.PGN = QStringLiteral("0xFF00");
        send.SA = QStringLiteral("0");
        send.NumByte = QStringLiteral("8");
        send.Mnemonic = QStringLiteral("Status");
        Write_Send_Frames(Path_Join(dir, QStringLiteral("Send_Frame.xml")), {send});
        Update_Record r;
        // This fixed time is also passed to Make_Report as the report time.
        r.when = QDateTime(QDate(2026, 12, 11), QTime(16, 5, 9));
        r.route = QStringLiteral("Ethernet");
        r.target = QStringLiteral("127.0.0.1");
        r.choice = QStringLiteral("Firmware + Configuration");
        // The hash is the one whose first 12 characters are looked for in the pages below.
        r.files = {{Path_Join(dir, QStringLiteral("New_sx38591.sx")), 123456,
                    QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")}};
        r.status = QStringLiteral("exit status 0");
        m_env->folder.write(QStringLiteral("PROJECTS/Line 1/update-log.csv"),
                            Update_Log_Header() + Update_Record_Line(r));
        Write_Report_Details(dir, {QStringLiteral("Bergbau Süd GmbH"), QStringLiteral("Brecher 3"),
                                   QStringLiteral("38591-000123"), QStringLiteral("M. Muster")});

        Load_Default_Language();
        // The defaults are loaded first, then the German file; the read must succeed or the titles
        // would not be German.
        QVERIFY(Read_Lng_File(QStringLiteral(TEST_DATA_DIR "/../../LANGUAGE/Deutsch.lng")));
        const Report_Document doc = Make_Report(dir, r.when);
        const QString pdf = Screenshot_Path(QStringLiteral("report_de.pdf"));
        Write_Report_Pdf(doc, pdf);
        // pdftotext writes the page text to standard output ("-"); a non-zero exit is taken to
        // mean it is not installed.
        const Cli_Run text = Run_Program(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (text.exitCode != 0)
            QSKIP("pdftotext (poppler-utils) is not installed");
        // Ligatures ("ﬀ") as their letters.
        const QString pages = QString::fromUtf8(text.out).normalized(QString::NormalizationForm_KC);
        // Each space-separated word of every column title must appear whole in the extracted text;
        // a word broken inside itself would not match.
        int titles = 0;
        for (const Report_Block& b : doc.blocks) {
            for (const QString& title : b.headers) {
                for (const QString& word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    ++titles;
                    QVERIFY2(pages.contains(word), qPrintable(word));
                }
            }
        }
        // More than 20 words makes sure the loop really checked the tables and not an empty
        // document.
        QVERIFY(titles > 20);
        for (const char* shown : {"Kunde: Bergbau Süd GmbH", "Standort oder Maschine: Brecher 3",
                                  "Unterschriften", "9f86d081884c"})
            QVERIFY2(pages.contains(QString::fromUtf8(shown)), shown);
    }

    // The layout is made once and the pages drawn from it: every page carries its own number
    // and the number of pages the writer reports, also when tables run over several pages.
    void every_page_numbered_of_all()
    {
        start_with_configuration();
        const QString dir = m_env->folder.file(QStringLiteral("PROJECTS/Line 1"));
        QList<Receive_Frame_Row> receive;
        QList<Send_Frame_Row> send;
        // 56 rows in each table, with names that wrap, so both tables run over several pages.
        for (int i = 0; i < 56; ++i) {
            // Values are given in field order; the PGN column gets 0xFE00 + i written in decimal,
            // for example 65024 for the first row.
            receive.append({"0", QString::number(0xFE00 + i), QString::number(i), "N", "0", "8",
                            "N", "N", "1000",
                            QStringLiteral("Receive frame %1 with a name that wraps in its cell")
                                .arg(i + 1)});
            send.append({"6", "0", QString::number(0xFF00 + i), "128", "8", "N", "Y", "Y", "100",
                         QStringLiteral("Transmit frame %1").arg(i + 1)});
        }
        Write_Receive_Frames(Path_Join(dir, QStringLiteral("Receive_Frame.xml")), receive);
        Write_Send_Frames(Path_Join(dir, QStringLiteral("Send_Frame.xml")), send);
        const Report_Document doc = Make_Report(dir, QDateTime(QDate(2026, 1, 1), QTime(12, 0)));
        const QString pdf = m_env->folder.file(QStringLiteral("pages.pdf"));
        int pages = 0;
        {
            // The writer lives in its own scope so the PDF is finished and closed before pdftotext
            // reads it.
            QPdfWriter writer(pdf);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
            // Draw_Report returns the number of pages it drew, and that number is what each footer
            // must carry.
            pages = Draw_Report(doc, writer);
        }
        QVERIFY(pages > 3);
        const Cli_Run text = Run_Program(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (text.exitCode != 0)
            QSKIP("pdftotext (poppler-utils) is not installed");
        // pdftotext separates pages with form feeds; the piece after the last one is empty and is
        // dropped, so the pieces match the pages one to one.
        QStringList shown = QString::fromUtf8(text.out).split(QLatin1Char('\f'));
        if (shown.last().trimmed().isEmpty())
            shown.removeLast();
        QCOMPARE(shown.size(), pages);
        for (int k = 1; k <= pages; ++k) {
            // For example, page 2 of 5 must read Msg(504), "2", Msg(505), "5".
            const QString footer = Msg(504) + QString::number(k) + Msg(505) + QString::number(pages);
            QVERIFY2(shown[k - 1].contains(footer), qPrintable(footer));
        }
        // Rows are where the table put them: the first and the last of each table drawn.
        const QString all = shown.join(QString());
        // The first and last row of each table must appear somewhere in the pages, whichever page
        // the table put them on.
        for (const char* cell : {"Receive frame 1 with", "Receive frame 56 with",
                                 "Transmit frame 1", "Transmit frame 56"})
            QVERIFY2(all.contains(QLatin1String(cell)), cell);
    }

private:
    // Answers the details window with m_details and OK; false for any other window.
    bool Accept_Details(QDialog* d)
    {
        // Any other window is left untouched and reported as not accepted.
        auto* details = qobject_cast<TFReport_Details*>(d);
        if (!details)
            return false;
        // The window is shown before its fields are filled and its OK button is clicked.
        d->show();
        const std::pair<const char*, QString> fields[] = {{"E_Customer", m_details.customer},
                                                          {"E_Site", m_details.site},
                                                          {"E_Serial", m_details.serial},
                                                          {"E_Technician", m_details.technician}};
        for (const auto& [name, text] : fields) {
            d->findChild<QLineEdit*>(QLatin1String(name))->setText(text); // not all ASCII
        }
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Btn_OK")), Qt::LeftButton);
        // The window's own result decides, so a refused OK counts as not accepted.
        return d->result() == QDialog::Accepted;
    }

    void start_with_configuration()
    {
        Destroy_Windows();
        m_env->folder.write(QStringLiteral("Tessaform.xml"),
                        "<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
                        "</Conf_Settings>");
        ParGen_Settings s = ParGen_Defaults_Missing_File();
        m_env->folder.write(QStringLiteral("PROJECTS/Line 1/ParGen.xml"), ParGen_Xml(s));
        Create_Windows(m_env->folder.path());
        // Dialogs and boxes from start-up are cleared so that only the test's own actions are
        // counted.
        m_env->ui.clear();
        // A non-empty Conf_Dir shows that the configuration was taken as the active one.
        QVERIFY(!Shared.Conf_Dir.isEmpty());
    }

    std::unique_ptr<Window_Test_Env> m_env;
    // What Accept_Details types into the details window; tests set it before triggering an entry.
    Report_Details m_details;
};

// Runs the test object with the widget-based Qt Test main.
QTEST_MAIN(Tst_Report_Tools)
#include "tst_report_tools.moc"
