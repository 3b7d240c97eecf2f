/*
 * Reads the system's integer text into a 32-bit value and builds the other helpers on it.
 * Parse_Int walks the text once, in order: spaces, a sign, an optional hexadecimal prefix, then
 * digits up to the end, and any other character yields nothing. Text_To_Int and Text_In_Range only
 * wrap its result. Real_To_Int64 checks a double's range before the cast.
 */
#include "configurations/TextToInt.h"

std::optional<qint32> Parse_Int(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool neg = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        neg = text.at(i) == QLatin1Char('-');
        ++i;
    }
    // Reads past the end as 0, so the two-character prefix check needs no length test.
    auto at = [&](qsizetype k) { return k < n ? text.at(k).unicode() : char16_t(0); };

    bool hex = false;
    if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X') {
        hex = true;
        i += 1;
    } else if (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }

    // Nothing after the sign or prefix: "", "-", "$" and "0x" are refused. A lone "0" has no x
    // after it, so it goes on to the decimal loop.
    if (i >= n)
        return std::nullopt;

    if (hex) {
        quint32 v = 0;
        int digits = 0;
        for (; i < n; ++i) {
            const char16_t c = text.at(i).unicode();
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                return std::nullopt;
            // A ninth digit cannot fit in 32 bits.
            if (++digits > 8)
                return std::nullopt;
            v = (v << 4) | quint32(d);
        }
        // Two's-complement pattern: 0xFFFFFFFF is -1; the sign then negates it.
        const auto s = static_cast<qint32>(v);
        // Example: "-$10" gives v = 16, and 0u - 16 wraps to 0xFFFFFFF0, which reads as -16.
        return neg ? static_cast<qint32>(0u - v) : s;
    }

    qint64 v = 0;
    for (; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
        // The bound is 2^31, not 2^31 - 1, so that "-2147483648" passes. The check after the sign
        // is applied then refuses an unsigned "2147483648".
        if (v > 2147483648LL)
            return std::nullopt;
    }
    if (neg)
        v = -v;
    if (v > 2147483647LL)
        return std::nullopt;
    return static_cast<qint32>(v);
}

qint32 Text_To_Int(const QString& text, qint32 def)
{
    return Parse_Int(text).value_or(def);
}

bool Text_In_Range(const QString& text, qint64 low, qint64 high)
{
    const auto v = Parse_Int(text);
    // The qint32 result is widened for the comparison, so any 64-bit bounds may be passed.
    return v && *v >= low && *v <= high;
}

std::optional<qint64> Real_To_Int64(double value)
{
    // 2^63 is exactly a double; every double below it truncates into range.
    constexpr double limit = 9223372036854775808.0;
    if (!(value >= -limit && value < limit)) // false for NaN too
        return std::nullopt;
    return qint64(value);
}
