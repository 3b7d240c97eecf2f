/*
 * Connects the window's two report commands to the report. Both saving as PDF and printing need an
 * open configuration and confirmed report details. They then compile the configuration into a
 * Report_Document and either write it atomically as a PDF or draw it on a printer. Printing goes
 * through a replaceable Report_Printer, which defaults to one that reaches the print module only
 * when printing.
 */
#include "report/ReportActions.h"

#include "app/LastFolder.h"
#include "app/UComon.h"
#include "app/UserInteraction.h"
#include "configurations/ConfigFolders.h"
#include "language/ULanguage.h"
#include "report/CommissioningReport.h"
#include "report/PrintModule.h"
#include "report/ReportDetailsDialog.h"
#include "report/ReportPages.h"

#include <QDateTime>
#include <QDialog>
#include <QFileDialog>

namespace {

constexpr int Msg_Save_Caption = 507, Msg_Pdf_Filter = 508, Msg_Written = 509;
constexpr int Msg_Cannot_Read = 954;

class Qt_Report_Printer final : public Report_Printer {
public:
    bool Print(QWidget* parent, const std::function<void(QPagedPaintDevice&)>& draw) override
    {
        QString why;
        // When the module is not available, the reason it reports is appended to the error
        // message.
        const Print_Module* print = Load_Module<Print_Module>(&why);
        if (!print)
            throw App_Error(Msg(Msg_Cannot_Read) + why);
        return print->Print(parent, draw, [](QDialog* d) { return Ui().Show_Modal(d); });
    }
};

Qt_Report_Printer Qt_Printer;
// Set by Set_Printer; while null, Printer returns Qt_Printer.
Report_Printer* Current = nullptr;

Report_Document Active_Report()
{
    // The report compiles the configuration again, as Update Device does.
    const QString confDir = Shared.Conf_Dir;
    Report_Document doc = Make_Report(confDir, QDateTime::currentDateTime());
    // Make_Report leaves Shared's files pointing into its in-memory compile, so Set_Files runs
    // after it and never before.
    Set_Files();
    return doc;
}

} // namespace

Report_Printer& Printer()
{
    return Current ? *Current : Qt_Printer;
}

void Set_Printer(Report_Printer* p)
{
    Current = p;
}

void Save_Report_Pdf(QWidget* parent)
{
    Guarded([&] {
        if (Shared.Conf_Dir.isEmpty())
            throw App_Error(Msg(18));
        // Cancelling the details window ends the command quietly, before any file is asked for.
        if (!Ask_Report_Details(parent, Shared.Conf_Dir))
            return;
        QFileDialog dialog(parent, Msg(Msg_Save_Caption),
                           Start_Path(Shared.Conf_Dir, Report_File_Name(Shared.Conf_Name)),
                           Msg(Msg_Pdf_Filter));
        dialog.setObjectName(QStringLiteral("Report_Save_Dialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        if (Ui().Show_Modal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        const QString path = dialog.selectedFiles().first();
        Remember_Folder(path);
        // The report is compiled only after a path has been chosen; a configuration that fails to
        // compile throws here, so the written message is not shown.
        Write_Report_Pdf(Active_Report(), path);
        Ui().Info_Box(Msg(Msg_Written) + QDir::toNativeSeparators(path));
    });
}

void Print_Report(QWidget* parent)
{
    Guarded([&] {
        if (Shared.Conf_Dir.isEmpty())
            throw App_Error(Msg(18));
        if (!Ask_Report_Details(parent, Shared.Conf_Dir))
            return;
        // Made before the dialog: a configuration that cannot be compiled asks for no printer.
        const Report_Document doc = Active_Report();
        // The device given by the printer is drawn with the document made above, which outlives
        // the call.
        Printer().Print(parent, [&](QPagedPaintDevice& device) { Draw_Report(doc, device); });
    });
}
