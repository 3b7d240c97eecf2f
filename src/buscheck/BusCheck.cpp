/*
 * Replays CAN frames against a configuration's compiled receive table the way the device matches
 * them, to report which rows a log feeds and what it lacks. Setup_From_Image or
 * Load_Bus_Check_Setup gives a Bus_Check_Setup, and a Bus_Check is built from it. Every frame goes
 * through Feed, which counts address trouble and reassembles transport messages. Each frame or
 * whole message then reaches Take, which updates the matching rows or else the list of unmatched
 * kinds. Check_Frames builds one check per log channel, Choose_Log_Channel picks the one to
 * report, and the advice functions read that check's results.
 */
#include "buscheck/BusCheck.h"

#include "app/UComon.h"
#include "compiler/USaveBincc.h"
#include "language/ULanguage.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr quint32 Key_Mask = 0x03FFFFFF; // priority is not part of what the device compares

} // namespace

// The row count is clamped to Frame_Count, so a header count larger than the record array never
// reads past it.
Bus_Check_Setup Setup_From_Image(const Config_Image_Data& image)
{
    Bus_Check_Setup s;
    const auto& h = image.Image_Header;
    const int n = int(qMin<quint32>(h.Receive_Row_Count, Config_Image_Data::Frame_Count));
    s.rows.assign(image.Receive_Records.begin(), image.Receive_Records.begin() + n);
    s.peer_to_peer = (h.Option_Flags & Option_Peer_To_Peer) != 0;
    s.device_address = quint8(h.J1939_Device_Address);
    s.bit_rate = h.J1939_Bit_Rate;
    s.data_size = int(h.Receive_Data_Size);
    s.data_timeout_ms = image.Data_Timeout_ms;
    return s;
}

// The copy of Shared is put back by Restore's destructor on every exit, including when Set_Files
// or Compile_Bin throws. The return value is built before that destructor runs, so
// Setup_From_Image reads the image compiled for confDir.
Bus_Check_Setup Load_Bus_Check_Setup(const QString& confDir)
{
    const Shared_State saved = Shared;
    struct Restore {
        const Shared_State& s;
        ~Restore() { Shared = s; }
    } restore{saved};
    Shared.Conf_Dir = confDir;
    Set_Files();
    Compile_Bin();
    return Setup_From_Image(Config_Image);
}

// With count 3, first_us 0 and last_us 200000, the result is 200000 / 1000 / 2 = 100 ms.
double Frame_Stats::Mean_Period_ms() const
{
    if (count < 2 || !timed)
        return -1;
    return double(last_us - first_us) / 1000.0 / double(count - 1);
}

// m_tp is initialised from m_setup, which is valid there only because m_setup is declared before
// m_tp. Rows with the same key share one m_by_key entry, and each of them takes every matching
// frame.
Bus_Check::Bus_Check(Bus_Check_Setup setup)
    : m_setup(std::move(setup)), m_tp(m_setup.device_address)
{
    m_rows.resize(m_setup.rows.size());
    for (size_t i = 0; i < m_setup.rows.size(); ++i)
        m_by_key[Key(m_setup.rows[i].Identifier)].push_back(int(i));
}

void Bus_Check::Feed(const Can_Frame& f)
{
    ++m_frames;
    if (!f.extended) {
        ++m_standard; // J1939 uses extended identifiers only
        return;
    }
    // Remote frames carry no data to match and are not counted as address trouble.
    if (f.remote)
        return;
    const quint8 sa = Id_Sa(f.id);
    if (sa == m_setup.device_address) {
        ++m_trouble.own_address;
        if (Id_Pf(f.id) == Pf_Address_Claim)
            ++m_trouble.own_claims;
    }
    if (sa == 254)
        ++m_trouble.null_address;
    else if (sa == 255)
        ++m_trouble.global_address;

    const quint8 pf = Id_Pf(f.id);
    // TP.CM and TP.DT frames go to the reassembler unless a row's key matches them directly. Only
    // a completed message reaches Take, marked as transport.
    if ((pf == Pf_Tp_Cm || pf == Pf_Tp_Dt) && !m_by_key.count(Key(f.id))) {
        // Transport frames are the carrier, not a message a row is missing.
        if (m_tp.Feed(f, m_message))
            Take(m_message.id, reinterpret_cast<const quint8*>(m_message.data.constData()),
                 int(m_message.data.size()), m_message.time_us, m_message.timed, true);
        return;
    }
    Take(f.id, f.data.data(), f.size, f.time_us, f.timed, false);
}

