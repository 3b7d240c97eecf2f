/*
 * Checks an S-record text against the bank images it must hold, in two ways. Verify_Composed reads
 * a whole file and returns the message for the first fault. Record_Check takes the lines one at a
 * time and keeps only whether any of them failed. Both check each record's hex digits, byte count
 * and ones' complement checksum, and refuse any address that S1 to S3 data records give twice.
 * They copy the data bytes that fall in a bank window, so that at the end each window must be
 * fully covered and equal to its image.
 */
#include "update/SxVerify.h"

#include "app/UComon.h"
#include "configurations/TextToInt.h"

#include <QDir>
#include <QFile>

#include <QtEndian>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Upper-case hex with "0x", padded to at least six digits: 0x4000 gives "0x004000". Longer
// addresses are not cut.
QString Hex_Address(quint64 address)
{
    return QStringLiteral("0x") +
           QString::number(address, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

// Address bytes by record type; 0 for the undefined type S4.
int Address_Bytes(int type)
{
    // Indexed by the digit after 'S': S0, S1, S5 and S9 have two address bytes, S2, S6 and S8 have
    // three, and S3 and S7 have four.
    static const int bytes[10] = {2, 2, 3, 4, 0, 2, 3, 4, 3, 2};
    return bytes[type];
}

// The address range of one data record and its line, for the check against addresses given twice.
struct Span {
    quint64 first;
    quint64 end; // one past the last address
    int line;
};

} // namespace

// Empty when the file passes, otherwise the message of the first fault. A file that cannot be read
// throws App_Error. An empty image gets no window and is not compared.
QString Verify_Composed(const QString& path, const Bank_Images& images)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw App_Error(QStringLiteral("Cannot read the file %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw App_Error(QStringLiteral("Cannot read the file %1: %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));

    // content gathers the bytes the file puts in the window; covered marks each address seen with
    // 1, so a hole can be told from a zero byte.
    struct Window {
        int index = 0;
        const Bank_Window* bank = nullptr;
        QByteArray content;
        QByteArray covered;
    };
    std::vector<Window> windows;
    for (int b = 0; b < Bank_Count; ++b) {
        if (images[size_t(b)].isEmpty())
            continue;
        // A shorter image cannot be compared over the whole window, so this stops before any line
        // is parsed.
        if (images[size_t(b)].size() < Bank_Size)
            return QStringLiteral("the image %1 is shorter than its window").arg(Bank_Of(b).image);
        windows.push_back(
            {b, &Bank_Of(b), QByteArray(Bank_Size, '\0'), QByteArray(Bank_Size, '\0')});
    }

    std::vector<Span> spans;
    int lineNo = 0;
    // Lines are split at LF and a trailing CR is dropped, so both line ends read alike. A final LF
    // leaves no extra empty line.
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = text.indexOf('\n', from);
        if (to < 0)
            to = text.size();
        QByteArray line = text.mid(from, to - from);
        from = to + 1;
        ++lineNo;
        if (line.endsWith('\r'))
            line.chop(1);
        // Lines that do not begin with S or s and a digit are skipped, not faulted.
        if (line.size() < 2 || (line[0] != 'S' && line[0] != 's') || line[1] < '0' || line[1] > '9')
            continue;

        const auto bad = [lineNo](const QString& what) {
            return QStringLiteral("line %1: %2").arg(lineNo).arg(what);
        };
        const int type = line[1] - '0';
        const int addressBytes = Address_Bytes(type);
        if (addressBytes == 0)
            return bad(QStringLiteral("the record type S4 is not defined"));
        const QByteArray digits = line.mid(2);
        const bool hex = std::all_of(digits.begin(), digits.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        });
        if (!hex || digits.size() % 2 != 0 || digits.size() < 2)
            return bad(QStringLiteral("not a valid S-record"));
        const QByteArray bytes = QByteArray::fromHex(digits);
        // The count covers the address, data and checksum bytes. An S2 record with 32 data bytes
        // has count 3+32+1 = 0x24, so the line has 2+2*37 = 76 characters, or 78 with CR LF.
        const int count = quint8(bytes[0]);
        if (count != bytes.size() - 1 || count < addressBytes + 1)
            return bad(QStringLiteral("the byte count does not match the record"));
        // The checksum is the ones' complement of the low byte of the sum of the count, address
        // and data bytes: a sum of 0x1A3 needs 0x5C.
        unsigned sum = 0;
        for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
            sum += quint8(bytes[i]);
        if (quint8(~sum) != quint8(bytes.back()))
            return bad(QStringLiteral("wrong checksum"));
        // Only S1 to S3 carry data. The other types are checked but add no addresses.
        if (type < 1 || type > 3)
            continue;

        quint64 address = 0;
        for (int i = 1; i <= addressBytes; ++i)
            address = address << 8 | quint8(bytes[i]);
        const qsizetype dataAt = 1 + addressBytes;
        const qsizetype length = bytes.size() - 1 - dataAt;
        if (length == 0)
            continue;
        spans.push_back({address, address + quint64(length), lineNo});
        // Only the part of the record inside each window is copied. A 32-byte record at 0x3FF0
        // against a window from 0x4000 copies 0x4000 to 0x400F.
        for (Window& w : windows) {
            const quint64 first = qMax<quint64>(address, w.bank->first);
            const quint64 end = qMin<quint64>(address + quint64(length), quint64(w.bank->last) + 1);
            for (quint64 a = first; a < end; ++a) {
                const qsizetype at = qsizetype(a - w.bank->first);
                w.content[at] = bytes[dataAt + qsizetype(a - address)];
                w.covered[at] = 1;
            }
        }
    }

    std::stable_sort(spans.begin(), spans.end(),
                     [](const Span& a, const Span& b) { return a.first < b.first; });
    const Span* reach = nullptr; // the span reaching furthest so far
    for (const Span& s : spans) {
        if (reach && s.first < reach->end)
            return QStringLiteral("address %1 is given twice (lines %2 and %3)")
                .arg(Hex_Address(s.first))
                .arg(qMin(reach->line, s.line))
                .arg(qMax(reach->line, s.line));
        if (!reach || s.end > reach->end)
            reach = &s;
    }

    for (const Window& w : windows) {
        // The first zero in covered is the lowest address no record filled.
        const qsizetype hole = w.covered.indexOf('\0');
        if (hole >= 0)
            return QStringLiteral("address %1 of the %2 window is missing")
                .arg(Hex_Address(w.bank->first + quint64(hole)), w.bank->image);
        const QByteArray& image = images[size_t(w.index)];
        // Only Bank_Size bytes are compared, so the rest of a longer image is ignored.
        for (qsizetype i = 0; i < Bank_Size; ++i) {
            if (w.content[i] != image[i])
                return QStringLiteral("the %1 window does not hold the image of this update "
                                      "(first difference at address %2)")
                    .arg(w.bank->image, Hex_Address(w.bank->first + quint64(i)));
        }
    }
    return {};
}

