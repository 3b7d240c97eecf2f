/*
 * Tests how DBC signals are placed in and read from a configuration's byte map. Covered are the
 * split of Intel and Motorola bit fields into byte pieces, decoding with J1939's reserved ranges,
 * encoding back into a frame, and the text form of numbers. Further tests run the fields, buscheck
 * and report commands on the fixture configuration and compare decoding with the canmatrix Python
 * package when it is present. The signals folder is followed through keeping, removing,
 * duplicating and comparing. Shared state is reset before each test because Fixture_Map writes the
 * configuration folder into it.
 */
#include "app/UComon.h"
#include "compiler/ByteMap.h"
#include "configurations/ConfigDiff.h"
#include "configurations/ConfigFolders.h"
#include "configurations/DbcFile.h"
#include "language/ULanguage.h"
#include "report/CommissioningReport.h"
#include "signals/FieldMap.h"
#include "signals/FieldWatch.h"
#include "signals/SignalDecode.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

// Registered so these enums can serve as data-table columns and be fetched back by type id.
Q_DECLARE_METATYPE(Signal_Kind)
Q_DECLARE_METATYPE(Raw_State)

namespace {

// Reads the named column of the current data row as T, so a value can be used inside an expression
// where QFETCH would need a declared local.
template <typename T> T Fetched(const char* name)
{
    return *static_cast<T*>(QTest::qData(name, qMetaTypeId<T>()));
}

QString Fixture_Conf()
{
    return Test_Data(QStringLiteral("signals/conf"));
}

// The fixture configuration with its databases: Intel and Motorola across byte boundaries,
// signed, float, multiplexed and cut signals, a PGN from two source addresses.
const char Expected_Fields[] =
    "receive row 1: TorqueMode at byte 0 bit 0, 4 bits, intel, unsigned, factor 1, offset 0, "
    "unit \"\"\n"
    "receive row 1: DriverDemand at byte 1 bit 0, 8 bits, intel, unsigned, factor 1, offset "
    "-125, unit \"%\"\n"
    "receive row 1: ActualTorque at byte 2 bit 0, 8 bits, intel, unsigned, factor 1, offset "
    "-125, unit \"%\"\n"
    "receive row 1: EngineSpeed at byte 3 bit 0, 16 bits, intel, unsigned, factor 0.125, "
    "offset 0, unit \"rpm\"\n"
    "receive row 2: MotoSigned at byte 9 bit 6, 10 bits, motorola, signed, factor 2, offset 0, "
    "unit \"Nm\"\n"
    "receive row 2: Lamp at byte 10 bit 0, 2 bits, intel, unsigned, factor 1, offset 0, unit "
    "\"\"\n"
    "receive row 2: Pressure at byte 12 bit 0, 16 bits, motorola, unsigned, factor 0.5, offset "
    "0, unit \"kPa\", cut\n"
    "receive row 3: TorqueMode2 at byte 12 bit 0, 4 bits, intel, unsigned, factor 1, offset 0, "
    "unit \"\"\n"
    "receive row 3: EngineSpeed at byte 15 bit 0, 16 bits, intel, unsigned, factor 0.125, "
    "offset 0, unit \"rpm\", cut\n"
    "receive row 4: Flow at byte 16 bit 0, 32 bits, intel, float, factor 1, offset 0, unit "
    "\"l/h\"\n"
    "receive row 5: Selector at byte 20 bit 0, 8 bits, intel, unsigned, factor 1, offset 0, "
    "unit \"\"\n"
    "receive row 5: Level at byte 21 bit 0, 16 bits, intel, unsigned, factor 0.5, offset 0, "
    "unit \"%\"\n"
    "receive row 5: Offset at byte 21 bit 0, 16 bits, intel, signed, factor 1, offset 0, unit "
    "\"mm\"\n"
    "transmit row 1: MotoTemp at byte 1 bit 4, 12 bits, motorola, unsigned, factor 0.1, offset "
    "-40, unit \"degC\"\n"
    "transmit row 1: MotoSigned at byte 3 bit 6, 10 bits, motorola, signed, factor 2, offset 0, "
    "unit \"Nm\"\n"
    "transmit row 1: Lamp at byte 4 bit 0, 2 bits, intel, unsigned, factor 1, offset 0, unit "
    "\"\"\n"
    "transmit row 1: Pressure at byte 6 bit 0, 16 bits, motorola, unsigned, factor 0.5, offset "
    "0, unit \"kPa\"\n";

// The shared configuration folder is set first, since Compile_Byte_Map takes no folder argument.
// The compiled map is copied to byteMap when one is given, and the same map builds the field map,
// so both describe the same rows.
Field_Map Fixture_Map(Byte_Map* byteMap = nullptr)
{
    Shared.Conf_Dir = Fixture_Conf();
    Set_Files();
    const Byte_Map map = Compile_Byte_Map();
    if (byteMap)
        *byteMap = map;
    return Build_Field_Map(map, Read_Signal_Databases(Fixture_Conf()));
}

// Searches the list by row and name. The returned pointer points into list and is null when
// nothing matches.
const Field* Find(const QList<Field>& list, int row, const QString& name)
{
    for (const Field& f : list)
        if (f.row == row && f.name == name)
            return &f;
    return nullptr;
}

// On Windows the python3 found on PATH is returned, and the lines below are never reached.
QString System_Python()
{
#ifdef Q_OS_WIN
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
#endif
    // The distribution's interpreter: the one its python3-canmatrix package installs for.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3"))
               ? QStringLiteral("/usr/bin/python3")
               : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

} // namespace

class Tst_FieldMap final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test, so a configuration folder set by Fixture_Map does not carry into the
    // next test.
    void init() { Reset_Shared(); }

