#include "configurations/DbcFile.h"

#include "app/UComon.h"
#include "configurations/InputLimits.h"
#include "configurations/ConfigFiles.h"
#include "configurations/CsvTable.h"
#include "configurations/TextToInt.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>

namespace {

enum class Tok : quint8 { End, Ident, Number, String, Punct };

struct Token {
    // Into the decoded file, or into the lexer's own copy of a quoted text it had to change.
    QStringView text;
    int line = 0;
    Tok kind = Tok::End;
    bool line_start = false; // the first token of its line
};

// A token's text to keep. An empty quoted text gives a null string, as "no value" reads.
QString Text(const Token& t)
{
    return t.text.isEmpty() ? QString() : t.text.toString();
}

class Lexer final {
public:
    Lexer(const QString& text, const QString& file) : m_text(text), m_file(file) {}

    // The tokens one by one, valid while the lexer and the text live; End again and again at
    // the end of the text.
    Token Next();
    // Reads the rest of the text: a quoted text left open anywhere in the file is the fault
    // told, before any statement's.
    void Check_Rest()
    {
        while (Next().kind != Tok::End) {
        }
    }

    // For a reader that takes a stretch of the text itself and goes on with the tokens after it.
    const char16_t* Data() const { return reinterpret_cast<const char16_t*>(m_text.constData()); }
    qsizetype Size() const { return m_text.size(); }
    // Where the next token is looked for: `pos` on line `line`.
    void Seek(qsizetype pos, int line)
    {
        m_pos = pos;
        m_line = line;
    }

    // The classes of QChar, looked up for the ASCII characters nearly every file consists of.
    enum : quint8 { Space = 1, Digit = 2, Letter = 4, Underscore = 8 };
    static constexpr std::array<quint8, 128> Ascii = [] {
        std::array<quint8, 128> a{};
        for (int c = 0; c < 128; ++c)
            a[size_t(c)] = quint8((c == ' ' || (c >= 9 && c <= 13) ? Space : 0) |
                                  (c >= '0' && c <= '9' ? Digit : 0) |
                                  ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? Letter : 0) |
                                  (c == '_' ? Underscore : 0));
        return a;
    }();

private:
    static bool Is_Space(QChar c)
    {
        return c.unicode() < 128 ? (Ascii[c.unicode()] & Space) != 0 : c.isSpace();
    }
    static bool Ident_Start(QChar c)
    {
        return c.unicode() < 128 ? (Ascii[c.unicode()] & (Letter | Underscore)) != 0
                                 : c.isLetter();
    }
    static bool Ident_Part(QChar c)
    {
        return c.unicode() < 128 ? (Ascii[c.unicode()] & (Letter | Digit | Underscore)) != 0
                                 : c.isLetterOrNumber();
    }

    // The text between the quotes at m_pos: the file's own characters unless an escaped quote
    // or backslash or a CR LF makes it differ.
    QStringView Quoted(int line)
    {
        const qsizetype start = ++m_pos;
        bool plain = true;
        for (;;) {
            if (m_pos >= m_text.size())
                throw App_Error(QStringLiteral("%1, line %2: a quoted text is not closed")
                                    .arg(QDir::toNativeSeparators(m_file))
                                    .arg(line));
            const QChar q = m_text.at(m_pos++);
            if (q == QLatin1Char('"'))
                break;
            if (q == QLatin1Char('\\') && m_pos < m_text.size() &&
                (m_text.at(m_pos) == QLatin1Char('"') || m_text.at(m_pos) == QLatin1Char('\\'))) {
                plain = false;
                ++m_pos;
                continue;
            }
            if (q == QLatin1Char('\n')) {
                ++m_line;
                if (m_pos - 2 >= start && m_text.at(m_pos - 2) == QLatin1Char('\r'))
                    plain = false;
            }
        }
        const QStringView raw = QStringView(m_text).sliced(start, m_pos - 1 - start);
        if (plain)
            return raw;
        QString text;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size() &&
                (raw[i + 1] == QLatin1Char('"') || raw[i + 1] == QLatin1Char('\\')))
                ++i;
            text += raw[i];
        }
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        m_changed.append(text);
        return m_changed.last();
    }

    const QString& m_text;
    QString m_file;
    qsizetype m_pos = 0;
    int m_line = 1;
    QList<QString> m_changed; // quoted texts with escapes or CR LF, as the tokens read them
};

// Local copies of the text's start, size and the position keep the loops in registers.
Token Lexer::Next()
{
    const QChar* const d = m_text.constData();
    const qsizetype n = m_text.size();
    qsizetype pos = m_pos;
    const auto at = [&](qsizetype i) { return i < n ? d[i] : QChar(); };
    bool lineStart = pos == 0;
    for (;;) {
        while (pos < n && Is_Space(d[pos])) {
            if (d[pos] == QLatin1Char('\n')) {
                ++m_line;
                lineStart = true;
            }
            ++pos;
        }
        // Comments are no part of the format, but some generators leave them.
        if (at(pos) == QLatin1Char('/') && at(pos + 1) == QLatin1Char('/')) {
            while (pos < n && d[pos] != QLatin1Char('\n'))
                ++pos;
            continue;
        }
        break;
    }
    Token t;
    t.line = m_line;
    t.line_start = lineStart;
    if (pos >= n) {
        m_pos = pos;
        return t;
    }
    const QChar c = d[pos];
    const auto digitAt = [&](qsizetype i) {
        return at(i).isDigit() || (at(i) == QLatin1Char('.') && at(i + 1).isDigit());
    };
    if (c == QLatin1Char('"')) {
        m_pos = pos;
        t.kind = Tok::String;
        t.text = Quoted(t.line);
        return t;
    }
    const qsizetype start = pos;
    if (digitAt(pos) ||
        ((c == QLatin1Char('-') || c == QLatin1Char('+')) && digitAt(pos + 1))) {
        t.kind = Tok::Number;
        ++pos;
        while (pos < n) {
            const QChar e = d[pos];
            if (e.isDigit() || e == QLatin1Char('.'))
                ++pos;
            else if ((e == QLatin1Char('e') || e == QLatin1Char('E')) &&
                     (at(pos + 1).isDigit() ||
                      ((at(pos + 1) == QLatin1Char('-') || at(pos + 1) == QLatin1Char('+')) &&
                       at(pos + 2).isDigit())))
                pos += 2;
            else
                break;
        }
    } else if (Ident_Start(c)) {
        t.kind = Tok::Ident;
        while (pos < n && Ident_Part(d[pos]))
            ++pos;
    } else {
        t.kind = Tok::Punct;
        ++pos;
    }
    t.text = QStringView(d + start, pos - start);
    m_pos = pos;
    return t;
}


