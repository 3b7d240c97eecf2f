#pragma once

#include <QString>

// Who and where a commissioning report is for. Kept per configuration in a small file of its
// own beside the three configuration files, which stay as they are. They are shown for
// checking before every report, so details carried into a copy are seen and corrected there.
struct Report_Details {
    QString customer;
    QString site;       // site or machine
    QString serial;     // the converter's serial number
    QString technician;

    bool operator==(const Report_Details&) const = default;
};

inline const QString Report_Details_File_Name = QStringLiteral("report-details.txt");

// The details kept in `confDir`; empty ones when there is no file. A file that cannot be read
// or is beyond the size of a settings file gives empty details: they only help typing.
Report_Details Read_Report_Details(const QString& confDir);

// Writes the details into `confDir` atomically. Throws App_Error naming the file.
void Write_Report_Details(const QString& confDir, const Report_Details& d);
