/*
 * Exercises the DBC reader and the mapping of its messages onto table rows through Qt Test slots,
 * each data slot feeding rows to the slot of the same name without the _data suffix. Files come
 * either from test data through Read_Dbc_File or from inline bytes through Parse_Dbc under the
 * name x.dbc, which is why expected notes and errors for inline bytes start with that name.
 * Helpers in the anonymous namespace flatten results into text, Lines for a mapping and Reading
 * for a whole parse, so two results compare in one QCOMPARE and a mismatch shows the differing
 * part. Random inputs use fixed seeds, so each run builds the same inputs.
 */
#include "app/UComon.h"
#include "configurations/DbcFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Reads the shared engine file afresh on each call; engineFile searches it by message name and
// chosenErrors passes it to Map_Dbc_Messages.
Dbc_File Engine()
{
    return Read_Dbc_File(Test_Data(QStringLiteral("dbc/engine_cp1252_crlf.dbc")));
}

// Finds a message by exact name, the first match winning; when none matches, qFatal ends the whole
// test process, so a renamed message in the test data stops the run instead of returning a
// dangling reference.
const Dbc_Message& Message(const Dbc_File& f, const QString& name)
{
    for (const Dbc_Message& m : f.messages)
        if (m.name == name)
            return m;
    qFatal("no message %s", qPrintable(name));
}

// One line per message the mapping names: "<name>: <cells>" or "<name>: skipped: <why>",
// notes after " | ".
QStringList Lines(const Dbc_Mapping& m)
{
    QStringList out;
    for (const Dbc_Row& r : m.rows) {
        // A skipped row shows only its reason and not its cells; notes follow in the row's own
        // order, so a change in note order fails the comparison.
        QString line = r.message + QStringLiteral(": ") +
                       (r.skipped.isEmpty() ? r.cells.join(QLatin1Char(','))
                                            : QStringLiteral("skipped: ") + r.skipped);
        for (const QString& n : r.notes)
            line += QStringLiteral(" | ") + n;
        out << line;
    }
    return out;
}

// Returns the text of the App_Error that parsing throws, or a null string when the bytes parse;
// callers compare it whole or search it for a line number.
QString Error_Of(const QByteArray& dbc)
{
    try {
        // The parsed file is dropped, because only whether and how parsing throws matters here.
        Parse_Dbc(dbc, QStringLiteral("x.dbc"));
    } catch (const App_Error& e) {
        return e.text();
    }
    return {};
}

// Quotes a text and writes <null> for a null one, so a null comment and an empty comment give
// different output: null gives <null>, while empty gives two quote marks.
QString Text_Of(const QString& t)
{
    return t.isNull() ? QStringLiteral("<null>") : QLatin1Char('"') + t + QLatin1Char('"');
}

// Prints the raw 64 bits of a double in hex, so values that compare equal as numbers but differ in
// bits, such as 0 and -0, still differ in the text; memcpy copies the bytes without breaking
// aliasing rules.
QString Bits(double v)
{
    quint64 b = 0;
    std::memcpy(&b, &v, sizeof b);
    return QString::number(b, 16);
}

