/*
 * Replays one channel's frames through a Bus_Check, which calls back Row_Taken for each frame it
 * accepts. The Replay mirrors the data area and enforces each row's data time-out by clearing its
 * bytes. Every state change is recorded with a snapshot of the row's bytes in one shared pool, and
 * later queries such as Row_At, Data_Area_At and Replay_Csv read that history. Feed must receive
 * frames in time order and Finish must come last. Run reads a whole log, checks each channel
 * separately and replays the chosen one.
 */
#include "buscheck/Replay.h"

#include "app/UComon.h"
#include "configurations/CsvTable.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>

Replay::Replay(Bus_Check_Setup setup) : m_check(std::move(setup))
{
    const size_t rows = m_check.Setup().rows.size();
    // A negative data_size gives an empty area, so every row's byte range is clipped to nothing.
    m_area.assign(size_t(qMax(0, m_check.Setup().data_size)), 0);
    m_state.assign(rows, Row_State::Never_Received);
    m_deadline.assign(rows, -1);
    m_row_changes.resize(rows);
    m_arrivals.resize(rows);
    // From here on, the check reports accepted frames to Row_Taken.
    m_check.Set_Listener(this);
}

void Replay::Feed(const Can_Frame& f)
{
    Can_Frame g = f;
    // The first timed frame sets the origin. Untimed frames before it stay at m_last_us, which is
    // 0.
    if (!m_started && f.timed) {
        m_started = true;
        m_first_us = f.time_us;
    }
    // Relative times from here on: the check's counts and DM1 history share the replay's clock.
    g.time_us = f.timed ? qMax(m_last_us, f.time_us - m_first_us) : m_last_us;
    g.timed = true;
    m_last_us = g.time_us;
    // Deadlines already passed are cleared before this frame can refresh its row.
    if (m_next_deadline >= 0 && m_next_deadline < g.time_us)
        Run_Time_Outs(g.time_us, false);
    m_check.Feed(g);
}

void Replay::Finish()
{
    // With the largest time and inclusive set, every pending deadline is cleared, each at its own
    // time.
    if (m_next_deadline >= 0)
        Run_Time_Outs(std::numeric_limits<qint64>::max(), true);
}

void Replay::Run_Time_Outs(qint64 before_us, bool inclusive)
{
    // A frame arriving exactly at its deadline came within the time-out.
    std::vector<std::pair<qint64, int>> due;
    qint64 next = -1;
    for (int r = 0; r < int(m_deadline.size()); ++r) {
        const qint64 d = m_deadline[size_t(r)];
        if (d < 0)
            continue;
        // Rows whose deadlines are still pending set next, which is the earliest of them.
        if (d < before_us || (inclusive && d == before_us))
            due.emplace_back(d, r);
        else if (next < 0 || d < next)
            next = d;
    }
    // Sorting by deadline, then by row, keeps m_changes in time order when several rows expire
    // within one gap.
    std::sort(due.begin(), due.end());
    for (const auto& [d, r] : due) {
        m_deadline[size_t(r)] = -1;
        const Frame_Record& rec = m_check.Setup().rows[size_t(r)];
        const int end = qMin(int(m_area.size()), rec.Data_Offset + rec.Byte_Count);
        for (int i = rec.Data_Offset; i < end; ++i)
            m_area[size_t(i)] = Cleared_Byte;
        // The change is stamped with the deadline, not with the time of the frame that triggered
        // the check.
        Record(r, Row_State::Cleared, d);
    }
    m_next_deadline = next;
}

