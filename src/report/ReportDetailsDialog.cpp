/*
 * Builds the report details window and runs it. Ask_Report_Details fills the four edits from the
 * file beside the configuration and shows the window modally. On OK it writes the details back,
 * but only when they differ from what was read. Set_Details and Details map between the edits and
 * Report_Details in the same field order.
 */
#include "report/ReportDetailsDialog.h"

#include "app/UComon.h"
#include "app/UserInteraction.h"
#include "language/ULanguage.h"
#include "widgets/Panels.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
namespace M {
inline constexpr int Customer = 333, Site = 334, Serial = 335, Technician = 336, Title = 341,
                     Subtitle = 342;
}
} // namespace

TFReport_Details::TFReport_Details(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FReport_Details"));
    Set_Window_Look(this);
    const Dialog_Frame frame = New_Dialog_Frame(this);
    frame.subtitle->setText(Msg(M::Subtitle));
    frame.ok->setText(Msg(Msg_Box_Yes + 2));
    frame.cancel->setText(Msg(Msg_Box_Yes + 3));
    frame.ok->setDefault(true);
    setWindowTitle(Msg(M::Title));

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Each tuple holds the member to fill, its object name and its label's message, so the four
    // rows are made alike and in this order.
    for (auto [edit, name, label] : {std::tuple{&E_Customer, "E_Customer", M::Customer},
                                     std::tuple{&E_Site, "E_Site", M::Site},
                                     std::tuple{&E_Serial, "E_Serial", M::Serial},
                                     std::tuple{&E_Technician, "E_Technician", M::Technician}}) {
        *edit = new QLineEdit(this);
        (*edit)->setObjectName(QLatin1String(name));
        (*edit)->setMinimumWidth(260);
        auto* l = new QLabel(Msg(label), this);
        // With the buddy set, a mnemonic in the label moves the focus to its edit.
        l->setBuddy(*edit);
        form->addRow(l, *edit);
    }
    frame.body->addLayout(form);
    frame.body->addStretch();
    connect(frame.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(frame.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFReport_Details::Set_Details(const Report_Details& d)
{
    E_Customer->setText(d.customer);
    E_Site->setText(d.site);
    E_Serial->setText(d.serial);
    E_Technician->setText(d.technician);
}

Report_Details TFReport_Details::Details() const
{
    // The brace order must follow Report_Details' members: customer, site, serial, technician.
    return {E_Customer->text(), E_Site->text(), E_Serial->text(), E_Technician->text()};
}

bool Ask_Report_Details(QWidget* parent, const QString& confDir)
{
    TFReport_Details dialog(parent);
    const Report_Details before = Read_Report_Details(confDir);
    dialog.Set_Details(before);
    if (Ui().Show_Modal(&dialog) != QDialog::Accepted)
        return false;
    const Report_Details after = dialog.Details();
    // Unchanged details leave the file untouched, so confirming empty details where there is no
    // file creates none.
    if (!(after == before))
        Write_Report_Details(confDir, after);
    return true;
}