    void placement_data();
    void placement();
    void decoding_data();
    void decoding();
    void encoding_round_trip_data();
    void encoding_round_trip();

    void fields_of_configuration();
    void offsets_equal_the_byte_map();
    void multiplexed_cut_and_attributes();
    void decoding_agrees_with_canmatrix();

    void number_text_data();
    void number_text();
    void buscheck_decodes_the_last_values();
    void watch_keeps_minimum_and_maximum();

    void report_lists_fields_under_their_rows();
    void report_names_a_database_it_cannot_read();

    void fields_command_data();
    void fields_command();
    void signals_folder_kept_and_removed();
    void signals_travel_with_duplicate_and_compare();
};

// Columns are the DBC start bit and length, then the expected byte and bit of the LSB, the first
// and last bytes touched, and the piece count. For example, Motorola 12 bits from bit 7 takes all
// of byte 0 and the top 4 bits of byte 1, so its LSB is byte 1 bit 4, in 2 pieces.
void Tst_FieldMap::placement_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("motorola");
    QTest::addColumn<int>("lsbByte");
    QTest::addColumn<int>("lsbBit");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pieces");

    QTest::newRow("intel byte") << 8 << 8 << false << 1 << 0 << 1 << 1 << 1;
    // Intel 12 bits from bit 4 takes bits 4-7 of byte 0 and all of byte 1, so 2 pieces.
    QTest::newRow("intel across bytes") << 4 << 12 << false << 0 << 4 << 0 << 1 << 2;
    QTest::newRow("intel 2-bit") << 34 << 2 << false << 4 << 2 << 4 << 4 << 1;
    // Motorola: the start bit is the MSB; the LSB lies in a later byte.
    QTest::newRow("motorola 16 aligned") << 7 << 16 << true << 1 << 0 << 0 << 1 << 2;
    QTest::newRow("motorola 12 from bit 7") << 7 << 12 << true << 1 << 4 << 0 << 1 << 2;
    // Motorola 10 bits from bit 23 takes all 8 bits of byte 2 and then the top 2 of byte 3, so the
    // LSB is byte 3 bit 6.
    QTest::newRow("motorola 10 from bit 23") << 23 << 10 << true << 3 << 6 << 2 << 3 << 2;
    QTest::newRow("motorola inside a byte") << 5 << 3 << true << 0 << 3 << 0 << 0 << 1;
    // 20 bits from bit 3 take 4 bits of byte 0 and then bytes 1 and 2 whole, 3 pieces ending at
    // byte 2 bit 0.
    QTest::newRow("motorola three bytes") << 3 << 20 << true << 2 << 0 << 0 << 2 << 3;
    QTest::newRow("intel 64") << 0 << 64 << false << 0 << 0 << 0 << 7 << 8;
}

void Tst_FieldMap::placement()
{
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, motorola);
    Signal_Format f;
    f.start = start;
    f.length = length;
    f.motorola = motorola;
    // Pieces come LSB first, so the first piece gives the LSB's place. Each piece's raw_bit must
    // equal the widths before it, so the pieces cover raw bits 0 to length-1 with no gap or
    // overlap.
    const QList<Signal_Piece> p = Signal_Pieces(f);
    QCOMPARE(p.size(), Fetched<int>("pieces"));
    QCOMPARE(p.first().byte, Fetched<int>("lsbByte"));
    QCOMPARE(p.first().bit, Fetched<int>("lsbBit"));
    int bits = 0;
    for (const Signal_Piece& piece : p) {
        QCOMPARE(piece.raw_bit, bits);
        bits += piece.width;
    }
    QCOMPARE(bits, length);
    // Signal_Span gives the first and last bytes the signal touches; the decoding test uses it to
    // cut a frame one byte short.
    const std::optional<Byte_Span> span = Signal_Span(f);
    QVERIFY(span);
    QCOMPARE(span->first, Fetched<int>("first"));
    QCOMPARE(span->last, Fetched<int>("last"));
}

