#pragma once

#include "signals/FieldMap.h"

#include <QList>
#include <QString>

// The engineering values of the receive fields as frames arrive: the last one, and the least
// and greatest valid ones seen.
struct Field_Value {
    bool seen = false; // a frame of the row carried the field
    Decoded_Value last;
    bool any_valid = false;
    double minimum = 0, maximum = 0;
};

class Field_Watch final {
public:
    // Cut fields are not watched: the data area holds only part of them.
    explicit Field_Watch(const QList<Field>& receive);

    // A frame taken by receive row `row` (1-based), all its bytes.
    void Feed(int row, const quint8* frame, int size);

    const QList<Field>& Fields() const { return m_fields; }
    const QList<Field_Value>& Values() const { return m_values; }

private:
    QList<Field> m_fields;
    QList<Field_Value> m_values;
};

// "row 1 EngineSpeed: 1000 rpm", "row 1 EngineSpeed: not available", "...: error".
QString Decoded_Line(const Field& f, const Field_Value& v);

// The value with its unit as a window shows it, or "not available" / "error" (English; the
// window passes its own texts).
QString Value_Text(const Field& f, const Decoded_Value& v, const QString& notAvailable,
                   const QString& error);
