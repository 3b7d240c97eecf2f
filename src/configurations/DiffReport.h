#pragma once

#include "configurations/ConfigDiff.h"
#include "report/CommissioningReport.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The differences between two configurations as a technician reads them: each named as its
// editor names it, stored values with what they mean, ready for the screen, a CSV file or the
// pages of a PDF file or a printer.

// What `value` of the settings element `element` means, as the report says it
// ("250000 bit/s", "On Timer", "yes"); empty when it means no more than it says.
QString Setting_Meaning(const QString& element, const QString& value);

// The editor's name of what differs: "J1939: Baudrate" for Can_Baud, the column title of a
// frame table, or that the row is in one configuration only.
QString Difference_Subject(const Config_Difference& d);

// "250000 bit/s → 500000 bit/s"; empty when neither value means more than it says.
QString Difference_Meaning(const Config_Difference& d);

// The editor's title of the file ("Set Communication", "Receive J1939 Frames", ...).
QString Difference_Editor(const Config_Difference& d);

// The column titles and the rows of the differences as the compare window lists them.
QStringList Difference_Headers();
QList<QStringList> Difference_Rows(const QList<Config_Difference>& list);

// The differences as CSV (UTF-8 with byte-order mark, CR LF, the column titles first).
QByteArray Differences_Csv(const QList<Config_Difference>& list);

// The differences of configuration `a` and `b` as a document for pages.
Report_Document Differences_Document(const QString& a, const QString& b,
                                     const QList<Config_Difference>& list);