void Tst_FieldMap::decoding_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("motorola");
    QTest::addColumn<Signal_Kind>("kind");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("offset");
    QTest::addColumn<QByteArray>("frame"); // hex
    QTest::addColumn<quint64>("raw");
    QTest::addColumn<double>("value");
    QTest::addColumn<Raw_State>("state");

    const auto U = Signal_Kind::Unsigned;
    const auto S = Signal_Kind::Signed;
    const auto V = Raw_State::Valid;
    // Raw 0x1F40 is 8000, and 8000 × 0.125 gives 1000 rpm.
    QTest::newRow("engine speed") << 24 << 16 << false << U << 0.125 << 0.0
                                  << QByteArray("000000401F000000") << quint64(0x1F40) << 1000.0
                                  << V;
    // Raw 0xA1B is 2587, and 2587 × 0.1 − 40 = 218.7.
    QTest::newRow("motorola 12 bits") << 7 << 12 << true << U << 0.1 << -40.0
                                      << QByteArray("A1B2000000000000") << quint64(0xA1B)
                                      << 218.7 << V;
    // Raw 783 read as 10-bit two's complement is 783 − 1024 = −241, and times factor 2 that gives
    // −482.
    QTest::newRow("motorola signed 10 bits")
        << 23 << 10 << true << S << 2.0 << 0.0 << QByteArray("0000C3D400000000") << quint64(783)
        << -482.0 << V;
    QTest::newRow("intel signed 16 bits") << 8 << 16 << false << S << 1.0 << 0.0
                                          << QByteArray("00FEFF0000000000") << quint64(0xFFFE)
                                          << -2.0 << V;
    // A signed 0xFF decodes to −1 and stays Valid; the unsigned reserved ranges below are not
    // applied to it.
    QTest::newRow("signed keeps its reserved look")
        << 0 << 8 << false << S << 1.0 << 0.0 << QByteArray("FF") << quint64(0xFF) << -1.0 << V;
    QTest::newRow("float 1.5") << 0 << 32 << false << Signal_Kind::Float32 << 1.0 << 0.0
                               << QByteArray("0000C03F") << quint64(0x3FC00000) << 1.5 << V;
    // The decoded value is infinity, and its state is Error rather than Valid.
    QTest::newRow("float infinity is an error")
        << 0 << 32 << false << Signal_Kind::Float32 << 1.0 << 0.0 << QByteArray("0000807F")
        << quint64(0x7F800000) << double(INFINITY) << Raw_State::Error;
    QTest::newRow("double -2.25") << 0 << 64 << false << Signal_Kind::Float64 << 1.0 << 0.0
                                  << QByteArray("00000000000002C0")
                                  << quint64(0xC002000000000000ull) << -2.25 << V;
    // J1939's reserved ranges.
    QTest::newRow("8-bit not available") << 8 << 8 << false << U << 1.0 << -125.0
                                         << QByteArray("00FF") << quint64(0xFF) << 130.0
                                         << Raw_State::Not_Available;
    // Reserved raws still get a value: 0xFE − 125 = 129 with state Error, and 0xFF gives 130 with
    // state Not_Available. 0xFA, the last valid raw, gives 125.
    QTest::newRow("8-bit error") << 8 << 8 << false << U << 1.0 << -125.0 << QByteArray("00FE")
                                 << quint64(0xFE) << 129.0 << Raw_State::Error;
    QTest::newRow("8-bit last valid") << 8 << 8 << false << U << 1.0 << -125.0
                                      << QByteArray("00FA") << quint64(0xFA) << 125.0 << V;
    // For 16 bits, error starts at 0xFE00 and not-available at 0xFF00, so 0xFDFF is the top valid
    // raw. 0xFE00 × 0.125 = 8128.
    QTest::newRow("16-bit error low end")
        << 0 << 16 << false << U << 0.125 << 0.0 << QByteArray("00FE") << quint64(0xFE00)
        << 8128.0 << Raw_State::Error;
    QTest::newRow("16-bit below error") << 0 << 16 << false << U << 0.125 << 0.0
                                        << QByteArray("FFFD") << quint64(0xFDFF) << 8127.875
                                        << V;
    QTest::newRow("16-bit not available low end")
        << 0 << 16 << false << U << 0.125 << 0.0 << QByteArray("00FF") << quint64(0xFF00)
        << 8160.0 << Raw_State::Not_Available;
    // 0x0007A120 is 500000, and 500000 × 0.05 = 25000, a valid raw wider than 16 bits.
    QTest::newRow("32-bit engine hours beyond 16 bits")
        << 0 << 32 << false << U << 0.05 << 0.0 << QByteArray("20A10700") << quint64(0x0007A120)
        << 25000.0 << V;
    // The 32-bit error range starts at 0xFE000000, and 4261412864 × 0.05 = 213070643.2.
    QTest::newRow("32-bit error") << 0 << 32 << false << U << 0.05 << 0.0
                                  << QByteArray("000000FE") << quint64(0xFE000000)
                                  << 213070643.2 << Raw_State::Error;
    QTest::newRow("32-bit not available")
        << 0 << 32 << false << U << 1.0 << 0.0 << QByteArray("FFFFFFFF")
        << quint64(0xFFFFFFFF) << 4294967295.0 << Raw_State::Not_Available;
    // A 2-bit signal at bit 2: raw 1 is valid, 2 is Error and 3 is Not_Available.
    QTest::newRow("2-bit on") << 2 << 2 << false << U << 1.0 << 0.0 << QByteArray("04")
                              << quint64(1) << 1.0 << V;
    QTest::newRow("2-bit error") << 2 << 2 << false << U << 1.0 << 0.0 << QByteArray("08")
                                 << quint64(2) << 2.0 << Raw_State::Error;
    QTest::newRow("2-bit not available") << 2 << 2 << false << U << 1.0 << 0.0
                                         << QByteArray("0C") << quint64(3) << 3.0
                                         << Raw_State::Not_Available;
    // 4-bit fields have no reserved range, so 15 stays Valid.
    QTest::newRow("4-bit has no reserved values")
        << 0 << 4 << false << U << 1.0 << 0.0 << QByteArray("0F") << quint64(15) << 15.0 << V;
}

