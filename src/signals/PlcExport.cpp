/*
 * Turns the fields of a configuration into PLC source: IEC 61131-3 structured text, PLCopen XML,
 * and an L5X add-on instruction. Describe_Fields chooses the fields to export, gives them PLC-safe
 * unique names, and records which ones were renamed or left out. Model_Of builds one model of
 * structures and POUs from that description, and both Plc_St and Plc_Open_Xml print from it.
 * Plc_L5x writes its own decoder, bit field by bit field, through Logix_Decode.
 * Compile_Plc_Description collects its inputs from the active configuration, and Plc_Export picks
 * the writer.
 */
#include "signals/PlcExport.h"

#include "app/UComon.h"
#include "compiler/BankDump.h"
#include "compiler/ConfigImage.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>

#include <cmath>

namespace {

const QString Prefix = QStringLiteral("SW38591_");
const QString Input_Type = QStringLiteral("SW38591_Inputs");
const QString Output_Type = QStringLiteral("SW38591_Outputs");
const QString Decode_Block = QStringLiteral("SW38591_Decode_Inputs");
const QString Encode_Block = QStringLiteral("SW38591_Encode_Outputs");
const QString Real_Of_Bits = QStringLiteral("SW38591_Real_Of_Bits");

// Words of IEC 61131-3 and of Logix that no member may be called.
const QSet<QString>& Reserved_Words()
{
    static const QSet<QString> w = {
        "ABS", "ACTION", "AND", "ANY", "ARRAY", "AT", "BOOL", "BY", "BYTE", "CASE", "CONSTANT",
        "DATE", "DINT", "DO", "DT", "DWORD", "ELSE", "ELSIF", "END_ACTION", "END_CASE", "END_FOR",
        "END_FUNCTION", "END_FUNCTION_BLOCK", "END_IF", "END_PROGRAM", "END_REPEAT",
        "END_STEP", "END_STRUCT", "END_TRANSITION", "END_TYPE", "END_VAR", "END_WHILE", "EXIT",
        "FALSE", "FOR", "FROM", "FUNCTION", "FUNCTION_BLOCK", "IF", "INT", "LINT", "LREAL",
        "LWORD", "MOD", "NOT", "OF", "ON", "OR", "PROGRAM", "REAL", "REPEAT", "RETAIN",
        "RETURN", "SINT", "STEP", "STRING", "STRUCT", "THEN", "TIME", "TO", "TOD", "TRANSITION",
        "TRUE", "TYPE", "UDINT", "UINT", "ULINT", "UNTIL", "USINT", "VAR", "VAR_ACCESS",
        "VAR_CONFIG", "VAR_EXTERNAL", "VAR_GLOBAL", "VAR_INPUT", "VAR_IN_OUT", "VAR_OUTPUT",
        "VAR_TEMP", "WHILE", "WITH", "WORD", "WSTRING", "XOR", "EN", "ENO", "ENABLEIN",
        "ENABLEOUT"};
    return w;
}

// IEC based literal, so 255 becomes 16#FF.
QString Hex(quint64 v)
{
    return QStringLiteral("16#") + QString::number(v, 16).toUpper();
}

// A REAL literal: always with a point, as every IEC compiler reads it.
QString Real_Literal(double v)
{
    // The shortest round-trip text is made REAL-shaped. 2 gives "2" and becomes "2.0". 1e-05 has
    // no point in its mantissa "1", so ".0" goes in before the exponent: "1.0e-05" and then
    // "1.0E-05".
    QString t = QString::number(v, 'g', QLocale::FloatingPointShortest);
    const qsizetype e = t.indexOf(QLatin1Char('e'));
    const QString mantissa = e < 0 ? t : t.left(e);
    if (!mantissa.contains(QLatin1Char('.')))
        t.insert(e < 0 ? t.size() : e, QStringLiteral(".0"));
    return t.replace(QLatin1Char('e'), QLatin1Char('E'));
}

quint64 Mask(int width)
{
    // A 64-bit shift is undefined in C++, so width 64 is handled on its own. Width 3 gives 7.
    return width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
}

// Each piece is a byte shifted down to its bit, masked to its width, and moved up to its place in
// the raw value. The terms are ORed together. For byte 2, bit 3, width 4, raw_bit 0 this gives
// "(SHR(BYTE_TO_DWORD(Data[2]), 3) AND 16#F)". When bit + width reaches 8, the shift has already
// cleared the high bits, so no mask is added.
QString St_Raw_Expression(const QList<Signal_Piece>& pieces, const QString& data)
{
    QStringList terms;
    for (const Signal_Piece& p : pieces) {
        QString t = QStringLiteral("BYTE_TO_DWORD(%1[%2])").arg(data).arg(p.byte);
        if (p.bit > 0)
            t = QStringLiteral("SHR(%1, %2)").arg(t).arg(p.bit);
        if (p.bit + p.width < 8)
            t = QStringLiteral("(%1 AND %2)").arg(t, Hex(Mask(p.width)));
        if (p.raw_bit > 0)
            t = QStringLiteral("SHL(%1, %2)").arg(t).arg(p.raw_bit);
        terms << t;
    }
    return terms.join(QStringLiteral(" OR "));
}

// Factor and offset applied to an LREAL expression.
QString Scaled(QString v, const Signal_Format& f)
{
    // Factor 0.125 with offset -40 gives "v * 0.125 - 40.0". A factor of 1 and an offset of 0 add
    // nothing.
    if (f.factor != 1)
        v += QStringLiteral(" * ") + Real_Literal(f.factor);
    if (f.offset > 0)
        v += QStringLiteral(" + ") + Real_Literal(f.offset);
    else if (f.offset < 0)
        v += QStringLiteral(" - ") + Real_Literal(-f.offset);
    return v;
}

// Float32 is invalid when all of its exponent bits are set. Other fields with a reserved range are
// valid below the error range. A multiplexed field also needs the multiplexer's raw value, read
// from the output structure, so that multiplexer must be decoded earlier in the block. No
// condition at all gives TRUE.
QString St_Valid_Expression(const Plc_Field& f, const QString& out)
{
    QStringList parts;
    if (f.format.kind == Signal_Kind::Float32)
        parts << QStringLiteral("(SHR(Raw, 23) AND 16#FF) <> 16#FF");
    else if (f.reserved)
        parts << QStringLiteral("Raw < ") + Hex(f.reserved->error_low);
    if (f.multiplex_value)
        parts << QStringLiteral("%1.%2_Raw = %3")
                     .arg(out, f.multiplexer)
                     .arg(*f.multiplex_value);
    if (parts.isEmpty())
        return QStringLiteral("TRUE");
    if (parts.size() == 1)
        return parts.first();
    return QLatin1Char('(') + parts.join(QStringLiteral(") AND (")) + QLatin1Char(')');
}

// The same text serves as the ST member comment, the comment line above each decode or encode
// group, and the L5X member description.
QString Comment_Of(const Plc_Field& f)
{
    QString c = QStringLiteral("row %1 %2: %3 bits, %4, %5")
                    .arg(f.row)
                    .arg(f.original)
                    .arg(f.format.length)
                    .arg(Byte_Order_Name(f.format), Kind_Name(f.format));
    if (!f.unit.isEmpty())
        c += QStringLiteral(", ") + f.unit;
    if (f.spn)
        c += QStringLiteral(", SPN %1").arg(*f.spn);
    if (f.multiplex_value)
        c += QStringLiteral(", when %1 is %2").arg(f.multiplexer).arg(*f.multiplex_value);
    // Comments must not close themselves.
    return c.replace(QLatin1String("*)"), QLatin1String("* )"))
        .replace(QLatin1String("(*"), QLatin1String("( *"));
}

// Every line starts with lineStart so that the header fits into an ST block comment or an XML
// comment. The checksum is written as eight upper-case hex digits.
QString Header_Text(const Plc_Description& d, const QString& lineStart)
{
    QStringList lines;
    lines << QStringLiteral("PLC tags of the fields of a SW38591 configuration")
          << QStringLiteral("Configuration: ") + d.configuration
          << QStringLiteral("Bank 2 checksum: 0x") +
                 QStringLiteral("%1").arg(d.checksum, 8, 16, QLatin1Char('0')).toUpper()
          << QStringLiteral("Generated: ") + d.date.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
          << QStringLiteral("Input data area: %1 bytes; output data area: %2 bytes")
                 .arg(d.input_size)
                 .arg(d.output_size);
    if (!d.renames.isEmpty()) {
        lines << QStringLiteral("Renamed signals:");
        for (const Plc_Rename& r : d.renames)
            lines << QStringLiteral("  %1 row %2: %3 -> %4")
                         .arg(r.receive ? QStringLiteral("receive") : QStringLiteral("transmit"))
                         .arg(r.row)
                         .arg(r.original, r.name);
    }
    if (!d.left_out.isEmpty()) {
        lines << QStringLiteral("Left out:");
        for (const QString& l : d.left_out)
            lines << QStringLiteral("  ") + l;
    }
    QString out;
    for (QString l : lines)
        out += lineStart + l.replace(QLatin1String("*)"), QLatin1String("* )")) +
               QLatin1Char('\n');
    return out;
}

// The common model of the ST and PLCopen outputs.
struct Plc_Var {
    QString name;
    QString type;    // an elementary or derived type name
    int array = 0;   // ARRAY[0..array-1] OF type when positive
    QString comment;
};

struct Plc_Struct {
    QString name;
    QList<Plc_Var> members;
};

struct Plc_Pou {
    QString name;
    bool function = false; // else a function block
    QString return_type;
    QList<Plc_Var> inputs, outputs, in_outs, locals;
    QStringList body;
};

// Each field becomes three members in this order: the scaled REAL value, a BOOL validity flag and
// a DWORD with the raw bits.
QList<Plc_Var> Members_Of(const QList<Plc_Field>& fields)
{
    QList<Plc_Var> m;
    for (const Plc_Field& f : fields) {
        m << Plc_Var{f.name, QStringLiteral("REAL"), 0, Comment_Of(f)}
          << Plc_Var{f.name + QStringLiteral("_Valid"), QStringLiteral("BOOL"), 0, {}}
          << Plc_Var{f.name + QStringLiteral("_Raw"), QStringLiteral("DWORD"), 0, {}};
    }
    return m;
}

bool Has_Float(const QList<Plc_Field>& fields)
{
    for (const Plc_Field& f : fields)
        if (f.format.kind == Signal_Kind::Float32)
            return true;
    return false;
}

struct Plc_Model {
    QList<Plc_Struct> types;
    QList<Plc_Pou> pous;
};

// Model_Of builds the model in this order: the two structures, then the float helper function when
// needed, then the decode block and the encode block. Plc_St and Plc_Open_Xml both print in the
// order of these lists.
Plc_Model Model_Of(const Plc_Description& d)
{
    Plc_Model m;
    m.types << Plc_Struct{Input_Type, Members_Of(d.inputs)}
            << Plc_Struct{Output_Type, Members_Of(d.outputs)};
    // The helper function is added only when an input is Float32. Outputs never contain floats,
    // because Describe_Fields leaves them out.
    if (Has_Float(d.inputs)) {
        Plc_Pou f;
        f.name = Real_Of_Bits;
        f.function = true;
        f.return_type = QStringLiteral("REAL");
        f.inputs << Plc_Var{QStringLiteral("Bits"), QStringLiteral("DWORD"), 0,
                            QStringLiteral("IEEE 754 single precision")};
        f.locals << Plc_Var{QStringLiteral("Exponent"), QStringLiteral("INT"), 0, {}}
                 << Plc_Var{QStringLiteral("Mantissa"), QStringLiteral("LREAL"), 0, {}}
                 << Plc_Var{QStringLiteral("Value"), QStringLiteral("LREAL"), 0, {}};
        // The function decodes IEEE 754 bits by arithmetic. With exponent 0 the value is
        // subnormal, the mantissa times 2^-149. Otherwise it is (1 + mantissa / 2^23) *
        // 2^(exponent - 127). The sign bit is applied last.
        f.body << QStringLiteral("Exponent := DWORD_TO_INT(SHR(Bits, 23) AND 16#FF);")
               << QStringLiteral("Mantissa := DWORD_TO_LREAL(Bits AND 16#7FFFFF);")
               << QStringLiteral("IF Exponent = 0 THEN")
               << QStringLiteral("    Value := Mantissa * EXPT(2.0, -149);")
               << QStringLiteral("ELSE")
               << QStringLiteral("    Value := (1.0 + Mantissa / 8388608.0) * EXPT(2.0, "
                                 "Exponent - 127);")
               << QStringLiteral("END_IF;")
               << QStringLiteral("IF (Bits AND 16#80000000) <> 0 THEN")
               << QStringLiteral("    Value := -Value;")
               << QStringLiteral("END_IF;")
               << Real_Of_Bits + QStringLiteral(" := LREAL_TO_REAL(Value);");
        m.pous << f;
    }
    Plc_Pou dec;
    dec.name = Decode_Block;
    // ARRAY[0..-1] cannot be declared, so an empty data area still gets one byte.
    dec.in_outs << Plc_Var{QStringLiteral("Data"), QStringLiteral("BYTE"),
                           std::max(1, d.input_size), QStringLiteral("the input data area")};
    dec.outputs << Plc_Var{QStringLiteral("Fields"), Input_Type, 0, {}};
    dec.locals << Plc_Var{QStringLiteral("Raw"), QStringLiteral("DWORD"), 0, {}};
    // Each field's statements follow its comment. Because d.inputs keeps multiplexers ahead of the
    // fields they select, a multiplexer's _Raw member is already set when a later field's validity
    // tests it.
    for (const Plc_Field& f : d.inputs) {
        dec.body << QStringLiteral("(* ") + Comment_Of(f) + QStringLiteral(" *)");
        dec.body << St_Decode_Statements(f, QStringLiteral("Data"), QStringLiteral("Fields"));
    }
    m.pous << dec;
    Plc_Pou enc;
    enc.name = Encode_Block;
    enc.in_outs << Plc_Var{QStringLiteral("Fields"), Output_Type, 0, {}}
                << Plc_Var{QStringLiteral("Data"), QStringLiteral("BYTE"),
                           std::max(1, d.output_size), QStringLiteral("the output data area")};
    enc.locals << Plc_Var{QStringLiteral("Raw"), QStringLiteral("DWORD"), 0, {}};
    for (const Plc_Field& f : d.outputs) {
        enc.body << QStringLiteral("(* ") + Comment_Of(f) + QStringLiteral(" *)");
        enc.body << St_Encode_Statements(f, QStringLiteral("Fields"), QStringLiteral("Data"));
    }
    m.pous << enc;
    return m;
}

// A positive array count n gives ARRAY[0..n-1].
QString St_Type(const Plc_Var& v)
{
    return v.array > 0 ? QStringLiteral("ARRAY[0..%1] OF %2").arg(v.array - 1).arg(v.type)
                       : v.type;
}

QString St_Var_Line(const Plc_Var& v)
{
    QString line = QStringLiteral("    %1 : %2;").arg(v.name, St_Type(v));
    if (!v.comment.isEmpty())
        line += QStringLiteral(" (* ") + v.comment + QStringLiteral(" *)");
    return line;
}

} // namespace

