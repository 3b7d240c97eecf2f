#pragma once

#include "buscheck/Replay.h"

#include <QWidget>

#include <memory>

// A data area as lines of eight bytes in hexadecimal, each led by its offset.
QString Area_Dump(const QByteArray& area);

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTableWidget;
class QTimer;

// The active faults per DM1 sender: one line per fault, or one saying there is none. With
// `at` not negative, the messages in force at that time of the replay; else the last ones.
void Fill_Dm1_Table(QTableWidget* table, const Dm1_Monitor& dm1, qint64 at = -1);
void Set_Dm1_Headers(QTableWidget* table);

// The NAMEs that claimed each address, conflicts and "cannot claim" marked.
class TNodes_View final : public QWidget {
    Q_OBJECT
public:
    explicit TNodes_View(QWidget* parent = nullptr);
    void Set_Lang();
    void Show(const Node_Names& nodes);

private:
    QLabel* L_Nodes = nullptr;
    QTableWidget* sga_Nodes = nullptr;
};

// The data area as the PLC reads it at the slider's time.
class TReplay_View final : public QWidget {
    Q_OBJECT
public:
    explicit TReplay_View(QWidget* parent = nullptr);
    ~TReplay_View() override;
    void Set_Lang();
    // Takes a replayed log (null: none) and the receive fields to show.
    void Set_Replay(std::unique_ptr<Replay> replay, QList<Field> fields);
    const Replay* Current() const { return m_replay.get(); }
    // Microseconds after the first frame.
    void Set_Time(qint64 time_us);
    qint64 Time() const { return m_time; }
    void Play(bool on);
    bool Playing() const;

private:
    void Refresh();

    std::unique_ptr<Replay> m_replay;
    QList<Field> m_fields;
    qint64 m_time = 0;
    QTimer* m_play = nullptr;

    QPushButton* Btn_Play = nullptr;
    QSlider* TB_Time = nullptr;
    QLabel* L_Time = nullptr;
    QTableWidget* sga_Replay = nullptr;
    QLabel* L_Replay_Area = nullptr;
    QPlainTextEdit* E_Replay_Area = nullptr;
    QLabel* L_Fields = nullptr;
    QTableWidget* sga_Fields = nullptr;
    QLabel* L_Replay_Dm1 = nullptr;
    QTableWidget* sga_Replay_Dm1 = nullptr;
};