void Tst_FieldMap::decoding()
{
    QFETCH(QByteArray, frame);
    Signal_Format f;
    f.start = Fetched<int>("start");
    f.length = Fetched<int>("length");
    f.motorola = Fetched<bool>("motorola");
    f.kind = Fetched<Signal_Kind>("kind");
    f.factor = Fetched<double>("factor");
    f.offset = Fetched<double>("offset");
    // The second Decode_Signal call below passes Signal_Span(f)->last as the length, one byte
    // fewer than the last byte needs. Engine speed spans bytes 3-4, so it gets only 4 bytes.
    const QByteArray bytes = QByteArray::fromHex(frame);
    const std::optional<Decoded_Value> d = Decode_Signal(
        f, Signal_Pieces(f), reinterpret_cast<const quint8*>(bytes.constData()), int(bytes.size()));
    QVERIFY(d);
    QCOMPARE(d->raw, Fetched<quint64>("raw"));
    QCOMPARE(d->value, Fetched<double>("value"));
    QCOMPARE(d->state, Fetched<Raw_State>("state"));
    // A frame too short for the signal gives nothing rather than a value from other memory.
    QVERIFY(!Decode_Signal(f, Signal_Pieces(f), reinterpret_cast<const quint8*>(bytes.constData()),
                           int(Signal_Span(f)->last)));
}

// expected is the value after Raw_Of_Value and decoding. −5000 / 2 = −2500 is below the 10-bit
// minimum −512, so it clamps to −512 and decodes to −1024. −3 unsigned clamps to 0. 1000.06 /
// 0.125 = 8000.48 rounds to 8000, giving 1000.
void Tst_FieldMap::encoding_round_trip_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("motorola");
    QTest::addColumn<Signal_Kind>("kind");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected"); // after the round trip (rounding, clamping)

    QTest::newRow("motorola 12") << 7 << 12 << true << Signal_Kind::Unsigned << 0.1 << -40.0
                                 << 21.5 << 21.5;
    QTest::newRow("signed negative") << 23 << 10 << true << Signal_Kind::Signed << 2.0 << 0.0
                                     << -482.0 << -482.0;
    QTest::newRow("signed clamped") << 23 << 10 << true << Signal_Kind::Signed << 2.0 << 0.0
                                    << -5000.0 << -1024.0;
    QTest::newRow("unsigned below zero") << 8 << 8 << false << Signal_Kind::Unsigned << 1.0
                                         << 0.0 << -3.0 << 0.0;
    QTest::newRow("rounded to the factor") << 24 << 16 << false << Signal_Kind::Unsigned << 0.125
                                           << 0.0 << 1000.06 << 1000.0;
    QTest::newRow("float") << 0 << 32 << false << Signal_Kind::Float32 << 1.0 << 0.0 << 0.25
                           << 0.25;
}

void Tst_FieldMap::encoding_round_trip()
{
    Signal_Format f;
    f.start = Fetched<int>("start");
    f.length = Fetched<int>("length");
    f.motorola = Fetched<bool>("motorola");
    f.kind = Fetched<Signal_Kind>("kind");
    f.factor = Fetched<double>("factor");
    f.offset = Fetched<double>("offset");
    quint8 bytes[8];
    // Every byte starts as 0xA5, so any bit outside the signal that Put_Raw changed would show up
    // below.
    std::fill(std::begin(bytes), std::end(bytes), quint8(0xA5));
    const QList<Signal_Piece> pieces = Signal_Pieces(f);
    Put_Raw(pieces, Raw_Of_Value(f, Fetched<double>("value")), bytes, 8);
    const std::optional<Decoded_Value> d = Decode_Signal(f, pieces, bytes, 8);
    QVERIFY(d);
    QVERIFY2(std::abs(d->value - Fetched<double>("expected")) < 1e-9,
             qPrintable(QString::number(d->value)));
    // The bits around the signal are kept.
    quint8 mask[8] = {};
    // Putting an all-ones raw into a zeroed buffer marks exactly the signal's bits, giving the
    // mask of what Put_Raw may change.
    Put_Raw(pieces, ~quint64(0), mask, 8);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(quint8(bytes[i] & ~mask[i]), quint8(0xA5 & ~mask[i]));
}

void Tst_FieldMap::fields_of_configuration()
{
    // The fields command prints every placed field, and the output is compared with
    // Expected_Fields character for character.
    const Cli_Text_Run run = Run_Cli_Text({QStringLiteral("fields"), Fixture_Conf()});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out, QString::fromUtf8(Expected_Fields));
}

void Tst_FieldMap::offsets_equal_the_byte_map()
{
    Byte_Map byteMap;
    const Field_Map map = Fixture_Map(&byteMap);
    for (const QList<Field>* list : {&map.receive, &map.transmit}) {
        for (const Field& f : *list) {
            // Receive and transmit fields index their own byte-map tables; f.row is 1-based, hence
            // row - 1.
            const Byte_Map_Table& t = f.receive ? byteMap.receive : byteMap.transmit;
            const Byte_Map_Row& r = t.rows.at(f.row - 1);
            // The first kept byte of a row lands at its Data_Offset.
            QCOMPARE(f.kept.first + f.shift, int(r.Data_Offset));
            // The kept range is inclusive, so last - first + 1 must equal the row's Byte_Count.
            QCOMPARE(f.kept.last - f.kept.first + 1, int(r.Byte_Count));
            // A cut field may reach past the row's kept bytes, so only uncut fields must lie
            // wholly inside the row's data area.
            if (!f.cut) {
                QVERIFY(f.span.first + f.shift >= int(r.Data_Offset));
                QVERIFY(f.span.last + f.shift < int(r.Data_Offset) + int(r.Byte_Count));
            }
        }
    }
}

