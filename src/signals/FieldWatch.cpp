#include "signals/FieldWatch.h"

#include <algorithm>

Field_Watch::Field_Watch(const QList<Field>& receive)
{
    for (const Field& f : receive)
        if (!f.cut)
            m_fields << f;
    m_values.resize(m_fields.size());
}

void Field_Watch::Feed(int row, const quint8* frame, int size)
{
    // The multiplexer of the row, read from this frame, selects the multiplexed fields.
    std::optional<quint64> selector;
    for (const Field& f : m_fields)
        if (f.row == row && f.multiplexer)
            selector = Raw_Value(f.pieces, frame, size);
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        if (f.row != row)
            continue;
        if (f.multiplex_value && (!selector || qint64(*selector) != *f.multiplex_value))
            continue;
        Field_Value& v = m_values[i];
        const std::optional<Decoded_Value> d = Decode_Signal(f.format, f.pieces, frame, size);
        v.seen = true;
        // A frame too short for the field carries no value of it.
        v.last = d ? *d : Decoded_Value{Raw_State::Not_Available, 0, 0};
        if (v.last.state != Raw_State::Valid)
            continue;
        if (!v.any_valid) {
            v.minimum = v.maximum = v.last.value;
            v.any_valid = true;
        } else {
            v.minimum = std::min(v.minimum, v.last.value);
            v.maximum = std::max(v.maximum, v.last.value);
        }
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
