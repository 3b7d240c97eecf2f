#pragma once

#include "report/CommissioningReport.h"
#include "signals/FieldMap.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The fields under the rows of the byte map, for the report, its window and its CSV.

// "0xFF", "0xFF00-0xFFFF", "11" (2-bit); empty where J1939 reserves nothing.
QString Not_Available_Text(const Field& f);
// "intel unsigned"; "x0.125 +0"; where the scanner's DINT words put it: "Data[5].8".
QString Field_Type_Text(const Field& f);
QString Scaling_Text(const Field& f);
QString Plc_Address_Text(const Field& f, int startWord);

// The cells of one field under the report's table headers (Field_Headers, in the user's
// language), the PLC address last when a start word is given.
QStringList Field_Headers(bool withAddress);
QStringList Field_Cells(const Field& f, std::optional<int> startWord);

// A heading "Fields - <table caption>" and the table; nothing for no field.
QList<Report_Block> Field_Blocks(const QList<Field>& fields, const QString& tableCaption,
                                 std::optional<int> startWord);

// The blocks of one table from the databases of `confDir` and the report's byte map; a database
// that cannot be read becomes an alert (under the receive table only).
QList<Report_Block> Report_Field_Blocks(const QString& confDir, const Byte_Map& map,
                                        std::optional<int> startWord, bool receive);

// Byte_Map_Csv with the fields: the same header and rows, each row followed by its fields as
// "receive field" / "transmit field" lines, and the field columns appended (empty in the rows).
QByteArray Byte_Map_Csv_With_Fields(const Byte_Map& map, const Field_Map& fields,
                                    std::optional<int> startWord);