void Tst_FieldMap::multiplexed_cut_and_attributes()
{
    const Field_Map map = Fixture_Map();
    const Field* selector = Find(map.receive, 5, QStringLiteral("Selector"));
    const Field* level = Find(map.receive, 5, QStringLiteral("Level"));
    const Field* offset = Find(map.receive, 5, QStringLiteral("Offset"));
    QVERIFY(selector && level && offset);
    // The selector is the multiplexer itself and has no multiplex value. Level and Offset share
    // bytes 21-22 and are told apart by the values 1 and 2.
    QVERIFY(selector->multiplexer);
    QVERIFY(!selector->multiplex_value);
    QCOMPARE(level->multiplex_value, std::optional<qint64>(1));
    QCOMPARE(offset->multiplex_value, std::optional<qint64>(2));

    const Field* speed = Find(map.receive, 1, QStringLiteral("EngineSpeed"));
    QVERIFY(speed);
    // EngineSpeed carries SPN 190 from the database, while TorqueMode has none.
    QCOMPARE(speed->spn, std::optional<quint32>(190));
    QVERIFY(!Find(map.receive, 1, QStringLiteral("TorqueMode"))->spn);

    // Row 2 asks for source address 0x33, which no message has: the placeholder 254 serves,
    // and the signal outside the kept bytes 2-5 is left out.
    QVERIFY(!Find(map.receive, 2, QStringLiteral("MotoTemp")));
    const Field* lamp = Find(map.receive, 2, QStringLiteral("Lamp"));
    QVERIFY(lamp);
    // Value descriptions are keyed by raw value; raw 3 of the 2-bit Lamp reads "Not available".
    QCOMPARE(lamp->values.value(3), QStringLiteral("Not available"));
    // Row 3 asks for 0x21, which has its own message.
    QVERIFY(Find(map.receive, 3, QStringLiteral("TorqueMode2")));
    const Field* cut = Find(map.receive, 3, QStringLiteral("EngineSpeed"));
    QVERIFY(cut && cut->cut);
    QCOMPARE(Cut_Advice(*cut), QStringLiteral("row 3 keeps bytes 0-3, EngineSpeed spans bytes 3-4"));
}

void Tst_FieldMap::decoding_agrees_with_canmatrix()
{
    const QString python = System_Python();
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    const QString dbc = Fixture_Conf() + QStringLiteral("/signals/fields.dbc");
    {
        // The probe only imports canmatrix, so a missing package skips the test instead of failing
        // it.
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import canmatrix.formats")});
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            QSKIP("canmatrix (python3-canmatrix) is not installed");
    }
    const Dbc_File file = Read_Dbc_File(dbc);
    // Frames whose bytes run through every bit pattern the signals can meet.
    QStringList frames;
    const QList<QByteArray> payloads = {"A1B2C3D4E5F60718", "0000C03F00000000",
                                        "0234120000000000", "02FEFF0000000000",
                                        "FFFFFFFFFFFFFFFF", "0000000000000000",
                                        "01FF7F80FE00FF0F", "0000803F0102FE0A"};
    // Every message of the database is sent every payload, one "id hex" line each, on the script's
    // stdin.
    for (const Dbc_Message& m : file.messages)
        for (const QByteArray& p : payloads)
            frames << QStringLiteral("%1 %2").arg(m.id).arg(QString::fromLatin1(p));
    // The script loads the DBC and matches each identifier to a frame by its lower 29 bits. It
    // prints one line per decoded signal: identifier, payload, signal name and the physical value
    // as a float repr.
    const QString script = QStringLiteral(
        "import sys, canmatrix.formats\n"
        "db = canmatrix.formats.loadp_flat(sys.argv[1])\n"
        "for line in sys.stdin:\n"
        "    ident, data = line.split()\n"
        "    for f in db.frames:\n"
        "        if f.arbitration_id.id == int(ident) & 0x1FFFFFFF:\n"
        "            for name, s in f.decode(bytes.fromhex(data)).items():\n"
        "                print(ident, data, name, repr(float(s.phys_value)))\n");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), script, dbc});
    p.write(frames.join(QLatin1Char('\n')).toUtf8() + '\n');
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // At least as many value lines as frames sent must come back.
    QVERIFY(lines.size() >= frames.size());
    int compared = 0;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 4);
        const quint32 id = parts[0].toUInt();
        const QByteArray bytes = QByteArray::fromHex(parts[1].toLatin1());
        const double expected = parts[3].toDouble();
        // Each printed line is decoded by ours from the same 8 bytes. A NaN from canmatrix must be
        // NaN from ours. Other values must agree within 1e-9 times the larger of 1 and |expected|,
        // for example 1e-6 for an expected 1000.
        for (const Dbc_Message& m : file.messages) {
            if (m.id != id)
                continue;
            for (const Dbc_Signal& s : m.signal_list) {
                if (s.name != parts[2])
                    continue;
                const Signal_Format f = Format_Of_Signal(s);
                const std::optional<Decoded_Value> d =
                    Decode_Signal(f, Signal_Pieces(f),
                                  reinterpret_cast<const quint8*>(bytes.constData()), 8);
                QVERIFY(d);
                const bool same = std::isnan(expected)
                                      ? std::isnan(d->value)
                                      : std::abs(d->value - expected) <=
                                            1e-9 * std::max(1.0, std::abs(expected));
                QVERIFY2(same,
                         qPrintable(line + QStringLiteral(" / ours: ") +
                                    QString::number(d->value, 'g', 17)));
                ++compared;
            }
        }
    }
    // The number of comparisons made must equal the number of lines canmatrix printed.
    QCOMPARE(compared, lines.size());
}