// Safe_Plc_Name keeps ASCII letters and digits and turns every other character into '_'. Runs of
// '_' are collapsed and '_' is trimmed from both ends. For example, "Engine Speed (rpm)" becomes
// "Engine_Speed_rpm". A name that is empty or starts with a digit gets "F_" in front, so "2nd"
// becomes "F_2nd". A reserved word gets "_F" appended, so "If" becomes "If_F".
QString Safe_Plc_Name(const QString& name, QStringList& taken, int limit)
{
    QString s;
    for (const QChar c : name) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                        (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        s += ok ? c : QLatin1Char('_');
    }
    static const QRegularExpression twice(QStringLiteral("_{2,}"));
    s.replace(twice, QStringLiteral("_"));
    while (s.startsWith(QLatin1Char('_')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('_')))
        s.chop(1);
    if (s.isEmpty() || s.at(0).isDigit())
        s.prepend(QStringLiteral("F_"));
    if (Reserved_Words().contains(s.toUpper()))
        s += QStringLiteral("_F");
    // Trimming to the limit can leave a trailing '_', which is removed again.
    s = s.left(limit);
    while (s.endsWith(QLatin1Char('_')))
        s.chop(1);
    const auto used = [&](const QString& n) {
        return taken.contains(n, Qt::CaseInsensitive) ||
               Reserved_Words().contains(n.toUpper());
    };
    QString unique = s;
    // Clashes are checked without regard to case. The first clash gets "_2", the next "_3", and so
    // on. The base is cut short so that base plus suffix stays within the limit. The name that is
    // returned is added to taken, so one list must be shared across a whole table.
    for (int k = 2; used(unique); ++k) {
        const QString suffix = QStringLiteral("_%1").arg(k);
        QString base = s.left(limit - suffix.size());
        while (base.endsWith(QLatin1Char('_')))
            base.chop(1);
        unique = base + suffix;
    }
    taken << unique;
    return unique;
}