namespace {

// The value of every pair of characters read as two hexadecimal digits, either case, and -1
// for a pair that is not: one look-up per byte of a record.
struct Hex_Pairs {
    // One entry for each 16-bit value that two characters load as, built at compile time.
    qint16 value[1 << 16];
    constexpr Hex_Pairs() : value()
    {
        for (int high = 0; high < 256; ++high) {
            for (int low = 0; low < 256; ++low) {
                const int h = Hex_Value(char(high)), l = Hex_Value(char(low));
                // The first character is the lower byte of a little-endian load.
                value[low << 8 | high] = qint16(h < 0 || l < 0 ? -1 : h * 16 + l);
            }
        }
    }
};
constexpr Hex_Pairs Pairs_Table;

// The byte that two characters read as, or -1.
int Pair_Value(const char* two)
{
    quint16 pair;
    std::memcpy(&pair, two, 2);
    // memcpy avoids an unaligned read. qFromLittleEndian puts the first character in the low byte
    // on any host, as the table's index expects.
    return Pairs_Table.value[qFromLittleEndian(pair)];
}

// The longest record: a byte count of 255 and the count byte itself.
constexpr int Max_Record_Bytes = 256;

// With SSE2, each _mm_sad_epu8 against zero adds sixteen bytes into two 64-bit lanes, and the two
// lanes are added at the end. The bytes left over are added one by one.
unsigned Sum_Bytes(const quint8* bytes, qsizetype count)
{
    unsigned sum = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    __m128i wide = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        wide = _mm_add_epi64(wide, _mm_sad_epu8(b, _mm_setzero_si128()));
    }
    sum = unsigned(_mm_cvtsi128_si32(wide) + _mm_cvtsi128_si32(_mm_srli_si128(wide, 8)));
#endif
    for (; i < count; ++i)
        sum += bytes[i];
    return sum;
}

} // namespace