// Everything a reading gives, doubles to the bit and null texts told from empty ones, or its
// error, as text: two readings of one file compare, and a difference shows where it is.
QString Reading(const QByteArray& dbc, Dbc_Reading how)
{
    // Declared before the try block so the block can assign it and the code after it can use it.
    Dbc_File f;
    try {
        // A throw becomes one line starting with error:, so a failing reading and a succeeding one
        // differ in text and the test does not abort.
        f = Parse_Dbc(dbc, QStringLiteral("x.dbc"), how);
    } catch (const App_Error& e) {
        return QStringLiteral("error: ") + e.text();
    }
    const auto list = [](const QStringList& l) {
        QStringList q;
        for (const QString& t : l)
            q << Text_Of(t);
        return q.join(QLatin1Char(','));
    };
    // Generic over the map type, since signal values are keyed by integers and attributes by
    // names; arg turns either kind of key into text.
    const auto map = [](const auto& m) {
        QStringList q;
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            q << QStringLiteral("%1=%2").arg(it.key()).arg(Text_Of(it.value()));
        return q.join(QLatin1Char(','));
    };
    // File-wide parts come first; notes carry the file name and line, so two readings must also
    // agree on line numbers to match.
    QStringList out{Text_Of(f.version), list(f.nodes), list(f.notes)};
    for (auto it = f.value_tables.cbegin(); it != f.value_tables.cend(); ++it)
        out << it.key() + QLatin1Char(' ') + map(*it);
    for (const Dbc_Message& m : f.messages) {
        // One line per message with every field, including the file line recorded for it.
        out << QStringLiteral("BO_ %1 %2 %3 %4 [%5] %6 {%7} line %8")
                   .arg(m.id)
                   .arg(Text_Of(m.name))
                   .arg(m.size)
                   .arg(Text_Of(m.sender), list(m.transmitters), Text_Of(m.comment),
                        map(m.attributes))
                   .arg(m.line);
        // Signals in their stored order, each double through Bits and each text through Text_Of,
        // written in two parts and then followed by the multiplexer ranges.
        for (const Dbc_Signal& s : m.signal_list) {
            QString line = QStringLiteral(" SG_ %1 %2 %3|%4 %5%6 %7 %8 %9")
                               .arg(Text_Of(s.name), Text_Of(s.multiplex))
                               .arg(s.start)
                               .arg(s.length)
                               .arg(s.little_endian)
                               .arg(s.is_signed)
                               .arg(Bits(s.factor), Bits(s.offset), Bits(s.minimum));
            line += QStringLiteral(" %1 %2 [%3] %4 {%5} %6 {%7}")
                        .arg(Bits(s.maximum), Text_Of(s.unit), list(s.receivers),
                             Text_Of(s.comment), map(s.values))
                        .arg(int(s.value_type))
                        .arg(map(s.attributes));
            // Each range of each condition is appended as switch:from-to; a condition on Sub with
            // ranges 2-2 and 4-7 adds two entries.
            for (const Dbc_Mux_Condition& c : s.mux_conditions)
                for (const auto& [from, to] : c.ranges)
                    line += QStringLiteral(" %1:%2-%3").arg(c.switch_name).arg(from).arg(to);
            out << line;
        }
    }
    // Joined with line feeds so a failing comparison prints the reading line by line.
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Qt Test object whose private slots run in declaration order; each x_data slot declares columns
// and rows that QFETCH and QTEST then read in slot x.
class tst_dbcfile final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows pair an identifier and a frame format text with the expected J1939 fields. For
    // 0x18FEF1FE, bits 26 to 28 give priority 6; the PDU format byte FE is 240 or more, so the PGN
    // also takes the next byte, FEF1; the low byte FE is the source address. The first row adds
    // bit 31 and expects the same fields.
    void split_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("edp");
        QTest::addColumn<int>("dp");
        QTest::addColumn<quint32>("pgn");
        QTest::addColumn<int>("sa");

        QTest::newRow("PDU2, bit 31, placeholder SA")
            << 0x98FEF1FEu << "" << true << 6 << false << 0 << 0xFEF1u << 0xFE;
        QTest::newRow("PDU2, bit 31 clear")
            << 0x18FEF1FEu << "" << true << 6 << false << 0 << 0xFEF1u << 0xFE;
        // The PDU format byte 00 is below 240, and the expected PGN still keeps the following byte
        // 0B as its low byte.
        QTest::newRow("PDU1 keeps the destination")
            << 0x8C000B03u << "" << true << 3 << false << 0 << 0x000Bu << 0x03;
        QTest::newRow("PDU1 request to all")
            << 0x98EAFFF9u << "" << true << 6 << false << 0 << 0xEAFFu << 0xF9;
        // Without bit 31, 0x99 becomes 0x19: bit 24 is set, giving data page 1, while bits 26 to
        // 28 still give priority 6.
        QTest::newRow("data page 1")
            << 0x99FE1021u << "" << true << 6 << false << 1 << 0xFE10u << 0x21;
        // 0x1A sets bit 25, the extended data page, while the data page bit stays 0.
        QTest::newRow("extended data page")
            << 0x9AFE1105u << "" << true << 6 << true << 0 << 0xFE11u << 0x05;
        QTest::newRow("priority 7, PF 240")
            << 0x9CF00100u << "" << true << 7 << false << 0 << 0xF001u << 0x00;
        // With an empty format a small identifier is read as a standard frame and every J1939
        // field stays 0.
        QTest::newRow("standard") << 0x123u << "" << false << 0 << false << 0 << 0u << 0;
        QTest::newRow("standard by format")
            << 0x7FFu << "StandardCAN" << false << 0 << false << 0 << 0u << 0;
        // The J1939PG format makes even a small identifier extended: 0x1FE splits into PDU format
        // 00, next byte 01 and source address FE, so the PGN is 0x0001.
        QTest::newRow("small id, J1939 by format")
            << 0x1FEu << "J1939PG" << true << 0 << false << 0 << 0x0001u << 0xFE;
    }

    void split()
    {
        QFETCH(quint32, id);
        QFETCH(QString, format);
        const J1939_Id j = Split_J1939_Id(id, format);
        QTEST(j.extended, "extended");
        // The CAN identifier is the input without bit 31, the flag DBC files set on extended
        // identifiers; 0x98FEF1FE gives 0x18FEF1FE.
        QCOMPARE(j.can_id, id & 0x7FFFFFFFu);
        QTEST(j.priority, "priority");
        QTEST(j.extended_data_page, "edp");
        QTEST(j.data_page, "dp");
        QTEST(j.pgn, "pgn");
        QTEST(j.source_address, "sa");
    }

    // CR LF, Windows-1252, NS_ list, BO_TX_BU_, CM_ over lines with escaped quotes, VAL_,
    // enumerated attributes and their default, multiplexed signals, the independent signals.
    void engineFile()
    {
        const Dbc_File f = Engine();
        QCOMPARE(f.version, "1.2");
        QCOMPARE(f.nodes, (QStringList{"Engine", "Gearbox", "Cab"}));
        QCOMPARE(f.messages.size(), 9);

        const Dbc_Message& eec1 = Message(f, "EEC1");
        // 2364539904 is 0x8CF00400: bit 31 is set, and the stored id keeps it.
        QCOMPARE(eec1.id, 2364539904u);
        QCOMPARE(eec1.size, 8);
        QCOMPARE(eec1.sender, "Engine");
        QCOMPARE(eec1.transmitters, QStringList{"Cab"});
        QCOMPARE(eec1.line, 21);
        // The comment spans two lines in the file and holds escaped quotes; the expected text has
        // a line feed and plain quotes.
        QCOMPARE(eec1.comment,
                 "Electronic engine controller 1,\nsent every 20 ms; the \"speed\" is here.");
        QCOMPARE(eec1.attributes.value("VFrameFormat"), "J1939PG");
        QCOMPARE(eec1.attributes.value("GenMsgCycleTime"), "20");
        QCOMPARE(eec1.signal_list.size(), 2);
        // Signals keep file order, so EngSpeed is the second one.
        const Dbc_Signal& speed = eec1.signal_list[1];
        QCOMPARE(speed.name, "EngSpeed");
        QCOMPARE(speed.start, 24);
        QCOMPARE(speed.length, 16);
        QCOMPARE(speed.factor, 0.125);
        // 8031.875 equals 64255 times the factor 0.125.
        QCOMPARE(speed.maximum, 8031.875);
        QCOMPARE(speed.unit, "rpm");
        QCOMPARE(speed.receivers, (QStringList{"Gearbox", "Cab"}));
        QCOMPARE(speed.comment, "Actual engine speed");
        QCOMPARE(eec1.signal_list[0].values.value(15), "Not available");

        const Dbc_Message& tsc1 = Message(f, "TSC1");
        QCOMPARE(tsc1.signal_list.size(), 3);
        // M marks the multiplexer switch; m0 and m1 mark signals that belong to those switch
        // values.
        QCOMPARE(tsc1.signal_list[0].multiplex, "M");
        QCOMPARE(tsc1.signal_list[1].multiplex, "m0");
        QCOMPARE(tsc1.signal_list[2].multiplex, "m1");
        QVERIFY(tsc1.signal_list[2].is_signed);
        QCOMPARE(tsc1.signal_list[2].offset, -125.0);
        QVERIFY(!Message(f, "PropDP1").signal_list[0].little_endian);

        QCOMPARE(Message(f, "Diag11bit").attributes.value("VFrameFormat"), "StandardCAN");
        const Dbc_Message& et1 = Message(f, "ET1");
        QCOMPARE(et1.attributes.value("VFrameFormat"), "J1939PG");
        // The unit must come out with its non-ASCII sign decoded, whatever eight-bit encoding the
        // file uses.
        QCOMPARE(et1.signal_list[0].unit, "°C");
        QCOMPARE(et1.signal_list[0].minimum, -40.0);
        // The message holding signals tied to no message is one of the nine counted above.
        QCOMPARE(Message(f, "VECTOR__INDEPENDENT_SIG_MSG").signal_list.size(), 1);
    }

    // A value table entry no 64-bit integer holds is left out; its neighbours stay. The
    // sanitizer build halts here if the conversion is made unchecked.
    void valueBeyondAnyInteger()
    {
        // 9.3e18 lies past 2^63, about 9.22e18, so neither it nor the two values of magnitude
        // 1e300 fit a 64-bit integer; of the four entries only 3 is expected to remain.
        const Dbc_File f = Parse_Dbc("BO_ 2364540158 EEC1: 8 Vector__XXX\n"
                                     " SG_ Mode : 0|4@1+ (1,0) [0|15] \"\" Vector__XXX\n"
                                     "VAL_ 2364540158 Mode 1e300 \"huge\" -1e300 \"tiny\" "
                                     "9.3e18 \"past 2^63\" 3 \"three\" ;\n",
                                     QStringLiteral("x.dbc"));
        QCOMPARE(f.messages.size(), 1);
        const auto& values = f.messages[0].signal_list[0].values;
        // The size check shows the out-of-range entries were dropped, not clamped onto some
        // integer key that would raise the count.
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.value(3), QStringLiteral("three"));
    }

    void utf8File()
    {
        // A UTF-8 file with a byte order mark; the mark must not disturb the first keyword, and
        // the umlauts in the comment must decode.
        const Dbc_File f = Read_Dbc_File(Test_Data("dbc/retarder_utf8_bom.dbc"));
        QCOMPARE(f.messages.size(), 2);
        QCOMPARE(Message(f, "Bremse").comment, "Dauerbremse über Öl");
        QCOMPARE(Message(f, "Bremse").size, 4);
    }

    // A file as the common DBC editor saves it: the whole symbol list, value tables, variables,
    // signal types, relation attributes, categories, float and extended multiplexed signals.
    void fullSymbolList()
    {
        const Dbc_File f = Read_Dbc_File(Test_Data("dbc/editor_full_symbols.dbc"));
        QCOMPARE(f.version, "2.0 full");
        QCOMPARE(f.nodes, (QStringList{"Engine", "Trans", "Cab"}));
        QStringList names;
        for (const Dbc_Message& m : f.messages)
            names << m.name;
        QCOMPARE(names, (QStringList{"EEC1", "MUX1", "ETC1"}));
        // A value table with no entries is still listed under its name.
        QCOMPARE(f.value_tables.keys(), (QStringList{"Empty", "Onoff"}));
        QCOMPARE(f.value_tables.value("Onoff").value(3), "Not available");
        QVERIFY(f.value_tables.value("Empty").isEmpty());

        const Dbc_Message& eec1 = Message(f, "EEC1");
        QCOMPARE(eec1.comment, "Engine; speed");
        QCOMPARE(eec1.attributes.value("VFrameFormat"), "J1939PG");
        QCOMPARE(eec1.signal_list[1].value_type, Dbc_Value_Type::Float32);
        QCOMPARE(eec1.signal_list[1].minimum, -3.4e38);
        QCOMPARE(eec1.signal_list[0].value_type, Dbc_Value_Type::Integer);
        // 4.4E+481 is past the largest double, so the maximum reads as positive infinity, and one
        // note records it with the file's native path and line.
        QVERIFY(std::isinf(eec1.signal_list[2].maximum) && eec1.signal_list[2].maximum > 0);
        QCOMPARE(f.notes,
                 QStringList{QDir::toNativeSeparators(Test_Data("dbc/editor_full_symbols.dbc")) +
                             ", line 45: maximum 4.4E+481 is beyond the range of a number; read "
                             "as infinity"});

        const Dbc_Message& mux = Message(f, "MUX1");
        QCOMPARE(mux.transmitters, QStringList{"Cab"});
        // m1M marks a signal that is itself a switch and also depends on its own switch having
        // value 1.
        QCOMPARE(mux.signal_list[1].multiplex, "m1M");
        QCOMPARE(mux.signal_list[0].values.value(2), "Value");
        QCOMPARE(mux.signal_list[3].value_type, Dbc_Value_Type::Float64);
        // Flattens one signal's multiplexer conditions to switch:from-to texts, in order.
        const auto conditions = [&](int i) {
            QStringList out;
            for (const Dbc_Mux_Condition& c : mux.signal_list[i].mux_conditions)
                for (const auto& [from, to] : c.ranges)
                    out << QStringLiteral("%1:%2-%3").arg(c.switch_name).arg(from).arg(to);
            return out;
        };
        // The first signal has no condition; the others have one range or two, e.g. Sub:2-2 and
        // Sub:4-7 for the values 2 and 4 to 7.
        QCOMPARE(conditions(0), QStringList{});
        QCOMPARE(conditions(1), QStringList{"Page:1-1"});
        QCOMPARE(conditions(2), (QStringList{"Sub:2-2", "Sub:4-7"}));
        QCOMPARE(conditions(3), QStringList{"Sub:3-3"});
        QCOMPARE(Message(f, "ETC1").sender, "Trans");
    }

    // Each way a file may open or carry a section the tables do not use, and what it yields.
    void sections_data()
    {
        QTest::addColumn<QByteArray>("dbc");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("notes");

        // Two messages, the first with one signal, appended after each opening; every row expects
        // both names, so the sections before them must be passed over without losing a message.
        const QByteArray bo = "BO_ 2364539904 EEC1: 8 E\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" X\n"
                              "BO_ 2566844672 CCVS: 8 E\n";
        QTest::newRow("symbol list names VAL_TABLE_, then BS_")
            << "VERSION \"\"\nNS_ :\n\tNS_DESC_\n\tVAL_TABLE_\n\tBO_TX_BU_\n\nBS_:\nBU_: E\n" + bo
            << QStringList{"EEC1", "CCVS"} << 0;
        QTest::newRow("symbol list, then BU_ without BS_")
            << "NS_ :\n\tVAL_TABLE_\n\tSG_MUL_VAL_\nBU_: E\n" + bo << QStringList{"EEC1", "CCVS"}
            << 0;
        QTest::newRow("empty symbol list, then a message")
            << "NS_ :\n" + bo << QStringList{"EEC1", "CCVS"} << 0;
        QTest::newRow("value tables between nodes and messages")
            << "BU_: E\nVAL_TABLE_ A 1 \"a;b\" 0 \"c\" ;\nVAL_TABLE_ B ;\n" + bo
            << QStringList{"EEC1", "CCVS"} << 0;
        QTest::newRow("variables and signal types before the messages")
            << "BU_: E\nEV_ V: 0 [0|1] \"\" 0 1 DUMMY_NODE_VECTOR0 E;\n"
               "ENVVAR_DATA_ V: 4;\nSGTYPE_ T : 8@1+ (1,0) [0|1] \"\" 0, A;\n" +
                   bo
            << QStringList{"EEC1", "CCVS"} << 0;
        // An unknown keyword is skipped up to its semicolon, and the message after it still reads.
        QTest::newRow("a keyword of the future ends at its semicolon")
            << bo + "NEW_THING_ 1 2 \"x\";\nBO_ 2566844673 LAST: 8 E\n"
            << QStringList{"EEC1", "CCVS", "LAST"} << 0;
        // Factor, offset and minimum lie outside the double range, each adding a note; the maximum
        // is the largest finite double and adds none, hence three.
        QTest::newRow("bounds beyond a double")
            << QByteArray(
                   "BO_ 1 M: 8 A\n SG_ S : 0|8@1- (1E-400,-1E+400) [-2e999|1.7976931348623157e308] "
                   "\"\" X\n")
            << QStringList{"M"} << 3;
        // The value description key 1E+400 fits no integer; the row expects the message M and two
        // notes.
        QTest::newRow("value description beyond 64 bits")
            << QByteArray("BO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" X\n"
                          "VAL_ 1 S 1E+400 \"far\" 1 \"one\" ;\n")
            << QStringList{"M"} << 2;
    }

    void sections()
    {
        QFETCH(QByteArray, dbc);
        const Dbc_File f = Parse_Dbc(dbc, QStringLiteral("x.dbc"));
        QStringList names;
        for (const Dbc_Message& m : f.messages)
            names << m.name;
        QTEST(names, "messages");
        // Only the number of notes is checked here; outOfRange checks their texts.
        QTEST(int(f.notes.size()), "notes");
    }

    void outOfRange()
    {
        const Dbc_File f = Parse_Dbc("BO_ 1 M: 8 A\n SG_ S : 0|8@1- (1E-400,-1E+400) "
                                     "[-2e999|1.7976931348623157e308] \"\" X\n",
                                     QStringLiteral("x.dbc"));
        const Dbc_Signal& s = f.messages[0].signal_list[0];
        // 1E-400 underflows and reads as 0, while -1E+400 and -2e999 overflow to minus infinity;
        // each note names the field, the text as written and the value used.
        QCOMPARE(s.factor, 0.0);
        QCOMPARE(s.offset, -std::numeric_limits<double>::infinity());
        QCOMPARE(s.minimum, -std::numeric_limits<double>::infinity());
        // The largest finite double reads exactly and adds no note.
        QCOMPARE(s.maximum, 1.7976931348623157e308);
        QCOMPARE(f.notes, (QStringList{
                              "x.dbc, line 2: factor 1E-400 is beyond the range of a number; read "
                              "as 0",
                              "x.dbc, line 2: offset -1E+400 is beyond the range of a number; "
                              "read as minus infinity",
                              "x.dbc, line 2: minimum -2e999 is beyond the range of a number; "
                              "read as minus infinity",
                          }));
    }

    // Every decimal the file writes reads as std::from_chars reads it, to the last bit, whether
    // the short way for plain decimals or the long one takes it.
    void numbersAsFromChars()
    {
        // A fixed seed gives the same 4000 texts on each run, so a failure repeats.
        QRandomGenerator r(38591);
        // Hand-picked edges: a point with digits on one side only, signs, minus zero, integers
        // just past 2^53, where doubles no longer hold every integer, 2^64, and fractions of 22
        // and 23 decimals.
        QStringList texts{"1.",      ".5",   "-.5",  "-0",   "0.1",  "+2.5",
                          "9007199254740992.5",  "9007199254740993", "123456789012345678.9",
                          "0.0000000000000000000001", "0.00000000000000000000001",
                          "1e3",     "-1.5E-7", "18446744073709551616"};
        while (texts.size() < 4000) {
            // About a quarter of the texts get a minus sign.
            QString t = r.bounded(4) == 0 ? QStringLiteral("-") : QString();
            // Up to 20 whole digits and up to 25 decimals, so many texts are beyond what a 64-bit
            // integer holds.
            const int whole = r.bounded(0, 21), decimals = r.bounded(0, 26);
            for (int i = 0; i < whole; ++i)
                t += QChar(u'0' + r.bounded(10));
            // A text with no whole digits always gets a point and at least one decimal, so it is
            // never empty or a lone sign: whole 0 and decimals 0 give a text such as .7.
            if (decimals > 0 || whole == 0) {
                t += QLatin1Char('.');
                for (int i = 0; i < qMax(decimals, 1); ++i)
                    t += QChar(u'0' + r.bounded(10));
            }
            // About one text in ten gets an exponent, from -30 up to 29, since the upper bound is
            // excluded.
            if (r.bounded(10) == 0)
                t += QStringLiteral("e%1").arg(r.bounded(-30, 30));
            texts << t;
        }
        QByteArray dbc = "BO_ 1 M: 8 A\n";
        // Each text becomes the factor of its own signal, all named S; the count check below
        // requires every one of them to be kept.
        for (const QString& t : texts)
            dbc += " SG_ S : 0|8@1- (" + t.toLatin1() + ",0) [0|0] \"\" X\n";
        const Dbc_File f = Parse_Dbc(dbc, QStringLiteral("x.dbc"));
        QCOMPARE(f.messages[0].signal_list.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QByteArray b = texts[i].toLatin1();
            // std::from_chars accepts no leading plus, so the plus is stepped over when computing
            // the expected value.
            const char* p = b.constData() + (b.startsWith('+') ? 1 : 0);
            double expected = 0;
            // The default general format accepts both plain and exponent forms, matching what the
            // generated texts use.
            std::from_chars(p, b.constData() + b.size(), expected);
            const double got = f.messages[0].signal_list[i].factor;
            // memcmp compares bits, so minus zero must stay negative and a value one unit off in
            // the last place fails, with the text and the value read in the message.
            QVERIFY2(std::memcmp(&got, &expected, sizeof got) == 0,
                     qPrintable(texts[i] + QStringLiteral(" read as ") +
                                QString::number(got, 'g', 17)));
        }
    }

    // Signals written the common way are read straight from the text, the rest token by token:
    // both readings give the same for every form, errors, notes and line numbers included.
    void quickReadingAsTokens_data()
    {
        QTest::addColumn<QByteArray>("dbc");
        // Each row places one signal form between a message header and a common tail, so a form
        // that consumes too much or too little shows up in the signal, comment or message after
        // it.
        const QByteArray bo = "VERSION \"\"\nBO_ 2364540158 EEC1: 8 Engine\n";
        const QByteArray tail = "\n SG_ Last : 56|8@1+ (1,0) [0|255] \"\" X\n"
                                "CM_ SG_ 2364540158 Last \"last\";\nBO_ 1 N: 8 A\n";
        // Rows whose ending must differ from the common tail are added with QTest::newRow directly
        // instead.
        const auto row = [&](const char* name, const QByteArray& signal) {
            QTest::newRow(name) << bo + signal + tail;
        };
        row("common", " SG_ S : 0|16@1+ (0.125,-40.5) [-40.5|8151.375] \"km/h\" Vector__XXX");
        row("no blanks", " SG_ S:0|8@1-(1,0)[0|1]\"\" X");
        row("tabs, CR LF, a lone CR", "\tSG_\tS\t:\t0|8@1+\t(1,0)\t[0|1]\t\"u\"\tX\r\n\tSG_ T : "
                                      "8|8@0- (1,0) [0|1] \"u\" X\r");
        row("multiplexers", " SG_ Sw M : 0|8@1+ (1,0) [0|3] \"\" X\n SG_ A m0 : 8|8@1+ (1,0) [0|1] "
                            "\"\" X\n SG_ B m12M : 16|8@1+ (1,0) [0|1] \"\" X");
        // A keyword in the place of the multiplex indicator; whatever the readings make of it,
        // they must agree.
        row("keyword as multiplexer", " SG_ S BO_ : 0|8@1+ (1,0) [0|1] \"\" X");
        // Receivers may continue across a line break after a comma, with or without blanks around
        // it.
        row("receivers, the last on the next line", " SG_ S : 0|8@1+ (1,0) [0|1] \"\" A,B, C\n , "
                                                    "D\n SG_ T : 8|8@1+ (1,0) [0|1] \"\" A,B,C");
        row("comment between receivers", " SG_ S : 0|8@1+ (1,0) [0|1] \"\" A // one\n, B");
        row("comment inside", " SG_ S : 0|8@1+ // the sign\n (1,0) [0|1] \"\" X");
        row("slash after the receivers", " SG_ S : 0|8@1+ (1,0) [0|1] \"\" X /");
        row("no receiver", " SG_ S : 0|8@1+ (1,0) [0|1] \"\"\n SG_ T : 8|8@1+ (1,0) [0|1] \"\" X");
        row("keyword after a comma", " SG_ S : 0|8@1+ (1,0) [0|1] \"\" X, BO_");
        row("keywords as prefixes of names",
            " SG_ BO_X : 0|8@1+ (1,0) [0|1] \"\" SG_X\n SG_ SG_MUL_VALX_ : 8|8@1+ (1,0) [0|1] "
            "\"\" VERSIONS\n SG_ SG_MUL_VAL_X : 16|8@1+ (1,0) [0|1] \"\" FILTER_");
        row("keyword as name", " SG_ SG_MUL_VAL_ : 0|8@1+ (1,0) [0|1] \"\" X");
        row("keyword as receiver", " SG_ S : 0|8@1+ (1,0) [0|1] \"\" VERSION");
        // SG_ followed directly by a letter is a name, not the keyword, and the two readings must
        // split it alike.
        row("SG_ run into a name",
            " SG_ S : 0|8@1+ (1,0) [0|1] \"\" X\n SG_X : 8|8@1+ (1,0) [0|1] \"\" X");
        row("SG_ run into a letter beyond ASCII",
            " SG_ S : 0|8@1+ (1,0) [0|1] \"\" X\n SG_\xc3\xa9 : 8|8@1+ (1,0) [0|1] \"\" X");
        row("UTF-8 names and unit", " SG_ Drehzahl_\xc3\xbc : 0|8@1+ (1,0) [0|1] \"\xc2\xb0"
                                    "C\" Getriebe_\xc3\xb6");
        row("Windows-1252 names and unit", " SG_ Drehzahl_\xfc : 0|8@1+ (1,0) [0|1] \"\xb0"
                                           "C\" Getriebe_\xf6");
        row("letter beyond ASCII after a name",
            " SG_ S\xc3\xa9 : 0|8@1+ (1,0) [0|1] \"\" X\xc3\xa9");
        row("character beyond the first plane in a name",
            " SG_ S\xf0\x9f\x98\x80 : 0|8@1+ (1,0) [0|1] \"\" X");
        row("no-break and em spaces as blanks", " SG_ S :\xc2\xa0"
                                                "0|8@1+ (1,0)\xe2\x80\x83[0|1] \"\" X");
        // Whatever either reading makes of a digit outside ASCII next to a number, sign or
        // exponent, both must give the same result.
        row("Arabic-Indic digit after a number", " SG_ S : 0|8\xd9\xa3@1+ (1,0) [0|1] \"\" X");
        row("Arabic-Indic digit after an exponent", " SG_ S : 0|8@1+ (1e\xd9\xa3,0) [0|1] \"\" X");
        row("Arabic-Indic digit after a sign", " SG_ S : 0|8@1+\xd9\xa3 (1,0) [0|1] \"\" X");
        row("escaped quote in the unit", " SG_ S : 0|8@1+ (1,0) [0|1] \"a\\\"b\" X");
        row("backslash in the unit", " SG_ S : 0|8@1+ (1,0) [0|1] \"a\\b\" X");
        row("line break in the unit", " SG_ S : 0|8@1+ (1,0) [0|1] \"a\nb\" X");
        row("CR LF in the unit", " SG_ S : 0|8@1+ (1,0) [0|1] \"a\r\nb\" X");
        // Number spellings a hand-written scanner can easily mishandle: a leading or trailing
        // point, a plus sign, minus zero, leading zeros and exponents in both cases.
        row("numbers as written", " SG_ A : 0|8@1+ (1.,.5) [-.5|+2.5] \"\" X\n SG_ B : 8|8@1+ "
                                  "(-0,1e3) [1E+3|1e-05] \"\" X\n"
                                  " SG_ C : 16|8@1+ (-1.5E-7,0.000) [007.50|-0.0] \"\" X");
        row("edges of a double",
            " SG_ S : 0|8@1+ (4.9e-324,1.7976931348623157e308) [-1.7976931348623157e308|2e308] "
            "\"\" X");
        row("beyond a double, every bound",
            " SG_ S : 0|8@1- (1E-400,-1E+400) [-2e999|1e400] \"\" X");
        // Plain decimals near the limits: integers past 2^53 and past 64 bits, and fractions with
        // 22 and 23 decimals.
        row("limits of a plain decimal",
            " SG_ S : 0|8@1+ (9007199254740993,9007199254740992) [0.0000000000000000000001|"
            "0.00000000000000000000001] \"\" X\n SG_ T : 8|8@1+ (1234567890123456789,"
            "12345678901234567890) [1.234567890123456789|-12345678901234567890.5] \"\" X");
        row("integers with a sign or zeros", " SG_ S : +0|008@01+ (1,0) [0|1] \"\" X\n"
                                             " SG_ T : -1|+8@1+ (1,0) [0|1] \"\" X");
        row("integers beyond an int",
            " SG_ S : 4294967297|99999999999999999@1+ (1,0) [0|1] \"\" X");
        // An integer field past 64 bits must end the same way in both readings, whether as an
        // error or a note.
        row("integer beyond 64 bits", " SG_ S : 99999999999999999999|8@1+ (1,0) [0|1] \"\" X");
        row("integer with decimals", " SG_ S : 0|16.0@1+ (1,0) [0|1] \"\" X");
        row("integer without its whole digits", " SG_ S : 0|.16@1+ (1,0) [0|1] \"\" X");
        row("integer with an exponent", " SG_ S : 0|1e1@1+ (1,0) [0|1] \"\" X");
        row("byte order 2", " SG_ S : 0|8@2+ (1,0) [0|1] \"\" X");
        row("sign read as a number", " SG_ S : 0|8@1-5 (1,0) [0|1] \"\" X");
        row("sign before a decimal point", " SG_ S : 0|8@1+.5 (1,0) [0|1] \"\" X");
        row("sign apart", " SG_ S : 0|8@1 - (1,0) [0|1] \"\" X");
        row("two decimal points", " SG_ S : 0|8@1+ (1.2.3,0) [0|1] \"\" X");
        row("exponent without digits", " SG_ S : 0|8@1+ (1e,0) [0|1E+] \"\" X");
        row("exponent twice", " SG_ S : 0|8@1+ (1e5e5,0) [0|1] \"\" X");
        // Unusual endings without the common tail: a unit never closed, and files that end after a
        // receiver or inside a signal.
        QTest::newRow("unit not closed")
            << bo + " SG_ S : 0|8@1+ (1,0) [0|1] \"unit X\n SG_ T : 8|8@1+ (1,0) [0|1] X\n";
        QTest::newRow("end of the file after the receiver")
            << bo + " SG_ S : 0|8@1+ (1,0) [0|1] \"\" X, Y";
        QTest::newRow("end of the file in a signal") << bo + " SG_ S : 0|8@1+ (1,";
        // The byte order mark and CR LF apply to the whole text, tail included, since replace runs
        // after the parts are joined.
        QTest::newRow("BOM and CR LF")
            << "\xef\xbb\xbf" + QByteArray(bo + " SG_ S : 0|8@1+ (1,0) [0|1] \"\xc2\xb0\" X" + tail)
                                    .replace("\n", "\r\n");
    }
    void quickReadingAsTokens()
    {
        QFETCH(QByteArray, dbc);
        // Dbc_Reading::Quick and Tokens_Only must give identical text, down to notes, errors, line
        // numbers and the bits of each double.
        QCOMPARE(Reading(dbc, Dbc_Reading::Quick), Reading(dbc, Dbc_Reading::Tokens_Only));
    }

    // The same for thousands of signals with pieces of the forms above put in, cut out or
    // repeated at random places.
    void quickReadingAsTokensMutated()
    {
        // Three base lines in different spellings; each mutation starts from one of them.
        const QList<QByteArray> signalLines = {
            " SG_ Speed : 0|16@1+ (0.125,-40.5) [-40.5|8151.375] \"km/h\" Vector__XXX",
            " SG_ Mux m3M : 8|8@0- (1e-05,1E+3) [-1.5E-7|.5] \"\xc2\xb0"
            "C\" A,B, C",
            "\tSG_\tT\t:\t1|2@1-\t(+2.5,-0)\t[1.|-.5]\t\"%\"\tN1 ,N2",
        };
        // Pieces to insert: quotes, escapes, line ends, blanks inside and outside ASCII, comment
        // starts, keywords, name fragments, signs, exponents, numbers past a double or past 64
        // bits, and each punctuation mark of the signal syntax.
        const QList<QByteArray> pieces = {"\"",
                                          "\\",
                                          "\r\n",
                                          "\n",
                                          " ",
                                          "\t",
                                          "\xc3\xa9",
                                          "\xe9",
                                          "\xd9\xa3",
                                          "\xc2\xa0",
                                          "//",
                                          "// c\n",
                                          "SG_",
                                          "BO_",
                                          "SG_MUL_VAL_",
                                          "VERSION",
                                          "_X",
                                          ",",
                                          "+",
                                          "-",
                                          ".",
                                          "e",
                                          "E-",
                                          "1e400",
                                          "9007199254740993",
                                          "12345678901234567890",
                                          "0",
                                          "7",
                                          ":",
                                          "|",
                                          "@",
                                          "(",
                                          ")",
                                          "[",
                                          "]",
                                          ";",
                                          "\xf0\x9f\x98\x80",
                                          "\xe2\x80\x83"};
        // A fixed seed makes a failing case repeat.
        QRandomGenerator r(2864);
        for (int i = 0; i < 3000; ++i) {
            QByteArray line = signalLines[r.bounded(int(signalLines.size()))];
            // One to three edits per line, since the upper bound is excluded.
            for (int k = r.bounded(1, 4); k > 0; --k) {
                // The position runs from 0 to the line's size, so an insertion can also land at
                // the end.
                const int at = r.bounded(int(line.size()) + 1);
                switch (r.bounded(3)) {
                case 0:
                    line.insert(at, pieces[r.bounded(int(pieces.size()))]);
                    break;
                case 1:
                    // Removes one to three bytes; at the end of the line it removes nothing.
                    line.remove(at, r.bounded(1, 4));
                    break;
                default:
                    // Copies a slice of one to eight bytes from elsewhere in the line and inserts
                    // it, repeating part of the line.
                    line.insert(at, line.mid(r.bounded(int(line.size())), r.bounded(1, 9)));
                }
            }
            // A valid signal line follows, so a mutation that leaves a quote or list open runs
            // into it; every second file also ends with a message comment, giving a section after
            // the signals.
            const QByteArray dbc = "BO_ 1 M: 8 A\n" + line + "\n" + signalLines[0] + "\n" +
                                   (i % 2 ? "CM_ BO_ 1 \"c\";\n" : "");
            const QString quick = Reading(dbc, Dbc_Reading::Quick);
            const QString tokens = Reading(dbc, Dbc_Reading::Tokens_Only);
            // QFAIL shows the file and both readings; the file is read as Latin-1 so every byte
            // prints as some character.
            if (quick != tokens)
                QFAIL(qPrintable(QStringLiteral("%1\nquick:  %2\ntokens: %3")
                                     .arg(QString::fromLatin1(dbc), quick, tokens)));
        }
    }

    // Quoted texts as written, escapes and CR LF line ends resolved; an empty one is no value.
    void quotedTexts_data()
    {
        QTest::addColumn<QByteArray>("dbc");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<bool>("hasDefault"); // the empty default gives the message nothing

        QTest::newRow("plain") << QByteArray("BO_ 1 M: 8 A\nCM_ BO_ 1 \"Engine; speed\";\n")
                               << "Engine; speed" << false;
        // A backslash escapes a quote or a backslash, while \n stays as the two characters
        // backslash and n.
        QTest::newRow("escaped quote and backslash")
            << QByteArray("BO_ 1 M: 8 A\nCM_ BO_ 1 \"say \\\"hi\\\" \\\\ \\n\";\n")
            << "say \"hi\" \\ \\n" << false;
        // CR LF inside a text becomes a line feed, while a lone CR stays as it is.
        QTest::newRow("CR LF inside, and a lone CR")
            << QByteArray("BO_ 1 M: 8 A\r\nCM_ BO_ 1 \"one\r\ntwo\rthree\";\r\n")
            << "one\ntwo\rthree" << false;
        // X gets an empty default and so no attribute on the message, while Y gets y; the empty
        // comment reads as a null string, not an empty one.
        QTest::newRow("empty default, then a real one")
            << QByteArray("BO_ 1 M: 8 A\nBA_DEF_ BO_ \"X\" STRING ;\nBA_DEF_ BO_ \"Y\" STRING ;\n"
                          "BA_DEF_DEF_ \"X\" \"\";\nBA_DEF_DEF_ \"Y\" \"y\";\n"
                          "CM_ BO_ 1 \"\";\n")
            << QString() << false;
    }
    void quotedTexts()
    {
        QFETCH(QByteArray, dbc);
        QFETCH(QString, comment);
        const Dbc_File f = Parse_Dbc(dbc, QStringLiteral("x.dbc"));
        const Dbc_Message& m = f.messages[0];
        QCOMPARE(m.comment, comment);
        // Nullness is compared on its own because QString equality treats a null string and an
        // empty string as equal.
        QCOMPARE(m.comment.isNull(), comment.isNull());
        QTEST(m.attributes.contains(QStringLiteral("X")), "hasDefault");
        // Only the row that defines Y checks its value.
        if (dbc.contains("\"Y\""))
            QCOMPARE(m.attributes.value(QStringLiteral("Y")), QStringLiteral("y"));
        // Lines are counted through a quoted text that spans several.
        QVERIFY(Error_Of(dbc + "\nhello\n").contains(
            QStringLiteral("line %1:").arg(dbc.count('\n') + 2)));
    }

    void mapping_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("receive");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("sa"); // -1: the file's
        // Rows already in the table, as cell texts, against which new rows are checked for
        // duplicates.
        QTest::addColumn<QList<QStringList>>("existing");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<int>("bytesLeft");
        QTest::addColumn<QStringList>("lines");

        const QString engine = "dbc/engine_cp1252_crlf.dbc";
        const QString std11 = "Diag11bit: skipped: standard 11-bit frame 0x123; the tables hold "
                              "J1939 frames only";
        const QString edp =
            "ExtDataPage: skipped: the extended data page bit is set (identifier 0x1AFE1105)";
        // DM1 is expected to be skipped because it exceeds the table's total of 455 bytes,
        // whatever room is left.
        const QString dm1 = "DM1: skipped: larger than the table allows: 1785 bytes, at most 455";
        const QString placeholder =
            " | source address 254 is the file's placeholder (null address); choose the one to "
            "use";

        // With no names, receiving takes every message; skipped messages keep their place among
        // the rows, in file order.
        QTest::newRow("receive, all")
            << engine << true << QStringList{} << -1 << QList<QStringList>{} << 56 << 455
            << QStringList{
                   "EEC1: 0,0xF004,0,N,0,8,N,N,1000,EEC1",
                   "CCVS: 0,0xFEF1,254,N,0,8,N,N,1000,CCVS" + placeholder,
                   "TSC1: 0,0x0000,3,N,0,8,N,N,1000,TSC1",
                   "PropDP1: 1,0xFE10,33,N,0,6,N,N,1000,PropDP1",
                   edp,
                   std11,
                   dm1,
                   "ET1: 0,0xFEEE,0,N,0,8,N,N,1000,ET1",
               };
        // One source address for all: EEC1 and ET1 stay apart, the two PGN FEF1 do not.
        QTest::newRow("transmit, chosen SA, a duplicate of the table")
            << engine << false << QStringList{"CCVS", "EEC1", "PropDP1"} << 0x21
            << QList<QStringList>{{"6", "0", "0xFEF1", "33", "8", "N", "N", "N", "1000", "old"}}
            << 55 << 447
            << QStringList{
                   "EEC1: 3,0,0xF004,33,8,N,N,N,1000,EEC1",
                   "CCVS: skipped: same data page, PGN and source address as row 1",
                   "PropDP1: 6,1,0xFE10,33,6,N,N,N,1000,PropDP1",
               };
        // Three names against two rows left make the mapping throw; the empty list of lines marks
        // this row as an expected error.
        QTest::newRow("receive, room for two rows")
            << engine << true << QStringList{"EEC1", "CCVS", "PropDP1"} << 7 << QList<QStringList>{}
            << 2 << Dbc_No_Budget << QStringList{};
        // With 14 bytes, EEC1 takes 8 and leaves 6; CCVS and TSC1 need 8 and are skipped; PropDP1
        // needs 6 and fits, leaving 0; ET1 then finds no room. Messages skipped for other reasons
        // use no bytes.
        QTest::newRow("receive, all that fit the bytes")
            << engine << true << QStringList{} << 7 << QList<QStringList>{} << 56 << 14
            << QStringList{
                   "EEC1: 0,0xF004,7,N,0,8,N,N,1000,EEC1",
                   "CCVS: skipped: no room left in the table",
                   "TSC1: skipped: no room left in the table",
                   "PropDP1: 1,0xFE10,7,N,0,6,N,N,1000,PropDP1",
                   edp,
                   std11,
                   dm1,
                   "ET1: skipped: no room left in the table",
               };
        // A name too long for the first cell is cut to 27 characters there, while the last cell
        // keeps it whole.
        QTest::newRow("long name") << "dbc/retarder_utf8_bom.dbc" << false << QStringList{} << -1
                                   << QList<QStringList>{} << 56 << 455
                                   << QStringList{
                                          "ERC1_Retarder_Control_Messa: 6,0,0xFEF3,0,8,N,N,N,1000,"
                                          "ERC1_Retarder_Control_Message_One",
                                          "Bremse: 6,0,0xFEF3,1,4,N,N,N,1000,Bremse",
                                      };
    }

    void mapping()
    {
        QFETCH(QString, file);
        QFETCH(bool, receive);
        QFETCH(QStringList, names);
        QFETCH(int, sa);
        QFETCH(QList<QStringList>, existing);
        QFETCH(int, rowsLeft);
        QFETCH(int, bytesLeft);
        QFETCH(QStringList, lines);
        Dbc_Choice c;
        c.receive = receive;
        c.names = names;
        // A negative sa leaves the choice's default, which is the file's own source address.
        if (sa >= 0)
            c.sa = sa;
        c.existing = existing;
        c.rows_left = rowsLeft;
        c.bytes_left = bytesLeft;
        const Dbc_File f = Read_Dbc_File(Test_Data(file));
        // An empty expected list means Map_Dbc_Messages must throw App_Error instead of returning
        // rows.
        if (lines.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(App_Error, Map_Dbc_Messages(f, c));
            return;
        }
        QCOMPARE(Lines(Map_Dbc_Messages(f, c)), lines);
    }

    void chosenErrors()
    {
        // Two chosen messages of 8 bytes each need 2 rows and 16 bytes against 1 row and 10 bytes
        // left, so the whole choice is refused with both totals in the message.
        Dbc_Choice c;
        c.rows_left = 1;
        c.bytes_left = 10;
        c.names = QStringList{"EEC1", "ET1"};
        try {
            Map_Dbc_Messages(Engine(), c);
            QFAIL("no error");
        } catch (const App_Error& e) {
            QCOMPARE(e.text(), "the chosen messages need 2 rows and 16 bytes; the table has 1 "
                               "rows left and 10 bytes of its budget");
        }
        // A name missing from the file fails the whole choice, even though the other name exists.
        c.names = QStringList{"EEC1", "EEC9"};
        try {
            Map_Dbc_Messages(Engine(), c);
            QFAIL("no error");
        } catch (const App_Error& e) {
            QCOMPARE(e.text(), "no message named EEC9 in the file");
        }
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("dbc");
        QTest::addColumn<QString>("error");
        // Read_All passes the raw bytes to Parse_Dbc, so the error names x.dbc rather than the
        // file's path.
        QTest::newRow("no colon after the name") << Read_All(Test_Data("dbc/missing_colon.dbc"))
                                                 << "x.dbc, line 8: expected ':', found '8'";
        QTest::newRow("size not a number") << QByteArray("BU_: A\r\nBO_ 1 M: eight A\r\n")
                                           << "x.dbc, line 2: expected the message size in "
                                              "bytes, found 'eight'";
        QTest::newRow("signal without BO_")
            << QByteArray("VERSION \"\"\n\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" X\n")
            << "x.dbc, line 3: expected BO_ before its signals, "
               "found 'SG_'";
        QTest::newRow("bad byte order")
            << QByteArray("BO_ 1 M: 8 A\n SG_ S : 0|8@2+ (1,0) [0|1] \"\" X\n")
            << "x.dbc, line 2: expected the byte order 0 or 1, "
               "found '2'";
        QTest::newRow("comment not closed") << QByteArray("BO_ 1 M: 8 A\nCM_ BO_ 1 \"one\ntwo;\n")
                                            << "x.dbc, line 2: a quoted text is not closed";
        // A quoted text left open further on is told first, whatever fails before it.
        QTest::newRow("bad size, a comment not closed later")
            << QByteArray("BO_ 1 M: eight A\nBO_ 2 N: 8 A\nCM_ BO_ 2 \"one\ntwo;\n")
            << "x.dbc, line 3: a quoted text is not closed";
        // Without its semicolon the comment section runs into the next BO_, and the error is
        // reported on that line.
        QTest::newRow("comment without semicolon")
            << QByteArray("BO_ 1 M: 8 A\nCM_ BO_ 1 \"one\"\nBO_ 2 N: 8 A\n")
            << "x.dbc, line 3: expected ';', found 'BO_'";
        // Skipped sections still need their semicolon, and the error names the line where the
        // section began.
        QTest::newRow("skipped section not ended")
            << QByteArray("BO_ 1 M: 8 A\nSIG_GROUP_ 1 G 1 : S\n")
            << "x.dbc, line 3: expected ';' to end the SIG_GROUP_ section begun on line 2, "
               "found the end of the file";
        QTest::newRow("skipped section runs into a message")
            << QByteArray("BO_ 1 M: 8 A\nSIG_GROUP_ 1 G 1 : S\nBO_ 2 N: 8 A\n")
            << "x.dbc, line 3: expected ';' to end the SIG_GROUP_ section begun on line 2, "
               "found 'BO_'";
        QTest::newRow("value table runs into a message")
            << QByteArray("BU_: A\nVAL_TABLE_ T 1 \"one\"\nBO_ 1 M: 8 A\n")
            << "x.dbc, line 3: expected ';', found 'BO_'";
        QTest::newRow("float type out of range")
            << QByteArray("BO_ 1 M: 8 A\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" X\n"
                          "SIG_VALTYPE_ 1 S : 3;\n")
            << "x.dbc, line 3: expected the value type 0, 1 or 2, found '3'";
        QTest::newRow("multiplexer value without a range")
            << QByteArray("BO_ 1 M: 8 A\nSG_MUL_VAL_ 1 S Sw 1;\n")
            << "x.dbc, line 2: expected a range such as 0-3, found ';'";
        QTest::newRow("stray text") << QByteArray("BO_ 1 M: 8 A\n\nhello\n")
                                    << "x.dbc, line 3: expected a section keyword such as BO_, "
                                       "found 'hello'";
        // 4294967296 is 2^32, one past the largest value of 32 bits.
        QTest::newRow("identifier too large") << QByteArray("BO_ 4294967296 M: 8 A\n")
                                              << "x.dbc, line 1: expected a message identifier, "
                                                 "found '4294967296'";
    }

    void malformed()
    {
        QFETCH(QByteArray, dbc);
        // Errors compare as whole texts, file name and line included.
        QTEST(Error_Of(dbc), "error");
    }
};

// Runs the tests without a GUI application; the moc include is required because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(tst_dbcfile)
#include "tst_dbcfile.moc"