// Sections that start a statement; a node list or a skipped section ends at the next one.
const QSet<QStringView>& Keywords()
{
    static const QSet<QStringView> k = {u"VERSION",
                                    u"NS_",
                                    u"BS_",
                                    u"BU_",
                                    u"VAL_TABLE_",
                                    u"BO_",
                                    u"SG_",
                                    u"BO_TX_BU_",
                                    u"EV_",
                                    u"ENVVAR_DATA_",
                                    u"SGTYPE_",
                                    u"CM_",
                                    u"BA_DEF_",
                                    u"BA_DEF_DEF_",
                                    u"BA_",
                                    u"VAL_",
                                    u"SIG_VALTYPE_",
                                    u"SIG_GROUP_",
                                    u"SG_MUL_VAL_",
                                    u"BA_DEF_REL_",
                                    u"BA_REL_",
                                    u"BA_DEF_DEF_REL_",
                                    u"BU_SG_REL_",
                                    u"BU_EV_REL_",
                                    u"BU_BO_REL_",
                                    u"CAT_DEF_",
                                    u"CAT_",
                                    u"FILTER",
                                    u"SIGTYPE_VALTYPE_",
                                    u"NS_DESC_",
                                    u"BA_DEF_SGTYPE_",
                                    u"BA_SGTYPE_",
                                    u"SIG_TYPE_REF_",
                                    u"SGTYPE_VAL_",
                                    u"ENVVAR_DATA_"};
    return k;
}

// Every keyword but VERSION and FILTER ends in '_', which names seldom do: most names are told
// from the keywords without hashing them.
bool Is_Keyword(QStringView t)
{
    if (t.isEmpty() ||
        (t.back() != u'_' && t != QLatin1String("VERSION") && t != QLatin1String("FILTER")))
        return false;
    return Keywords().contains(t);
}

// Keywords that open a statement of their own. A skipped statement that meets one of them at
// the start of a line lacks its semicolon: reading on would swallow the statements after it.
// (BU_SG_REL_, BU_EV_REL_ and BU_BO_REL_ only appear inside the relation attributes.)
const QSet<QStringView>& Statement_Starts()
{
    static const QSet<QStringView> k = {u"VERSION",
                                    u"NS_",
                                    u"BS_",
                                    u"BU_",
                                    u"BO_",
                                    u"CM_",
                                    u"BA_DEF_",
                                    u"BA_DEF_DEF_",
                                    u"BA_",
                                    u"VAL_",
                                    u"VAL_TABLE_",
                                    u"BO_TX_BU_",
                                    u"EV_",
                                    u"ENVVAR_DATA_",
                                    u"SGTYPE_",
                                    u"SIG_VALTYPE_",
                                    u"SIG_GROUP_",
                                    u"SG_MUL_VAL_",
                                    u"BA_DEF_REL_",
                                    u"BA_REL_",
                                    u"BA_DEF_DEF_REL_",
                                    u"CAT_DEF_",
                                    u"CAT_",
                                    u"FILTER",
                                    u"SIGTYPE_VALTYPE_",
                                    u"BA_DEF_SGTYPE_",
                                    u"BA_SGTYPE_",
                                    u"SIG_TYPE_REF_",
                                    u"SGTYPE_VAL_"};
    return k;
}

// A number token in Latin-1 for std::from_chars, as QString::toLatin1 gives it ('?' for a
// character beyond Latin-1), without a heap copy for the short ones.
class Latin1_Number final {
public:
    explicit Latin1_Number(QStringView t)
    {
        m_bytes.resize(t.size());
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            m_bytes[i] = c < 0x100 ? char(c) : '?';
        }
    }
    const char* data() const { return m_bytes.constData(); }
    qsizetype size() const { return m_bytes.size(); }

private:
    QVarLengthArray<char, 64> m_bytes;
};

constexpr double Powers_Of_Ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int Plain_Digits = 19;
constexpr int Plain_Decimals = 22;
constexpr quint64 Plain_Whole = quint64(1) << 53;

