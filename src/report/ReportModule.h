#pragma once

#include "report/ReportPages.h"

#include <QString>

class QCoreApplication;

// The command line draws its PDF report in a module beside it (sw38591-report.so or .dll),
// loaded only by the `report` command: Qt Gui and the font machinery cost every other
// command's start. Both sides are built from the same sources; the module holds the drawing
// and no core code (a second copy of the core's state would be an empty one), so the texts
// come from the program through `msg`.
struct Report_Module {
    int version;
    int size;
    int qtVersion;
    // The application object the report's fonts need (a QGuiApplication).
    QCoreApplication* (*Make_Application)(int& argc, char** argv);
    QByteArray (*Pdf)(const Report_Document& doc, Report_Text msg);
};

inline constexpr int Report_Module_Version = 1;
inline constexpr char Report_Module_Entry_Name[] = "sw38591_report_module";
extern "C" {
using Report_Module_Entry = const Report_Module* (*)();
}

// The module from the running program's folder, loaded on the first call and kept; nullptr
// when it is missing, cannot be loaded or belongs to another build, with `error` saying which.
const Report_Module* Load_Report_Module(QString* error = nullptr);
