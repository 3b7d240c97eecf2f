/*
 * Turns each byte map row into the database signals that lie in the bytes the row keeps, and
 * places those signals in the data area. Build_Field_Map walks the receive rows, then the transmit
 * rows. For each row, Add_Fields picks the message through Message_For_Row, converts each signal
 * with Format_Of_Signal, drops signals that share no byte with the row, and records the shift from
 * frame byte to data area byte. The rest manages the signals folder of a configuration: listing,
 * reading, copying in and removing database files, which Compile_Field_Map joins to the active
 * configuration's compiled byte map.
 */
#include "signals/FieldMap.h"

#include "app/UComon.h"
#include "configurations/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int Field::Area_Byte() const
{
    // With no pieces the result is the shift alone, as if the signal began at frame byte 0.
    // Example: first piece at frame byte 3 with shift 8 gives data area byte 11.
    return pieces.isEmpty() ? shift : pieces.first().byte + shift;
}

int Field::Area_Bit() const
{
    return pieces.isEmpty() ? 0 : pieces.first().bit;
}

// Works on a copy, so the stored pieces keep frame bytes while the result holds data area bytes.
QList<Signal_Piece> Field::Area_Pieces() const
{
    QList<Signal_Piece> out = pieces;
    for (Signal_Piece& p : out)
        p.byte += shift;
    return out;
}

const Dbc_Message* Message_For_Row(const QList<Dbc_File>& databases, int dataPage, int pgn,
                                   int sa)
{
    // An exact source address match returns at once; otherwise these keep the first match from
    // address 254 and the first match of any address.
    const Dbc_Message* first = nullptr;
    const Dbc_Message* placeholder = nullptr;
    for (const Dbc_File& file : databases) {
        for (const Dbc_Message& m : file.messages) {
            // The VFrameFormat attribute goes to Split_J1939_Id with the raw id. Only extended ids
            // with the extended data page bit clear, an equal data page and an equal PGN are
            // candidates.
            const J1939_Id id = Split_J1939_Id(m.id, m.attributes.value(QStringLiteral("VFrameFormat")));
            if (!id.extended || id.extended_data_page || id.data_page != dataPage ||
                int(id.pgn) != pgn)
                continue;
            if (id.source_address == sa)
                return &m;
            if (id.source_address == 254 && !placeholder)
                placeholder = &m;
            if (!first)
                first = &m;
        }
    }
    // Example: candidates from addresses 0x10, 254 and 0x20 in that order. Row address 0x20
    // returns the third, 0x30 returns the 254 one, and without a 254 one the 0x10 one. Null when
    // nothing matches.
    return placeholder ? placeholder : first;
}

Signal_Format Format_Of_Signal(const Dbc_Signal& s)
{
    Signal_Format f;
    f.start = s.start;
    f.length = s.length;
    // The database's little_endian flag is inverted, so big-endian signals become motorola.
    f.motorola = !s.little_endian;
    // Float32 and Float64 take precedence over is_signed; only other value types fall to signed or
    // unsigned.
    f.kind = s.value_type == Dbc_Value_Type::Float32   ? Signal_Kind::Float32
             : s.value_type == Dbc_Value_Type::Float64 ? Signal_Kind::Float64
             : s.is_signed       ? Signal_Kind::Signed
                                 : Signal_Kind::Unsigned;
    f.factor = s.factor;
    f.offset = s.offset;
    return f;
}

namespace {

// "M" the multiplexer, "m<N>" multiplexed by value N, "m<N>M" both.
void Read_Multiplex(const QString& text, Field& f)
{
    // "M" alone sets only multiplexer, because the 'm' test is case sensitive. For "m5M" the
    // trailing M is cut and "5" is parsed; a text that does not parse leaves multiplex_value
    // unset.
    if (text.endsWith(QLatin1Char('M')))
        f.multiplexer = true;
    if (text.startsWith(QLatin1Char('m'))) {
        bool ok = false;
        const qint64 v = text.mid(1, text.size() - 1 - (f.multiplexer ? 1 : 0)).toLongLong(&ok);
        if (ok)
            f.multiplex_value = v;
    }
}

void Add_Fields(QList<Field>& out, bool receive, const Byte_Map_Row& row, int startByte,
                const QList<Dbc_File>& databases)
{
    // Rows with no bytes, and rows whose data page and PGN match no message, add no fields.
    if (row.Byte_Count == 0)
        return;
    const Dbc_Message* m = Message_For_Row(databases, row.Data_Page, row.PGN, row.SA);
    if (!m)
        return;
    // Inclusive frame byte range: startByte 2 with Byte_Count 4 keeps bytes 2-5.
    const Byte_Span kept{startByte, startByte + int(row.Byte_Count) - 1};
    for (const Dbc_Signal& s : m->signal_list) {
        Field f;
        f.receive = receive;
        f.row = row.row;
        f.name = s.name;
        f.message = m->name;
        f.format = Format_Of_Signal(s);
        f.pieces = Signal_Pieces(f.format);
        const std::optional<Byte_Span> span = Signal_Span(f.format);
        if (!span || span->last < kept.first || span->first > kept.last)
            continue;
        f.span = *span;
        f.kept = kept;
        // A signal that crosses either end of the kept bytes is still listed, but flagged so the
        // report can warn.
        f.cut = span->first < kept.first || span->last > kept.last;
        // Maps frame byte startByte onto Data_Offset: with Data_Offset 8 and startByte 2 the shift
        // is 6, so frame byte 3 lands at data area byte 9.
        f.shift = int(row.Data_Offset) - startByte;
        bool ok = false;
        // The SPN attribute is kept only when it parses as a number and fits in 32 bits.
        const qulonglong spn = s.attributes.value(QStringLiteral("SPN")).toULongLong(&ok);
        if (ok && spn <= 0xFFFFFFFFu)
            f.spn = quint32(spn);
        Read_Multiplex(s.multiplex, f);
        f.minimum = s.minimum;
        f.maximum = s.maximum;
        f.unit = s.unit;
        f.values = s.values;
        out << f;
    }
}

} // namespace