// Describe_Fields fills one description from the field map and the byte sizes. Receive fields
// become inputs and transmit fields become outputs, and each table has its own list of taken
// names.
Plc_Description Describe_Fields(const Field_Map& map, const Byte_Map& bytes,
                                const QString& configuration, quint32 checksum,
                                const QDateTime& date, int startWord)
{
    Plc_Description d;
    d.configuration = configuration;
    d.checksum = checksum;
    d.date = date;
    d.start_word = startWord;
    d.input_size = int(bytes.receive.Data_Size);
    d.output_size = int(bytes.transmit.Data_Size);
    const auto describe = [&](const QList<Field>& fields, bool receive, QList<Plc_Field>& out) {
        const QString table = receive ? QStringLiteral("receive") : QStringLiteral("transmit");
        QStringList taken;
        // The multiplexers first, so a multiplexed field can test the value decoded before it.
        QList<const Field*> order;
        for (const Field& f : fields)
            if (f.multiplexer)
                order << &f;
        for (const Field& f : fields)
            if (!f.multiplexer)
                order << &f;
        QMap<int, QString> multiplexerOfRow;
        for (const Field* f : order) {
            // Only the first reason that applies is recorded. A multiplexed field is dropped when
            // its row's multiplexer was itself left out, because multiplexerOfRow holds only
            // multiplexers that were kept.
            QString why;
            if (f->cut)
                why = QStringLiteral("cut by the kept bytes");
            else if (f->format.length > 32)
                why = QStringLiteral("more than 32 bits");
            else if (f->format.kind == Signal_Kind::Float64)
                why = QStringLiteral("a 64-bit float");
            else if (!receive && f->format.kind == Signal_Kind::Float32)
                why = QStringLiteral("a float in the output area");
            else if (f->multiplex_value && !multiplexerOfRow.contains(f->row))
                why = QStringLiteral("its multiplexer is not kept");
            if (!why.isEmpty()) {
                d.left_out << QStringLiteral("%1 row %2: %3 (%4)")
                                  .arg(table)
                                  .arg(f->row)
                                  .arg(f->name, why);
                continue;
            }
            Plc_Field p;
            p.original = f->name;
            // The limit leaves room for the "_Valid" suffix, which is the longest of the member
            // suffixes.
            p.name = Safe_Plc_Name(f->name, taken,
                                   Plc_Name_Limit - int(QStringLiteral("_Valid").size()));
            if (p.name != f->name)
                d.renames << Plc_Rename{receive, f->row, f->name, p.name};
            p.row = f->row;
            p.format = f->format;
            p.pieces = f->Area_Pieces();
            p.reserved = Reserved_Of(f->format);
            p.unit = f->unit;
            p.spn = f->spn;
            p.multiplex_value = f->multiplex_value;
            // A multiplexed field records its multiplexer's PLC name rather than its database
            // name. This name is found because every multiplexer comes earlier in order.
            if (f->multiplexer)
                multiplexerOfRow.insert(f->row, p.name);
            if (f->multiplex_value)
                p.multiplexer = multiplexerOfRow.value(f->row);
            out << p;
        }
        // Back into row order, signal order within the row, multiplexers first.
        std::stable_sort(out.begin(), out.end(),
                         [](const Plc_Field& a, const Plc_Field& b) { return a.row < b.row; });
    };
    describe(map.receive, true, d.inputs);
    describe(map.transmit, false, d.outputs);
    return d;
}

