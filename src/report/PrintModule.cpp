/*
 * Offers the platform's printers in a dialog and, only when the user accepts, draws on the chosen
 * printer. The page starts as A4 portrait with 15, 15, 15, 12 mm margins. The exported function
 * hands out the module's table.
 */
#include "report/PrintModule.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace {

bool Print(QWidget* parent, const std::function<void(QPagedPaintDevice&)>& draw,
           const std::function<int(QDialog*)>& show)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("Report_Print_Dialog"));
    // The caller shows the dialog, so how it is made modal stays outside the module; any result
    // but Accepted counts as cancelled, and nothing is drawn.
    if (show(&dialog) != QDialog::Accepted)
        return false;
    draw(printer);
    return true;
}

const Print_Module Module{SW38591_MODULE_HEAD(Print_Module), &Print};

} // namespace

extern "C" Q_DECL_EXPORT const Print_Module* sw38591_print_module()
{
    return &Module;
}