Field_Map Build_Field_Map(const Byte_Map& map, const QList<Dbc_File>& databases)
{
    Field_Map fields;
    // Receive rows without a Start_Byte are taken from frame byte 0.
    for (const Byte_Map_Row& r : map.receive.rows)
        Add_Fields(fields.receive, true, r, r.Start_Byte.value_or(0), databases);
    // A transmit row sends its bytes from the first byte of the frame on.
    for (const Byte_Map_Row& r : map.transmit.rows)
        Add_Fields(fields.transmit, false, r, 0, databases);
    return fields;
}

QString Field_Line(const Field& f)
{
    QString line = QStringLiteral("%1 row %2: %3 at byte %4 bit %5, %6 bits, %7, %8, factor %9, "
                                  "offset %10, unit \"%11\"")
                       .arg(f.receive ? QStringLiteral("receive") : QStringLiteral("transmit"))
                       .arg(f.row)
                       .arg(f.name)
                       .arg(f.Area_Byte())
                       .arg(f.Area_Bit())
                       .arg(f.format.length)
                       .arg(Byte_Order_Name(f.format), Kind_Name(f.format),
                            Number_Text(f.format.factor), Number_Text(f.format.offset), f.unit);
    if (f.cut)
        line += QStringLiteral(", cut");
    return line;
}

QString Cut_Advice(const Field& f)
{
    return QStringLiteral("row %1 keeps bytes %2-%3, %4 spans bytes %5-%6")
        .arg(f.row)
        .arg(f.kept.first)
        .arg(f.kept.last)
        .arg(f.name)
        .arg(f.span.first)
        .arg(f.span.last);
}

QString Signals_Dir(const QString& confDir)
{
    return QDir(confDir).filePath(QStringLiteral("signals"));
}

QStringList Signal_Files(const QString& confDir)
{
    const QDir dir(Signals_Dir(confDir));
    QStringList out;
    for (const QFileInfo& i :
         dir.entryInfoList({QStringLiteral("*.dbc"), QStringLiteral("*.DBC")},
                           QDir::Files | QDir::Readable, QDir::Name))
        out << i.filePath();
    // A path that both name patterns match is listed once.
    out.removeDuplicates();
    return out;
}

QList<Dbc_File> Read_Signal_Databases(const QString& confDir)
{
    QList<Dbc_File> out;
    // One unreadable file throws and aborts the whole read.
    for (const QString& path : Signal_Files(confDir))
        out << Read_Dbc_File(path);
    return out;
}

QString Keep_Signal_File(const QString& confDir, const QString& source)
{
    const QString dir = Signals_Dir(confDir);
    if (!QDir().mkpath(dir))
        throw App_Error(
            QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(dir)));
    // Only the source's file name is used, so the copy always lands in the signals folder.
    const QString target = QDir(dir).filePath(QFileInfo(source).fileName());
    // When the source already is the kept copy, the file is not rewritten onto itself.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return target;
    Write_File_Atomic(target, Read_Whole_File(source));
    return target;
}

void Remove_Signal_File(const QString& confDir, const QString& fileName)
{
    // Any folder part of fileName is dropped, so only the signals folder is touched; a missing
    // file is not an error.
    const QString path = QDir(Signals_Dir(confDir)).filePath(QFileInfo(fileName).fileName());
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw App_Error(
            QStringLiteral("Cannot remove the file %1").arg(QDir::toNativeSeparators(path)));
}

Field_Map Compile_Field_Map()
{
    const QList<Dbc_File> databases = Read_Signal_Databases(Shared.Conf_Dir);
    return Build_Field_Map(Compile_Byte_Map(), databases);
}