// Reads six hex digits as a three-byte address. A bad pair reads as -1, so the OR of all three
// turns negative and one test covers them. address is written either way.
bool S2_Address(const char* digits, quint32& address)
{
    int value = 0, bad = 0;
    for (int i = 0; i < 3; ++i) {
        const int byte = Pair_Value(digits + 2 * i);
        bad |= byte;
        value = value << 8 | (byte & 0xFF);
    }
    address = quint32(value);
    return bad >= 0;
}

// Decodes the leading pairs of a record and returns how many it decoded, or -1 at a character that
// is no hex digit. It returns 0 without SSE2 or for fewer than eight pairs, and the caller decodes
// the rest through the table.
qsizetype Decode_Hex_Pairs(const char* text, qsizetype count, quint8* bytes)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i belowZero = _mm_set1_epi8('0' - 1), aboveNine = _mm_set1_epi8('9' + 1);
    const __m128i belowA = _mm_set1_epi8('a' - 1), aboveF = _mm_set1_epi8('f' + 1);
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    // Eight pairs from `at` on; false when one of the sixteen characters is no digit.
    const auto eight = [&](qsizetype at) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 2 * at));
        // Setting 0x20 turns 'A' to 'F' into 'a' to 'f', so one range test takes letters of either
        // case. Bytes of 0x80 and above compare as negative and fail both tests.
        const __m128i lower = _mm_or_si128(c, caseBit);
        const __m128i digit =
            _mm_and_si128(_mm_cmpgt_epi8(c, belowZero), _mm_cmplt_epi8(c, aboveNine));
        const __m128i letter =
            _mm_and_si128(_mm_cmpgt_epi8(lower, belowA), _mm_cmplt_epi8(lower, aboveF));
        if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF)
            return false;
        // Digits lose '0' and letters lose 'a' - 10, giving 0 to 15 in each byte.
        const __m128i value =
            _mm_or_si128(_mm_and_si128(digit, _mm_sub_epi8(c, _mm_set1_epi8('0'))),
                         _mm_andnot_si128(digit, _mm_sub_epi8(lower, _mm_set1_epi8('a' - 10))));
        // Each 16-bit lane holds a pair: the first digit in its low byte.
        const __m128i pair = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(value, lowByte), 4),
                                          _mm_srli_epi16(value, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + at), _mm_packus_epi16(pair, zero));
        return true;
    };
    qsizetype i = 0;
    for (; i + 8 <= count; i += 8)
        if (!eight(i))
            return -1;
    // The last few pairs: the last eight once more, overlapping pairs already decoded.
    if (i < count && count >= 8) {
        if (!eight(count - 8))
            return -1;
        i = count;
    }
    return i;
#else
    Q_UNUSED(text);
    Q_UNUSED(count);
    Q_UNUSED(bytes);
    return 0;
#endif
}

// One window for each non-empty image. m_windows_first and m_windows_end span all windows, so Take
// can skip records outside them.
Record_Check::Record_Check(const Bank_Images& images)
{
    for (int b = 0; b < Bank_Count; ++b) {
        const QByteArray& image = images[size_t(b)];
        if (image.isEmpty())
            continue;
        if (image.size() < Bank_Size)
            Fail();
        Window& w = m_windows[size_t(m_window_count++)];
        w.first = Bank_Of(b).first;
        w.image = image.left(Bank_Size);
        w.content = QByteArray(Bank_Size, '\0');
        w.covered = QByteArray(Bank_Size, '\0');
        m_windows_first = qMin(m_windows_first, w.first);
        m_windows_end = qMax(m_windows_end, w.first + Bank_Size);
    }
}

