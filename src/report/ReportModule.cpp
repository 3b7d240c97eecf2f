#include "report/ReportModule.h"

#include <QGuiApplication>

namespace {

QCoreApplication* Make_Application(int& argc, char** argv)
{
    return new QGuiApplication(argc, argv);
}

const Report_Module Module{Report_Module_Version, int(sizeof(Report_Module)), QT_VERSION,
                           &Make_Application, &Report_Pdf_Pages};

} // namespace

extern "C" Q_DECL_EXPORT const Report_Module* sw38591_report_module()
{
    return &Module;
}
