#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

// The signal databases the active configuration carries in its signals folder.
class TFSignal_Files final : public QDialog {
    Q_OBJECT

public:
    explicit TFSignal_Files(QWidget* parent = nullptr);
    void Set_Lang();
    // Lists the databases of the active configuration.
    void Reload();
    void Btn_AddClick();
    void Btn_RemoveClick();
    // Picks a database to add; a test replaces it.
    std::function<QString(QWidget*)> Choose_File;

private:
    QListWidget* LB_Signals = nullptr;
    QPushButton* Btn_Add = nullptr;
    QPushButton* Btn_Remove = nullptr;
    QPushButton* Btn_Close = nullptr;
};

// PLC tags of the active configuration's fields, written where the user chooses.
class TFPlc_Export final : public QDialog {
    Q_OBJECT

public:
    explicit TFPlc_Export(QWidget* parent = nullptr);
    void Set_Lang();
    // Writes the chosen format; closes with the result OK when written.
    void Btn_OKClick();
    // Picks the file to write for the format's suffix; a test replaces it.
    std::function<QString(QWidget*, const QString& filter)> Choose_Out;

private:
    QLabel* L_Format = nullptr;
    QComboBox* CB_Format = nullptr;
    QLabel* L_Start_Word = nullptr;
    QSpinBox* SE_Start_Word = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};
