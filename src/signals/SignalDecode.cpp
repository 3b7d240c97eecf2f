/*
 * Turns a signal's bit layout into byte pieces, reads and writes raw values through those pieces,
 * and converts raw values to engineering values and J1939 states and back. Signal_Pieces is the
 * only place bit positions are worked out. Signal_Span, Raw_Value, Decode_Signal and Put_Raw all
 * work from its output, so a caller can compute the pieces once and reuse them for every frame.
 * Decoding runs Raw_Value, then State_Of and Physical_Value; encoding runs Raw_Of_Value, then
 * Put_Raw. Number_Text formats values as command-line text.
 */
#include "signals/SignalDecode.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Sets the low `width` bits. A shift by 64 would be undefined, so a width of 64 or more gives all
// ones.
quint64 Mask(int width)
{
    return width >= 64 ? ~quint64(0) : (quint64(1) << width) - 1;
}

} // namespace

QList<Signal_Piece> Signal_Pieces(const Signal_Format& f)
{
    // A negative start would put bits before byte 0, and a length outside 1..64 cannot fit a
    // quint64.
    if (f.length < 1 || f.length > 64 || f.start < 0)
        return {};
    // Where each raw bit lies, LSB first, then joined into runs within a byte.
    QList<std::pair<int, int>> bits(f.length);
    if (f.motorola) {
        // Walks from the start bit, which is the MSB, down the sawtooth order. For example, start
        // 7 with length 16 puts raw bits 15..8 in byte 0 bits 7..0 and raw bits 7..0 in byte 1
        // bits 7..0.
        int byte = f.start / 8, bit = f.start % 8;
        for (int k = f.length - 1; k >= 0; --k) {
            bits[k] = {byte, bit};
            if (bit == 0) {
                ++byte;
                bit = 7;
            } else {
                --bit;
            }
        }
    } else {
        // Intel counts straight up from the LSB. For example, start 4 with length 8 puts raw bits
        // 0..3 in byte 0 bits 4..7 and raw bits 4..7 in byte 1 bits 0..3.
        for (int k = 0; k < f.length; ++k)
            bits[k] = {(f.start + k) / 8, (f.start + k) % 8};
    }
    QList<Signal_Piece> pieces;
    for (int k = 0; k < f.length; ++k) {
        const auto [byte, bit] = bits[k];
        if (!pieces.isEmpty()) {
            Signal_Piece& p = pieces.last();
            // A bit joins the previous piece only when it lies in the same byte directly above
            // that piece. So the Intel example gives pieces {0,4,4,0} and {1,0,4,4}, and the
            // Motorola example gives {1,0,8,0} and {0,0,8,8}.
            if (p.byte == byte && p.bit + p.width == bit) {
                ++p.width;
                continue;
            }
        }
        pieces << Signal_Piece{byte, bit, 1, k};
    }
    return pieces;
}

std::optional<Byte_Span> Signal_Span(const Signal_Format& f)
{
    const QList<Signal_Piece> pieces = Signal_Pieces(f);
    if (pieces.isEmpty())
        return std::nullopt;
    // Motorola pieces run from higher bytes to lower ones, so the span is the minimum and maximum
    // byte over all pieces, not simply the first and last piece.
    Byte_Span s{pieces.first().byte, pieces.first().byte};
    for (const Signal_Piece& p : pieces) {
        s.first = std::min(s.first, p.byte);
        s.last = std::max(s.last, p.byte);
    }
    return s;
}

std::optional<quint64> Raw_Value(const QList<Signal_Piece>& pieces, const quint8* bytes,
                                 int size, int shift)
{
    if (pieces.isEmpty())
        return std::nullopt;
    quint64 raw = 0;
    for (const Signal_Piece& p : pieces) {
        const int b = p.byte + shift;
        // A single piece outside the frame fails the whole value rather than returning partial
        // bits.
        if (b < 0 || b >= size)
            return std::nullopt;
        raw |= ((quint64(bytes[b]) >> p.bit) & Mask(p.width)) << p.raw_bit;
    }
    return raw;
}

std::optional<Reserved_Ranges> Reserved_Of(const Signal_Format& f)
{
    if (f.kind != Signal_Kind::Unsigned)
        return std::nullopt;
    switch (f.length) {
    case 2:
        return Reserved_Ranges{2, 2, 3, 3};
    case 8:
        // In order error, then not available: for 8 bits, raw 0xFE is an error and 0xFF is not
        // available.
        return Reserved_Ranges{0xFE, 0xFE, 0xFF, 0xFF};
    case 16:
        return Reserved_Ranges{0xFE00, 0xFEFF, 0xFF00, 0xFFFF};
    case 32:
        return Reserved_Ranges{0xFE000000u, 0xFEFFFFFFu, 0xFF000000u, 0xFFFFFFFFu};
    default:
        return std::nullopt;
    }
}

Raw_State State_Of(const Signal_Format& f, quint64 raw)
{
    // An IEEE infinity or NaN is no engineering value.
    if (f.kind == Signal_Kind::Float32 && f.length == 32)
        return ((raw >> 23) & 0xFF) == 0xFF ? Raw_State::Error : Raw_State::Valid;
    if (f.kind == Signal_Kind::Float64 && f.length == 64)
        return ((raw >> 52) & 0x7FF) == 0x7FF ? Raw_State::Error : Raw_State::Valid;
    const std::optional<Reserved_Ranges> r = Reserved_Of(f);
    if (!r)
        return Raw_State::Valid;
    if (raw >= r->na_low && raw <= r->na_high)
        return Raw_State::Not_Available;
    if (raw >= r->error_low && raw <= r->error_high)
        return Raw_State::Error;
    return Raw_State::Valid;
}

