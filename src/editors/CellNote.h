#pragma once

#include <QString>
#include <QtGlobal>

// What the live checks say of one cell: an error outranks a warning in colour and icon; the
// tooltip carries every text.
enum class Cell_Mark { None, Warning, Error };
struct Cell_Note {
    Cell_Mark mark = Cell_Mark::None;
    QString tip;
    bool operator==(const Cell_Note&) const = default;
};
// Key of a data cell: table column and table row.
inline quint32 Cell_Key(int col, int row)
{
    return quint32(row) << 8 | quint32(col);
}
