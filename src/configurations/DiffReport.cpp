/*
 * Turns the differences found between two configurations into text a reader can follow: an editor
 * name, a row, a subject, both values and, for settings, what each value means. Settings are
 * matched by element name against a table of message numbers, and their stored values are read
 * back into the words the editor shows. Difference_Rows builds the six cells that Differences_Csv
 * and Differences_Document both use under the headers of Difference_Headers, so the two outputs
 * always carry the same columns.
 */
#include "configurations/DiffReport.h"

#include "configurations/CsvTable.h"
#include "configurations/TextToInt.h"
#include "editors/ParGenChecks.h"
#include "language/ULanguage.h"

namespace {

namespace M {
inline constexpr int Settings_Box = 402, Device_Items = 403, J1939 = 405, Send_Type_Items = 408,
                     DeviceNet = 413, Ethernet = 416, File = 537, Row = 538, Column = 539,
                     Value_A = 540, Value_B = 541, Only_A = 543, Only_B = 544, Conf_A = 534,
                     Conf_B = 535, Title = 533, Same = 542, Count = 545, Meaning = 476,
                     Bit_Per_s = 477, Yes = 510, No = 511, Ms = 513, Seconds = 514;
}

QString Caption(int n)
{
    return Msg(n).trimmed();
}

// The entry of a list the editor shows for a stored position, or empty.
QString Entry(const QString& value, const QStringList& entries)
{
    // A value that does not read as a number gives -1 here, and like any position past the list it
    // yields an empty entry.
    const qint32 i = Text_To_Int(value, -1);
    return i >= 0 && i < entries.size() ? entries[i] : QString();
}

QString Bit_Rate(const QString& value, const QStringList& entries)
{
    QString e = Entry(value, entries); // "250K"
    if (e.isEmpty())
        return {};
    // Takes the last character off the entry, e.g. "250K" becomes "250", which is then written as
    // 250000 followed by the bit-per-second unit.
    e.chop(1);
    return QString::number(e.toLongLong() * 1000) + Msg(M::Bit_Per_s);
}

QString Number(const QString& value, const QString& unit = {})
{
    bool plain = false;
    value.toLongLong(&plain);
    // A negative or unreadable value gives no meaning at all.
    const qint32 n = Text_To_Int(value, -1);
    if (n < 0)
        return {};
    // A plain decimal number says all by itself unless a unit is added.
    return plain && unit.isEmpty() ? QString() : QString::number(n) + unit;
}

// One setting the editor shows: which box it sits in and which label it has. A group of 0 means
// the label stands without a box prefix.
struct Setting_Text {
    const char* element;
    int group;   // caption of the editor's box
    int caption; // the field's label
    int part;    // 1-4 for the four fields of an address, else 0
};

constexpr Setting_Text Settings[] = {
    {"Device_Type", 0, M::Settings_Box, 0},
    {"Can_Baud", M::J1939, 406, 0},
    {"How_Send", M::J1939, 407, 0},
    {"Delay_Send", M::J1939, 410, 0},
    {"TimeOut_Data", M::J1939, 411, 0},
    {"PeerToPeer", M::J1939, 412, 0},
    {"J1939_Device_ID", M::J1939, 460, 0},
    {"Net_Dev_Id", M::DeviceNet, 414, 0},
    {"Net_Baud", M::DeviceNet, 415, 0},
    {"Ethernet_IP1", M::Ethernet, 417, 1},
    {"Ethernet_IP2", M::Ethernet, 417, 2},
    {"Ethernet_IP3", M::Ethernet, 417, 3},
    {"Ethernet_IP4", M::Ethernet, 417, 4},
    {"Ethernet_SM1", M::Ethernet, 418, 1},
    {"Ethernet_SM2", M::Ethernet, 418, 2},
    {"Ethernet_SM3", M::Ethernet, 418, 3},
    {"Ethernet_SM4", M::Ethernet, 418, 4},
    {"Ethernet_GAT1", M::Ethernet, 419, 1},
    {"Ethernet_GAT2", M::Ethernet, 419, 2},
    {"Ethernet_GAT3", M::Ethernet, 419, 3},
    {"Ethernet_GAT4", M::Ethernet, 419, 4},
    {"Ethernet_EN_GAT", M::Ethernet, 419, 0},
};

// Searches the table in order and returns the first entry with this exact element name, or null if
// there is none.
const Setting_Text* Find_Setting(const QString& element)
{
    for (const Setting_Text& s : Settings) {
        if (element == QLatin1String(s.element))
            return &s;
    }
    return nullptr;
}

} // namespace