void Replay::Row_Taken(int row, const quint8* data, int size, qint64 time_us)
{
    const Frame_Record& rec = m_check.Setup().rows[size_t(row)];
    // The first arrival after never received or cleared counts as a change even when the bytes are
    // equal.
    bool changed = m_state[size_t(row)] != Row_State::Received;
    // As Write_Kept_Bytes, noting whether a byte changed.
    for (int k = 0; k < rec.Byte_Count; ++k) {
        // For example, Start_Byte 2, Byte_Count 3 and Data_Offset 10 copy data[2..4] into
        // area[10..12]. The copy stops at the frame's end or the area's end.
        const int from = rec.Start_Byte + k;
        const int to = rec.Data_Offset + k;
        if (from >= size || to >= int(m_area.size()))
            break;
        if (m_area[size_t(to)] != data[from]) {
            m_area[size_t(to)] = data[from];
            changed = true;
        }
    }
    // Each arrival is kept, changed or not, so Row_At can give the last arrival and tell if the
    // row is stale.
    m_arrivals[size_t(row)].push_back(time_us);
    if (changed)
        Record(row, Row_State::Received, time_us);
    if (rec.Data_Timeout != 0) {
        // Data_Timeout is in milliseconds, and 0 means no time-out. An arrival at 1000000 us with
        // 250 ms gives a deadline of 1250000, and every later arrival pushes it on.
        const qint64 d = time_us + qint64(rec.Data_Timeout) * 1000;
        m_deadline[size_t(row)] = d;
        if (m_next_deadline < 0 || d < m_next_deadline)
            m_next_deadline = d;
    }
}

void Replay::Record(int row, Row_State state, qint64 time_us)
{
    m_state[size_t(row)] = state;
    const Frame_Record& rec = m_check.Setup().rows[size_t(row)];
    Replay_Change c;
    c.time_us = time_us;
    c.row = row;
    c.state = state;
    // The snapshot is taken after the area was updated, so it holds the row's bytes as they stand
    // after this change (the cleared bytes for a time-out).
    c.bytes_at = int(m_bytes.size());
    const int begin = qMin(int(m_area.size()), int(rec.Data_Offset));
    const int end = qMin(int(m_area.size()), rec.Data_Offset + rec.Byte_Count);
    m_bytes.insert(m_bytes.end(), m_area.begin() + begin, m_area.begin() + end);
    // Per row, this is a list of indices into m_changes, in time order.
    m_row_changes[size_t(row)].push_back(int(m_changes.size()));
    m_changes.push_back(c);
}

QByteArray Replay::Bytes_Of(const Replay_Change& c) const
{
    const Frame_Record& rec = m_check.Setup().rows[size_t(c.row)];
    const int begin = qMin(int(m_area.size()), int(rec.Data_Offset));
    const int end = qMin(int(m_area.size()), rec.Data_Offset + rec.Byte_Count);
    // The length uses the same clipping as Record, so it matches the bytes that Record stored at
    // bytes_at.
    return QByteArray(reinterpret_cast<const char*>(m_bytes.data()) + c.bytes_at, end - begin);
}

qint64 Replay::End_us() const
{
    // A time-out cleared by Finish can lie after the last frame, so End_us takes the later of the
    // two.
    return m_changes.empty() ? m_last_us : qMax(m_last_us, m_changes.back().time_us);
}

Replay_Row_View Replay::Row_At(int row, qint64 time_us) const
{
    Replay_Row_View v;
    const Frame_Record& rec = m_check.Setup().rows[size_t(row)];
    const int begin = qMin(int(m_area.size()), int(rec.Data_Offset));
    const int end = qMin(int(m_area.size()), rec.Data_Offset + rec.Byte_Count);
    const auto& idx = m_row_changes[size_t(row)];
    const auto after = std::upper_bound(idx.begin(), idx.end(), time_us, [&](qint64 t, int i) {
        return t < m_changes[size_t(i)].time_us;
    });
    // Before the row's first change, the bytes are zeros and the state is the view's default.
    if (after == idx.begin()) {
        v.bytes = QByteArray(end - begin, '\0');
    } else {
        const Replay_Change& c = m_changes[size_t(*std::prev(after))];
        v.state = c.state;
        v.bytes = Bytes_Of(c);
    }
    const auto& arr = m_arrivals[size_t(row)];
    const auto a = std::upper_bound(arr.begin(), arr.end(), time_us);
    if (a != arr.begin())
        v.last_arrival = *std::prev(a);
    // The stale limit is the setup-wide data_timeout_ms, not the row's own. With 500 ms, a row
    // that last arrived at 1.0 s is stale when queried at 1.6 s.
    const qint64 limit = qint64(Setup().data_timeout_ms) * 1000;
    v.stale = v.state == Row_State::Received && limit > 0 && time_us - v.last_arrival > limit;
    return v;
}

