// The drawing with the string table's texts, for the windows. The drawing itself
// (ReportPages.cpp) is also the command line's module and so holds no core code.
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"
#include "report/ReportPages.h"

int Draw_Report(const Report_Document& doc, QPagedPaintDevice& device)
{
    return Draw_Report_Pages(doc, device, &Msg);
}

QByteArray Report_Pdf(const Report_Document& doc)
{
    return Report_Pdf_Pages(doc, &Msg);
}

void Write_Report_Pdf(const Report_Document& doc, const QString& path)
{
    Write_File_Atomic(path, Report_Pdf(doc));
}