QString Setting_Meaning(const QString& element, const QString& value)
{
    // The specific elements are checked before Find_Setting, so the general number reading below
    // only covers table entries with no rule of their own.
    const QString e = element;
    if (e == QLatin1String("Device_Type"))
        return Entry(value, {Msg(M::Device_Items), Msg(M::Device_Items + 1)});
    if (e == QLatin1String("Can_Baud"))
        return Bit_Rate(value, Can_Baud_Items());
    if (e == QLatin1String("Net_Baud"))
        return Bit_Rate(value, Net_Baud_Items());
    if (e == QLatin1String("How_Send"))
        return Entry(value, {Msg(M::Send_Type_Items), Msg(M::Send_Type_Items + 1)});
    if (e == QLatin1String("Delay_Send"))
        return Number(value, Msg(M::Ms));
    if (e == QLatin1String("TimeOut_Data"))
        return Number(value, Msg(M::Seconds));
    if (e == QLatin1String("PeerToPeer") || e == QLatin1String("Ethernet_EN_GAT"))
        return value == QLatin1String("1") ? Msg(M::Yes) : Msg(M::No);
    if (Find_Setting(e))
        return Number(value);
    return {};
}

QString Difference_Subject(const Config_Difference& d)
{
    if (d.kind == Config_Difference::Kind::Only_In_A)
        return Msg(M::Only_A);
    if (d.kind == Config_Difference::Kind::Only_In_B)
        return Msg(M::Only_B);
    // A non-negative cell marks a column of a frame table. Its caption is taken at the cell index
    // past a base that depends on the file, e.g. cell 3 of Send_Frame.xml takes caption 718.
    if (d.cell >= 0) {
        const int first = d.file == QLatin1String("Send_Frame.xml") ? 715 : 615;
        return Caption(first + d.cell);
    }
    const Setting_Text* s = Find_Setting(d.column);
    if (!s)
        return d.column; // an element the editor does not show
    // For example, Ethernet_IP2 reads as the Ethernet box caption, ": ", the address label, and
    // then " 2".
    QString text = s->group ? Caption(s->group) + QStringLiteral(": ") : QString();
    text += Caption(s->caption);
    if (s->part)
        text += QLatin1Char(' ') + QString::number(s->part);
    return text;
}

QString Difference_Meaning(const Config_Difference& d)
{
    // Only changed settings get a meaning. Frame cells and rows present on one side only get none.
    if (d.cell >= 0 || d.kind != Config_Difference::Kind::Value)
        return {};
    const QString a = Setting_Meaning(d.column, d.a);
    const QString b = Setting_Meaning(d.column, d.b);
    if (a.isEmpty() && b.isEmpty())
        return {};
    // When only one side has a meaning, the other side shows its raw value, so the arrow always
    // has something on both ends.
    return (a.isEmpty() ? d.a : a) + QStringLiteral(" \u2192 ") + (b.isEmpty() ? d.b : b);
}

QString Difference_Editor(const Config_Difference& d)
{
    if (d.file == QLatin1String("Receive_Frame.xml"))
        return Caption(600);
    if (d.file == QLatin1String("Send_Frame.xml"))
        return Caption(700);
    return Caption(400);
}

QStringList Difference_Headers()
{
    return {Msg(M::File), Msg(M::Row), Msg(M::Column), Msg(M::Value_A), Msg(M::Value_B),
            Msg(M::Meaning)};
}

QList<QStringList> Difference_Rows(const QList<Config_Difference>& list)
{
    QList<QStringList> rows;
    for (const Config_Difference& d : list)
        rows << QStringList{Difference_Editor(d), d.row > 0 ? QString::number(d.row) : QString(),
                            Difference_Subject(d), d.a, d.b, Difference_Meaning(d)};
    return rows;
}

QByteArray Differences_Csv(const QList<Config_Difference>& list)
{
    QString text;
    QList<QStringList> rows = Difference_Rows(list);
    rows.prepend(Difference_Headers());
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row)
            cells << Csv_Quoted(c);
        // Each row, header included, ends with CR LF and every cell is quoted by Csv_Quoted.
        text += cells.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The three leading bytes are the UTF-8 byte order mark.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

Report_Document Differences_Document(const QString& a, const QString& b,
                                     const QList<Config_Difference>& list)
{
    Report_Document doc;
    doc.title = Msg(M::Title);
    auto block = [&](Report_Block::Kind kind, const QString& text) {
        Report_Block r;
        r.kind = kind;
        r.text = text;
        doc.blocks << r;
    };
    block(Report_Block::Kind::Title, Msg(M::Title));
    block(Report_Block::Kind::Line, Caption(M::Conf_A) + QStringLiteral(": ") + a);
    block(Report_Block::Kind::Line, Caption(M::Conf_B) + QStringLiteral(": ") + b);
    // Two identical configurations give only the title, the two configuration lines and a line
    // saying they are the same, with no count and no table.
    if (list.isEmpty()) {
        block(Report_Block::Kind::Line, Msg(M::Same));
        return doc;
    }
    block(Report_Block::Kind::Line, Msg(M::Count) + QString::number(list.size()));
    Report_Block table;
    table.kind = Report_Block::Kind::Table;
    table.headers = Difference_Headers();
    table.rows = Difference_Rows(list);
    doc.blocks << table;
    return doc;
}