// St_Decode_Statements emits four lines in order: gather Raw, store the _Raw member, store the
// scaled REAL, then set the flag.
QStringList St_Decode_Statements(const Plc_Field& f, const QString& data, const QString& out)
{
    QString value;
    switch (f.format.kind) {
    // Signed fields are read as two's complement. For length 8, Raw 16#FF is at least 16#80, so
    // SEL chooses 256.0 and the value is 255 - 256 = -1. Below 16#80, SEL chooses 0.0.
    case Signal_Kind::Signed:
        value = QStringLiteral("(DWORD_TO_LREAL(Raw) - SEL(Raw >= %1, 0.0, %2))")
                    .arg(Hex(quint64(1) << (f.format.length - 1)),
                         Real_Literal(std::ldexp(1.0, f.format.length)));
        break;
    case Signal_Kind::Float32:
        value = QStringLiteral("REAL_TO_LREAL(%1(Raw))").arg(Real_Of_Bits);
        break;
    default:
        value = QStringLiteral("DWORD_TO_LREAL(Raw)");
        break;
    }
    return {QStringLiteral("Raw := ") + St_Raw_Expression(f.pieces, data) + QLatin1Char(';'),
            QStringLiteral("%1.%2_Raw := Raw;").arg(out, f.name),
            QStringLiteral("%1.%2 := LREAL_TO_REAL(%3);").arg(out, f.name, Scaled(value, f.format)),
            QStringLiteral("%1.%2_Valid := %3;").arg(out, f.name, St_Valid_Expression(f, out))};
}

// St_Encode_Statements works in the reverse direction. It takes the REAL, removes the offset,
// divides by the factor, clamps the result to the field's raw range, and scatters the bits into
// the data bytes.
QStringList St_Encode_Statements(const Plc_Field& f, const QString& in, const QString& data)
{
    const Signal_Format& s = f.format;
    QString scaled = QStringLiteral("REAL_TO_LREAL(%1.%2)").arg(in, f.name);
    if (s.offset > 0)
        scaled = QStringLiteral("(%1 - %2)").arg(scaled, Real_Literal(s.offset));
    else if (s.offset < 0)
        scaled = QStringLiteral("(%1 + %2)").arg(scaled, Real_Literal(-s.offset));
    // A factor of 0 is not divided by. The value is then only shifted by the offset.
    if (s.factor != 1 && s.factor != 0)
        scaled += QStringLiteral(" / ") + Real_Literal(s.factor);
    QString raw;
    // The signed range for length 8 is -128.0 to 127.0. For example -1 becomes DINT -1, and
    // masking it with 16#FF stores 16#FF.
    if (s.kind == Signal_Kind::Signed) {
        const double high = std::ldexp(1.0, s.length - 1);
        raw = QStringLiteral("DINT_TO_DWORD(LREAL_TO_DINT(LIMIT(%1, %2, %3))) AND %4")
                  .arg(Real_Literal(-high), scaled, Real_Literal(high - 1), Hex(Mask(s.length)));
    } else {
        raw = QStringLiteral("LREAL_TO_DWORD(LIMIT(0.0, %1, %2))")
                  .arg(scaled, Real_Literal(double(Mask(s.length))));
    }
    // When the program clears the field's _Valid flag, the top of the not-available range is sent
    // instead of the value.
    if (f.reserved)
        raw = QStringLiteral("SEL(%1.%2_Valid, %3, %4)")
                  .arg(in, f.name, Hex(f.reserved->na_high), raw);
    QStringList lines;
    const QString indent = f.multiplex_value ? QStringLiteral("    ") : QString();
    // A multiplexed field is written only when its multiplexer's _Raw, which the multiplexer's own
    // earlier statements just set, holds the field's value.
    if (f.multiplex_value)
        lines << QStringLiteral("IF %1.%2_Raw = %3 THEN")
                     .arg(in, f.multiplexer)
                     .arg(*f.multiplex_value);
    lines << indent + QStringLiteral("Raw := ") + raw + QLatin1Char(';')
          << indent + QStringLiteral("%1.%2_Raw := Raw;").arg(in, f.name);
    for (const Signal_Piece& p : f.pieces) {
        // keep holds the bits of the byte outside the piece. For bit 2, width 3 it is 16#E3. A
        // piece that fills the whole byte has keep 0 and overwrites the byte. Any other piece
        // reads, masks and ORs, so that other fields sharing the byte keep their bits.
        const quint64 keep = 0xFF & ~(Mask(p.width) << p.bit);
        QString bits = p.raw_bit > 0 ? QStringLiteral("SHR(Raw, %1)").arg(p.raw_bit)
                                     : QStringLiteral("Raw");
        bits = QStringLiteral("%1 AND %2").arg(bits, Hex(Mask(p.width)));
        if (p.bit > 0)
            bits = QStringLiteral("SHL(%1, %2)").arg(bits).arg(p.bit);
        if (keep == 0)
            lines << indent + QStringLiteral("%1[%2] := DWORD_TO_BYTE(%3);")
                                  .arg(data)
                                  .arg(p.byte)
                                  .arg(bits);
        else
            lines << indent + QStringLiteral("%1[%2] := (%1[%2] AND %3) OR DWORD_TO_BYTE(%4);")
                                  .arg(data)
                                  .arg(p.byte)
                                  .arg(Hex(keep), bits);
    }
    if (f.multiplex_value)
        lines << QStringLiteral("END_IF;");
    return lines;
}

