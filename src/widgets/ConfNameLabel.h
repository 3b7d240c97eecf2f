#pragma once

#include <QLabel>

// Names the configuration a window works on ("Configuration: Truck 7"), taken afresh whenever
// the window shows, so a window kept between uses never names the one opened before.
class Conf_Name_Label final : public QLabel {
    Q_OBJECT

public:
    explicit Conf_Name_Label(QWidget* parent = nullptr);

    // A window that is handed its configuration's folder names that one, not the active one.
    void Set_Conf_Dir(const QString& confDir);
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_confDir;
};