void Bus_Check::Take(quint32 id, const quint8* data, int size, qint64 time_us, bool timed,
                     bool transport)
{
    const quint8 sa = Id_Sa(id);
    // Shifting out the source and keeping 18 bits leaves the data page and PGN; for id 0x18FECA05
    // this gives 0x0FECA, with source 5.
    if (((id >> 8) & 0x3FFFF) == Pgn_Dm1)
        m_dm1.Take(sa, data, size, time_us);
    else if (Id_Pf(id) == Pf_Address_Claim && !transport)
        m_nodes.Take(sa, data, size, time_us);
    bool taken = false;
    if (const auto it = m_by_key.find(Key(id)); it != m_by_key.end()) {
        for (const int r : it->second) {
            // A reassembled message reaches only a row with the transport protocol ticked.
            if (transport && m_setup.rows[size_t(r)].Transport == 0)
                continue;
            Row_Result& row = m_rows[size_t(r)];
            row.stats.Add(time_us, timed);
            // Reuses the bytes of the previous frame: no allocation per frame.
            if (row.last_data.size() != size)
                row.last_data.resize(size);
            if (size == 8) // a classic frame's, copied as one word
                std::memcpy(row.last_data.data(), data, 8);
            else if (size > 0)
                std::memcpy(row.last_data.data(), data, size_t(size));
            row.senders.set(sa);
            taken = true;
            if (m_listener)
                m_listener->Row_Taken(r, data, size, time_us);
        }
    }
    // A frame that any row took is not unmatched. When every row with its key skipped it for
    // lacking transport, it falls through to the unmatched list.
    if (taken)
        return;
    // Unmatched kinds are grouped by data page, PGN and source even under peer-to-peer, so each
    // sender of an unknown PGN is listed on its own.
    const quint32 key = id & Key_Mask;
    // A new key is stored with the index its entry is about to get, which keeps m_unmatched in
    // first-seen order. size and transport are overwritten by each later frame of the kind.
    auto [at, added] = m_unmatched_at.try_emplace(key, m_unmatched.size());
    if (added) {
        m_unmatched.emplace_back();
        m_unmatched.back().key = key;
    }
    Unmatched_Frame& u = m_unmatched[at->second];
    u.stats.Add(time_us, timed);
    u.size = size;
    u.transport = transport;
}

QList<int> Bus_Check::Rows_With_Several_Senders() const
{
    QList<int> out;
    // Without peer-to-peer a row's key includes the source, so a row can never have more than one
    // sender.
    if (!m_setup.peer_to_peer)
        return out;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].senders.count() > 1)
            out << int(i);
    return out;
}

// With Start_Byte 2, Byte_Count 4, Data_Offset 10 and a 5-byte message, data[2..4] goes to
// area[10..12]. At k = 3 the source index is 5, which is not below 5, so the copy stops and
// area[13] is left as it was.
void Write_Kept_Bytes(const Frame_Record& rec, const quint8* data, int size, quint8* area,
                      int area_size)
{
    for (int k = 0; k < rec.Byte_Count; ++k) {
        const int from = rec.Start_Byte + k;
        const int to = rec.Data_Offset + k;
        if (from >= size || to >= area_size)
            break;
        area[to] = data[from];
    }
}

// The area starts zeroed; a negative data_size gives an empty area. An unseen row's last_data is
// empty, so it writes nothing. Rows are written in order, so a later row overwrites an earlier one
// where their places overlap.
QByteArray Bus_Check::Data_Area() const
{
    QByteArray area(qMax(0, m_setup.data_size), '\0');
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const QByteArray& d = m_rows[i].last_data;
        Write_Kept_Bytes(m_setup.rows[i], reinterpret_cast<const quint8*>(d.constData()),
                         int(d.size()), reinterpret_cast<quint8*>(area.data()), int(area.size()));
    }
    return area;
}

