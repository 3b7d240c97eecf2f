#pragma once

#include "buscheck/BusCheck.h"
#include "signals/FieldMap.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <vector>

enum class Row_State : quint8 { Never_Received, Received, Cleared };

// The receive data area's one change: a row's kept bytes after a message or its time-out.
struct Replay_Change {
    qint64 time_us = 0; // after the log's first frame
    int row = 0;        // 0-based
    Row_State state = Row_State::Received;
    int bytes_at = 0; // the row's bytes after the change, in the replay's byte store
};

// What the PLC reads of one row at a moment.
struct Replay_Row_View {
    Row_State state = Row_State::Never_Received;
    QByteArray bytes;         // the kept bytes at the row's place in the data area
    qint64 last_arrival = -1; // of the last message the row took, after the first frame
    // Received, but older than the data time-out: kept only because Cancel Data is off.
    bool stale = false;
};

// The converter's receive side run over a log: the bus check's matching and transport
// reassembly, the kept bytes written at Data_Offset, and the rows with Cancel Data cleared
// when their frame does not come within their Data_Timeout.
class Replay final : private Row_Listener {
public:
    // What a cleared row reads as: the kept data is cleared to zeros, the data area's state
    // before any frame.
    static constexpr quint8 Cleared_Byte = 0x00;

    explicit Replay(Bus_Check_Setup setup);
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Frames in time order; an untimed frame takes the time of the one before it.
    void Feed(const Can_Frame& f);
    // Runs the time-outs still due after the last frame: the bus is taken as quiet from then.
    void Finish();

    const Bus_Check& Check() const { return m_check; }
    const Bus_Check_Setup& Setup() const { return m_check.Setup(); }
    const std::vector<Replay_Change>& Changes() const { return m_changes; }
    QByteArray Bytes_Of(const Replay_Change& c) const;
    qint64 First_Frame_us() const { return m_first_us; } // on the log's clock
    qint64 Last_Frame_us() const { return m_last_us; }   // after the first frame
    qint64 End_us() const; // the last frame or the last change, whichever is later

    Replay_Row_View Row_At(int row, qint64 time_us) const;
    QByteArray Data_Area_At(qint64 time_us) const;

private:
    void Row_Taken(int row, const quint8* data, int size, qint64 time_us) override;
    void Run_Time_Outs(qint64 before_us, bool inclusive);
    void Record(int row, Row_State state, qint64 time_us);

    Bus_Check m_check;
    std::vector<quint8> m_area;
    std::vector<Row_State> m_state;
    std::vector<qint64> m_deadline; // -1: none pending
    qint64 m_next_deadline = -1;    // no later than the earliest pending one
    std::vector<std::vector<int>> m_row_changes; // indices into m_changes
    std::vector<std::vector<qint64>> m_arrivals;
    std::vector<Replay_Change> m_changes;
    std::vector<quint8> m_bytes;
    qint64 m_first_us = 0, m_last_us = 0;
    bool m_started = false;
};

// The frames of one channel, put in time order, replayed.
std::unique_ptr<Replay> Replay_Frames(const Bus_Check_Setup& setup,
                                      const std::vector<Can_Frame>& frames, int channel);

// A log read once: the check of each channel (the one replayed chosen as the bus check chooses
// it, or by name), all its frames, and the replay of the chosen channel.
struct Replay_Run {
    Log_Check log;
    std::vector<Can_Frame> frames;
    std::unique_ptr<Replay> replay;
};
// Throw App_Error naming the file when it cannot be read, holds no frame or has no such channel.
Replay_Run Replay_Log_File(const Bus_Check_Setup& setup, const QString& path,
                           const QString& channel = {});
Replay_Run Replay_Log_Text(const Bus_Check_Setup& setup, QByteArrayView text,
                           const QString& name, const QString& channel = {});
// The replay of a log text's only (or busiest) channel.
std::unique_ptr<Replay> Replay_Log(const Bus_Check_Setup& setup, QByteArrayView text);

// The lines of `replay --at`: per row "row <N>: <HEX>", "row <N>: never received" or
// "row <N>: cleared".
QStringList Replay_At_Lines(const Replay& replay, qint64 time_us);

// Microseconds as seconds with six decimals.
QByteArray Replay_Seconds(qint64 time_us);

// The engineering value of a receive field in a data area; nothing for a field cut by its row's
// kept bytes or a multiplexed one its multiplexer does not select.
std::optional<double> Area_Field_Value(const Field& f, const QList<Field>& rowFields,
                                  const QByteArray& area);

// One line per change: time in seconds after the first frame, row, kept bytes in hex, state,
// then each receive field's engineering value in the data area after the change.
QByteArray Replay_Csv(const Replay& replay, const QList<Field>& fields = {});
