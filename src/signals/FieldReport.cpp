/*
 * Presents mapped fields as report tables and as extra CSV columns beside the byte map. Text
 * helpers for the not-available range, type, scaling and PLC address feed both Field_Cells, used
 * for the report table, and the CSV lines. Report_Field_Blocks builds the field map from the
 * configuration's databases and turns one direction into a heading plus a table. A startWord adds
 * a PLC address column. Captions come from Msg by the numbers in M.
 */
#include "signals/FieldReport.h"

#include "app/UComon.h"
#include "configurations/CsvTable.h"
#include "language/ULanguage.h"

namespace {

namespace M {
inline constexpr int Fields = 547, Signal = 548, Bit = 549, Length = 550, Type = 551,
                     Scaling = 552, Unit = 553, Not_Available = 554, Spn = 555,
                     Plc_Address = 556, Row = 481, Offset = 482;
}

QString Hex_Of(quint64 v, int digits)
{
    // Only the digits are upper-cased and zero-padded to at least `digits`: 254 with 2 digits
    // gives "0xFE".
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString Not_Available_Text(const Field& f)
{
    // Formats without reserved ranges show an empty cell.
    const std::optional<Reserved_Ranges> r = Reserved_Of(f.format);
    if (!r)
        return {};
    // Two-bit fields print the literal text "11" instead of hex.
    if (f.format.length == 2)
        return QStringLiteral("11");
    // One hex digit per four bits, rounded down: 8 bits give 2 digits, 16 bits give 4.
    const int digits = f.format.length / 4;
    if (r->na_low == r->na_high)
        return Hex_Of(r->na_low, digits);
    return Hex_Of(r->na_low, digits) + QLatin1Char('-') + Hex_Of(r->na_high, digits);
}

QString Field_Type_Text(const Field& f)
{
    return Byte_Order_Name(f.format) + QLatin1Char(' ') + Kind_Name(f.format);
}

QString Scaling_Text(const Field& f)
{
    const double o = f.format.offset;
    // A negative offset prints as " -" and its magnitude, so no "+-" appears.
    return QStringLiteral("x") + Number_Text(f.format.factor) +
           (o < 0 ? QStringLiteral(" -") + Number_Text(-o) : QStringLiteral(" +") + Number_Text(o));
}

QString Plc_Address_Text(const Field& f, int startWord)
{
    const int byte = f.Area_Byte();
    // Four data area bytes per PLC word. Example: startWord 10, area byte 11, bit 3 gives word
    // 10+2=12, bit 3*8+3=27, so "Data[12].27".
    return QStringLiteral("Data[%1].%2").arg(startWord + byte / 4).arg((byte % 4) * 8 + f.Area_Bit());
}

QStringList Field_Headers(bool withAddress)
{
    // Column order must match Field_Cells; the address column is last and optional in both.
    QStringList h = {Msg(M::Row),  Msg(M::Signal),        Msg(M::Offset), Msg(M::Bit),
                     Msg(M::Length), Msg(M::Type),         Msg(M::Scaling), Msg(M::Unit),
                     Msg(M::Not_Available), Msg(M::Spn)};
    if (withAddress)
        h << Msg(M::Plc_Address);
    return h;
}

QStringList Field_Cells(const Field& f, std::optional<int> startWord)
{
    QString name = f.name;
    // Multiplexed signals are tagged with their selector value, and cut ones are tagged as well.
    if (f.multiplex_value)
        name += QStringLiteral(" (m%1)").arg(*f.multiplex_value);
    if (f.cut)
        name += QStringLiteral(" (cut)");
    QStringList c = {QString::number(f.row),
                     name,
                     QString::number(f.Area_Byte()),
                     QString::number(f.Area_Bit()),
                     QString::number(f.format.length),
                     Field_Type_Text(f),
                     Scaling_Text(f),
                     f.unit,
                     Not_Available_Text(f),
                     f.spn ? QString::number(*f.spn) : QString()};
    if (startWord)
        c << Plc_Address_Text(f, *startWord);
    return c;
}

QList<Report_Block> Field_Blocks(const QList<Field>& fields, const QString& tableCaption,
                                 std::optional<int> startWord)
{
    // An empty list yields no heading either, so the direction vanishes from the report.
    if (fields.isEmpty())
        return {};
    Report_Block heading;
    heading.kind = Report_Block::Kind::Heading;
    heading.text = Msg(M::Fields) + QStringLiteral(" - ") + tableCaption;
    Report_Block table;
    table.kind = Report_Block::Kind::Table;
    table.headers = Field_Headers(startWord.has_value());
    for (const Field& f : fields)
        table.rows << Field_Cells(f, startWord);
    return {heading, table};
}

QList<Report_Block> Report_Field_Blocks(const QString& confDir, const Byte_Map& map,
                                        std::optional<int> startWord, bool receive)
{
    try {
        const Field_Map fields = Build_Field_Map(map, Read_Signal_Databases(confDir));
        return receive ? Field_Blocks(fields.receive, Msg(600).trimmed(), startWord)
                       : Field_Blocks(fields.transmit, Msg(700).trimmed(), startWord);
    } catch (const App_Error& e) {
        // A database error shows once as an alert under receive; transmit returns nothing, so
        // reporting both directions does not repeat it.
        if (!receive)
            return {};
        Report_Block alert;
        alert.kind = Report_Block::Kind::Alert;
        alert.text = e.text().simplified();
        return {alert};
    }
}

QByteArray Byte_Map_Csv_With_Fields(const Byte_Map& map, const Field_Map& fields,
                                    std::optional<int> startWord)
{
    QStringList extra = {"signal", "bit", "length", "byte_order", "type", "factor", "value_offset",
                         "unit", "not_available", "spn", "multiplex", "cut"};
    if (startWord)
        extra << QStringLiteral("plc_address");
    // Relies on the plain CSV's line order: the header, then the receive rows, then the transmit
    // rows. value() gives an empty line past the end.
    const QList<QByteArray> plain = Byte_Map_Csv(map).split('\n');
    QString text;
    const auto line = [&](const QStringList& cells) {
        QStringList quoted;
        for (const QString& c : cells)
            quoted << Csv_Quoted(c);
        text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    // The plain map's lines in order: the header, then one per row, receive first.
    QString header = QString::fromUtf8(plain.value(0)).trimmed();
    text += header + QLatin1Char(',') + extra.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    int at = 1;
    // One comma per extra column, so plain row lines carry empty extra cells and keep the column
    // count.
    const QString blanks = QString(extra.size(), QLatin1Char(','));
    const auto table = [&](const Byte_Map_Table& t, const QList<Field>& list, const char* name) {
        for (const Byte_Map_Row& r : t.rows) {
            // at runs on across both tables, so transmit rows continue after the receive rows.
            text += QString::fromUtf8(plain.value(at++)).trimmed() + blanks + QStringLiteral("\r\n");
            // Each row's fields follow directly under that row's plain line, matched by row
            // number.
            for (const Field& f : list) {
                if (f.row != r.row)
                    continue;
                // The kind, row and area byte fill the leading plain columns and six empty cells
                // follow, then the extra columns in their header order.
                QStringList c = {QString::fromLatin1(name) + QStringLiteral(" field"),
                                 QString::number(f.row),
                                 QString::number(f.Area_Byte()),
                                 {}, {}, {}, {}, {}, {},
                                 f.name,
                                 QString::number(f.Area_Bit()),
                                 QString::number(f.format.length),
                                 Byte_Order_Name(f.format),
                                 Kind_Name(f.format),
                                 Number_Text(f.format.factor),
                                 Number_Text(f.format.offset),
                                 f.unit,
                                 Not_Available_Text(f),
                                 f.spn ? QString::number(*f.spn) : QString(),
                                 f.multiplex_value ? QString::number(*f.multiplex_value) : QString(),
                                 f.cut ? QStringLiteral("Y") : QStringLiteral("N")};
                if (startWord)
                    c << Plc_Address_Text(f, *startWord);
                line(c);
            }
        }
    };
    table(map.receive, fields.receive, "receive");
    table(map.transmit, fields.transmit, "transmit");
    // Lines end in CRLF and the text is encoded as UTF-8.
    return text.toUtf8();
}