QByteArray Replay::Data_Area_At(qint64 time_us) const
{
    QByteArray area(qsizetype(m_area.size()), '\0');
    for (int r = 0; r < int(m_row_changes.size()); ++r) {
        const QByteArray b = Row_At(r, time_us).bytes;
        // Rows are laid over the area in row order, so a later row's bytes win where ranges
        // overlap.
        area.replace(Setup().rows[size_t(r)].Data_Offset, b.size(), b);
    }
    return area;
}

std::unique_ptr<Replay> Replay_Frames(const Bus_Check_Setup& setup,
                                      const std::vector<Can_Frame>& all, int channel)
{
    std::vector<Can_Frame> frames;
    for (const Can_Frame& f : all)
        if (f.channel == channel)
            frames.push_back(f);
    // Untimed frames keep their place after the timed one before them (the first timed one
    // for those that open the log).
    const auto timed = std::find_if(frames.begin(), frames.end(),
                                    [](const Can_Frame& f) { return f.timed; });
    // Frames before the first timed one take its time, and later untimed frames take the time of
    // the frame before them.
    qint64 last = timed == frames.end() ? 0 : timed->time_us;
    for (Can_Frame& f : frames) {
        if (!f.timed) {
            f.time_us = last;
            f.timed = true;
        }
        last = f.time_us;
    }
    const auto earlier = [](const Can_Frame& a, const Can_Frame& b) {
        return a.time_us < b.time_us;
    };
    // A stable sort keeps log order among frames with equal times, and an already ordered list is
    // left unsorted.
    if (!std::is_sorted(frames.begin(), frames.end(), earlier))
        std::stable_sort(frames.begin(), frames.end(), earlier);
    auto replay = std::make_unique<Replay>(setup);
    for (const Can_Frame& f : frames)
        replay->Feed(f);
    // Finish runs after the last frame so that time-outs still pending at the log's end are
    // recorded.
    replay->Finish();
    return replay;
}

namespace {

Replay_Run Run(const Bus_Check_Setup& setup, const QString& name, const QString& channel,
               const std::function<Log_Summary(const std::function<void(const Can_Frame&)>&)>& read)
{
    Replay_Run out;
    out.log.summary = read([&](const Can_Frame& f) {
        // Each channel index gets its own Bus_Check, created when first seen. Every frame of every
        // channel is also kept for the replay.
        while (out.log.channels.size() <= f.channel)
            out.log.channels.push_back(std::make_unique<Bus_Check>(setup));
        out.log.channels[f.channel]->Feed(f);
        out.frames.push_back(f);
    });
    // The log is rejected only when no classic data frame was read on any channel.
    if (out.log.summary.frames == 0)
        throw App_Error(QStringLiteral("%1: no CAN frame could be read in %2 lines")
                            .arg(QDir::toNativeSeparators(name))
                            .arg(out.log.summary.lines));
    Choose_Log_Channel(out.log, channel, name);
    // The channel replayed is out.log.chosen as Choose_Log_Channel left it.
    out.replay = Replay_Frames(setup, out.frames, out.log.chosen);
    return out;
}

} // namespace

Replay_Run Replay_Log_File(const Bus_Check_Setup& setup, const QString& path,
                           const QString& channel)
{
    return Run(setup, path, channel, [&](const std::function<void(const Can_Frame&)>& sink) {
        return Read_Log_File(path, sink);
    });
}

Replay_Run Replay_Log_Text(const Bus_Check_Setup& setup, QByteArrayView text,
                           const QString& name, const QString& channel)
{
    return Run(setup, name, channel, [&](const std::function<void(const Can_Frame&)>& sink) {
        return For_Each_Log_Frame(text, sink);
    });
}

