#pragma once

#include "report/ReportDetails.h"

#include <QDialog>

class QLineEdit;

// Asks who and where the commissioning report is for, filled with what was given last time
// for this configuration.
class TFReport_Details final : public QDialog {
    Q_OBJECT

public:
    explicit TFReport_Details(QWidget* parent = nullptr);

    void Set_Details(const Report_Details& d);
    Report_Details Details() const;

private:
    QLineEdit* E_Customer = nullptr;
    QLineEdit* E_Site = nullptr;
    QLineEdit* E_Serial = nullptr;
    QLineEdit* E_Technician = nullptr;
};

// Shows the window for the configuration in `confDir`; on OK keeps the details beside the
// configuration and returns true. Cancel returns false and changes nothing.
bool Ask_Report_Details(QWidget* parent, const QString& confDir);
