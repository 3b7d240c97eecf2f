/*
 * Lets the user pick two configuration folders under Shared.Dir_Projects and lists their
 * differences. Showing the window runs FormShow, which fills both combo boxes and then calls
 * Compare. Every later change of either box calls Compare again. Compare fills the table, m_list
 * and m_compared from Compare_Configurations. The PDF, CSV and print outputs read m_list. They are
 * enabled only while m_compared is set, so they always describe the pair shown. Each user action
 * runs through Guarded.
 */
#include "configurations/UCompareConf.h"

#include "app/UComon.h"
#include "app/UserInteraction.h"
#include "configurations/ConfigDiff.h"
#include "configurations/ConfigFolders.h"
#include "configurations/DiffReport.h"
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"
#include "report/ReportActions.h"
#include "report/ReportPages.h"
#include "widgets/Panels.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

namespace M {
// Message numbers passed to Msg for the output buttons and the save dialog.
inline constexpr int Save_Pdf = 322, Save_Csv = 323, Print = 324, Csv_Filter = 325,
                     Save_Caption = 326, Written = 327, Pdf_Filter = 508;
}

} // namespace

TFCompareConf::TFCompareConf(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FCompareConf"));
    Set_Window_Look(this);
    const Dialog_Frame frame = New_Dialog_Frame(this);
    L_SW_Code = frame.code;
    L_SW_Desc = frame.subtitle;
    frame.ok->hide(); // nothing to confirm
    Btn_Close = frame.cancel;
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    // Enter closes the window, because the output buttons below are kept from becoming default.
    Btn_Close->setDefault(true);

    auto* choice = new QGridLayout;
    L_Conf_A = new QLabel(this);
    L_Conf_A->setObjectName(QStringLiteral("L_Conf_A"));
    L_Conf_B = new QLabel(this);
    L_Conf_B->setObjectName(QStringLiteral("L_Conf_B"));
    CB_Conf_A = new QComboBox(this);
    CB_Conf_A->setObjectName(QStringLiteral("CB_Conf_A"));
    CB_Conf_B = new QComboBox(this);
    CB_Conf_B->setObjectName(QStringLiteral("CB_Conf_B"));
    for (QComboBox* cb : {CB_Conf_A, CB_Conf_B})
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->addWidget(L_Conf_A, 0, 0);
    choice->addWidget(CB_Conf_A, 0, 1);
    choice->addWidget(L_Conf_B, 1, 0);
    choice->addWidget(CB_Conf_B, 1, 1);
    choice->setColumnStretch(1, 1);
    frame.body->addLayout(choice);

    // The column count comes from the same Difference_Headers that Set_Lang uses as labels, so the
    // two stay in step.
    G_Differences = new QTableWidget(0, int(Difference_Headers().size()), this);
    G_Differences->setObjectName(QStringLiteral("G_Differences"));
    G_Differences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    G_Differences->setSelectionBehavior(QAbstractItemView::SelectRows);
    G_Differences->verticalHeader()->hide();
    G_Differences->horizontalHeader()->setStretchLastSection(true);
    frame.body->addWidget(G_Differences, 1);
    L_Result = new QLabel(this);
    L_Result->setObjectName(QStringLiteral("L_Result"));
    L_Result->setWordWrap(true);
    frame.body->addWidget(L_Result);

    // The differences leave the window as a file or on paper, for whoever checks the change.
    auto* outputs = new QHBoxLayout;
    for (auto [button, name] : {std::pair{&Btn_Save_Pdf, "Btn_Save_Pdf"},
                                std::pair{&Btn_Save_Csv, "Btn_Save_Csv"},
                                std::pair{&Btn_Print, "Btn_Print"}}) {
        *button = new QPushButton(this);
        (*button)->setObjectName(QLatin1String(name));
        (*button)->setAutoDefault(false);
        outputs->addWidget(*button);
    }
    outputs->addStretch();
    frame.body->addLayout(outputs);
    connect(Btn_Save_Pdf, &QPushButton::clicked, this, [this] { Guarded([this] { Save(true); }); });
    connect(Btn_Save_Csv, &QPushButton::clicked, this, [this] { Guarded([this] { Save(false); }); });
    connect(Btn_Print, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            // The document is built once, before Print, and the paint callback draws from this
            // local value by reference.
            const Report_Document doc = Document();
            Printer().Print(this, [&](QPagedPaintDevice& device) { Draw_Report(doc, device); });
        });
    });

    // Either box changing reruns the whole comparison. FormShow blocks these signals while it
    // fills the boxes, so that Compare runs once.
    for (QComboBox* cb : {CB_Conf_A, CB_Conf_B})
        connect(cb, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { Compare(); }); });
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::reject);

    resize(720, 440);
    Set_Lang();
}