namespace {

// The senders a row takes frames of: its own source, or under peer-to-peer those seen.
std::bitset<256> Row_Senders(const Bus_Check& check, int row)
{
    if (check.Setup().peer_to_peer)
        return check.Rows()[size_t(row)].senders;
    std::bitset<256> one;
    // Without peer-to-peer the row takes only the source in its identifier's low byte.
    one.set(check.Setup().rows[size_t(row)].Identifier & 0xFF);
    return one;
}

} // namespace

// Each DM1 row is paired with each DM1 sender it takes. An entry is reported when the row's kept
// bytes end before the size the sender's largest fault list needs, or when the row lacks transport
// and that size exceeds 8. With Start_Byte 0 and Byte_Count 8, kept_end is 8.
std::vector<Dm1_Shortfall> Dm1_Shortfalls(const Bus_Check& check)
{
    std::vector<Dm1_Shortfall> out;
    const auto& rows = check.Setup().rows;
    for (int r = 0; r < int(rows.size()); ++r) {
        const Frame_Record& rec = rows[size_t(r)];
        if (((rec.Identifier >> 8) & 0x3FFFF) != Pgn_Dm1)
            continue;
        const std::bitset<256> senders = Row_Senders(check, r);
        for (const auto& [sa, s] : check.Dm1().Senders()) {
            if (!senders.test(sa))
                continue;
            Dm1_Shortfall f;
            f.row = r;
            f.sa = sa;
            f.faults = s.most_faults;
            f.kept_end = rec.Start_Byte + rec.Byte_Count;
            f.needed = Dm1_Size_For(s.most_faults);
            f.no_transport = rec.Transport == 0 && f.needed > 8;
            if ((s.most_faults > 0 && f.kept_end < f.needed) || f.no_transport)
                out.push_back(f);
        }
    }
    return out;
}

std::vector<std::pair<int, quint8>> Rows_With_Arbitrary_Senders(const Bus_Check& check)
{
    std::vector<std::pair<int, quint8>> out;
    for (int r = 0; r < int(check.Setup().rows.size()); ++r) {
        const std::bitset<256> senders = Row_Senders(check, r);
        // Stops below 254, so the null and global addresses are never reported.
        for (int sa = 0; sa < 254; ++sa)
            if (senders.test(size_t(sa)) && check.Nodes().Arbitrary(quint8(sa)))
                out.emplace_back(r, quint8(sa));
    }
    return out;
}

// Values under 1 are raised to 1, and larger ones are cut: size 0 keeps 1 byte, and 1785 keeps
// 455. toUpper also upper-cases the "0x" prefix, so replace restores it; PGN 0xfeca becomes
// "0xFECA". The quint16 Pgn drops the data page bits, which have their own cell.
QStringList Receive_Row_For(const Unmatched_Frame& u)
{
    // Kept bytes within the table's budget of 455; a longer message keeps its start.
    const int keep = qBound(1, u.size, 455);
    return {QString::number(u.Data_Page()),
            QStringLiteral("0x%1")
                .arg(u.Pgn(), 4, 16, QLatin1Char('0'))
                .toUpper()
                .replace(QLatin1String("0X"), QLatin1String("0x")),
            QString::number(u.Sa()),
            u.size > 8 ? QStringLiteral("Y") : QStringLiteral("N"),
            QStringLiteral("0"),
            QString::number(keep),
            QStringLiteral("N"),
            QStringLiteral("N"),
            QStringLiteral("1000"),
            QString()};
}

