/*
 * Two dialogs. TFSignal_Files lists the DBC files kept in the configuration directory; Add first
 * reads a chosen file as a database and keeps it only if that succeeds, Remove deletes the
 * selected file by its shown name, and both rebuild the list from the directory afterwards.
 * TFPlc_Export takes an output format and a start word, then compiles the active configuration
 * into a PLC description and writes the export to the chosen path. Each dialog gets its file
 * dialog through a member function object set in its constructor, so that object can be replaced
 * before the buttons are used.
 */
#include "signals/USignals.h"

#include "app/UComon.h"
#include "app/UserInteraction.h"
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"
#include "signals/FieldMap.h"
#include "signals/PlcExport.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
namespace M {
// Message numbers passed to Msg for the captions and labels of both dialogs.
inline constexpr int Caption = 558, Add = 559, Remove = 560, Plc_Caption = 562,
                     Start_Word = 563, Close = 568, Format = 569;
}
} // namespace

TFSignal_Files::TFSignal_Files(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSignal_Files"));
    LB_Signals = new QListWidget(this);
    LB_Signals->setObjectName(QStringLiteral("LB_Signals"));
    Btn_Add = new QPushButton(this);
    Btn_Add->setObjectName(QStringLiteral("Btn_Add"));
    Btn_Remove = new QPushButton(this);
    Btn_Remove->setObjectName(QStringLiteral("Btn_Remove"));
    Btn_Close = new QPushButton(this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Add);
    buttons->addWidget(Btn_Remove);
    buttons->addStretch();
    buttons->addWidget(Btn_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LB_Signals);
    layout->addLayout(buttons);
    connect(Btn_Add, &QPushButton::clicked, this, &TFSignal_Files::Btn_AddClick);
    connect(Btn_Remove, &QPushButton::clicked, this, &TFSignal_Files::Btn_RemoveClick);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    // Remove is enabled only while a row is current.
    connect(LB_Signals, &QListWidget::currentRowChanged, this,
            [this](int row) { Btn_Remove->setEnabled(row >= 0); });
    // The open dialog's title is the Add caption without its dots, and it lists only .dbc files.
    Choose_File = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, Msg(M::Add).remove(QStringLiteral("...")),
                                            QString(), QStringLiteral("DBC (*.dbc)"));
    };
    resize(420, 260);
    // Runs last so that every widget exists before its text is set.
    Set_Lang();
}

void TFSignal_Files::Set_Lang()
{
    setWindowTitle(Msg(M::Caption));
    Btn_Add->setText(Msg(M::Add));
    Btn_Remove->setText(Msg(M::Remove));
    Btn_Close->setText(Msg(M::Close));
}

void TFSignal_Files::Reload()
{
    LB_Signals->clear();
    // Only file names are shown, and Remove passes the shown name back.
    for (const QString& f : Signal_Files(Shared.Conf_Dir))
        LB_Signals->addItem(QFileInfo(f).fileName());
    // Rebuilding the list can leave no row current, so the button state is set again here.
    Btn_Remove->setEnabled(LB_Signals->currentRow() >= 0);
}

void TFSignal_Files::Btn_AddClick()
{
    const QString path = Choose_File(this);
    if (path.isEmpty())
        return;
    try {
        // A file that is no database is refused before it is kept.
        Read_Dbc_File(path);
        // When Read_Dbc_File throws App_Error, the file is never kept.
        Keep_Signal_File(Shared.Conf_Dir, path);
    } catch (const App_Error& e) {
        Ui().Error_Box(e.text());
    }
    // Reload also runs after an error, so the list always shows what the directory now holds.
    Reload();
}

void TFSignal_Files::Btn_RemoveClick()
{
    const QListWidgetItem* item = LB_Signals->currentItem();
    // With no item selected there is nothing to remove.
    if (!item)
        return;
    try {
        Remove_Signal_File(Shared.Conf_Dir, item->text());
    } catch (const App_Error& e) {
        Ui().Error_Box(e.text());
    }
    Reload();
}

TFPlc_Export::TFPlc_Export(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FPlc_Export"));
    L_Format = new QLabel(this);
    CB_Format = new QComboBox(this);
    CB_Format->setObjectName(QStringLiteral("CB_Format"));
    // Each item's data is the name that Plc_Format_Named accepts.
    CB_Format->addItem(QStringLiteral("IEC 61131-3 Structured Text (.st)"), QStringLiteral("st"));
    CB_Format->addItem(QStringLiteral("PLCopen XML (.xml)"), QStringLiteral("plcopen"));
    CB_Format->addItem(QStringLiteral("Logix L5X (.L5X)"), QStringLiteral("l5x"));
    L_Start_Word = new QLabel(this);
    SE_Start_Word = new QSpinBox(this);
    SE_Start_Word->setObjectName(QStringLiteral("SE_Start_Word"));
    // The start word is limited to 0..65535.
    SE_Start_Word->setRange(0, 65535);
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    auto* form = new QFormLayout;
    form->addRow(L_Format, CB_Format);
    form->addRow(L_Start_Word, SE_Start_Word);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(Btn_OK, &QPushButton::clicked, this, &TFPlc_Export::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Choose_Out = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
    };
    Set_Lang();
}

void TFPlc_Export::Set_Lang()
{
    // The caption is used without its dots, as in the open dialog's title.
    setWindowTitle(Msg(M::Plc_Caption).remove(QStringLiteral("...")));
    L_Format->setText(Msg(M::Format));
    L_Start_Word->setText(Msg(M::Start_Word));
    Btn_OK->setText(Msg(602));
    Btn_Cancel->setText(Msg(603));
}

void TFPlc_Export::Btn_OKClick()
{
    // If the data matches no format name, the click ends before any file dialog opens.
    const std::optional<Plc_Format> format = Plc_Format_Named(CB_Format->currentData().toString());
    if (!format)
        return;
    // The visible item text serves as the save dialog's filter.
    const QString path = Choose_Out(this, CB_Format->currentText());
    if (path.isEmpty())
        return;
    try {
        // The configuration is compiled only at the moment of the click, and that time becomes the
        // description's date.
        const Plc_Description d =
            Compile_Plc_Description(QDateTime::currentDateTime(), SE_Start_Word->value());
        // An App_Error from either compiling or writing lands in the catch below.
        Write_File_Atomic(path, Plc_Export(d, *format));
    } catch (const App_Error& e) {
        Ui().Error_Box(e.text());
        // On failure the dialog stays open for another try; only success closes it.
        return;
    }
    accept();
}