double Physical_Value(const Signal_Format& f, quint64 raw)
{
    double v = 0;
    // Sign extension sets every bit above the length, so a 12-bit raw 0xFFF has bit 11 set and
    // becomes -1. A 64-bit signed raw needs no extension. A float kind with another length falls
    // through to unsigned.
    if (f.kind == Signal_Kind::Float32 && f.length == 32)
        v = double(std::bit_cast<float>(quint32(raw)));
    else if (f.kind == Signal_Kind::Float64 && f.length == 64)
        v = std::bit_cast<double>(raw);
    else if (f.kind == Signal_Kind::Signed && f.length < 64 && (raw >> (f.length - 1)) & 1)
        v = double(qint64(raw | ~Mask(f.length)));
    else if (f.kind == Signal_Kind::Signed)
        v = double(qint64(raw));
    else
        v = double(raw);
    // Scaling applies to every kind, floats included: raw 100 with factor 0.5 and offset -40 gives
    // 10.
    return v * f.factor + f.offset;
}

std::optional<Decoded_Value> Decode_Signal(const Signal_Format& f,
                                           const QList<Signal_Piece>& pieces,
                                           const quint8* bytes, int size, int shift)
{
    const std::optional<quint64> raw = Raw_Value(pieces, bytes, size, shift);
    if (!raw)
        return std::nullopt;
    return Decoded_Value{State_Of(f, *raw), *raw, Physical_Value(f, *raw)};
}

quint64 Raw_Of_Value(const Signal_Format& f, double value)
{
    // A zero factor would divide by zero, so in that case every value encodes as scaled 0.
    const double scaled = f.factor != 0 ? (value - f.offset) / f.factor : 0;
    if (f.kind == Signal_Kind::Float32 && f.length == 32)
        return std::bit_cast<quint32>(float(scaled));
    if (f.kind == Signal_Kind::Float64 && f.length == 64)
        return std::bit_cast<quint64>(scaled);
    // std::round rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    const double r = std::round(scaled);
    if (f.kind == Signal_Kind::Signed) {
        const double high = std::ldexp(1.0, f.length - 1);
        if (std::isnan(r))
            return 0;
        // Clamped to the signed range of the length, then cut to its bits. With length 8, 200
        // becomes 127 and -200 becomes -128, stored as 0x80.
        const qint64 s = r >= high ? qint64(high - 1) : r < -high ? qint64(-high) : qint64(r);
        return quint64(s) & Mask(f.length);
    }
    const double top = f.length >= 64 ? std::ldexp(1.0, 64) : std::ldexp(1.0, f.length);
    // Unsigned values at or below zero, and NaN, become 0. Values at or above 2^length set all
    // bits, so 300 in 8 bits gives 255.
    if (std::isnan(r) || r <= 0)
        return 0;
    return r >= top ? Mask(f.length) : quint64(r);
}

void Put_Raw(const QList<Signal_Piece>& pieces, quint64 raw, quint8* bytes, int size, int shift)
{
    for (const Signal_Piece& p : pieces) {
        const int b = p.byte + shift;
        // Unlike Raw_Value, a piece outside the buffer is skipped and the remaining pieces are
        // still written.
        if (b < 0 || b >= size)
            continue;
        // Only the piece's bits change: width 4 at bit 4 gives mask 0xF0 and keeps the low nibble
        // of the byte.
        const quint8 mask = quint8(Mask(p.width) << p.bit);
        const quint8 bits = quint8(((raw >> p.raw_bit) & Mask(p.width)) << p.bit);
        bytes[b] = quint8((bytes[b] & ~mask) | bits);
    }
}

QString Byte_Order_Name(const Signal_Format& f)
{
    return f.motorola ? QStringLiteral("motorola") : QStringLiteral("intel");
}

QString Kind_Name(const Signal_Format& f)
{
    // Both float kinds share one name, and only the length tells them apart. Unsigned, and any
    // value outside the enum, fall through to the final return.
    switch (f.kind) {
    case Signal_Kind::Signed:
        return QStringLiteral("signed");
    case Signal_Kind::Float32:
    case Signal_Kind::Float64:
        return QStringLiteral("float");
    case Signal_Kind::Unsigned:
        break;
    }
    return QStringLiteral("unsigned");
}

QString Number_Text(double v)
{
    // Zero has no logarithm, so it must be caught before the magnitude is taken.
    if (v == 0)
        return QStringLiteral("0"); // no "-0"
    if (!std::isfinite(v))
        return QString::number(v);
    // Nine significant digits, always written out in full.
    const int magnitude = int(std::floor(std::log10(std::abs(v))));
    // The decimals keep nine significant digits: 123.456 has magnitude 2, so 6 decimals give
    // 123.456000, which is trimmed below to 123.456.
    const int decimals = std::max(0, 8 - magnitude);
    // From magnitude 8 upwards there are no decimals left, so digits past the ninth are rounded to
    // zero: 1234567891234 becomes 1234567890000.
    if (decimals == 0) {
        const double unit = std::pow(10.0, magnitude - 8);
        return QString::number(std::round(v / unit) * unit, 'f', 0);
    }
    QString t = QString::number(v, 'f', decimals);
    // Zeros are trimmed only after a point, so 100 keeps its zeros.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}