// "-40.5", "0.125", "8151.375": a decimal of at most 19 digits whose digits as a whole number
// fit a double's 53 bits and whose decimals are at most 22 is that number divided by a power of
// ten, both exact, and the one rounding of the division gives what std::from_chars gives. False
// for anything else, which std::from_chars then reads.
bool Plain_Decimal(QStringView t, double& v)
{
    const char16_t* p = t.utf16();
    const char16_t* const end = p + t.size();
    if (p < end && *p == u'+')
        ++p;
    const bool negative = p < end && *p == u'-';
    if (negative)
        ++p;
    quint64 digits = 0;
    int count = 0, decimals = 0;
    bool dot = false;
    for (; p < end; ++p) {
        if (*p >= u'0' && *p <= u'9') {
            if (++count > Plain_Digits)
                return false;
            digits = digits * 10 + quint64(*p - u'0');
            decimals += dot;
        } else if (*p == u'.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    if (count == 0 || digits > Plain_Whole || decimals > Plain_Decimals)
        return false;
    const double magnitude = double(digits) / Powers_Of_Ten[decimals];
    v = negative ? -magnitude : magnitude;
    return true;
}

enum class Real_Read { Read, Beyond_Range, Unreadable };

// A number token as std::from_chars reads it in the C locale; a leading '+' is allowed.
// Beyond_Range leaves `v` as it was.
Real_Read Read_Real(QStringView t, double& v)
{
    if (Plain_Decimal(t, v))
        return Real_Read::Read;
    const Latin1_Number b(t);
    const char* p = b.data();
    const char* end = p + b.size();
    if (p < end && *p == '+')
        ++p;
    const auto [stop, ec] = std::from_chars(p, end, v, std::chars_format::general);
    if (stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return Real_Read::Unreadable;
    return ec == std::errc() ? Real_Read::Read : Real_Read::Beyond_Range;
}

// An integer token as std::from_chars reads it; a leading '+' is allowed.
bool Read_Integer(QStringView t, qint64& v)
{
    // Nearly every one is a few digits, which need no copy for std::from_chars.
    if (!t.isEmpty() && t.size() <= 18 &&
        std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        v = 0;
        for (const QChar c : t)
            v = v * 10 + (c.unicode() - u'0');
        return true;
    }
    const Latin1_Number b(t);
    const char* p = b.data();
    const char* end = p + b.size();
    if (p < end && *p == '+')
        ++p;
    const auto [stop, ec] = std::from_chars(p, end, v);
    return ec == std::errc() && stop == end;
}

// Reads the tokens of a signal straight from the text, each as the lexer would cut and read it.
// Every reading is false, with `p` left anywhere, where the lexer might see it otherwise: at a
// character beyond ASCII (it may be a blank, a letter or a digit by Unicode), a comment, an
// escape or a line break in a quoted text, an integer of many digits, a number out of range.
struct Quick_Scan {
    const char16_t* d;
    qsizetype n;
    qsizetype p; // where the next token is looked for
    int line;

    static bool Is(char16_t c, quint8 classes) { return (Lexer::Ascii[c] & classes) != 0; }
    static bool Is_Digit(char16_t c) { return c >= u'0' && c <= u'9'; }

    bool Blanks()
    {
        for (; p < n; ++p) {
            const char16_t c = d[p];
            if (c >= 128)
                return false;
            if (!Is(c, Lexer::Space))
                return true;
            line += c == u'\n';
        }
        return true;
    }
    // ':', '|', '@', '(', ',', ')', '[' and ']' are tokens of their own wherever they stand.
    bool Punct(char16_t c)
    {
        if ((p >= n || d[p] != c) && (!Blanks() || p >= n || d[p] != c))
            return false;
        ++p;
        return true;
    }
    bool Ident(QStringView& t)
    {
        if (!Blanks() || p >= n || !Is(d[p], Lexer::Letter | Lexer::Underscore))
            return false;
        const qsizetype start = p;
        while (++p < n && d[p] < 128 &&
               Is(d[p], Lexer::Letter | Lexer::Digit | Lexer::Underscore)) {
        }
        t = QStringView(d + start, p - start);
        return p >= n || d[p] < 128;
    }
    // Moves past the keyword `k` when it is the next token.
    bool Keyword(QStringView k)
    {
        if (!Blanks() || n - p < k.size() || QStringView(d + p, k.size()) != k)
            return false;
        const qsizetype after = p + k.size();
        if (after < n &&
            (d[after] >= 128 || Is(d[after], Lexer::Letter | Lexer::Digit | Lexer::Underscore)))
            return false;
        p = after;
        return true;
    }
    // The character at i as far as the number rule asks: 0 beyond the end; -1 beyond ASCII.
    int At(qsizetype i) const { return i >= n ? 0 : d[i] < 128 ? int(d[i]) : -1; }
    bool Digit_At(qsizetype i) const
    {
        const int c = At(i);
        return Is_Digit(char16_t(c)) || (c == '.' && Is_Digit(char16_t(At(i + 1))));
    }
    // The lexer's number token, its digits read on the way as Plain_Decimal reads them.
    struct Number_Token {
        QStringView text;
        quint64 digits = 0;
        int count = 0, decimals = 0, dots = 0;
        bool sign = false, negative = false, exponent = false;
    };
    bool Number(Number_Token& t)
    {
        if (!Blanks() || p >= n)
            return false;
        const qsizetype start = p;
        const char16_t c = d[p];
        qsizetype i = p;
        if (!Is_Digit(c)) {
            // The rule for a number's start looks two characters further after a '.' or a sign.
            t.sign = c == u'-' || c == u'+';
            if (At(p + 1) < 0 || At(p + 2) < 0 || !(Digit_At(p) || (t.sign && Digit_At(p + 1))))
                return false;
            t.negative = c == u'-';
            i += t.sign;
        }
        // Digits, a point, digits, read as Plain_Decimal reads them. Past 19 digits the value
        // overflows, but such a number is no plain decimal anyway.
        quint64 digits = 0;
        const qsizetype whole = i;
        while (i < n && Is_Digit(d[i]))
            digits = digits * 10 + quint64(d[i++] - u'0');
        int count = int(i - whole), decimals = 0, dots = 0;
        if (i < n && d[i] == u'.') {
            dots = 1;
            const qsizetype fraction = ++i;
            while (i < n && Is_Digit(d[i]))
                digits = digits * 10 + quint64(d[i++] - u'0');
            decimals = int(i - fraction);
            count += decimals;
        }
        // Whatever else the number rule takes makes it no plain decimal.
        for (; i < n; ++i) {
            const char16_t e = d[i];
            if (Is_Digit(e))
                continue;
            if (e >= 128)
                return false;
            if (e == u'.') {
                ++dots;
                continue;
            }
            if (e != u'e' && e != u'E')
                break;
            const int e1 = At(i + 1), e2 = At(i + 2);
            if (e1 < 0 || ((e1 == '-' || e1 == '+') && e2 < 0))
                return false;
            if (!Is_Digit(char16_t(e1)) && !((e1 == '-' || e1 == '+') && Is_Digit(char16_t(e2))))
                break;
            t.exponent = true;
            ++i; // and the digit or sign after the e
        }
        p = i;
        t.text = QStringView(d + start, i - start);
        t.digits = digits;
        t.count = count;
        t.dots = dots;
        t.decimals = decimals;
        return true;
    }
    bool Integer(qint64& v)
    {
        Number_Token t;
        if (!Number(t))
            return false;
        if (t.sign || t.dots || t.exponent || t.count > 18) // 18 digits fit 63 bits
            return Read_Integer(t.text, v);
        v = qint64(t.digits);
        return true;
    }
    bool Real(double& v)
    {
        Number_Token t;
        if (!Number(t))
            return false;
        if (t.dots > 1 || t.exponent || t.count == 0 || t.count > Plain_Digits ||
            t.digits > Plain_Whole || t.decimals > Plain_Decimals)
            return Read_Real(t.text, v) == Real_Read::Read;
        const double magnitude = double(t.digits) / Powers_Of_Ten[t.decimals];
        v = t.negative ? -magnitude : magnitude;
        return true;
    }
    // '+' or '-' for the sign, unless the lexer takes it for the start of a number.
    bool Sign(bool& negative)
    {
        if (!Blanks() || p >= n || (d[p] != u'+' && d[p] != u'-') || At(p + 1) < 0 ||
            At(p + 2) < 0 || Digit_At(p + 1))
            return false;
        negative = d[p++] == u'-';
        return true;
    }
    bool Quoted(QStringView& t)
    {
        if (!Punct(u'"'))
            return false;
        const qsizetype start = p;
        while (p < n && d[p] != u'"' && d[p] != u'\\' && d[p] != u'\n')
            ++p;
        if (p >= n || d[p] != u'"')
            return false;
        t = QStringView(d + start, p++ - start);
        return true;
    }
};

struct Attribute_Def {
    QString object; // "BO_", "SG_", "BU_", "EV_" or "" for the network
    QStringList enumeration;
    QString default_value;
};

class Parser final {
public:
    Parser(Lexer& lexer, const QString& file, Dbc_Reading reading)
        : m_lexer(lexer), m_file(file), m_quick(reading == Dbc_Reading::Quick)
    {
        m_cur = m_lexer.Next();
        m_next = m_cur.kind == Tok::End ? m_cur : m_lexer.Next();
    }

    Dbc_File Parse()
    {
        while (Peek().kind != Tok::End) {
            const Token kw = Take();
            if (kw.kind != Tok::Ident)
                Fail(kw, QStringLiteral("a section keyword such as BO_"));
            const QStringView k = kw.text;
            if (k == QLatin1String("BO_")) // most statements of a file
                Message(kw);
            else if (k == QLatin1String("VERSION"))
                m_out.version = Text(Expect(Tok::String, QStringLiteral("the version text")));
            else if (k == QLatin1String("NS_"))
                Skip_New_Symbols();
            else if (k == QLatin1String("BS_"))
                Skip_Line_Of(kw);
            else if (k == QLatin1String("BU_"))
                Nodes();
            else if (k == QLatin1String("SG_"))
                Fail(kw, QStringLiteral("BO_ before its signals"));
            else if (k == QLatin1String("CM_"))
                Comment();
            else if (k == QLatin1String("BA_DEF_"))
                Attribute_Definition();
            else if (k == QLatin1String("BA_DEF_DEF_"))
                Attribute_Default();
            else if (k == QLatin1String("BA_"))
                Attribute();
            else if (k == QLatin1String("VAL_"))
                Values();
            else if (k == QLatin1String("BO_TX_BU_"))
                Transmitters();
            else if (k == QLatin1String("VAL_TABLE_"))
                Value_Table();
            else if (k == QLatin1String("SIG_VALTYPE_"))
                Signal_Value_Type();
            else if (k == QLatin1String("SG_MUL_VAL_"))
                Multiplex_Values();
            else if (Is_Keyword(k) || k.endsWith(QLatin1Char('_')))
                Skip_Statement(kw);
            else
                Fail(kw, QStringLiteral("a section keyword such as BO_"));
        }
        Apply_Defaults();
        return m_out;
    }

private:
    // One token ahead is all the grammar looks.
    const Token& Peek(int ahead = 0) const { return ahead == 0 ? m_cur : m_next; }
    Token Take()
    {
        const Token t = m_cur;
        if (m_cur.kind != Tok::End) {
            m_cur = m_next;
            if (m_next.kind != Tok::End)
                m_next = m_lexer.Next();
        }
        return t;
    }
    bool Is_Punct(const Token& t, char c) const
    {
        return t.kind == Tok::Punct && t.text.front() == QLatin1Char(c);
    }

    [[noreturn]] void Fail(const Token& at, const QString& what) const
    {
        m_lexer.Check_Rest();
        const QString found = at.kind == Tok::End ? QStringLiteral("the end of the file")
                              : at.kind == Tok::String
                                  ? QStringLiteral("a quoted text")
                                  : QLatin1Char('\'') + at.text.toString() + QLatin1Char('\'');
        throw App_Error(QStringLiteral("%1, line %2: expected %3, found %4")
                            .arg(QDir::toNativeSeparators(m_file))
                            .arg(at.line)
                            .arg(what, found));
    }

    Token Expect(Tok kind, const QString& what)
    {
        if (Peek().kind != kind)
            Fail(Peek(), what);
        return Take();
    }
    void Expect_Punct(char c)
    {
        if (!Is_Punct(Peek(), c))
            Fail(Peek(), QStringLiteral("'%1'").arg(QLatin1Char(c)));
        Take();
    }
    QString Name(const QString& what) { return Text(Take_Name(what)); }
    Token Take_Name(const QString& what)
    {
        if (Peek().kind != Tok::Ident || Is_Keyword(Peek().text))
            Fail(Peek(), what);
        return Take();
    }
    // Units, senders and receivers repeat through a file: one string each, shared.
    QString Shared_Text(QStringView t)
    {
        if (t.isEmpty())
            return QString();
        if (t == m_shared_last)
            return m_shared_last;
        const auto it = m_shared.constFind(t);
        if (it != m_shared.cend())
            return m_shared_last = *it;
        m_shared_last = t.toString();
        m_shared.insert(t, m_shared_last);
        return m_shared_last;
    }
    qint64 Integer(const QString& what)
    {
        const Token t = Expect(Tok::Number, what);
        qint64 v = 0;
        if (!Read_Integer(t.text, v))
            Fail(t, what);
        return v;
    }
    double Real(const QString& what)
    {
        const Token t = Expect(Tok::Number, what);
        double v = 0;
        const Real_Read r = Read_Real(t.text, v);
        if (r == Real_Read::Unreadable)
            Fail(t, what);
        if (r == Real_Read::Beyond_Range) {
            // Other tools read such a bound as unbounded; refusing the file would lose it all.
            const qsizetype e = t.text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
            const bool tooLarge = e < 0 || !t.text.mid(e + 1).startsWith(QLatin1Char('-'));
            const bool negative = t.text.startsWith(QLatin1Char('-'));
            v = !tooLarge  ? (negative ? -0.0 : 0.0)
                : negative ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
            m_out.notes << QStringLiteral("%1, line %2: %3 %4 is beyond the range of a number; "
                                          "read as %5")
                               .arg(QDir::toNativeSeparators(m_file))
                               .arg(t.line)
                               .arg(what.startsWith(QLatin1String("the ")) ? what.mid(4) : what,
                                    t.text,
                                    !tooLarge  ? QStringLiteral("0")
                                    : negative ? QStringLiteral("minus infinity")
                                               : QStringLiteral("infinity"));
        }
        return v;
    }
    quint32 Message_Id()
    {
        const Token t = Peek();
        const qint64 v = Integer(QStringLiteral("a message identifier"));
        if (v < 0 || v > 0xFFFFFFFFLL)
            Fail(t, QStringLiteral("a message identifier"));
        return quint32(v);
    }

    void Skip_Statement(const Token& kw)
    {
        while (!Is_Punct(Peek(), ';')) {
            const Token& t = Peek();
            if (t.kind == Tok::End ||
                (t.line_start && t.kind == Tok::Ident && Statement_Starts().contains(t.text)))
                Fail(t, QStringLiteral("';' to end the %1 section begun on line %2")
                            .arg(kw.text)
                            .arg(kw.line));
            Take();
        }
        Take();
    }
    void Skip_Line_Of(const Token& kw)
    {
        while (Peek().kind != Tok::End && Peek().line == kw.line)
            Take();
    }
    // The list of symbols under NS_ names keywords itself, any of them (VAL_TABLE_, BO_TX_BU_,
    // ...). It ends where a section with a colon begins (BS_: or BU_:), or at a message.
    void Skip_New_Symbols()
    {
        Expect_Punct(':');
        while (Peek().kind == Tok::Ident && !Is_Punct(Peek(1), ':') &&
               !(Peek().text == QLatin1String("BO_") && Peek(1).kind == Tok::Number))
            Take();
    }
    void Nodes()
    {
        Expect_Punct(':');
        while (Peek().kind == Tok::Ident && !Is_Keyword(Peek().text))
            m_out.nodes << Text(Take());
    }

    void Message(const Token& kw)
    {
        Dbc_Message m;
        m.line = kw.line;
        m.id = Message_Id();
        m.name = Name(QStringLiteral("the message name"));
        Expect_Punct(':');
        const Token sizeTok = Peek();
        const qint64 size = Integer(QStringLiteral("the message size in bytes"));
        if (size < 0 || size > 0xFFFF)
            Fail(sizeTok, QStringLiteral("the message size in bytes"));
        m.size = int(size);
        m.sender = Shared_Text(Take_Name(QStringLiteral("the sending node")).text);
        // Messages of a file mostly have alike numbers of signals.
        if (m_signals_before > 0)
            m.signal_list.reserve(m_signals_before);
        while (Peek().kind == Tok::Ident && Peek().text == QLatin1String("SG_")) {
            if (m_quick && Quick_Signals(m))
                continue;
            Take();
            Signal(m.signal_list.emplace_back());
        }
        // A message with fewer signals than the one before keeps no room it does not use.
        if (m.signal_list.size() < m_signals_before)
            m.signal_list.squeeze();
        m_signals_before = m.signal_list.size();
        m_index.insert(m.id, int(m_out.messages.size()));
        m_out.messages << std::move(m);
    }

    void Signal(Dbc_Signal& s)
    {
        s.name = Name(QStringLiteral("the signal name"));
        if (Peek().kind == Tok::Ident)
            s.multiplex = Shared_Text(Take().text);
        Expect_Punct(':');
        s.start = int(Integer(QStringLiteral("the start bit")));
        Expect_Punct('|');
        s.length = int(Integer(QStringLiteral("the bit length")));
        Expect_Punct('@');
        const Token order = Peek();
        const qint64 o = Integer(QStringLiteral("the byte order 0 or 1"));
        if (o != 0 && o != 1)
            Fail(order, QStringLiteral("the byte order 0 or 1"));
        s.little_endian = o == 1;
        if (Is_Punct(Peek(), '+') || Is_Punct(Peek(), '-'))
            s.is_signed = Take().text == u"-";
        else
            Fail(Peek(), QStringLiteral("'+' or '-' for the sign"));
        Expect_Punct('(');
        s.factor = Real(QStringLiteral("the factor"));
        Expect_Punct(',');
        s.offset = Real(QStringLiteral("the offset"));
        Expect_Punct(')');
        Expect_Punct('[');
        s.minimum = Real(QStringLiteral("the minimum"));
        Expect_Punct('|');
        s.maximum = Real(QStringLiteral("the maximum"));
        Expect_Punct(']');
        s.unit = Shared_Text(Expect(Tok::String, QStringLiteral("the unit in quotes")).text);
        if (Peek().kind == Tok::Ident && !Is_Keyword(Peek().text)) {
            s.receivers << Shared_Text(Take().text);
            while (Is_Punct(Peek(), ',')) {
                Take();
                s.receivers << Shared_Text(Take_Name(QStringLiteral("a receiving node")).text);
            }
        }
    }

    // The signals from the SG_ to take on, read straight from the text as long as they are
    // written as nearly every file writes them: ASCII names and numbers with blanks between, a
    // unit without an escape or a line break, numbers in range, receivers. They are what
    // Signal() makes of the tokens. False when not even the first is: then the tokens decide,
    // errors and notes included.
    bool Quick_Signals(Dbc_Message& m)
    {
        const Token& sg = Peek();
        Quick_Scan q{m_lexer.Data(), m_lexer.Size(),
                     sg.text.utf16() + sg.text.size() - m_lexer.Data(), sg.line};
        qsizetype end = -1;
        int endLine = 0;
        for (;;) {
            Dbc_Signal& s = m.signal_list.emplace_back();
            if (!Quick_Signal(q, s)) {
                m.signal_list.removeLast();
                break;
            }
            end = q.p;
            endLine = q.line;
            if (!q.Keyword(u"SG_"))
                break;
        }
        if (end < 0)
            return false;
        m_lexer.Seek(end, endLine);
        m_cur = m_lexer.Next();
        m_next = m_cur.kind == Tok::End ? m_cur : m_lexer.Next();
        return true;
    }

    // One signal after its SG_ for Quick_Signals, `q` left after its last token; `s` is changed
    // only when it is read.
    bool Quick_Signal(Quick_Scan& q, Dbc_Signal& s)
    {
        QStringView name, multiplex, unit;
        qint64 start = 0, length = 0, order = 0;
        double factor = 0, offset = 0, minimum = 0, maximum = 0;
        if (!q.Ident(name) || Is_Keyword(name) || !q.Blanks() || q.p >= q.n)
            return false;
        if (q.d[q.p] != u':' && !q.Ident(multiplex))
            return false;
        if (!q.Punct(u':') || !q.Integer(start) || !q.Punct(u'|') || !q.Integer(length) ||
            !q.Punct(u'@') || !q.Integer(order) || (order != 0 && order != 1))
            return false;
        bool isSigned = false;
        if (!q.Sign(isSigned) || !q.Punct(u'(') || !q.Real(factor) || !q.Punct(u',') ||
            !q.Real(offset) || !q.Punct(u')') || !q.Punct(u'[') || !q.Real(minimum) ||
            !q.Punct(u'|') || !q.Real(maximum) || !q.Punct(u']') || !q.Quoted(unit))
            return false;
        // The receivers, up to the first token that is no comma.
        QVarLengthArray<QStringView, 4> receivers;
        qsizetype end = 0;
        int endLine = 0;
        for (;;) {
            QStringView r;
            if (!q.Ident(r) || Is_Keyword(r))
                return false;
            receivers.append(r);
            end = q.p;
            endLine = q.line;
            if (!q.Blanks())
                return false;
            if (q.p >= q.n || q.d[q.p] != u',') {
                if (q.p < q.n && q.d[q.p] == u'/') // perhaps a comment, and a comma after it
                    return false;
                break;
            }
            ++q.p;
        }
        q.p = end;
        q.line = endLine;

        s.name = name.toString();
        s.multiplex = Shared_Text(multiplex);
        s.start = int(start);
        s.length = int(length);
        s.little_endian = order == 1;
        s.is_signed = isSigned;
        s.factor = factor;
        s.offset = offset;
        s.minimum = minimum;
        s.maximum = maximum;
        // Signals mostly have the unit and the receivers of the signal before.
        const auto same = [](QStringView a, QStringView b) {
            return a.size() == b.size() &&
                   (a.isEmpty() ||
                    std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(QChar)) == 0);
        };
        if (!same(unit, m_unit))
            m_unit = Shared_Text(unit);
        s.unit = m_unit;
        if (!std::equal(receivers.cbegin(), receivers.cend(), m_receivers.cbegin(),
                        m_receivers.cend(), same)) {
            m_receivers.clear();
            for (const QStringView r : receivers)
                m_receivers << Shared_Text(r);
        }
        s.receivers = m_receivers;
        return true;
    }

    Dbc_Message* Message_Of(quint32 id)
    {
        const auto it = m_index.constFind(id);
        return it == m_index.cend() ? nullptr : &m_out.messages[*it];
    }
    Dbc_Signal* Signal_Of(quint32 id, QStringView name)
    {
        if (Dbc_Message* m = Message_Of(id))
            for (Dbc_Signal& s : m->signal_list)
                if (s.name == name)
                    return &s;
        return nullptr;
    }

    void Comment()
    {
        if (Peek().kind == Tok::String) {
            Take();
        } else {
            const Token objectToken =
                Expect(Tok::Ident, QStringLiteral("BU_, BO_, SG_, EV_ or a quoted text"));
            const QStringView object = objectToken.text;
            if (object == QLatin1String("BO_")) {
                const quint32 id = Message_Id();
                const QString text =
                    Text(Expect(Tok::String, QStringLiteral("the comment in quotes")));
                if (Dbc_Message* m = Message_Of(id))
                    m->comment = text;
            } else if (object == QLatin1String("SG_")) {
                const quint32 id = Message_Id();
                const QStringView name = Take_Name(QStringLiteral("the signal name")).text;
                const QString text =
                    Text(Expect(Tok::String, QStringLiteral("the comment in quotes")));
                if (Dbc_Signal* s = Signal_Of(id, name))
                    s->comment = text;
            } else if (object == QLatin1String("BU_") || object == QLatin1String("EV_")) {
                Name(QStringLiteral("a name"));
                Expect(Tok::String, QStringLiteral("the comment in quotes"));
            } else {
                Fail(objectToken, QStringLiteral("BU_, BO_, SG_, EV_ or a quoted text"));
            }
        }
        Expect_Punct(';');
    }

    void Attribute_Definition()
    {
        Attribute_Def def;
        if (Peek().kind == Tok::Ident)
            def.object = Text(Take());
        const QString name =
            Text(Expect(Tok::String, QStringLiteral("the attribute name in quotes")));
        const Token type = Expect(Tok::Ident, QStringLiteral("the attribute type"));
        if (type.text == QLatin1String("ENUM")) {
            while (Peek().kind == Tok::String) {
                def.enumeration << Text(Take());
                if (Is_Punct(Peek(), ','))
                    Take();
            }
        }
        Skip_Statement(type);
        m_defs.insert(name, def);
    }

    QString Value()
    {
        const Token t = Peek();
        if (t.kind != Tok::String && t.kind != Tok::Number)
            Fail(t, QStringLiteral("a value"));
        return Text(Take());
    }

    // Enumerations are written as their position; the tables want the name.
    QString Resolved(const QString& attribute, const QString& value) const
    {
        const auto it = m_defs.constFind(attribute);
        if (it == m_defs.cend() || it->enumeration.isEmpty())
            return value;
        bool ok = false;
        const int i = value.toInt(&ok);
        return ok && i >= 0 && i < it->enumeration.size() ? it->enumeration[i] : value;
    }

    void Attribute_Default()
    {
        const QString name =
            Text(Expect(Tok::String, QStringLiteral("the attribute name in quotes")));
        const QString value = Value();
        Expect_Punct(';');
        m_defs[name].default_value = value;
    }

    void Attribute()
    {
        const QString name =
            Text(Expect(Tok::String, QStringLiteral("the attribute name in quotes")));
        std::optional<quint32> message;
        Dbc_Signal* signal = nullptr;
        if (Peek().kind == Tok::Ident) {
            const Token objectToken = Take();
            const QStringView object = objectToken.text;
            if (object == QLatin1String("BO_")) {
                message = Message_Id();
            } else if (object == QLatin1String("SG_")) {
                const quint32 id = Message_Id();
                signal = Signal_Of(id, Take_Name(QStringLiteral("the signal name")).text);
            } else if (object == QLatin1String("BU_") || object == QLatin1String("EV_")) {
                Name(QStringLiteral("a name"));
            } else {
                Fail(objectToken, QStringLiteral("BU_, BO_, SG_ or EV_"));
            }
        }
        const QString value = Value();
        Expect_Punct(';');
        if (message)
            if (Dbc_Message* m = Message_Of(*message))
                m->attributes.insert(name, Resolved(name, value));
        if (signal)
            signal->attributes.insert(name, Resolved(name, value));
    }


    void Values()
    {
        // VAL_ <message> <signal> or VAL_ <environment variable>, then pairs.
        Dbc_Signal* s = nullptr;
        if (Peek().kind == Tok::Number) {
            const quint32 id = Message_Id();
            s = Signal_Of(id, Take_Name(QStringLiteral("the signal name")).text);
        } else {
            Name(QStringLiteral("a message identifier or a variable name"));
        }
        while (Peek().kind == Tok::Number) {
            const Token at = Peek();
            const double d = Real(QStringLiteral("a value"));
            const QString text =
                Text(Expect(Tok::String, QStringLiteral("the value's description in quotes")));
            // No raw value of a signal lies beyond 64 bits: such a description is dropped.
            if (!(std::abs(d) < 9.2e18)) {
                m_out.notes << QStringLiteral("%1, line %2: the value %3 is no raw value of a "
                                              "signal; its description is left out")
                                   .arg(QDir::toNativeSeparators(m_file))
                                   .arg(at.line)
                                   .arg(at.text);
                continue;
            }
            if (s)
                s->values.insert(qint64(d), text);
        }
        Expect_Punct(';');
    }

    void Transmitters()
    {
        const quint32 id = Message_Id();
        Expect_Punct(':');
        QStringList names;
        while (Peek().kind == Tok::Ident) {
            names << Text(Take());
            if (Is_Punct(Peek(), ','))
                Take();
        }
        Expect_Punct(';');
        if (Dbc_Message* m = Message_Of(id))
            for (const QString& n : names)
                if (n != m->sender && !m->transmitters.contains(n))
                    m->transmitters << n;
    }

    // VAL_TABLE_ <name> { <value> "<text>" } ;
    void Value_Table()
    {
        const QString name = Name(QStringLiteral("the value table's name"));
        QMap<qint64, QString> table;
        while (Peek().kind == Tok::Number) {
            const Token at = Peek();
            const double v = Real(QStringLiteral("a value"));
            if (!(std::abs(v) < 9.2e18))
                Fail(at, QStringLiteral("a value"));
            table.insert(
                qint64(v),
                Text(Expect(Tok::String, QStringLiteral("the value's description in quotes"))));
        }
        Expect_Punct(';');
        m_out.value_tables.insert(name, table);
    }

    // SIG_VALTYPE_ <message> <signal> [:] <0|1|2> ;
    void Signal_Value_Type()
    {
        const quint32 id = Message_Id();
        const QStringView name = Take_Name(QStringLiteral("the signal name")).text;
        if (Is_Punct(Peek(), ':'))
            Take();
        const Token at = Peek();
        const qint64 type = Integer(QStringLiteral("the value type 0, 1 or 2"));
        if (type < 0 || type > 2)
            Fail(at, QStringLiteral("the value type 0, 1 or 2"));
        Expect_Punct(';');
        if (Dbc_Signal* s = Signal_Of(id, name))
            s->value_type = Dbc_Value_Type(type);
    }

    quint64 Switch_Value()
    {
        const Token at = Peek();
        const qint64 v = Integer(QStringLiteral("a multiplexer value"));
        if (v < 0)
            Fail(at, QStringLiteral("a multiplexer value"));
        return quint64(v);
    }

    // SG_MUL_VAL_ <message> <signal> <switch> <from>-<to> {, <from>-<to>} ;
    void Multiplex_Values()
    {
        const quint32 id = Message_Id();
        const QStringView name = Take_Name(QStringLiteral("the signal name")).text;
        Dbc_Mux_Condition c;
        c.switch_name = Name(QStringLiteral("the multiplexer's name"));
        for (;;) {
            const quint64 from = Switch_Value();
            quint64 to = from;
            // "3-5" comes as the numbers 3 and -5; "3 - 5" with a dash between.
            if (Is_Punct(Peek(), '-')) {
                Take();
                to = Switch_Value();
            } else if (Peek().kind == Tok::Number && Peek().text.startsWith(QLatin1Char('-'))) {
                const Token at = Peek();
                const qint64 v = Integer(QStringLiteral("a multiplexer value"));
                if (v > 0)
                    Fail(at, QStringLiteral("a multiplexer value"));
                to = quint64(-v);
            } else {
                Fail(Peek(), QStringLiteral("a range such as 0-3"));
            }
            c.ranges << std::pair{from, to};
            if (!Is_Punct(Peek(), ','))
                break;
            Take();
        }
        Expect_Punct(';');
        if (Dbc_Signal* s = Signal_Of(id, name))
            s->mux_conditions << c;
    }

    void Apply_Defaults()
    {
        for (auto it = m_defs.cbegin(); it != m_defs.cend(); ++it) {
            if (it->object != QLatin1String("BO_") || it->default_value.isNull())
                continue;
            const QString value = it->enumeration.contains(it->default_value)
                                      ? it->default_value
                                      : Resolved(it.key(), it->default_value);
            for (Dbc_Message& m : m_out.messages)
                if (!m.attributes.contains(it.key()))
                    m.attributes.insert(it.key(), value);
        }
    }

    Lexer& m_lexer;
    Token m_cur, m_next; // the token to take and the one after
    QString m_file;
    Dbc_File m_out;
    QHash<quint32, int> m_index;
    QMap<QString, Attribute_Def> m_defs;
    QHash<QStringView, QString> m_shared; // the views live as long as the tokens
    QString m_shared_last;                // the one Shared_Text gave last
    QString m_unit;                       // of the last signal read straight from the text
    QStringList m_receivers;              // of the same
    qsizetype m_signals_before = 0;       // in the message before
    bool m_quick;
};

constexpr quint32 Extended_Flag = 0x80000000u;
// The identifier tools give the message that gathers signals of no message.
constexpr quint32 Independent_Signals_Id = 0xC0000000u;

QString Hex(quint32 v, int digits)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

Dbc_File Parse_Dbc(const QByteArray& bytes, const QString& fileName, Dbc_Reading reading)
{
    const QString text = Decode_Text_File(bytes);
    Lexer lexer(text, fileName);
    return Parser(lexer, fileName, reading).Parse();
}

Dbc_File Read_Dbc_File(const QString& path)
{
    return Parse_Dbc(Read_Input_File(path, Input_Kind::Dbc), path);
}

J1939_Id Split_J1939_Id(quint32 dbcId, const QString& frameFormat)
{
    J1939_Id j;
    j.can_id = dbcId & ~Extended_Flag;
    j.extended = (dbcId & Extended_Flag) != 0 || j.can_id > 0x7FF ||
                 frameFormat.contains(QLatin1String("Extended"), Qt::CaseInsensitive) ||
                 frameFormat.contains(QLatin1String("J1939"), Qt::CaseInsensitive);
    if (!j.extended)
        return j;
    const quint32 id = j.can_id & 0x1FFFFFFFu;
    j.priority = int((id >> 26) & 7);
    j.extended_data_page = ((id >> 25) & 1) != 0;
    j.data_page = int((id >> 24) & 1);
    j.pdu_format = int((id >> 16) & 0xFF);
    j.pdu_specific = int((id >> 8) & 0xFF);
    j.source_address = int(id & 0xFF);
    j.pgn = (quint32(j.pdu_format) << 8) | quint32(j.pdu_specific);
    return j;
}

Dbc_Mapping Map_Dbc_Messages(const Dbc_File& file, const Dbc_Choice& choice)
{
    for (const QString& n : choice.names) {
        const bool found = std::any_of(file.messages.cbegin(), file.messages.cend(),
                                       [&](const Dbc_Message& m) { return m.name == n; });
        if (!found)
            throw App_Error(QStringLiteral("no message named %1 in the file").arg(n));
    }
    // The frame a row stands for: data page, PGN, source address.
    using Key = std::tuple<int, int, int>;
    const int first = choice.receive ? 0 : 1; // the Data Page cell
    QMap<Key, int> rowOf;
    for (qsizetype r = 0; r < choice.existing.size(); ++r) {
        const QStringList& c = choice.existing[r];
        const Key k{Text_To_Int(c.value(first), -1), Text_To_Int(c.value(first + 1), -1),
                    Text_To_Int(c.value(first + 2), -1)};
        if (!rowOf.contains(k))
            rowOf.insert(k, int(r) + 1);
    }

    Dbc_Mapping out;
    bool overflow = false;
    int wantRows = 0, wantBytes = 0;
    const Csv_Layout layout = choice.receive ? Receive_Csv_Layout() : Send_Csv_Layout();
    for (const Dbc_Message& m : file.messages) {
        if (m.id == Independent_Signals_Id ||
            m.name == QLatin1String("VECTOR__INDEPENDENT_SIG_MSG"))
            continue;
        if (!choice.names.isEmpty() && !choice.names.contains(m.name))
            continue;
        Dbc_Row row;
        row.message = m.name;
        row.id = m.id;
        const J1939_Id j = Split_J1939_Id(m.id, m.attributes.value(QStringLiteral("VFrameFormat")));
        const int sa = choice.sa.value_or(choice.sa_of.value(m.name, j.source_address));
        if ((m.id & Extended_Flag) && (m.id & 0x60000000u)) {
            row.skip = Dbc_Skip::Not_Can;
            row.skipped = QStringLiteral("not a CAN identifier: ") + Hex(m.id, 8);
        } else if (!j.extended) {
            row.skip = Dbc_Skip::Standard_Frame;
            row.skipped = QStringLiteral("standard 11-bit frame ") + Hex(j.can_id, 3) +
                          QStringLiteral("; the tables hold J1939 frames only");
        } else if (j.extended_data_page) {
            row.skip = Dbc_Skip::Extended_Data_Page;
            row.skipped = QStringLiteral("the extended data page bit is set (identifier ") +
                          Hex(j.can_id, 8) + QStringLiteral(")");
        } else if (m.size > Dbc_Max_Frame_Bytes) {
            row.skip = Dbc_Skip::Too_Large;
            row.skipped = QStringLiteral("larger than the table allows: %1 bytes, at most %2")
                              .arg(m.size)
                              .arg(Dbc_Max_Frame_Bytes);
        } else if (choice.receive && m.size == 0) {
            row.skip = Dbc_Skip::No_Data;
            row.skipped = QStringLiteral("holds no data bytes");
        } else if (const auto it = rowOf.constFind(Key{j.data_page, int(j.pgn), sa});
                   it != rowOf.cend()) {
            row.skip = Dbc_Skip::Duplicate;
            row.duplicate_of = *it;
            row.skipped =
                QStringLiteral("same data page, PGN and source address as row %1").arg(*it);
        } else if (out.rows_taken + 1 > choice.rows_left ||
                   out.bytes_taken + m.size > choice.bytes_left) {
            overflow = true;
            ++wantRows;
            wantBytes += m.size;
            row.skip = Dbc_Skip::No_Room;
            row.skipped = QStringLiteral("no room left in the table");
        }
        if (row.skipped.isEmpty()) {
            QStringList& c = row.cells;
            c = layout.defaults;
            const QString pgn = Hex(j.pgn, 4);
            QString name = m.attributes.value(QStringLiteral("SystemMessageLongSymbol"));
            if (name.isEmpty())
                name = m.name;
            if (choice.receive) {
                c[0] = QString::number(j.data_page);
                c[1] = pgn;
                c[2] = QString::number(sa);
                c[4] = QStringLiteral("0");
                c[5] = QString::number(m.size);
            } else {
                c[0] = QString::number(j.priority);
                c[1] = QString::number(j.data_page);
                c[2] = pgn;
                c[3] = QString::number(sa);
                c[4] = QString::number(m.size);
            }
            c[9] = name;
            if (!choice.sa && (sa == 0xFE || sa == 0xFF))
                row.notes << QStringLiteral("source address %1 is the file's placeholder (%2); "
                                            "choose the one to use")
                                 .arg(sa)
                                 .arg(sa == 0xFE ? QStringLiteral("null address")
                                                 : QStringLiteral("global address"));
            ++out.rows_taken;
            out.bytes_taken += m.size;
            rowOf.insert(Key{j.data_page, int(j.pgn), sa},
                         int(choice.existing.size()) + out.rows_taken);
        }
        out.rows << std::move(row);
    }
    if (overflow && !choice.names.isEmpty()) {
        QString text = QStringLiteral("the chosen messages need %1 rows and %2 bytes; the table "
                                      "has %3 rows left")
                           .arg(out.rows_taken + wantRows)
                           .arg(out.bytes_taken + wantBytes)
                           .arg(choice.rows_left);
        if (choice.bytes_left < Dbc_No_Budget)
            text += QStringLiteral(" and %1 bytes of its budget").arg(choice.bytes_left);
        throw App_Error(text);
    }
    return out;
}