void Tst_FieldMap::number_text_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // Numbers get up to 9 significant digits and no exponent: 4294967295 becomes 4294967300 and
    // 0.000012345678912 becomes 0.0000123456789. −0 prints as 0.
    QTest::newRow("integer") << 1000.0 << "1000";
    QTest::newRow("fraction") << 8127.875 << "8127.875";
    QTest::newRow("negative") << -482.0 << "-482";
    QTest::newRow("nine digits") << 1.0 / 3 << "0.333333333";
    QTest::newRow("large, no exponent") << 4294967295.0 << "4294967300";
    QTest::newRow("small, no exponent") << 0.000012345678912 << "0.0000123456789";
    QTest::newRow("zero") << -0.0 << "0";
    QTest::newRow("tenth") << 218.7 << "218.7";
}

void Tst_FieldMap::number_text()
{
    QFETCH(double, value);
    QCOMPARE(Number_Text(value), Fetched<QString>("text"));
}

void Tst_FieldMap::buscheck_decodes_the_last_values()
{
    Program_Folder folder;
    // Row 1 twice (the second with engine speed "not available" and an error torque), row 2
    // with a negative Motorola value, the float, the multiplexer selecting each of its fields.
    folder.write(QStringLiteral("can.log"), "(1.000000) can0 0CF00400#F17D7D401F000000\n"
                                            "(1.100000) can0 0CF00400#F17DFEFFFF000000\n"
                                            "(1.200000) can0 18FF1033#0000C3D40E000000\n"
                                            "(1.300000) can0 18FF2021#0000C0BF\n"
                                            "(1.400000) can0 18FF3021#01C800\n"
                                            "(1.500000) can0 18FF3021#02FEFF\n");
    // The two row 1 frames are 100 ms apart, at 1.0 and 1.1, which the summary reports as "every
    // 100 ms".
    const Cli_Text_Run run =
        Run_Cli_Text({QStringLiteral("buscheck"), Fixture_Conf(), QStringLiteral("--log"),
                      folder.file(QStringLiteral("can.log")), QStringLiteral("--decode")});
    // Decoded lines start at the first "row 1 " with a space, which skips the summary line "row 1:
    // seen ...". Row 1 shows the values of its second frame.
    const QString decoded = run.out.mid(run.out.indexOf(QStringLiteral("row 1 ")));
    QCOMPARE(decoded, QStringLiteral("row 1 TorqueMode: 1\n"
                                     "row 1 DriverDemand: 0 %\n"
                                     "row 1 ActualTorque: error\n"
                                     "row 1 EngineSpeed: not available\n"
                                     "row 2 MotoSigned: -482 Nm\n"
                                     "row 2 Lamp: error\n"
                                     "row 4 Flow: -1.5 l/h\n"
                                     "row 5 Selector: 2\n"
                                     "row 5 Level: 100 %\n"
                                     "row 5 Offset: -2 mm\n"));
    // Row 3 was not seen: none of its fields is named. The usual lines come first.
    QVERIFY(run.out.startsWith(QStringLiteral("row 1: seen 2 every 100 ms\n")));
    QVERIFY(run.out.contains(QStringLiteral("row 3: not seen\n")));
}

void Tst_FieldMap::watch_keeps_minimum_and_maximum()
{
    const Field_Map map = Fixture_Map();
    Field_Watch watch(map.receive);
    // Each frame is passed with its own length, so a short frame reaches the watch as it is.
    const auto feed = [&](int row, const char* hex) {
        const QByteArray b = QByteArray::fromHex(hex);
        watch.Feed(row, reinterpret_cast<const quint8*>(b.constData()), int(b.size()));
    };
    feed(1, "F17D7D401F000000"); // 1000 rpm
    feed(1, "F17D7D00FF000000"); // not available: leaves minimum and maximum alone
    feed(1, "F17D7D2003000000"); // 100 rpm
    feed(1, "F17D7D80"); // too short for the engine speed
    // Values are kept in the same order as Fields, so EngineSpeed's position in Fields picks its
    // value.
    const qsizetype at = std::find_if(watch.Fields().cbegin(), watch.Fields().cend(),
                                      [](const Field& f) {
                                          return f.row == 1 && f.name == QLatin1String("EngineSpeed");
                                      }) -
                         watch.Fields().cbegin();
    const Field_Value& v = watch.Values().at(at);
    QVERIFY(v.seen && v.any_valid);
    // Minimum and maximum come from the valid readings, 100 and 1000. The not-available frame
    // leaves them alone. After the too-short frame, last holds Not_Available, not the 100 rpm
    // before it.
    QCOMPARE(v.minimum, 100.0);
    QCOMPARE(v.maximum, 1000.0);
    QCOMPARE(v.last.state, Raw_State::Not_Available);
    // Cut fields are not watched.
    for (const Field& f : watch.Fields())
        QVERIFY(!f.cut);
}