// Plc_St prints the header as one ST block comment, then each TYPE, then each POU with its VAR
// sections and body lines. The result is UTF-8.
QByteArray Plc_St(const Plc_Description& d)
{
    const Plc_Model m = Model_Of(d);
    QString t = QStringLiteral("(*\n") + Header_Text(d, QStringLiteral("   ")) +
                QStringLiteral("*)\n\n");
    for (const Plc_Struct& s : m.types) {
        t += QStringLiteral("TYPE %1 :\nSTRUCT\n").arg(s.name);
        for (const Plc_Var& v : s.members)
            t += St_Var_Line(v) + QLatin1Char('\n');
        // A structure with no member gets a single placeholder BOOL, because a STRUCT cannot be
        // declared empty.
        if (s.members.isEmpty())
            t += QStringLiteral("    Unused : BOOL; (* no field *)\n");
        t += QStringLiteral("END_STRUCT\nEND_TYPE\n\n");
    }
    for (const Plc_Pou& p : m.pous) {
        t += p.function ? QStringLiteral("FUNCTION %1 : %2\n").arg(p.name, p.return_type)
                        : QStringLiteral("FUNCTION_BLOCK %1\n").arg(p.name);
        const auto section = [&](const char* kind, const QList<Plc_Var>& vars) {
            if (vars.isEmpty())
                return;
            t += QString::fromLatin1(kind) + QLatin1Char('\n');
            for (const Plc_Var& v : vars)
                t += St_Var_Line(v) + QLatin1Char('\n');
            t += QStringLiteral("END_VAR\n");
        };
        section("VAR_INPUT", p.inputs);
        section("VAR_OUTPUT", p.outputs);
        section("VAR_IN_OUT", p.in_outs);
        section("VAR", p.locals);
        for (const QString& line : p.body)
            t += line + QLatin1Char('\n');
        t += p.function ? QStringLiteral("END_FUNCTION\n\n") : QStringLiteral("END_FUNCTION_BLOCK\n\n");
    }
    return t.toUtf8();
}

