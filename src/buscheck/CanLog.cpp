#include "buscheck/CanLog.h"

#include "app/UComon.h"
#include "configurations/InputLimits.h"
#include "configurations/TextToInt.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <array>
#include <bit>
#include <cstring>

namespace {

// A cursor over one line; every step fails softly so that the caller can name the line.
struct Cursor {
    const char* p;
    const char* end;

    bool at_end() const { return p >= end; }
    char peek() const { return p < end ? *p : '\0'; }
    void skip_blanks()
    {
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
    }
    bool eat(char c)
    {
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    // A run of characters up to a blank.
    QByteArrayView token()
    {
        const char* s = p;
        while (p < end && *p != ' ' && *p != '\t')
            ++p;
        return QByteArrayView(s, p - s);
    }
    QByteArrayView next()
    {
        skip_blanks();
        return token();
    }
};

// 0-15 for a hexadecimal digit, -1 for any other byte.
constexpr std::array<qint8, 256> Hex_Table = [] {
    std::array<qint8, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[size_t(c)] = qint8(c >= '0' && c <= '9'   ? c - '0'
                             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                             : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                    : -1);
    return t;
}();

constexpr std::array<quint64, 9> Powers_Of_Ten = {1,      10,      100,      1000,     10000,
                                                  100000, 1000000, 10000000, 100000000};

inline int Hex_Digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Digits of `t` in base 16 or 10; false for an empty text, another character or an overflow.
bool Parse_Unsigned(QByteArrayView t, int base, quint32& v)
{
    if (t.isEmpty() || t.size() > 10)
        return false;
    quint64 n = 0;
    for (char c : t) {
        const int d = base == 16 ? Hex_Digit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0)
            return false;
        n = n * quint64(base) + quint64(d);
    }
    if (n > 0xFFFFFFFFu)
        return false;
    v = quint32(n);
    return true;
}

// "1436509052.249713", "0.0012345678": seconds with any number of decimals, as microseconds
// (decimals past the sixth dropped).
bool Parse_Seconds(QByteArrayView t, qint64& us)
{
    const qsizetype dot = t.indexOf('.');
    const QByteArrayView whole = dot < 0 ? t : t.first(dot);
    const QByteArrayView frac = dot < 0 ? QByteArrayView() : t.sliced(dot + 1);
    if (whole.isEmpty() || whole.size() > 12)
        return false;
    qint64 s = 0;
    for (char c : whole) {
        if (c < '0' || c > '9')
            return false;
        s = s * 10 + (c - '0');
    }
    qint64 f = 0;
    int digits = 0;
    for (char c : frac) {
        if (c < '0' || c > '9')
            return false;
        if (digits < 6) {
            f = f * 10 + (c - '0');
            ++digits;
        }
    }
    for (; digits < 6; ++digits)
        f *= 10;
    us = s * 1000000 + f;
    return true;
}

// Days from 1970-01-01 to a date of the Gregorian calendar.
qint64 Days_From_Civil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

bool Number_At(QByteArrayView t, qsizetype at, int digits, int& v)
{
    if (at + digits > t.size())
        return false;
    v = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = t[at + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// candump -tA: "2015-07-10 08:17:32.249713", as microseconds since 1970 on the log's clock.
bool Parse_Date_Time(QByteArrayView t, qint64& us)
{
    int y, mo, d, h, mi;
    if (t.size() < 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' ||
        t[16] != ':' || !Number_At(t, 0, 4, y) || !Number_At(t, 5, 2, mo) ||
        !Number_At(t, 8, 2, d) || !Number_At(t, 11, 2, h) || !Number_At(t, 14, 2, mi) || mo < 1 ||
        mo > 12 || d < 1 || d > 31)
        return false;
    qint64 sec = 0;
    if (!Parse_Seconds(t.sliced(17), sec))
        return false;
    us = ((Days_From_Civil(y, unsigned(mo), unsigned(d)) * 24 + h) * 60 + mi) * 60000000LL + sec;
    return true;
}

enum class Id_Kind { Bad, Standard, Extended, Error };

// A candump identifier: three hex digits for a standard frame, eight for an extended one; an
// eight-digit one with the error flag (0x20000000) is an error frame.
Id_Kind Parse_Candump_Id(QByteArrayView t, quint32& id)
{
    if ((t.size() != 3 && t.size() != 8) || !Parse_Unsigned(t, 16, id))
        return Id_Kind::Bad;
    if (t.size() == 3)
        return id <= 0x7FF ? Id_Kind::Standard : Id_Kind::Bad;
    if (id & 0x20000000u)
        return id <= 0x3FFFFFFFu ? Id_Kind::Error : Id_Kind::Bad;
    return id <= 0x1FFFFFFFu ? Id_Kind::Extended : Id_Kind::Bad;
}

// Hex byte pairs without blanks ("0102FF"), at most 8 of them.
bool Parse_Packed_Bytes(QByteArrayView data, Can_Frame& f)
{
    if (data.size() % 2 != 0 || data.size() > 16)
        return false;
    f.size = quint8(data.size() / 2);
    for (int i = 0; i < f.size; ++i) {
        const int hi = Hex_Digit(data[2 * i]);
        const int lo = Hex_Digit(data[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        f.data[size_t(i)] = quint8(hi * 16 + lo);
    }
    return true;
}

// A line's end after the frame: nothing, or a comment.
bool Rest_Is_Comment(Cursor c)
{
    c.skip_blanks();
    return c.at_end() || *c.p == ';' || (*c.p == '/' && c.p + 1 < c.end && c.p[1] == '/');
}

bool Starts_With(QByteArrayView t, const char* word)
{
    return t.startsWith(QByteArrayView(word));
}

} // namespace

void Can_Log_Reader::Look_Ahead(QByteArrayView head)
{
    // The same span however the log is read, so that every reading decides alike.
    head = head.first(qMin<qsizetype>(head.size(), 1 << 16));
    // candump -td and -tz both write "(000.012345)"; the deltas of -td go up and down, or stay
    // the same, while -tz times only grow.
    qint64 previous = -1;
    int seen = 0;
    bool same = true, falls = false;
    qint64 first = -1;
    const char* p = head.data();
    const char* end = p + head.size();
    while (p < end && seen < 200) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!nl)
            break; // the last line may be cut
        Cursor c{p, nl};
        p = nl + 1;
        c.skip_blanks();
        // The log form (identifier#data) always has times since 1970.
        if (!c.eat('(') || QByteArrayView(c.p, c.end - c.p).contains('#'))
            continue;
        const char* s = c.p;
        while (c.p < c.end && *c.p != ')')
            ++c.p;
        const QByteArrayView t(s, c.p - s);
        const qsizetype dot = t.indexOf('.');
        qint64 us = 0;
        // Delta and relative times have a short whole part; epoch times ten digits.
        if (dot < 0 || dot > 6 || !Parse_Seconds(t, us))
            return;
        ++seen;
        if (seen == 2)
            first = us;
        else if (seen > 2 && us != first)
            same = false;
        if (previous >= 0 && us < previous)
            falls = true;
        previous = us;
    }
    m_candump_deltas = falls || (seen > 2 && same && first > 0);
}

quint16 Can_Log_Reader::Channel(QByteArrayView name)
{
    if (m_last_channel >= 0) {
        const std::string& last = m_channel_names[size_t(m_last_channel)];
        if (std::string_view(last) == std::string_view(name.data(), size_t(name.size())))
            return quint16(m_last_channel);
    }
    for (size_t i = 0; i < m_channel_names.size(); ++i)
        if (std::string_view(m_channel_names[i]) ==
            std::string_view(name.data(), size_t(name.size()))) {
            Remember_Channel(int(i));
            return quint16(i);
        }
    if (m_channel_names.size() >= 0xFFFF)
        return quint16(m_channel_names.size() - 1);
    m_channel_names.emplace_back(name.data(), size_t(name.size()));
    m_summary.channels << QString::fromUtf8(name);
    m_summary.channel_frames << 0;
    Remember_Channel(int(m_channel_names.size() - 1));
    return quint16(m_last_channel);
}

void Can_Log_Reader::Remember_Channel(int channel)
{
    m_last_channel = channel;
    const std::string& name = m_channel_names[size_t(channel)];
    m_last_size = name.size() <= 8 ? int(name.size()) : -1;
    m_last_word = 0;
    std::memcpy(&m_last_word, name.data(), qMin<size_t>(name.size(), 8));
}

void Can_Log_Reader::Unreadable(QByteArrayView line)
{
    ++m_summary.unreadable;
    if (m_summary.unreadable_lines.size() >= Log_Named_Lines)
        return;
    QString excerpt = QString::fromUtf8(line.first(qMin<qsizetype>(line.size(), 60))).trimmed();
    if (line.size() > 60)
        excerpt += QStringLiteral("...");
    m_summary.unreadable_lines << Log_Line_Note{m_summary.lines, excerpt};
}

bool Can_Log_Reader::Read_Line(QByteArrayView line, Can_Frame& f)
{
    ++m_summary.lines;
    if (m_summary.lines == 1 && line.startsWith("\xEF\xBB\xBF"))
        line = line.sliced(3);
    if (line.endsWith('\r'))
        line.chop(1);
    if (m_form == Form::Candump && m_shortcut && Read_Log_Form(line, f)) {
        ++m_summary.frames;
        ++m_summary.channel_frames[f.channel];
        return true;
    }
    Cursor c{line.data(), line.data() + line.size()};
    c.skip_blanks();
    if (c.at_end())
        return false;
    if (m_form == Form::Unknown) {
        const QByteArrayView first = Cursor(c).token();
        if (first.startsWith('#') || first.startsWith(';'))
            return false; // a comment before the first frame
        if (first == "date" || first == "base" || first.startsWith("//") ||
            first.startsWith("Begin") || first == "internal" || first == "no" ||
            (!first.startsWith('(') && first.contains('.') && Hex_Digit(first[0]) >= 0 &&
             first[0] <= '9'))
            m_form = Form::Vector_Asc;
        else
            m_form = Form::Candump;
    }
    f = Can_Frame();
    const Got got = m_form == Form::Candump ? Read_Candump(line, f) : Read_Asc(line, f);
    switch (got) {
    case Got::Frame:
        ++m_summary.frames;
        ++m_summary.channel_frames[f.channel];
        return true;
    case Got::Nothing:
        break;
    case Got::Error_Frame:
        ++m_summary.error_frames;
        break;
    case Got::Fd_Frame:
        ++m_summary.fd_frames;
        break;
    case Got::Remote:
        ++m_summary.remote_frames;
        break;
    case Got::Tx_Request:
        ++m_summary.tx_requests;
        break;
    case Got::Unreadable:
        Unreadable(line);
        break;
    }
    return false;
}

namespace {

// The lines of a long log are read eight bytes at once where they have them.
constexpr bool Words = std::endian::native == std::endian::little;
constexpr quint64 Bytes_Of(unsigned char c)
{
    return 0x0101010101010101u * c;
}

inline quint64 Load8(const unsigned char* p)
{
    quint64 v;
    std::memcpy(&v, p, 8);
    return v;
}

// The high bit of each byte of `v` that is not a decimal digit (first byte lowest).
inline quint64 Not_Digits(quint64 v)
{
    const quint64 x = v ^ Bytes_Of('0'); // a digit becomes 0-9, any other byte not
    return ((x + Bytes_Of(0x76)) | x) & Bytes_Of(0x80);
}

// The high bit of each byte within [lo, hi]; `v` holds no byte above 0x7F.
inline quint64 In_Range(quint64 v, unsigned char lo, unsigned char hi)
{
    return (v + Bytes_Of(0x80 - lo)) & ~(v + Bytes_Of(0x7F - hi)) & Bytes_Of(0x80);
}

// The values of eight hex digits, one a byte; false when any byte is no hex digit.
inline bool Hex_Nibbles(quint64 v, quint64& nibbles)
{
    if (v & Bytes_Of(0x80))
        return false;
    const quint64 hex = In_Range(v, '0', '9') | In_Range(v | Bytes_Of(0x20), 'a', 'f');
    nibbles = (v & Bytes_Of(0x0F)) + 9 * ((v >> 6) & Bytes_Of(1));
    return hex == Bytes_Of(0x80);
}

// Past a run of decimal digits.
inline const unsigned char* Skip_Digits(const unsigned char* p, const unsigned char* end)
{
    if constexpr (Words)
        for (; end - p >= 8; p += 8)
            if (const quint64 other = Not_Digits(Load8(p)))
                return p + std::countr_zero(other) / 8;
    while (p < end && unsigned(*p - '0') < 10)
        ++p;
    return p;
}

// The number that n (up to 19) decimal digits at s write.
inline quint64 Digits_Value(const unsigned char* s, qsizetype n, const unsigned char* end)
{
    quint64 value = 0;
    while (n > 0) {
        const int k = int(qMin<qsizetype>(n, 8));
        if (Words && end - s >= 8) {
            // Leading zeros fill the bytes left of the k digits.
            quint64 x = (Load8(s) ^ Bytes_Of('0')) << (8 * (8 - k));
            x = x * 10 + (x >> 8);
            x = (((x & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
                 (((x >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
                32;
            value = value * Powers_Of_Ten[size_t(k)] + x;
        } else {
            for (int i = 0; i < k; ++i)
                value = value * 10 + unsigned(s[i] - '0');
        }
        s += k;
        n -= k;
    }
    return value;
}

// Past the characters up to a blank.
inline const unsigned char* Skip_Token(const unsigned char* p, const unsigned char* end)
{
    if constexpr (Words)
        for (; end - p >= 8; p += 8) {
            const quint64 v = Load8(p);
            const quint64 a = v ^ Bytes_Of(' '), b = v ^ Bytes_Of('\t');
            const quint64 blank = ((a - Bytes_Of(1)) & ~a) | ((b - Bytes_Of(1)) & ~b);
            if (const quint64 at = blank & Bytes_Of(0x80))
                return p + std::countr_zero(at) / 8;
        }
    while (p < end && *p != ' ' && *p != '\t')
        ++p;
    return p;
}

} // namespace

// The lines of candump -l, nearly all of a long log, in one pass over their bytes:
// "(<seconds>) <interface> <identifier>#<data>" and nothing after it. False for any other line
// (direction letter, comment, CAN FD, remote or error frame, a doubt of any kind), which then
// goes through Read_Candump; for the lines it takes, both give the same frame.
bool Can_Log_Reader::Read_Log_Form(QByteArrayView line, Can_Frame& f)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* const end = p + line.size();
    if (p == end || *p != '(')
        return false;
    ++p;
    const auto* const whole = p;
    p = Skip_Digits(p, end);
    if (p == whole || p - whole > 12 || p == end)
        return false;
    const qint64 seconds = qint64(Digits_Value(whole, p - whole, end));
    qint64 micro = 0;
    if (*p == '.') {
        const auto* const frac = ++p;
        p = Skip_Digits(p, end);
        const qsizetype n = qMin<qsizetype>(p - frac, 6); // decimals past the sixth dropped
        micro = qint64(Digits_Value(frac, n, end) * Powers_Of_Ten[size_t(6 - n)]);
    }
    if (p == end || *p != ')')
        return false;
    ++p;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    const auto* const iface = p;
    p = Skip_Token(p, end);
    const auto* const ifaceEnd = p;
    if (iface == ifaceEnd)
        return false;
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    // "18FEF100#" or "123#"
    quint32 id = 0;
    int idSize;
    if (end - p >= 9 && p[8] == '#') {
        quint64 n = 0;
        if constexpr (Words) {
            if (!Hex_Nibbles(Load8(p), n))
                return false;
            // First digit highest: byte-swapped, then the nibbles packed.
            n = qbswap(n);
            n = (n | (n >> 4)) & 0x00FF00FF00FF00FFu;
            n = (n | (n >> 8)) & 0x0000FFFF0000FFFFu;
            id = quint32(n | (n >> 16));
        } else {
            int bad = 0;
            for (int i = 0; i < 8; ++i) {
                const int d = Hex_Table[p[i]];
                bad |= d;
                id = id << 4 | quint32(d & 15);
            }
            if (bad < 0)
                return false;
        }
        if (id > 0x1FFFFFFFu)
            return false;
        idSize = 8;
    } else if (end - p >= 4 && p[3] == '#') {
        const int a = Hex_Table[p[0]], b = Hex_Table[p[1]], c = Hex_Table[p[2]];
        if ((a | b | c) < 0)
            return false;
        id = quint32(a << 8 | b << 4 | c);
        if (id > 0x7FFu)
            return false;
        idSize = 3;
    } else {
        return false;
    }
    p += idSize + 1;
    // The data to the end of the line: hex pairs, nothing else (a blank after them goes the
    // long way).
    const auto size = end - p;
    if (size % 2 != 0 || size > 16)
        return false;
    std::array<quint8, 8> data{};
    qsizetype i = 0; // bytes done
    if constexpr (Words)
        for (; 2 * i + 8 <= size; i += 4) {
            quint64 n;
            if (!Hex_Nibbles(Load8(p + 2 * i), n))
                return false;
            // Two digits a byte, the first the high nibble; the four bytes packed in order.
            n = ((n & Bytes_Of(0x0F)) << 4 | (n >> 8)) & 0x00FF00FF00FF00FFu;
            n = (n | (n >> 8)) & 0x0000FFFF0000FFFFu;
            const quint32 four = quint32(n | (n >> 16));
            std::memcpy(data.data() + i, &four, 4);
        }
    int bad = 0;
    for (; i < size / 2; ++i) {
        const int hi = Hex_Table[p[2 * i]];
        const int lo = Hex_Table[p[2 * i + 1]];
        bad |= hi | lo;
        data[size_t(i)] = quint8(hi << 4 | (lo & 15));
    }
    if (bad < 0)
        return false;
    // Nearly always the channel of the line before, a short name compared as one word.
    const qsizetype nameSize = ifaceEnd - iface;
    quint16 channel;
    if (Words && nameSize == m_last_size && end - iface >= 8 &&
        ((Load8(iface) ^ m_last_word) & (~0ull >> (64 - 8 * nameSize))) == 0)
        channel = quint16(m_last_channel);
    else
        channel = Channel(QByteArrayView(reinterpret_cast<const char*>(iface), nameSize));
    f = Can_Frame{.time_us = seconds * 1000000 + micro,
                  .timed = true,
                  .id = id,
                  .extended = idSize == 8,
                  .size = quint8(size / 2),
                  .channel = channel,
                  .data = data};
    return true;
}

Can_Log_Reader::Got Can_Log_Reader::Read_Candump(QByteArrayView line, Can_Frame& f)
{
    Cursor c{line.data(), line.data() + line.size()};
    c.skip_blanks();
    if (c.peek() == '#' || c.peek() == ';')
        return Got::Nothing;
    bool delta = false; // a -td time, counted from the frame before
    if (c.eat('(')) {
        const char* s = c.p;
        while (c.p < c.end && *c.p != ')')
            ++c.p;
        const QByteArrayView t(s, c.p - s);
        if (!c.eat(')'))
            return Got::Unreadable;
        qint64 us = 0;
        if (Parse_Seconds(t, us))
            delta = m_candump_deltas;
        else if (!Parse_Date_Time(t, us))
            return Got::Unreadable;
        f.time_us = us;
        f.timed = true;
    }
    const QByteArrayView iface = c.next();
    if (iface.isEmpty())
        return Got::Unreadable;
    QByteArrayView tok = c.next();
    // The log form: identifier and data in one token.
    if (const qsizetype hash = tok.indexOf('#'); hash >= 0) {
        const Id_Kind kind = Parse_Candump_Id(tok.first(hash), f.id);
        QByteArrayView data = tok.sliced(hash + 1);
        // Newer candump versions may add one direction letter.
        Cursor rest = c;
        const QByteArrayView dir = rest.next();
        if (!dir.isEmpty() && dir != "R" && dir != "T" && !Rest_Is_Comment(c))
            return Got::Unreadable;
        if (kind == Id_Kind::Bad)
            return Got::Unreadable;
        if (data.startsWith('#'))
            return Got::Fd_Frame; // "##<flags><data>"
        if (kind == Id_Kind::Error)
            return Got::Error_Frame;
        if (data.startsWith('R'))
            return data.size() <= 2 ? Got::Remote : Got::Unreadable;
        // "_<dlc>" after the data: a length code beyond 8 of classic CAN; the bytes count.
        if (const qsizetype u = data.indexOf('_'); u >= 0)
            data = data.first(u);
        if (!Parse_Packed_Bytes(data, f))
            return Got::Unreadable;
        f.extended = kind == Id_Kind::Extended;
        f.channel = Channel(iface);
        return Got::Frame;
    }
    // The screen form; -x adds the direction and two flags of CAN FD ("RX - -", "TX B E").
    if (delta) {
        m_clock_us += f.time_us;
        f.time_us = m_clock_us;
    }
    if (tok == "RX" || tok == "TX") {
        for (int i = 0; i < 2; ++i) {
            const QByteArrayView flag = c.next();
            if (flag != "-" && flag != "B" && flag != "E")
                return Got::Unreadable;
        }
        tok = c.next();
    }
    const Id_Kind kind = Parse_Candump_Id(tok, f.id);
    if (kind == Id_Kind::Bad)
        return Got::Unreadable;
    // "[8]"; CAN FD lengths are written with two digits ("[08]", "[12]").
    const QByteArrayView len = c.next();
    quint32 n = 0;
    if (len.size() < 3 || !len.startsWith('[') || !len.endsWith(']') ||
        !Parse_Unsigned(len.sliced(1, len.size() - 2), 10, n) || n > 64)
        return Got::Unreadable;
    if (len.size() > 3)
        return Got::Fd_Frame;
    if (kind == Id_Kind::Error)
        return Got::Error_Frame;
    if (n > 8)
        return Got::Unreadable;
    Cursor probe = c;
    if (probe.next() == "remote")
        return Got::Remote;
    f.size = quint8(n);
    for (quint32 i = 0; i < n; ++i) {
        const QByteArrayView b = c.next();
        if (b.size() != 2 || Hex_Digit(b[0]) < 0 || Hex_Digit(b[1]) < 0)
            return Got::Unreadable;
        f.data[i] = quint8(Hex_Digit(b[0]) * 16 + Hex_Digit(b[1]));
    }
    c.skip_blanks();
    // candump -a prints the bytes once more as text between apostrophes.
    if (!c.at_end() && *c.p != '\'' && !Rest_Is_Comment(c))
        return Got::Unreadable;
    f.extended = kind == Id_Kind::Extended;
    f.channel = Channel(iface);
    return Got::Frame;
}

Can_Log_Reader::Got Can_Log_Reader::Read_Asc(QByteArrayView line, Can_Frame& f)
{
    Cursor c{line.data(), line.data() + line.size()};
    const QByteArrayView first = c.next();
    qint64 us = 0;
    if (!Parse_Seconds(first, us)) {
        // Header, comment and trigger block lines.
        if (first == "base") {
            // "base hex  timestamps absolute"
            const QByteArrayView base = c.next();
            if (base != "hex" && base != "dec")
                return Got::Unreadable;
            m_asc_decimal = base == "dec";
            if (c.next() == "timestamps") {
                const QByteArrayView mode = c.next();
                if (mode != "absolute" && mode != "relative")
                    return Got::Unreadable;
                m_asc_relative = mode == "relative";
            }
            return Got::Nothing;
        }
        if (first == "date" || first.startsWith("//") || first == "Begin" || first == "End" ||
            first == "internal" || first == "no" || first == "Begin" ||
            Starts_With(first, "Begin") || Starts_With(first, "End"))
            return Got::Nothing;
        return Got::Unreadable;
    }
    // Relative times count from the line before, whatever it holds.
    if (m_asc_relative) {
        m_clock_us += us;
        us = m_clock_us;
    }
    const QByteArrayView second = c.next();
    // Lines of the logger itself, after the time.
    if (second == "Start" || second == "Statistic:" || second == "J1939TP" ||
        Starts_With(second, "SV:") || second == "CAN" || second == "Chip" || second == "Trigger" ||
        second == "Log" || second == "SpyMessage" || second.isEmpty())
        return Got::Nothing;
    if (second == "CANFD") {
        // "CANFD 5 Tx ErrorFrame ...": an error frame on a CAN FD channel.
        c.next();
        c.next();
        return c.next() == "ErrorFrame" ? Got::Error_Frame : Got::Fd_Frame;
    }
    quint32 channel = 0;
    if (!Parse_Unsigned(second, 10, channel))
        return Got::Unreadable;
    QByteArrayView id = c.next();
    if (id == "ErrorFrame")
        return Got::Error_Frame;
    if (id == "Statistic:" || Starts_With(id, "Status") || id == "Chip" || id == "SV:" ||
        id == "Overload" || id == "J1939TP")
        return Got::Nothing;
    const int base = m_asc_decimal ? 10 : 16;
    f.extended = id.endsWith('x');
    if (f.extended)
        id.chop(1);
    if (!Parse_Unsigned(id, base, f.id) || f.id > (f.extended ? 0x1FFFFFFFu : 0x7FFu))
        return Got::Unreadable;
    const QByteArrayView dir = c.next();
    if (dir == "TxRq")
        return Got::Tx_Request;
    if (dir != "Rx" && dir != "Tx")
        return Got::Unreadable;
    const QByteArrayView kind = c.next();
    if (kind == "r")
        return Got::Remote;
    if (kind != "d")
        return Got::Unreadable;
    quint32 n = 0;
    if (!Parse_Unsigned(c.next(), 16, n) || n > 8)
        return Got::Unreadable;
    f.size = quint8(n);
    for (quint32 i = 0; i < n; ++i) {
        quint32 b = 0;
        const QByteArrayView t = c.next();
        if (t.size() > 3 || !Parse_Unsigned(t, base, b) || b > 255)
            return Got::Unreadable;
        f.data[i] = quint8(b);
    }
    // Whatever follows (length, bit count, the id once more) is not needed.
    f.time_us = us;
    f.timed = true;
    char name[12];
    const int len = std::snprintf(name, sizeof name, "%u", channel);
    f.channel = Channel(QByteArrayView(name, len));
    return Got::Frame;
}

Log_Summary For_Each_Log_Frame(QByteArrayView text,
                               const std::function<void(const Can_Frame&)>& sink)
{
    Can_Log_Reader reader;
    reader.Look_Ahead(text);
    Can_Frame f;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = nl ? nl : end;
        if (reader.Read_Line(QByteArrayView(p, stop - p), f))
            sink(f);
        p = nl ? nl + 1 : end;
    }
    return reader.Summary();
}

Log_Summary Read_Log_File(const QString& path, const std::function<void(const Can_Frame&)>& sink)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw App_Error(QStringLiteral("Cannot read the file %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    Check_Input_Size(path, file.size(), Input_Kind::Log);
    constexpr qsizetype Block = 1 << 20;
    // A line longer than a block is no frame: it is read as far as the block holds it and the
    // rest of it is passed over, so that no part of it is taken for a line of its own.
    QByteArray buffer(2 * Block, Qt::Uninitialized);
    Can_Log_Reader reader;
    Can_Frame f;
    qsizetype kept = 0; // the start of a line the last block cut
    bool first = true;
    bool passing = false; // over the rest of a line that was too long
    for (;;) {
        const qint64 got = file.read(buffer.data() + kept, Block);
        if (got < 0)
            throw App_Error(QStringLiteral("Cannot read the file %1: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
        const qsizetype size = kept + qsizetype(got);
        if (first) {
            reader.Look_Ahead(QByteArrayView(buffer.constData(), size));
            first = false;
        }
        const char* p = buffer.constData();
        const char* end = p + size;
        if (passing) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl) {
                kept = 0;
                if (got == 0)
                    break;
                continue;
            }
            p = nl + 1;
            passing = false;
        }
        for (;;) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl)
                break;
            if (reader.Read_Line(QByteArrayView(p, nl - p), f))
                sink(f);
            p = nl + 1;
        }
        kept = end - p;
        if (got == 0 || (kept >= Block)) {
            if (kept > 0 && reader.Read_Line(QByteArrayView(p, kept), f))
                sink(f);
            passing = got != 0;
            kept = 0;
            if (got == 0)
                break;
            continue;
        }
        std::memmove(buffer.data(), p, size_t(kept));
    }
    return reader.Summary();
}

QString Log_Skip_Text(const Log_Summary& s, qint64 standard)
{
    QStringList parts;
    const auto add = [&](qint64 n, const char* what) {
        if (n > 0)
            parts << QString::number(n) + QLatin1Char(' ') + QLatin1String(what);
    };
    add(s.error_frames, "error frames");
    add(s.fd_frames, "CAN FD frames");
    add(s.remote_frames, "remote frames");
    add(s.tx_requests, "transmit requests");
    add(standard, "standard frames not taken");
    add(s.unreadable, "lines not read");
    return parts.join(QStringLiteral(", "));
}