// One shortfall can add two texts, one for kept bytes and one for missing transport. Rows are
// shown 1-based.
QStringList Bus_Check_Advice(const Bus_Check& check)
{
    QStringList out;
    const auto row = [](int r) { return Msg(234) + QString::number(r + 1); };
    for (const Dm1_Shortfall& f : Dm1_Shortfalls(check)) {
        if (f.kept_end < f.needed)
            out << row(f.row) + Msg(656) + QString::number(f.kept_end) + Msg(657) +
                       QString::number(f.sa) + Msg(658) + QString::number(f.needed) + Msg(659) +
                       QString::number(f.faults) + Msg(660);
        if (f.no_transport)
            out << row(f.row) + Msg(661) + QString::number(f.sa) + Msg(662);
    }
    for (const auto& [r, sa] : Rows_With_Arbitrary_Senders(check))
        out << row(r) + Msg(663) + QString::number(sa) + Msg(664);
    return out;
}

int Bus_Check::Rows_Seen() const
{
    return int(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row_Result& r) { return r.Seen(); }));
}

namespace {

// A Bus_Check, each with its own copy of setup, is added for every channel index up to the highest
// one seen. A lower channel without frames still gets an empty check. The file's name is used only
// in error texts.
Log_Check
Check_Frames(const Bus_Check_Setup& setup, const QString& name, const QString& channel,
             const std::function<Log_Summary(std::function<void(const Can_Frame&)>)>& read)
{
    Log_Check out;
    out.summary = read([&](const Can_Frame& f) {
        while (out.channels.size() <= f.channel)
            out.channels.push_back(std::make_unique<Bus_Check>(setup));
        out.channels[f.channel]->Feed(f);
    });
    if (out.summary.frames == 0)
        throw App_Error(QStringLiteral("%1: no CAN frame could be read in %2 lines")
                            .arg(QDir::toNativeSeparators(name))
                            .arg(out.summary.lines));
    Choose_Log_Channel(out, channel, name);
    return out;
}

} // namespace

// A named channel is found by its position in summary.channels, and an unknown name throws with
// every channel and its frame count. Otherwise the channel with the most rows seen wins, and on a
// tie the one with more frames. Any tie beyond that keeps the lower index: channel 0 with 3 rows
// and 1000 frames loses to channel 1 with 3 rows and 2000 frames. The chosen_by flags are set only
// when the log names more than one channel.
void Choose_Log_Channel(Log_Check& check, const QString& channel, const QString& name)
{
    const QStringList& names = check.summary.channels;
    if (!channel.isEmpty()) {
        const qsizetype at = names.indexOf(channel);
        if (at < 0) {
            QStringList list;
            for (qsizetype i = 0; i < names.size(); ++i)
                list << QStringLiteral("%1 (%2 frames)")
                            .arg(names[i])
                            .arg(check.summary.channel_frames.value(i));
            throw App_Error(
                QStringLiteral("%1: no channel %2; the log has %3")
                    .arg(QDir::toNativeSeparators(name), channel, list.join(QStringLiteral(", "))));
        }
        check.chosen = int(at);
        check.chosen_by_rows = check.chosen_by_frames = false;
        return;
    }
    check.chosen = 0;
    for (size_t i = 1; i < check.channels.size(); ++i) {
        const Bus_Check& a = *check.channels[i];
        const Bus_Check& b = *check.channels[size_t(check.chosen)];
        if (a.Rows_Seen() > b.Rows_Seen() ||
            (a.Rows_Seen() == b.Rows_Seen() && a.Frames() > b.Frames()))
            check.chosen = int(i);
    }
    const bool rows = check.Chosen().Rows_Seen() > 0;
    check.chosen_by_rows = names.size() > 1 && rows;
    check.chosen_by_frames = names.size() > 1 && !rows;
}

// The file is read through Read_Log_File, and each frame goes to its channel's check.
Log_Check Check_Log_File(const Bus_Check_Setup& setup, const QString& path, const QString& channel)
{
    return Check_Frames(setup, path, channel, [&](std::function<void(const Can_Frame&)> sink) {
        return Read_Log_File(path, sink);
    });
}

// Same as Check_Log_File but reads frames from text already in memory; `name` is used only in
// error texts.
Log_Check Check_Log_Text(const Bus_Check_Setup& setup, QByteArrayView text, const QString& name,
                         const QString& channel)
{
    return Check_Frames(setup, name, channel, [&](std::function<void(const Can_Frame&)> sink) {
        return For_Each_Log_Frame(text, sink);
    });
}
