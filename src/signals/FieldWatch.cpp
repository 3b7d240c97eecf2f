/*
 * Tracks the decoded values of the receive fields as frames arrive, either from a live bus check
 * or from a log file replayed through one. Field_Watch keeps the fields that are not cut and a
 * parallel list of Field_Value entries at the same indexes. Feed_Rows compares each row's frame
 * count with the count from the previous call and passes each new frame to Feed, which decodes
 * every field of that row. Receive_Fields_Of compiles the fields of another configuration by
 * pointing the shared configuration directory at it for a while. Value_Text and Decoded_Line turn
 * a value into text.
 */
#include "signals/FieldWatch.h"

#include "app/UComon.h"

#include <algorithm>

Field_Watch::Field_Watch(const QList<Field>& receive)
{
    // Only fields that are not cut are kept, and m_values is sized to match, so index i in
    // Values() always belongs to Fields()[i].
    for (const Field& f : receive)
        if (!f.cut)
            m_fields << f;
    m_values.resize(m_fields.size());
}

void Field_Watch::Feed(int row, const quint8* frame, int size)
{
    // The multiplexer of the row, read from this frame, selects the multiplexed fields.
    std::optional<quint64> selector;
    // When a row has more than one multiplexer field, the one listed last sets the selector.
    for (const Field& f : m_fields)
        if (f.row == row && f.multiplexer)
            selector = Raw_Value(f.pieces, frame, size);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        if (f.row != row)
            continue;
        // A multiplexed field is skipped when its row has no multiplexer, or when this frame's
        // selector is another value; its previous value stays as it was.
        if (f.multiplex_value && (!selector || qint64(*selector) != *f.multiplex_value))
            continue;
        Field_Value& v = m_values[i];
        const std::optional<Decoded_Value> d = Decode_Signal(f.format, f.pieces, frame, size);
        v.seen = true;
        // A frame too short for the field carries no value of it.
        v.last = d ? *d : Decoded_Value{Raw_State::Not_Available, 0, 0};
        if (v.last.state != Raw_State::Valid)
            continue;
        // The first valid value sets both bounds, so minimum and maximum never start from the zero
        // they are initialised with.
        if (!v.any_valid) {
            v.minimum = v.maximum = v.last.value;
            v.any_valid = true;
        } else {
            v.minimum = std::min(v.minimum, v.last.value);
            v.maximum = std::max(v.maximum, v.last.value);
        }
    }
}

// Row results are 0-based but Feed takes 1-based rows, so rows[i] is fed as row i + 1. Only the
// last frame of a row is seen, so a row that took several frames since the previous call is
// decoded once.
void Field_Watch::Feed_Rows(const std::vector<Row_Result>& rows, std::vector<qint64>& counts)
{
    counts.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].stats.count == counts[i])
            continue;
        counts[i] = rows[i].stats.count;
        Feed(int(i + 1), reinterpret_cast<const quint8*>(rows[i].last_data.constData()),
             int(rows[i].last_data.size()));
    }
}

void Watch_Log_File(Field_Watch& watch, const Bus_Check_Setup& setup, const QString& path,
                    int channel)
{
    // With no field to watch, the log is not read at all.
    if (watch.Fields().isEmpty())
        return;
    Bus_Check check(setup);
    std::vector<qint64> counts(setup.rows.size());
    Read_Log_File(path, [&](const Can_Frame& f) {
        if (f.channel != channel)
            return;
        check.Feed(f);
        watch.Feed_Rows(check.Rows(), counts);
    });
}

// Receive_Fields_Of works by swapping the shared Conf_Dir, because Compile_Field_Map reads the
// configuration through it. The restore lambda runs on both the normal path and the exception
// path, so the active configuration's files are set again even when compiling throws.
QList<Field> Receive_Fields_Of(const QString& confDir)
{
    if (Signal_Files(confDir).isEmpty())
        return {}; // nothing to place: the byte map need not be compiled
    const QString before = Shared.Conf_Dir;
    const auto restore = [&] {
        Shared.Conf_Dir = before;
        Set_Files();
    };
    Shared.Conf_Dir = confDir;
    Set_Files();
    try {
        const QList<Field> fields = Compile_Field_Map().receive;
        restore();
        return fields;
    } catch (...) {
        restore();
        throw;
    }
}

QString Value_Text(const Field& f, const Decoded_Value& v, const QString& notAvailable,
                   const QString& error)
{
    if (v.state == Raw_State::Not_Available)
        return notAvailable;
    if (v.state == Raw_State::Error)
        return error;
    QString t = Number_Text(v.value);
    if (!f.unit.isEmpty())
        t += QLatin1Char(' ') + f.unit;
    return t;
}

QString Decoded_Line(const Field& f, const Field_Value& v)
{
    return QStringLiteral("row %1 %2: ").arg(f.row).arg(f.name) +
           Value_Text(f, v.last, QStringLiteral("not available"), QStringLiteral("error"));
}
