#pragma once

#include "app/ProgramModules.h"
#include "report/ReportPages.h"

class QCoreApplication;

// The command line's PDF report, drawn in sw38591-report: only `report` loads Qt Gui.
struct Report_Module {
    static constexpr const char* Name = "sw38591-report";
    static constexpr const char* Entry = "sw38591_report_module";
    static constexpr int Version = 1;
    Module_Head head;
    // The application object the report's fonts need (a QGuiApplication).
    QCoreApplication* (*Make_Application)(int& argc, char** argv);
    QByteArray (*Pdf)(const Report_Document& doc, Report_Text msg);
};
