/*
 * Exports the report module's table, which holds a factory for the QGuiApplication that the
 * report's fonts need and the PDF drawing function.
 */
#include "report/ReportModule.h"

#include <QGuiApplication>

namespace {

QCoreApplication* Make_Application(int& argc, char** argv)
{
    return new QGuiApplication(argc, argv);
}

const Report_Module Module{SW38591_MODULE_HEAD(Report_Module), &Make_Application,
                           &Report_Pdf_Pages};

} // namespace

extern "C" Q_DECL_EXPORT const Report_Module* sw38591_report_module()
{
    return &Module;
}
