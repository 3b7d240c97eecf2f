#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// How a signal's bits lie in a frame and what they mean. Every decoder of the program (the
// field map, the bus check, the PLC code generators) works from these pieces, so the values
// shown here and the ones a PLC computes come from one description.

enum class Signal_Kind { Unsigned, Signed, Float32, Float64 };

struct Signal_Format {
    int start = 0;  // as the database writes it: Intel the LSB, Motorola the MSB
    int length = 0; // bits, 1..64
    bool motorola = false;
    Signal_Kind kind = Signal_Kind::Unsigned;
    double factor = 1, offset = 0;
};

// A run of bits inside one byte: `width` bits from bit `bit` (0 = least significant) of byte
// `byte` go to the raw value's bits from `raw_bit` upwards.
struct Signal_Piece {
    int byte = 0, bit = 0, width = 0, raw_bit = 0;
    bool operator==(const Signal_Piece&) const = default;
};

// The pieces, the raw value's least significant bit first. Motorola counts its start bit in the
// sawtooth order of the database format: bit 7 of byte 0 is bit 7, the bit after it going
// towards the LSB is bit 6, and after bit 0 of byte n comes bit 7 of byte n + 1. Empty for a
// length outside 1..64 or a start that would put a bit before byte 0.
QList<Signal_Piece> Signal_Pieces(const Signal_Format& f);

// The frame bytes the signal touches, first and last; nothing when it has no pieces.
struct Byte_Span {
    int first = 0, last = 0;
};
std::optional<Byte_Span> Signal_Span(const Signal_Format& f);

// The raw bits, unsigned; the pieces shifted by `shift` bytes (negative reads further back).
// Nothing when a piece lies outside `bytes`.
std::optional<quint64> Raw_Value(const QList<Signal_Piece>& pieces, const quint8* bytes,
                                 int size, int shift = 0);

// J1939's reserved raw values of a parameter: 8, 16 and 32-bit ones have an "error" and a
// "not available" range, 2-bit states the values 2 and 3. Signed and float signals have none;
// an IEEE infinity or NaN counts as an error.
enum class Raw_State { Valid, Error, Not_Available };
struct Reserved_Ranges {
    quint64 error_low = 0, error_high = 0, na_low = 0, na_high = 0;
};
std::optional<Reserved_Ranges> Reserved_Of(const Signal_Format& f);
Raw_State State_Of(const Signal_Format& f, quint64 raw);

// The engineering value of a raw value: sign or IEEE bits, then factor and offset.
double Physical_Value(const Signal_Format& f, quint64 raw);

struct Decoded_Value {
    Raw_State state = Raw_State::Valid;
    quint64 raw = 0;
    double value = 0;
};
std::optional<Decoded_Value> Decode_Signal(const Signal_Format& f,
                                           const QList<Signal_Piece>& pieces,
                                           const quint8* bytes, int size, int shift = 0);

// The raw value that gives `value` (rounded, clamped to the bits), and the pieces written into
// `bytes` (other bits kept). Used for transmit rows.
quint64 Raw_Of_Value(const Signal_Format& f, double value);
void Put_Raw(const QList<Signal_Piece>& pieces, quint64 raw, quint8* bytes, int size,
             int shift = 0);

// "intel"/"motorola", "unsigned"/"signed"/"float" as the command line writes them.
QString Byte_Order_Name(const Signal_Format& f);
QString Kind_Name(const Signal_Format& f);

// A number as the command line writes it: up to 9 significant digits, '.' as the point, never
// an exponent.
QString Number_Text(double v);