void Tst_FieldMap::report_lists_fields_under_their_rows()
{
    Program_Folder folder;
    const QString csv = folder.file(QStringLiteral("map.csv"));
    const QString pdf = folder.file(QStringLiteral("report.pdf"));
    const Cli_Text_Run run =
        Run_Cli_Text({QStringLiteral("report"), Fixture_Conf(), QStringLiteral("--csv"), csv,
                      QStringLiteral("--pdf"), pdf, QStringLiteral("--start-word"),
                      QStringLiteral("3")});
    QCOMPARE(run.code, 0);
    // The CSV uses CRLF line ends. lines.value gives an empty string for a missing line, so a
    // short file fails the comparison.
    const QStringList lines = QString::fromUtf8(Read_All(csv)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral(
        "table,row,offset,bytes,data_page,pgn,sa,start_byte,mnemonic,signal,bit,length,"
        "byte_order,type,factor,value_offset,unit,not_available,spn,multiplex,cut,plc_address"));
    // A row line fills the frame columns and leaves the field columns empty; field lines do the
    // reverse. Their not_available column gives the 16-bit reserved range 0xFF00-0xFFFF.
    QCOMPARE(lines.value(1), QStringLiteral("receive,1,0,8,0,0xF004,0,0,EEC1,,,,,,,,,,,,,"));
    QCOMPARE(lines.value(5), QStringLiteral("receive field,1,3,,,,,,,EngineSpeed,0,16,intel,"
                                            "unsigned,0.125,0,rpm,0xFF00-0xFFFF,190,,N,Data[3].24"));
    QCOMPARE(lines.value(7), QStringLiteral("receive field,2,9,,,,,,,MotoSigned,6,10,motorola,"
                                            "signed,2,0,Nm,,,,N,Data[5].14"));
    QVERIFY(lines.contains(QStringLiteral("receive field,5,21,,,,,,,Level,0,16,intel,unsigned,"
                                          "0.5,0,%,0xFF00-0xFFFF,,1,N,Data[8].8")));
    QVERIFY(lines.contains(QStringLiteral("transmit field,1,1,,,,,,,MotoTemp,4,12,motorola,"
                                          "unsigned,0.1,-40,degC,,,,N,Data[3].12")));

    // The CSV checks above run even without pdftotext; only the PDF text check is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const Cli_Run text = Run_Program(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QCOMPARE(text.exitCode, 0);
    // Ligatures the font draws come out as their own characters.
    const QString t = QString::fromUtf8(text.out)
                          .replace(QChar(0xFB00), QStringLiteral("ff"))
                          .replace(QChar(0xFB02), QStringLiteral("fl"))
                          .simplified();
    // simplified() collapses line breaks and runs of spaces, so a cell broken over lines by the
    // page layout still matches.
    QVERIFY(t.contains(QStringLiteral("Fields - Receive J1939 Frames")));
    QVERIFY(t.contains(QStringLiteral("Fields - Transmit J1939 Frames")));
    for (const char* cell : {"EngineSpeed", "0xFF00-0xFFFF", "Data[3].24", "Pressure (cut)",
                             "Level (m1)", "motorola signed", "x0.1 -40", "degC", "intel float"})
        QVERIFY2(t.contains(QString::fromLatin1(cell)), cell);
}

void Tst_FieldMap::report_names_a_database_it_cannot_read()
{
    Program_Folder folder;
    folder.write(QStringLiteral("C/Receive_Frame.xml"),
                 Read_All(Fixture_Conf() + QStringLiteral("/Receive_Frame.xml")));
    folder.write(QStringLiteral("C/signals/bad.dbc"), "BO_ 1 X 8 Y\n");
    Load_Default_Language();
    // A null QDateTime is passed as the report's time. The unreadable database must appear as an
    // alert naming the file and line.
    const Report_Document doc = Make_Report(folder.file(QStringLiteral("C")), QDateTime());
    bool named = false;
    for (const Report_Block& b : doc.blocks)
        named = named || (b.kind == Report_Block::Kind::Alert && b.text.contains(QStringLiteral("bad.dbc, line 1")));
    QVERIFY(named);
    // The byte map is there all the same.
    QVERIFY(doc.Texts().contains(QStringLiteral("0xF004")));
}

void Tst_FieldMap::fields_command_data()
{
    QTest::addColumn<QStringList>("args"); // $ the fixture, @ a scratch folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");

    // Usage mistakes exit with 2. A folder that is missing, does not compile or holds a bad
    // database exits with 1. The plain folder has a frame table and no signals folder and exits 0;
    // its empty err matches any stderr, since contains("") is always true.
    QTest::newRow("no folder") << QStringList{} << 2 << "the configuration folder is missing";
    QTest::newRow("two folders") << QStringList{"$", "$"} << 2 << "unexpected argument";
    QTest::newRow("unknown option") << QStringList{"$", "--what"} << 2 << "unknown option '--what'";
    QTest::newRow("missing folder") << QStringList{"@/none"} << 1 << "does not exist";
    QTest::newRow("does not compile") << QStringList{"@/broken"} << 1 << "error: ";
    QTest::newRow("bad database") << QStringList{"@/bad_dbc"} << 1 << "bad.dbc, line";
    QTest::newRow("no signals") << QStringList{"@/plain"} << 0 << "";
}

void Tst_FieldMap::fields_command()
{
    QFETCH(QStringList, args);
    Program_Folder scratch;
    // broken holds truncated XML, bad_dbc holds only a one-line database, and plain copies the
    // fixture's receive table without signals.
    scratch.write(QStringLiteral("broken/Receive_Frame.xml"), "<Receive_Frames><row");
    scratch.write(QStringLiteral("bad_dbc/signals/bad.dbc"), "BO_ 1 X 8 Y\n");
    scratch.write(QStringLiteral("plain/Receive_Frame.xml"),
                  Read_All(Fixture_Conf() + QStringLiteral("/Receive_Frame.xml")));
    for (QString& a : args)
        a.replace(QLatin1Char('$'), Fixture_Conf()).replace(QLatin1Char('@'), scratch.path());
    const Cli_Text_Run run = Run_Cli_Text(QStringList{QStringLiteral("fields")} + args);
    QCOMPARE(run.code, Fetched<int>("code"));
    QVERIFY2(run.err.contains(Fetched<QString>("err")), qPrintable(run.err));
    // When the command fails, it must print nothing to standard output.
    if (run.code != 0)
        QVERIFY(run.out.isEmpty());
}