namespace {

// An elementary type is written as an element named after the type. Any other type becomes a
// derived element with a name attribute. Arrays wrap the base type in a single dimension from 0 to
// array - 1.
void Xml_Type(QXmlStreamWriter& w, const Plc_Var& v)
{
    static const QSet<QString> elementary = {"BOOL", "BYTE", "WORD", "DWORD", "LWORD", "SINT",
                                             "INT", "DINT", "LINT", "REAL", "LREAL"};
    const auto base = [&] {
        if (elementary.contains(v.type)) {
            w.writeEmptyElement(v.type);
        } else {
            w.writeEmptyElement(QStringLiteral("derived"));
            w.writeAttribute(QStringLiteral("name"), v.type);
        }
    };
    w.writeStartElement(QStringLiteral("type"));
    if (v.array > 0) {
        w.writeStartElement(QStringLiteral("array"));
        w.writeEmptyElement(QStringLiteral("dimension"));
        w.writeAttribute(QStringLiteral("lower"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("upper"), QString::number(v.array - 1));
        w.writeStartElement(QStringLiteral("baseType"));
        base();
        w.writeEndElement();
        w.writeEndElement();
    } else {
        base();
    }
    w.writeEndElement();
}

// Documentation and ST bodies go inside an XHTML paragraph as CDATA, so ST operators such as <
// need no escaping.
void Xml_Text(QXmlStreamWriter& w, const QString& element, const QString& text)
{
    w.writeStartElement(element);
    w.writeStartElement(QStringLiteral("http://www.w3.org/1999/xhtml"), QStringLiteral("p"));
    w.writeCDATA(text);
    w.writeEndElement();
    w.writeEndElement();
}

void Xml_Variable(QXmlStreamWriter& w, const Plc_Var& v)
{
    w.writeStartElement(QStringLiteral("variable"));
    w.writeAttribute(QStringLiteral("name"), v.name);
    Xml_Type(w, v);
    if (!v.comment.isEmpty())
        Xml_Text(w, QStringLiteral("documentation"), v.comment);
    w.writeEndElement();
}

} // namespace

// Plc_Open_Xml writes the same model as Plc_St, as a PLCopen TC6 project: the file and content
// headers, the structures as data types, each POU with its interface and an ST body, and an empty
// instances section.
QByteArray Plc_Open_Xml(const Plc_Description& d)
{
    const Plc_Model m = Model_Of(d);
    const QString stamp = d.date.toString(Qt::ISODate);
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    // An XML comment may not contain "--", so the header breaks up any such pair.
    w.writeComment(QLatin1Char('\n') + Header_Text(d, QStringLiteral("  "))
                                           .replace(QLatin1String("--"), QLatin1String("- -")));
    w.writeDefaultNamespace(QStringLiteral("http://www.plcopen.org/xml/tc6_0201"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"), QStringLiteral("xhtml"));
    w.writeStartElement(QStringLiteral("http://www.plcopen.org/xml/tc6_0201"),
                        QStringLiteral("project"));
    w.writeEmptyElement(QStringLiteral("fileHeader"));
    w.writeAttribute(QStringLiteral("companyName"), QStringLiteral("Zorvek"));
    w.writeAttribute(QStringLiteral("productName"), QStringLiteral("SW38591 Configurator"));
    w.writeAttribute(QStringLiteral("productVersion"), SW_Version_Text);
    w.writeAttribute(QStringLiteral("creationDateTime"), stamp);
    w.writeAttribute(QStringLiteral("contentDescription"),
                     QStringLiteral("Fields of configuration %1, bank 2 checksum 0x%2")
                         .arg(d.configuration)
                         .arg(d.checksum, 8, 16, QLatin1Char('0')));
    w.writeStartElement(QStringLiteral("contentHeader"));
    w.writeAttribute(QStringLiteral("name"), d.configuration);
    w.writeAttribute(QStringLiteral("modificationDateTime"), stamp);
    w.writeTextElement(QStringLiteral("Comment"), Header_Text(d, QString()));
    w.writeStartElement(QStringLiteral("coordinateInfo"));
    for (const char* lang : {"fbd", "ld", "sfc"}) {
        w.writeStartElement(QString::fromLatin1(lang));
        w.writeEmptyElement(QStringLiteral("scaling"));
        w.writeAttribute(QStringLiteral("x"), QStringLiteral("1"));
        w.writeAttribute(QStringLiteral("y"), QStringLiteral("1"));
        w.writeEndElement();
    }
    w.writeEndElement(); // coordinateInfo
    w.writeEndElement(); // contentHeader
    w.writeStartElement(QStringLiteral("types"));
    w.writeStartElement(QStringLiteral("dataTypes"));
    for (const Plc_Struct& s : m.types) {
        w.writeStartElement(QStringLiteral("dataType"));
        w.writeAttribute(QStringLiteral("name"), s.name);
        w.writeStartElement(QStringLiteral("baseType"));
        w.writeStartElement(QStringLiteral("struct"));
        QList<Plc_Var> members = s.members;
        // As in the ST output, an empty structure gets a placeholder member.
        if (members.isEmpty())
            members << Plc_Var{QStringLiteral("Unused"), QStringLiteral("BOOL"), 0,
                               QStringLiteral("no field")};
        for (const Plc_Var& v : members)
            Xml_Variable(w, v);
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement(); // dataTypes
    w.writeStartElement(QStringLiteral("pous"));
    for (const Plc_Pou& p : m.pous) {
        w.writeStartElement(QStringLiteral("pou"));
        w.writeAttribute(QStringLiteral("name"), p.name);
        w.writeAttribute(QStringLiteral("pouType"),
                         p.function ? QStringLiteral("function") : QStringLiteral("functionBlock"));
        w.writeStartElement(QStringLiteral("interface"));
        if (p.function) {
            w.writeStartElement(QStringLiteral("returnType"));
            w.writeEmptyElement(p.return_type);
            w.writeEndElement();
        }
        const auto section = [&](const char* kind, const QList<Plc_Var>& vars) {
            if (vars.isEmpty())
                return;
            w.writeStartElement(QString::fromLatin1(kind));
            for (const Plc_Var& v : vars)
                Xml_Variable(w, v);
            w.writeEndElement();
        };
        section("localVars", p.locals);
        section("inputVars", p.inputs);
        section("outputVars", p.outputs);
        section("inOutVars", p.in_outs);
        w.writeEndElement(); // interface
        w.writeStartElement(QStringLiteral("body"));
        // The body is the same list of ST lines that Plc_St prints, joined by newlines.
        Xml_Text(w, QStringLiteral("ST"), p.body.join(QLatin1Char('\n')));
        w.writeEndElement();
        w.writeEndElement(); // pou
    }
    w.writeEndElement(); // pous
    w.writeEndElement(); // types
    w.writeStartElement(QStringLiteral("instances"));
    w.writeEmptyElement(QStringLiteral("configurations"));
    w.writeEndElement();
    w.writeEndElement(); // project
    w.writeEndDocument();
    return out;
}

namespace {

// Logix structured text: the scanner's DINT words are unpacked bit field by bit field, so no
// packed image is ever copied over a structure whose members the controller aligns.
QStringList Logix_Decode(const Plc_Field& f, int startWord)
{
    // Raw is cleared first because BTD writes only the target bits. Each piece sits at byte offset
    // p.byte of the data area, which begins at word startWord of DINT words. For startWord 2, byte
    // 5, bit 3, this gives Data[3], source bit 11, copied to raw bit p.raw_bit.
    QStringList l;
    l << QStringLiteral("// ") + Comment_Of(f) << QStringLiteral("Raw := 0;");
    for (const Signal_Piece& p : f.pieces)
        l << QStringLiteral("BTD(Data[%1], %2, Raw, %3, %4);")
                 .arg(startWord + p.byte / 4)
                 .arg((p.byte % 4) * 8 + p.bit)
                 .arg(p.raw_bit)
                 .arg(p.width);
    l << QStringLiteral("Fields.%1_Raw := Raw;").arg(f.name);
    const Signal_Format& s = f.format;
    QString valid;
    // COP copies the 32 bits into the REAL unchanged. The value is invalid when all of its
    // exponent bits are set. A signed field shorter than 32 bits is sign-extended by subtracting
    // 2^length when its top bit is set, so for length 8, 255 becomes -1.
    if (s.kind == Signal_Kind::Float32) {
        l << QStringLiteral("COP(Raw, Value, 1);");
        valid = QStringLiteral("(Raw AND 16#7F800000) <> 16#7F800000");
    } else if (s.kind == Signal_Kind::Signed && s.length < 32) {
        l << QStringLiteral("IF Raw >= %1 THEN").arg(quint64(1) << (s.length - 1))
          << QStringLiteral("    Raw := Raw - %1;").arg(quint64(1) << s.length)
          << QStringLiteral("END_IF;") << QStringLiteral("Value := Raw;");
    } else if (s.kind == Signal_Kind::Unsigned && s.length == 32) {
        // Above 16#7FFFFFFF the DINT reads negative.
        l << QStringLiteral("Value := Raw;") << QStringLiteral("IF Raw < 0 THEN")
          << QStringLiteral("    Value := Value + 4294967296.0;") << QStringLiteral("END_IF;");
        // Raw is a DINT, so for a 32-bit field the error bound is compared as the same bits read
        // signed. A valid value is non-negative, or negative and below that bound.
        if (f.reserved)
            valid = QStringLiteral("(Raw >= 0) OR (Raw < %1)")
                        .arg(qint64(qint32(quint32(f.reserved->error_low))));
    } else {
        // Every remaining kind and length is copied into Value as it is. With a reserved range, it
        // is valid below the error range.
        l << QStringLiteral("Value := Raw;");
        if (f.reserved)
            valid = QStringLiteral("Raw < %1").arg(f.reserved->error_low);
    }
    QString value = QStringLiteral("Value");
    if (s.factor != 1)
        value += QStringLiteral(" * ") + Real_Literal(s.factor);
    if (s.offset > 0)
        value += QStringLiteral(" + ") + Real_Literal(s.offset);
    else if (s.offset < 0)
        value += QStringLiteral(" - ") + Real_Literal(-s.offset);
    l << QStringLiteral("Fields.%1 := %2;").arg(f.name, value);
    if (f.multiplex_value) {
        const QString mux =
            QStringLiteral("Fields.%1_Raw = %2").arg(f.multiplexer).arg(*f.multiplex_value);
        // A multiplexed field is valid only while its multiplexer's _Raw matches. That _Raw was
        // set earlier in the routine because multiplexers come first in d.inputs.
        valid = valid.isEmpty() ? mux : QStringLiteral("(%1) AND (%2)").arg(valid, mux);
    }
    l << QStringLiteral("Fields.%1_Valid := %2;")
             .arg(f.name, valid.isEmpty() ? QStringLiteral("1") : valid);
    return l;
}

void L5x_Description(QXmlStreamWriter& w, const QString& text)
{
    w.writeStartElement(QStringLiteral("Description"));
    w.writeCDATA(text);
    w.writeEndElement();
}

} // namespace

// Plc_L5x exports only the inputs. It writes one user-defined type and one add-on instruction
// whose ST routine unpacks the scanner's DINT words into that type.
QByteArray Plc_L5x(const Plc_Description& d)
{
    const QString udt = Input_Type;
    const QString aoi = QStringLiteral("SW38591_Unpack_Inputs");
    const QString stamp = d.date.toString(QStringLiteral("ddd MMM dd HH:mm:ss yyyy"));
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeComment(QLatin1Char('\n') + Header_Text(d, QStringLiteral("  "))
                                           .replace(QLatin1String("--"), QLatin1String("- -")));
    w.writeStartElement(QStringLiteral("RSLogix5000Content"));
    w.writeAttribute(QStringLiteral("SchemaRevision"), QStringLiteral("1.0"));
    w.writeAttribute(QStringLiteral("SoftwareRevision"), QStringLiteral("32.00"));
    w.writeAttribute(QStringLiteral("TargetName"), aoi);
    w.writeAttribute(QStringLiteral("TargetType"), QStringLiteral("AddOnInstructionDefinition"));
    w.writeAttribute(QStringLiteral("ContainsContext"), QStringLiteral("true"));
    w.writeAttribute(QStringLiteral("ExportDate"), stamp);
    w.writeAttribute(QStringLiteral("ExportOptions"),
                     QStringLiteral("References NoRawData L5KData DecoratedData Context "
                                    "Dependencies ForceProtectedEncoding AllProjDocTrans"));
    w.writeStartElement(QStringLiteral("Controller"));
    w.writeAttribute(QStringLiteral("Use"), QStringLiteral("Context"));
    w.writeAttribute(QStringLiteral("Name"), QStringLiteral("SW38591"));

    w.writeStartElement(QStringLiteral("DataTypes"));
    w.writeStartElement(QStringLiteral("DataType"));
    w.writeAttribute(QStringLiteral("Use"), QStringLiteral("Target"));
    w.writeAttribute(QStringLiteral("Name"), udt);
    w.writeAttribute(QStringLiteral("Family"), QStringLiteral("NoFamily"));
    w.writeAttribute(QStringLiteral("Class"), QStringLiteral("User"));
    L5x_Description(w, QStringLiteral("Fields of configuration %1").arg(d.configuration));
    w.writeStartElement(QStringLiteral("Members"));
    // A BOOL member lives in a hidden SINT of the structure, eight to one.
    const auto member = [&](const QString& name, const QString& type, const QString& text,
                            const QString& host = {}, int bit = 0) {
        w.writeStartElement(QStringLiteral("Member"));
        w.writeAttribute(QStringLiteral("Name"), name);
        w.writeAttribute(QStringLiteral("DataType"), type);
        w.writeAttribute(QStringLiteral("Dimension"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("Radix"), type == QLatin1String("REAL")
                                                      ? QStringLiteral("Float")
                                                      : QStringLiteral("Decimal"));
        // Only the host SINTs that hold the validity bits start with "ZZZZ" and have no host of
        // their own, so they are the only hidden members.
        w.writeAttribute(QStringLiteral("Hidden"), host.isEmpty() && name.startsWith(QLatin1String("ZZZZ"))
                                                       ? QStringLiteral("true")
                                                       : QStringLiteral("false"));
        if (!host.isEmpty()) {
            w.writeAttribute(QStringLiteral("Target"), host);
            w.writeAttribute(QStringLiteral("BitNumber"), QString::number(bit));
        }
        w.writeAttribute(QStringLiteral("ExternalAccess"), QStringLiteral("Read/Write"));
        if (!text.isEmpty())
            L5x_Description(w, text);
        w.writeEndElement();
    };
    QString host;
    // bit starts at 8 so that the first field opens a host. Each later group of eight _Valid bits
    // opens a new SINT. With 10 inputs, host 0 carries bits 0 to 7 and host 1 carries bits 0 and
    // 1.
    int bit = 8;
    int hosts = 0;
    for (const Plc_Field& f : d.inputs) {
        member(f.name, QStringLiteral("REAL"), Comment_Of(f));
        if (bit == 8) {
            host = QStringLiteral("ZZZZZZZZZZSW38591_%1").arg(hosts++);
            member(host, QStringLiteral("SINT"), {});
            bit = 0;
        }
        member(f.name + QStringLiteral("_Valid"), QStringLiteral("BIT"), {}, host, bit++);
        member(f.name + QStringLiteral("_Raw"), QStringLiteral("DINT"), {});
    }
    if (d.inputs.isEmpty())
        member(QStringLiteral("Unused"), QStringLiteral("DINT"), QStringLiteral("no field"));
    w.writeEndElement(); // Members
    w.writeEndElement(); // DataType
    w.writeEndElement(); // DataTypes

    w.writeStartElement(QStringLiteral("AddOnInstructionDefinitions"));
    w.writeStartElement(QStringLiteral("AddOnInstructionDefinition"));
    w.writeAttribute(QStringLiteral("Name"), aoi);
    w.writeAttribute(QStringLiteral("Revision"), QStringLiteral("1.0"));
    w.writeAttribute(QStringLiteral("ExecutePrescan"), QStringLiteral("false"));
    w.writeAttribute(QStringLiteral("ExecutePostscan"), QStringLiteral("false"));
    w.writeAttribute(QStringLiteral("ExecuteEnableInFalse"), QStringLiteral("false"));
    w.writeAttribute(QStringLiteral("CreatedDate"), d.date.toString(Qt::ISODate));
    w.writeAttribute(QStringLiteral("EditedDate"), d.date.toString(Qt::ISODate));
    w.writeAttribute(QStringLiteral("SoftwareRevision"), QStringLiteral("v32.00"));
    L5x_Description(w, Header_Text(d, QString()));
    // The Data array covers the words before the data area plus the data area rounded up to whole
    // DINTs, and is at least one. For start word 2 and 10 bytes this is 2 + 3 = 5.
    const int words = d.start_word + std::max(1, (d.input_size + 3) / 4);
    w.writeStartElement(QStringLiteral("Parameters"));
    const auto parameter = [&](const QString& name, const QString& type, const QString& usage,
                               const QString& dims, const QString& text) {
        w.writeStartElement(QStringLiteral("Parameter"));
        w.writeAttribute(QStringLiteral("Name"), name);
        w.writeAttribute(QStringLiteral("TagType"), QStringLiteral("Base"));
        w.writeAttribute(QStringLiteral("DataType"), type);
        if (!dims.isEmpty())
            w.writeAttribute(QStringLiteral("Dimensions"), dims);
        w.writeAttribute(QStringLiteral("Usage"), usage);
        // Only the InOut parameters, Data and Fields, must be wired and are shown. The enable
        // parameters are read-only from outside.
        w.writeAttribute(QStringLiteral("Required"),
                         usage == QLatin1String("InOut") ? QStringLiteral("true")
                                                         : QStringLiteral("false"));
        w.writeAttribute(QStringLiteral("Visible"), usage == QLatin1String("InOut")
                                                        ? QStringLiteral("true")
                                                        : QStringLiteral("false"));
        if (usage != QLatin1String("InOut"))
            w.writeAttribute(QStringLiteral("ExternalAccess"), QStringLiteral("Read Only"));
        if (!text.isEmpty())
            L5x_Description(w, text);
        w.writeEndElement();
    };
    parameter(QStringLiteral("EnableIn"), QStringLiteral("BOOL"), QStringLiteral("Input"), {},
              QStringLiteral("Enable Input - System Defined Parameter"));
    parameter(QStringLiteral("EnableOut"), QStringLiteral("BOOL"), QStringLiteral("Output"), {},
              QStringLiteral("Enable Output - System Defined Parameter"));
    parameter(QStringLiteral("Data"), QStringLiteral("DINT"), QStringLiteral("InOut"),
              QString::number(words),
              QStringLiteral("the scanner's input words, Local:S:I.Data; the data area starts "
                             "at word %1")
                  .arg(d.start_word));
    parameter(QStringLiteral("Fields"), udt, QStringLiteral("InOut"), {},
              QStringLiteral("the decoded fields"));
    w.writeEndElement(); // Parameters
    w.writeStartElement(QStringLiteral("LocalTags"));
    // Raw and Value are the scratch tags that each Logix_Decode group reuses.
    for (const auto& [name, type] : {std::pair{QStringLiteral("Raw"), QStringLiteral("DINT")},
                                     std::pair{QStringLiteral("Value"), QStringLiteral("REAL")}}) {
        w.writeStartElement(QStringLiteral("LocalTag"));
        w.writeAttribute(QStringLiteral("Name"), name);
        w.writeAttribute(QStringLiteral("DataType"), type);
        w.writeAttribute(QStringLiteral("Radix"), type == QLatin1String("REAL")
                                                      ? QStringLiteral("Float")
                                                      : QStringLiteral("Decimal"));
        w.writeAttribute(QStringLiteral("ExternalAccess"), QStringLiteral("None"));
        w.writeEndElement();
    }
    w.writeEndElement(); // LocalTags
    w.writeStartElement(QStringLiteral("Routines"));
    w.writeStartElement(QStringLiteral("Routine"));
    w.writeAttribute(QStringLiteral("Name"), QStringLiteral("Logic"));
    w.writeAttribute(QStringLiteral("Type"), QStringLiteral("ST"));
    w.writeStartElement(QStringLiteral("STContent"));
    QStringList lines;
    for (const Plc_Field& f : d.inputs)
        lines << Logix_Decode(f, d.start_word);
    if (lines.isEmpty())
        lines << QStringLiteral("// no field");
    // Each ST line becomes one numbered Line element, counted from 0.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        w.writeStartElement(QStringLiteral("Line"));
        w.writeAttribute(QStringLiteral("Number"), QString::number(i));
        w.writeCDATA(lines[i]);
        w.writeEndElement();
    }
    w.writeEndElement(); // STContent
    w.writeEndElement(); // Routine
    w.writeEndElement(); // Routines
    w.writeEndElement(); // AddOnInstructionDefinition
    w.writeEndElement(); // AddOnInstructionDefinitions
    w.writeEndElement(); // Controller
    w.writeEndElement(); // RSLogix5000Content
    w.writeEndDocument();
    return out;
}

// Only the exact lower-case names are recognised. Anything else gives no format.
std::optional<Plc_Format> Plc_Format_Named(const QString& name)
{
    if (name == QLatin1String("st"))
        return Plc_Format::St;
    if (name == QLatin1String("plcopen"))
        return Plc_Format::PlcOpen;
    if (name == QLatin1String("l5x"))
        return Plc_Format::L5x;
    return std::nullopt;
}

QByteArray Plc_Export(const Plc_Description& d, Plc_Format format)
{
    switch (format) {
    case Plc_Format::PlcOpen:
        return Plc_Open_Xml(d);
    case Plc_Format::L5x:
        return Plc_L5x(d);
    // St also serves any enum value the switch does not return for.
    case Plc_Format::St:
        break;
    }
    return Plc_St(d);
}

// Compile_Plc_Description reads the signal databases from the active configuration directory and
// compiles its byte map. It names the configuration after the last component of that path.
Plc_Description Compile_Plc_Description(const QDateTime& date, int startWord)
{
    const QList<Dbc_File> databases = Read_Signal_Databases(Shared.Conf_Dir);
    const Byte_Map bytes = Compile_Byte_Map();
    // When no checksum can be taken from the bank 2 image, the header shows 0.
    const QByteArray bank2(reinterpret_cast<const char*>(Config_Image.Bank2_Buffer.data()),
                           Config_Image.Bank2_Length);
    const std::optional<Bank2_Checksum> sum = Bank2_Checksum_Of(bank2);
    return Describe_Fields(Build_Field_Map(bytes, databases), bytes,
                           QFileInfo(Shared.Conf_Dir).fileName(), sum ? sum->computed : 0, date,
                           startWord);
}
