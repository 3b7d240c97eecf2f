#pragma once

#include "report/CommissioningReport.h"

#include <QByteArray>

class QPagedPaintDevice;

// The string table's texts the pages hold besides the document's, by number: Msg, or what
// stands for it where the drawing runs in a module of its own (ReportModule.h).
using Report_Text = QString (*)(int);

// Lays the report out on the pages of `device` (a PDF writer or a printer, its page layout as
// set) with page numbers; returns the number of pages. Needs a QGuiApplication for the fonts.
// Uses Qt Gui alone, so that the command line's report module holds it without the core.
int Draw_Report_Pages(const Report_Document& doc, QPagedPaintDevice& device, Report_Text msg);

// The report as a PDF file on A4 with margins.
QByteArray Report_Pdf_Pages(const Report_Document& doc, Report_Text msg);

// The same with the string table's texts.
int Draw_Report(const Report_Document& doc, QPagedPaintDevice& device);
QByteArray Report_Pdf(const Report_Document& doc);

// Writes the PDF file atomically. Throws App_Error naming the file.
void Write_Report_Pdf(const Report_Document& doc, const QString& path);