void Tst_FieldMap::signals_folder_kept_and_removed()
{
    Program_Folder folder;
    const QString conf = folder.file(QStringLiteral("C"));
    QVERIFY(QDir().mkpath(conf));
    // A configuration without a signals folder gives empty lists rather than errors.
    QVERIFY(Signal_Files(conf).isEmpty());
    QVERIFY(Read_Signal_Databases(conf).isEmpty());

    const QString source = Fixture_Conf() + QStringLiteral("/signals/fields.dbc");
    const QString kept = Keep_Signal_File(conf, source);
    QCOMPARE(kept, conf + QStringLiteral("/signals/fields.dbc"));
    QCOMPARE(Read_All(kept), Read_All(source));
    // Keeping the kept file again changes nothing.
    QCOMPARE(Keep_Signal_File(conf, kept), kept);
    QCOMPARE(Read_All(kept), Read_All(source));
    folder.write(QStringLiteral("C/signals/a.dbc"), "VERSION \"\"\n");
    folder.write(QStringLiteral("C/signals/notes.txt"), "not a database");
    // Only .dbc files are listed, so notes.txt is left out; here a.dbc comes before fields.dbc.
    QCOMPARE(Signal_Files(conf), (QStringList{conf + QStringLiteral("/signals/a.dbc"), kept}));
    // Both listed files are read, including the nearly empty a.dbc.
    QCOMPARE(Read_Signal_Databases(conf).size(), 2);

    Remove_Signal_File(conf, QStringLiteral("a.dbc"));
    QCOMPARE(Signal_Files(conf), QStringList{kept});
    // A name cannot reach outside the folder.
    folder.write(QStringLiteral("C/Receive_Frame.xml"), "<Receive_Frames/>");
    Remove_Signal_File(conf, QStringLiteral("../Receive_Frame.xml"));
    QVERIFY(QFileInfo::exists(conf + QStringLiteral("/Receive_Frame.xml")));
}

void Tst_FieldMap::signals_travel_with_duplicate_and_compare()
{
    Program_Folder folder;
    const QString projects = folder.file(QStringLiteral("PROJECTS"));
    // The Plant configuration under PROJECTS gets the fixture's two frame tables and its database.
    for (const char* f : {"Receive_Frame.xml", "Send_Frame.xml", "signals/fields.dbc"})
        folder.write(QStringLiteral("PROJECTS/Plant/") + QLatin1String(f),
                     Read_All(Fixture_Conf() + QLatin1Char('/') + QLatin1String(f)));
    // Duplicate_Configuration returns 0 on success, and the copy carries the signals folder along
    // with the frame files.
    QCOMPARE(Duplicate_Configuration(projects, QStringLiteral("Plant"), QStringLiteral("Copy")), 0);
    const QString copy = projects + QStringLiteral("/Copy");
    QCOMPARE(Read_All(copy + QStringLiteral("/signals/fields.dbc")),
             Read_All(Fixture_Conf() + QStringLiteral("/signals/fields.dbc")));
    const Cli_Text_Run fields = Run_Cli_Text({QStringLiteral("fields"), copy});
    QCOMPARE(fields.code, 0);
    QCOMPARE(fields.out, QString::fromUtf8(Expected_Fields));
    QVERIFY(Compare_Configurations(projects + QStringLiteral("/Plant"), copy).isEmpty());

    // The copy's database changes, and it gets a second one.
    QByteArray dbc = Read_All(copy + QStringLiteral("/signals/fields.dbc"));
    // EngineSpeed's factor changes from 0.125 to 0.25, and extra.dbc exists only in the copy.
    dbc.replace("(0.125,0)", "(0.25,0)");
    folder.write(QStringLiteral("PROJECTS/Copy/signals/fields.dbc"), dbc);
    folder.write(QStringLiteral("PROJECTS/Copy/signals/extra.dbc"), "VERSION \"\"\n");
    const QList<Config_Difference> diff =
        Compare_Configurations(projects + QStringLiteral("/Plant"), copy);
    // The two differences come with extra.dbc before fields.dbc, and the changed database is
    // reported by its SHA-256.
    QCOMPARE(diff.size(), 2);
    QCOMPARE(Difference_Line(diff[0]), QStringLiteral("signals/extra.dbc: only in B"));
    QVERIFY2(Difference_Line(diff[1]).startsWith(QStringLiteral("signals/fields.dbc: SHA-256: \"")),
             qPrintable(Difference_Line(diff[1])));
    // The fields command reads the copy's changed database, so EngineSpeed now shows factor 0.25.
    const Cli_Text_Run changed = Run_Cli_Text({QStringLiteral("fields"), copy});
    QVERIFY(changed.out.contains(QStringLiteral("EngineSpeed at byte 3 bit 0, 16 bits, intel, "
                                                "unsigned, factor 0.25")));
}

QTEST_GUILESS_MAIN(Tst_FieldMap)
#include "tst_fieldmap.moc"