void Record_Check::Line(const char* text, qsizetype length)
{
    // After a failure, every further line is ignored.
    if (m_failed || length < 2 || (text[0] != 'S' && text[0] != 's') || text[1] < '0' ||
        text[1] > '9')
        return;
    const int type = text[1] - '0';
    const int addressBytes = Address_Bytes(type);
    const qsizetype digits = length - 2;
    // At most Max_Record_Bytes pairs, so bytes cannot overflow.
    if (addressBytes == 0 || digits < 2 || digits % 2 != 0 || digits > 2 * Max_Record_Bytes)
        return Fail();
    quint8 bytes[Max_Record_Bytes];
    const char* p = text + 2;
    const qsizetype count = digits / 2;
    const qsizetype decoded = Decode_Hex_Pairs(p, count, bytes);
    if (decoded < 0)
        return Fail();
    // Pairs that Decode_Hex_Pairs left go through the table. bad ORs their values and turns
    // negative on any invalid pair.
    int bad = 0;
    for (qsizetype i = decoded; i < count; ++i) {
        const int value = Pair_Value(p + 2 * i);
        bad |= value;
        bytes[i] = quint8(value);
    }
    if (bad < 0 || bytes[0] != count - 1 || bytes[0] < addressBytes + 1)
        return Fail();
    const unsigned sum = Sum_Bytes(bytes, count - 1);
    if (quint8(~sum) != bytes[count - 1])
        return Fail();
    if (type < 1 || type > 3)
        return;
    quint64 address = 0;
    for (int i = 1; i <= addressBytes; ++i)
        address = address << 8 | bytes[i];
    const qsizetype dataAt = 1 + addressBytes;
    const qsizetype data = count - 1 - dataAt;
    if (data > 0)
        Take(address, address + quint64(data), bytes + dataAt);
}

// m_runs maps each start to the end of a run of addresses already given. Runs never overlap, and
// touching runs are joined. m_last is the run this record extends, or end() for a new run.
void Record_Check::Take(quint64 first, quint64 end, const quint8* data)
{
    // Records mostly follow each other: the run that the last one joined is tried first.
    auto next = m_runs.end();
    // When m_last is the final run, next stays end() and no later run can be hit.
    if (m_last != m_runs.end() && m_last->second == first) {
        // The last run is the usual one; the end is known without walking the tree.
        if (m_last != std::prev(m_runs.end()))
            next = std::next(m_last);
    } else {
        // upper_bound gives the first run starting after first. The run before it may overlap this
        // record, which fails, or end exactly at first, which makes it the one to extend.
        next = m_runs.upper_bound(first);
        if (next != m_runs.begin()) {
            const auto before = std::prev(next);
            if (before->second > first)
                return Fail();
            m_last = before->second == first ? before : m_runs.end();
        } else {
            m_last = m_runs.end();
        }
    }
    // The record must end before the next run starts.
    if (next != m_runs.end() && next->first < end)
        return Fail();
    if (m_last == m_runs.end())
        m_last = m_runs.emplace_hint(next, first, end);
    else
        m_last->second = end;
    // A record that fills the gap joins the two runs. With [0,0x20) and [0x40,0x60), a record at
    // [0x20,0x40) leaves one run [0,0x60).
    if (next != m_runs.end() && next->first == end) {
        m_last->second = next->second;
        m_runs.erase(next);
    }

    // Records wholly outside the span of all windows skip the copy.
    if (end <= m_windows_first || first >= m_windows_end)
        return;
    for (int i = 0; i < m_window_count; ++i) {
        Window& w = m_windows[size_t(i)];
        const quint64 from = qMax<quint64>(first, w.first);
        const quint64 to = qMin<quint64>(end, w.first + Bank_Size);
        for (quint64 a = from; a < to; ++a) {
            w.content[qsizetype(a - w.first)] = char(data[a - first]);
            w.covered[qsizetype(a - w.first)] = 1;
        }
    }
}

// True only when no line failed and every window is fully covered and equal to its image.
bool Record_Check::Passed()
{
    if (m_failed)
        return false;
    for (int i = 0; i < m_window_count; ++i) {
        const Window& w = m_windows[size_t(i)];
        if (w.covered.contains('\0') || w.content != w.image)
            return false;
    }
    return true;
}