std::unique_ptr<Replay> Replay_Log(const Bus_Check_Setup& setup, QByteArrayView text)
{
    // The name "log" shows in errors, and the channel argument keeps its default.
    return Replay_Log_Text(setup, text, QStringLiteral("log")).replay;
}

QStringList Replay_At_Lines(const Replay& replay, qint64 time_us)
{
    QStringList out;
    for (int r = 0; r < int(replay.Setup().rows.size()); ++r) {
        const Replay_Row_View v = replay.Row_At(r, time_us);
        QString line = QStringLiteral("row %1: ").arg(r + 1);
        switch (v.state) {
        case Row_State::Never_Received:
            line += QStringLiteral("never received");
            break;
        case Row_State::Cleared:
            line += QStringLiteral("cleared");
            break;
        case Row_State::Received:
            // The row's bytes print as uppercase hex: 0A FF gives "0AFF".
            line += QString::fromLatin1(v.bytes.toHex().toUpper());
            break;
        }
        out << line;
    }
    return out;
}

QByteArray Replay_Seconds(qint64 time_us)
{
    // Whole seconds, a dot, then six digits of microseconds: 1234567 gives "1.234567" and 5 gives
    // "0.000005".
    return QByteArray::number(time_us / 1000000) + '.' +
           QByteArray::number(time_us % 1000000).rightJustified(6, '0');
}

std::optional<double> Area_Field_Value(const Field& f, const QList<Field>& rowFields,
                                  const QByteArray& area)
{
    if (f.cut)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const quint8*>(area.constData());
    // A multiplexed signal has a value only when the first multiplexer field of its row reads its
    // multiplex_value. Otherwise, or when that row has no multiplexer, the value is empty.
    if (f.multiplex_value && !f.multiplexer) {
        const auto selector = std::find_if(rowFields.begin(), rowFields.end(), [&](const Field& m) {
            return m.multiplexer && m.row == f.row;
        });
        if (selector == rowFields.end())
            return std::nullopt;
        const auto raw = Raw_Value(selector->Area_Pieces(), bytes, int(area.size()));
        if (!raw || qint64(*raw) != *f.multiplex_value)
            return std::nullopt;
    }
    const auto v = Decode_Signal(f.format, f.Area_Pieces(), bytes, int(area.size()));
    if (!v)
        return std::nullopt;
    return v->value;
}

QByteArray Replay_Csv(const Replay& replay, const QList<Field>& fields)
{
    QByteArray out("time,row,bytes,state");
    for (const Field& f : fields) {
        QString title = f.name;
        if (!f.unit.isEmpty())
            title += QStringLiteral(" [") + f.unit + QLatin1Char(']');
        title += QStringLiteral(" (row %1)").arg(f.row);
        out += ',' + Csv_Quoted(title).toUtf8();
    }
    out += "\r\n";
    out.reserve(qsizetype(replay.Changes().size()) * (40 + 12 * fields.size()) + out.size());
    // Snapshots are laid into the area in change order, so each line's field values see every row
    // as of that change.
    QByteArray area(qMax(0, replay.Setup().data_size), '\0');
    for (const Replay_Change& c : replay.Changes()) {
        const QByteArray bytes = replay.Bytes_Of(c);
        area.replace(replay.Setup().rows[size_t(c.row)].Data_Offset, bytes.size(), bytes);
        out += Replay_Seconds(c.time_us);
        out += ',';
        out += QByteArray::number(c.row + 1);
        out += ',';
        out += bytes.toHex().toUpper();
        out += c.state == Row_State::Cleared ? ",cleared" : ",received";
        for (const Field& f : fields) {
            out += ',';
            // Fields with no value at this change leave an empty cell.
            if (const auto v = Area_Field_Value(f, fields, area))
                out += Number_Text(*v).toLatin1();
        }
        out += "\r\n";
    }
    return out;
}
