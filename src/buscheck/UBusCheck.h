#pragma once

#include "signals/FieldWatch.h"

#include "buscheck/BusCheck.h"
#include "signals/FieldMap.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class Can_Live_Source;
class Conf_Name_Label;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TNodes_View;
class TReplay_View;
class QTimer;
class TFReceive_J1939_Frame;

// The receive table of a configuration held against the bus: a CAN log or a live interface.
class TFBus_Check final : public QDialog {
    Q_OBJECT

public:
    explicit TFBus_Check(QWidget* parent = nullptr);
    ~TFBus_Check() override;

    // Compiles the stored configuration in `confDir` and starts an empty check. `editor`, when
    // given, is the open receive editor that "Add to Table" extends. Throws App_Error.
    void Open_For(const QString& confDir, TFReceive_J1939_Frame* editor);
    void Set_Lang();

    // Runs a whole log through the check, each channel on its own; the one carrying most of
    // the table's rows is shown first. Throws App_Error naming the file.
    void Load_Log(const QString& path);
    // Shows the check of another channel of the log (an index into its channels).
    void Show_Channel(int index);
    // Opens a live interface; false (with an error box) when it cannot.
    bool Start_Live(const QString& plugin, const QString& interfaceName);
    void Stop_Live();

    // Adds the selected entry of the not-in-table list to the receive editor, one undo step.
    void Btn_Add_RowClick();
    void Refresh();

    const Bus_Check* Check() const { return m_check.get(); }
    const Can_Live_Source* Live() const { return m_live.get(); }
    TReplay_View* Replay_View() const { return m_replay_view; }
    // Picks the log file; a test replaces it.
    std::function<QString(QWidget*)> Choose_Log;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Reset_Check();
    void Fill_Interfaces();
    void Update_Buttons();
    // The receive editor's row (1-based) holding the frame of an entry of the not-in-table list;
    // 0 when none does or no editor is open.
    int Table_Row_Of(int unmatched) const;

    Bus_Check_Setup m_setup;
    std::unique_ptr<Bus_Check> m_check;
    Log_Check m_log; // of the last log read; its shown channel lives in m_check
    bool m_from_log = false;
    std::vector<Can_Frame> m_frames; // of the last log read, for the replay of another channel
    std::unique_ptr<Can_Live_Source> m_live;
    TFReceive_J1939_Frame* m_editor = nullptr;
    QString m_source; // the log file or interface shown in the status line
    QString m_added;  // what "Add to Table" put into the table last
    QTimer* m_refresh = nullptr;
    bool m_dirty = false;
    // The fields of the configuration's databases, decoded from the frames the check takes
    // and shown by the replay.
    QList<Field> m_fields;
    std::optional<Field_Watch> m_watch;
    std::vector<qint64> m_counts;
    QString m_log_path; // the log the fields were decoded from

    QLabel* L_Source = nullptr;
    Conf_Name_Label* L_Conf_Name = nullptr;
    QPushButton* Btn_Log = nullptr;
    QLabel* L_Plugin = nullptr;
    QComboBox* CB_Plugin = nullptr;
    QLabel* L_Interface = nullptr;
    QComboBox* CB_Interface = nullptr;
    QPushButton* Btn_Start = nullptr;
    QPushButton* Btn_Stop = nullptr;
    QLabel* L_Channel = nullptr;
    QComboBox* CB_Channel = nullptr;
    QLabel* L_Status = nullptr;
    QLabel* L_Rows = nullptr;
    QTableWidget* sga_Rows = nullptr;
    QLabel* L_Data_Area = nullptr;
    QPlainTextEdit* E_Data_Area = nullptr;
    QCheckBox* CB_Show_Fields = nullptr;
    QLabel* L_Unmatched = nullptr;
    QTableWidget* sga_Unmatched = nullptr;
    QPushButton* Btn_Add_Row = nullptr;
    QLabel* L_Trouble = nullptr;
    QListWidget* LB_Trouble = nullptr;
    QPushButton* Btn_Close = nullptr;
    QTabWidget* PC_View = nullptr;
    TReplay_View* m_replay_view = nullptr;
    TNodes_View* m_nodes_view = nullptr;
    QLabel* L_Dm1_None = nullptr;
    QTableWidget* sga_Dm1 = nullptr;
};

// The one bus check window, created at its first use.
TFBus_Check& Bus_Check_Window(QWidget* parent);
