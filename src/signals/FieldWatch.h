#pragma once

#include "buscheck/BusCheck.h"
#include "signals/FieldMap.h"

#include <vector>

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
    // After a frame went into a bus check: the rows whose count grew took it. `counts` holds
    // the counts seen before, one per row.
    void Feed_Rows(const std::vector<Row_Result>& rows, std::vector<qint64>& counts);

    const QList<Field>& Fields() const { return m_fields; }
    const QList<Field_Value>& Values() const { return m_values; }

private:
    QList<Field> m_fields;
    QList<Field_Value> m_values;
};

// Runs the frames of channel `channel` (an index of the log's channels) of a log file through
// a fresh check of `setup`, feeding the watch. Throws App_Error as the log reader does.
void Watch_Log_File(Field_Watch& watch, const Bus_Check_Setup& setup, const QString& path,
                    int channel);

// The receive fields of the configuration in `confDir`, compiled in memory; the active
// configuration's paths are restored afterwards. Throws App_Error.
QList<Field> Receive_Fields_Of(const QString& confDir);

// "row 1 EngineSpeed: 1000 rpm", "row 1 EngineSpeed: not available", "...: error".
QString Decoded_Line(const Field& f, const Field_Value& v);

// The value with its unit as a window shows it, or "not available" / "error" (English; the
// window passes its own texts).
QString Value_Text(const Field& f, const Decoded_Value& v, const QString& notAvailable,
                   const QString& error);