void TFCompareConf::Set_Lang()
{
    setWindowTitle(Msg(533));
    L_SW_Desc->setText(Msg(533));
    L_Conf_A->setText(Msg(534));
    L_Conf_B->setText(Msg(535));
    Btn_Close->setText(Msg(536));
    G_Differences->setHorizontalHeaderLabels(Difference_Headers());
    Btn_Save_Pdf->setText(Msg(M::Save_Pdf));
    Btn_Save_Csv->setText(Msg(M::Save_Csv));
    Btn_Print->setText(Msg(M::Print));
}

void TFCompareConf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every showing, so folders added or removed since the last one appear in the lists.
    Guarded([this] { FormShow(); });
}

void TFCompareConf::FormShow()
{
    Set_Lang();
    L_SW_Code->setText(Shared.SW_Code);
    const QStringList names = Configuration_Folders(Shared.Dir_Projects);
    {
        // Without the blockers, each clear and fill would fire currentIndexChanged and start a
        // comparison of a half-filled pair.
        const QSignalBlocker blockA(CB_Conf_A), blockB(CB_Conf_B);
        CB_Conf_A->clear();
        CB_Conf_B->clear();
        CB_Conf_A->addItems(names);
        CB_Conf_B->addItems(names);
        // Example: with names {"a","b","c"} and "c" active, A = 2 and B = 0. With "a" active, or
        // none, A = 0 and B = 1. With a single name, B is -1 and Compare only reports that no pair
        // is chosen.
        const int active = Shared.Conf_Dir.isEmpty()
                               ? -1
                               : int(names.indexOf(Active_Configuration_Name()));
        const int a = active >= 0 ? active : 0;
        CB_Conf_A->setCurrentIndex(names.isEmpty() ? -1 : a);
        CB_Conf_B->setCurrentIndex(names.size() < 2 ? -1 : (a == 0 ? 1 : 0));
    }
    Compare();
}

void TFCompareConf::Compare()
{
    // Everything is cleared and the outputs disabled first. Then an early return, or an exception
    // from Compare_Configurations, never leaves old rows that can still be saved or printed.
    G_Differences->setRowCount(0);
    m_list.clear();
    m_compared = false;
    Update_Outputs();
    if (CB_Conf_A->currentIndex() < 0 || CB_Conf_B->currentIndex() < 0) {
        L_Result->setText(Msg(546));
        return;
    }
    // The displayed names are the folder names, joined to the projects folder.
    m_list = Compare_Configurations(Path_Join(Shared.Dir_Projects, CB_Conf_A->currentText()),
                                    Path_Join(Shared.Dir_Projects, CB_Conf_B->currentText()));
    m_compared = true;
    // Row i is taken as difference i when the file tooltip is set below.
    const QList<QStringList> rows = Difference_Rows(m_list);
    G_Differences->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < rows[i].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[i][c]);
            if (c == 0)
                item->setToolTip(m_list[i].file); // the stored file behind the editor
            G_Differences->setItem(i, c, item);
        }
    }
    G_Differences->resizeColumnsToContents();
    L_Result->setText(m_list.isEmpty() ? Msg(542) : Msg(545) + QString::number(m_list.size()));
    // Called again now that m_compared is true, to enable the outputs.
    Update_Outputs();
}

void TFCompareConf::Update_Outputs()
{
    for (QPushButton* b : {Btn_Save_Pdf, Btn_Save_Csv, Btn_Print})
        b->setEnabled(m_compared);
}

Report_Document TFCompareConf::Document() const
{
    // The box texts match m_list, because any change of the boxes has rerun Compare.
    return Differences_Document(CB_Conf_A->currentText(), CB_Conf_B->currentText(), m_list);
}

void TFCompareConf::Save(bool pdf)
{
    if (!m_compared)
        return;
    // Example: comparing "a" with "b" proposes "a - b.pdf" in the projects folder.
    const QString name = CB_Conf_A->currentText() + QStringLiteral(" - ")
                         + CB_Conf_B->currentText() + (pdf ? QStringLiteral(".pdf")
                                                          : QStringLiteral(".csv"));
    QFileDialog dialog(this, Msg(M::Save_Caption), Path_Join(Shared.Dir_Projects, name),
                       Msg(pdf ? M::Pdf_Filter : M::Csv_Filter));
    dialog.setObjectName(QStringLiteral("Compare_Save_Dialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
    if (Ui().Show_Modal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // Errors from either writer go up to Guarded, so the confirmation below appears only after a
    // write that succeeded. The CSV replaces the chosen file whole and keeps the old one on
    // failure.
    if (pdf)
        Write_Report_Pdf(Document(), path);
    else
        Write_File_Atomic(path, Differences_Csv(m_list));
    Ui().Info_Box(Msg(M::Written) + QDir::toNativeSeparators(path));
}
