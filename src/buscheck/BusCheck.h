#pragma once

#include "buscheck/CanLog.h"
#include "buscheck/Dm1.h"
#include "buscheck/NodeNames.h"
#include "buscheck/Transport.h"
#include "compiler/ConfigImage.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <bitset>
#include <memory>
#include <unordered_map>
#include <vector>

// What the device knows of a configuration for receiving: its compiled receive records and
// the settings that change matching.
struct Bus_Check_Setup {
    std::vector<Frame_Record> rows; // the receive entries in use, in row order
    bool peer_to_peer = false;
    quint8 device_address = 0;
    quint32 bit_rate = 0;
    int data_size = 0; // bytes of the receive data area
    quint32 data_timeout_ms = 0; // the data time-out of the settings, Cancel Data or not
};

// Takes the receive records and settings out of a compiled image.
Bus_Check_Setup Setup_From_Image(const Config_Image_Data& image);

// Compiles the configuration in `confDir` with the configurator's compiler and takes its
// setup. The active configuration's paths are restored afterwards. Throws App_Error.
Bus_Check_Setup Load_Bus_Check_Setup(const QString& confDir);

// Counting and timing of one kind of frame.
struct Frame_Stats {
    qint64 count = 0;
    qint64 first_us = 0, last_us = 0;
    bool timed = true; // every frame counted carried a time
    void Add(qint64 time_us, bool has_time)
    {
        if (count == 0)
            first_us = time_us;
        last_us = time_us;
        timed = timed && has_time;
        ++count;
    }
    // Mean time between two frames in ms; negative when unknown (fewer than two or untimed).
    double Mean_Period_ms() const;
};

struct Row_Result {
    Frame_Stats stats;
    QByteArray last_data;
    std::bitset<256> senders;
    bool Seen() const { return stats.count > 0; }
};

// A kind of frame that no row takes, by data page, PGN and source address.
struct Unmatched_Frame {
    quint32 key = 0; // identifier without priority
    Frame_Stats stats;
    int size = 0; // of the last one; more than 8 for a transport protocol message
    bool transport = false;
    quint8 Data_Page() const { return quint8((key >> 24) & 3); }
    quint16 Pgn() const { return quint16(key >> 8); }
    quint8 Sa() const { return quint8(key); }
};

struct Address_Trouble {
    qint64 own_address = 0;    // frames sent from the converter's own address
    qint64 own_claims = 0;     // address claims for it
    qint64 null_address = 0;   // source 254
    qint64 global_address = 0; // source 255
};

// The ten cells of a receive row that takes frames of this kind (the transport protocol ticked
// for a longer message), in stored order.
QStringList Receive_Row_For(const Unmatched_Frame& u);

// Told of every message a row takes.
class Row_Listener {
public:
    virtual ~Row_Listener() = default;
    virtual void Row_Taken(int row, const quint8* data, int size, qint64 time_us) = 0;
};

// Holds a configuration against frames, as the device would take them.
class Bus_Check final {
public:
    explicit Bus_Check(Bus_Check_Setup setup);

    void Feed(const Can_Frame& f);

    const Bus_Check_Setup& Setup() const { return m_setup; }
    const std::vector<Row_Result>& Rows() const { return m_rows; }
    // In the order of their first frame.
    const std::vector<Unmatched_Frame>& Unmatched() const { return m_unmatched; }
    const Address_Trouble& Trouble() const { return m_trouble; }
    // Rows that under peer-to-peer took frames from more than one sender (0-based).
    QList<int> Rows_With_Several_Senders() const;
    // The receive data area as the device fills it from the last frame of each row.
    QByteArray Data_Area() const;
    qint64 Frames() const { return m_frames; }
    qint64 Standard_Frames() const { return m_standard; }
    const Dm1_Monitor& Dm1() const { return m_dm1; }
    const Node_Names& Nodes() const { return m_nodes; }
    void Set_Listener(Row_Listener* listener) { m_listener = listener; }
    // RTS/CTS sessions between other nodes, which the converter does not take.
    const std::vector<Tp_Foreign_Session>& Foreign_Transport() const
    {
        return m_tp.Foreign_Sessions();
    }
    int Rows_Seen() const;

    // Matching key of an identifier: data page and PGN, and the source unless peer-to-peer.
    quint32 Key(quint32 id) const
    {
        return id & (m_setup.peer_to_peer ? 0x03FFFF00u : 0x03FFFFFFu);
    }

private:
    void Take(quint32 id, const quint8* data, int size, qint64 time_us, bool timed, bool transport);

    Bus_Check_Setup m_setup;
    std::vector<Row_Result> m_rows;
    std::unordered_map<quint32, std::vector<int>> m_by_key;
    std::vector<Unmatched_Frame> m_unmatched;
    std::unordered_map<quint32, size_t> m_unmatched_at;
    Address_Trouble m_trouble;
    Tp_Reassembler m_tp;
    Tp_Message m_message;
    qint64 m_frames = 0;
    qint64 m_standard = 0;
    Dm1_Monitor m_dm1;
    Node_Names m_nodes;
    Row_Listener* m_listener = nullptr;
};

// A row taking DM1 whose kept bytes cannot hold the faults a sender it takes has sent.
struct Dm1_Shortfall {
    int row = 0; // 0-based
    quint8 sa = 0;
    int faults = 0; // the most the sender sent at once
    int kept_end = 0; // Start_Byte + Byte_Count
    int needed = 0;
    bool no_transport = false; // the row misses the messages of more than one fault
};
std::vector<Dm1_Shortfall> Dm1_Shortfalls(const Bus_Check& check);

// Rows whose sender claimed its address as arbitrary-address capable: (row, sender).
std::vector<std::pair<int, quint8>> Rows_With_Arbitrary_Senders(const Bus_Check& check);

// The advice on DM1 rows and arbitrary-address senders, one text each, from the string table.
QStringList Bus_Check_Advice(const Bus_Check& check);

// Copies the kept bytes of a message to the row's place in the data area; bytes the message
// does not hold keep what they held.
void Write_Kept_Bytes(const Frame_Record& rec, const quint8* data, int size, quint8* area,
                      int area_size);

// A whole log held against a configuration, each of its channels on its own: counts of two
// buses are never added.
struct Log_Check {
    Log_Summary summary;
    std::vector<std::unique_ptr<Bus_Check>> channels; // as summary.channels
    int chosen = 0;                                   // the channel the check is about
    bool chosen_by_rows = false;                      // taken for carrying most of the table's rows
    bool chosen_by_frames = false; // no channel carries a row: taken for the most frames
    const Bus_Check& Chosen() const { return *channels[size_t(chosen)]; }
};

// Reads the log file (in blocks) or text. `channel` names the channel to take; empty: the only
// one, or the one carrying most rows of the table (then the most frames). Throws App_Error
// naming the file when it cannot be read, holds no readable frame, or has no such channel.
Log_Check Check_Log_File(const Bus_Check_Setup& setup, const QString& path,
                         const QString& channel = {});
Log_Check Check_Log_Text(const Bus_Check_Setup& setup, QByteArrayView text, const QString& name,
                         const QString& channel = {});
// Chooses again among the channels already read. Throws App_Error for an unknown name.
void Choose_Log_Channel(Log_Check& check, const QString& channel, const QString& name);
