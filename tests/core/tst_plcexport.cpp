/*
 * Checks the PLC export built from the signal fixture configuration. It covers name sanitising by
 * Safe_Plc_Name and the Structured Text decode and encode blocks, compared value by value with the
 * core's Decode_Signal, Raw_Of_Value and Put_Raw. It also covers byte-exact golden files for the
 * st, plcopen and l5x formats, schema validation of the XML formats with xmllint, and the plc
 * command-line command. Describe resets the shared state, points it at a configuration and
 * compiles a Plc_Description with a fixed date. St_Eval interprets the generated block statements
 * over a Data byte array and a table of variables so their results can be set beside the core's.
 */
#include "app/UComon.h"
#include "signals/FieldMap.h"
#include "signals/PlcExport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Returns the current data row's value in column `name`. qData hands back an untyped pointer, so T
// must be the column's exact type.
template <typename T> T Fetched(const char* name)
{
    return *static_cast<T*>(QTest::qData(name, qMetaTypeId<T>()));
}

QString Fixture_Conf()
{
    return Test_Data(QStringLiteral("signals/conf"));
}

// A fixed timestamp passed to every compile, so repeated exports give the same bytes and can match
// the golden files.
const QDateTime Fixed_Date(QDate(2026, 3, 14), QTime(9, 26, 53));

// Reset_Shared runs first so nothing from an earlier test leaks in, and Set_Files runs only after
// Conf_Dir is set. startWord moves where the fields start in the PLC's Data array: the l5x command
// row expects Data[10] for 10.
Plc_Description Describe(const QString& conf, int startWord)
{
    Reset_Shared();
    Shared.Conf_Dir = conf;
    Set_Files();
    return Compile_Plc_Description(Fixed_Date, startWord);
}

// A small evaluator of the Structured Text the decode block is made of: assignments of
// expressions with the standard conversion, shift and selection functions. The float helper
// function of the export is evaluated natively: its own arithmetic is plain IEEE.
class St_Eval final {
public:
    QHash<QString, double> vars; // BOOLs as 0 and 1, integers exactly (at most 32 bits)
    // The byte area the block reads (decode) or writes (encode). Any index past its end throws
    // rather than growing it.
    QByteArray data;

    // Parses and carries out statements one by one until only blanks and comments remain. There is
    // no separate parse step, so a syntax error throws std::runtime_error partway through, after
    // earlier assignments have taken effect.
    void Run(const QString& text)
    {
        m_text = text;
        m_pos = 0;
        for (;;) {
            Skip();
            if (m_pos >= m_text.size())
                return;
            Statement(true);
        }
    }

private:
    // An assignment (to a variable or a byte of Data) or IF .. THEN .. END_IF; carried out only
    // when `run`.
    void Statement(bool run)
    {
        // The IF body is parsed in full even when the condition is false. Nested statements get
        // run false, so their syntax is still checked but nothing is assigned. There is no ELSE.
        if (Take(QStringLiteral("IF"))) {
            const bool cond = Expression() != 0;
            Expect(QStringLiteral("THEN"));
            while (!Take(QStringLiteral("END_IF")))
                Statement(run && cond);
            Expect(QStringLiteral(";"));
            return;
        }
        const QString target = Name();
        // index stays -1 for a plain variable. A bracketed target gets its index from an
        // expression.
        int index = -1;
        if (Take(QStringLiteral("["))) {
            index = int(Expression());
            Expect(QStringLiteral("]"));
        }
        Expect(QStringLiteral(":="));
        const double v = Expression();
        Expect(QStringLiteral(";"));
        if (!run)
            return;
        if (index < 0) {
            vars[target] = v;
            return;
        }
        // Only Data may be indexed.
        if (target != QLatin1String("Data") || index >= data.size())
            throw std::runtime_error("write outside the data area");
        // Keeps the low byte through quint32, so a value of 511 stores 255.
        data[index] = char(quint8(quint32(v)));
    }

    // Skips any run of blanks and (* ... *) comments. An unclosed comment makes QVERIFY record a
    // failure.
    void Skip()
    {
        for (;;) {
            while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                ++m_pos;
            if (m_text.mid(m_pos, 2) == QLatin1String("(*")) {
                const qsizetype end = m_text.indexOf(QLatin1String("*)"), m_pos);
                QVERIFY(end > 0);
                m_pos = end + 2;
                continue;
            }
            return;
        }
    }
    // Consumes s only when the text at the current position matches it, otherwise leaves the
    // position where it was. The word check below keeps OR from matching the start of a name such
    // as ORDER.
    bool Take(const QString& s)
    {
        Skip();
        if (m_text.mid(m_pos, s.size()) != s)
            return false;
        // A word must not run on into a longer one.
        if (s.at(0).isLetter() && m_pos + s.size() < m_text.size() &&
            (m_text.at(m_pos + s.size()).isLetterOrNumber() ||
             m_text.at(m_pos + s.size()) == QLatin1Char('_')))
            return false;
        m_pos += s.size();
        return true;
    }
    void Expect(const QString& s)
    {
        if (!Take(s))
            throw std::runtime_error(
                QStringLiteral("expected %1 at: %2").arg(s, m_text.mid(m_pos, 40)).toStdString());
    }
    // Dots are part of a name, so Fields.X_Raw is a single key in vars.
    QString Name()
    {
        Skip();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() &&
               (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_') ||
                m_text.at(m_pos) == QLatin1Char('.')))
            ++m_pos;
        if (start == m_pos)
            throw std::runtime_error(
                QStringLiteral("expected a name at: %1").arg(m_text.mid(m_pos, 40)).toStdString());
        return m_text.mid(start, m_pos - start);
    }
    // Precedence from lowest to highest: OR, AND, one comparison, + and -, * and /, then unary -
    // and NOT. OR and AND work bitwise on 32-bit unsigned values, so the same code serves for BOOL
    // 0/1 and for DWORD masks.
    double Expression()
    {
        double v = And();
        while (Take(QStringLiteral("OR"))) {
            const double r = And();
            v = double(quint32(v) | quint32(r));
        }
        return v;
    }
    double And()
    {
        double v = Compare();
        while (Take(QStringLiteral("AND"))) {
            const double r = Compare();
            v = double(quint32(v) & quint32(r));
        }
        return v;
    }
    // Allows at most one comparison at this level. Two-character operators are tried before < and
    // > so that <= is not read as < followed by =.
    double Compare()
    {
        const double v = Sum();
        if (Take(QStringLiteral("<>")))
            return double(v != Sum());
        if (Take(QStringLiteral("<=")))
            return double(v <= Sum());
        if (Take(QStringLiteral(">=")))
            return double(v >= Sum());
        if (Take(QStringLiteral("<")))
            return double(v < Sum());
        if (Take(QStringLiteral(">")))
            return double(v > Sum());
        if (Take(QStringLiteral("=")))
            return double(v == Sum());
        return v;
    }
    double Sum()
    {
        double v = Product();
        for (;;) {
            if (Take(QStringLiteral("+")))
                v += Product();
            else if (Take(QStringLiteral("-")))
                v -= Product();
            else
                return v;
        }
    }
    double Product()
    {
        double v = Unary();
        for (;;) {
            if (Take(QStringLiteral("*")))
                v *= Unary();
            else if (Take(QStringLiteral("/")))
                v /= Unary();
            else
                return v;
        }
    }
    double Unary()
    {
        if (Take(QStringLiteral("-")))
            return -Unary();
        // NOT is logical here: 0 becomes 1 and any other value becomes 0, with no bitwise
        // complement.
        if (Take(QStringLiteral("NOT")))
            return double(Unary() == 0);
        return Primary();
    }
    double Primary()
    {
        if (Take(QStringLiteral("("))) {
            const double v = Expression();
            Expect(QStringLiteral(")"));
            return v;
        }
        if (Take(QStringLiteral("TRUE")))
            return 1;
        if (Take(QStringLiteral("FALSE")))
            return 0;
        Skip();
        if (m_pos < m_text.size() && m_text.at(m_pos).isDigit()) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() &&
                   (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('#') ||
                    m_text.at(m_pos) == QLatin1Char('.') ||
                    ((m_text.at(m_pos) == QLatin1Char('-') || m_text.at(m_pos) == QLatin1Char('+')) &&
                     m_text.at(m_pos - 1) == QLatin1Char('E'))))
                ++m_pos;
            const QString t = m_text.mid(start, m_pos - start);
            if (t.startsWith(QLatin1String("16#")))
                return double(t.mid(3).toULongLong(nullptr, 16));
            return t.toDouble();
        }
        const QString name = Name();
        // Reading Data[i] gives one byte as 0..255 and throws for an index outside the area.
        if (Take(QStringLiteral("["))) {
            const int i = int(Expression());
            Expect(QStringLiteral("]"));
            if (name != QLatin1String("Data") || i < 0 || i >= data.size())
                throw std::runtime_error("index outside the data area");
            return double(quint8(data[i]));
        }
        // A name followed by ( is a call with one or more comma-separated arguments, handled by
        // Call.
        if (Take(QStringLiteral("("))) {
            QList<double> a{Expression()};
            while (Take(QStringLiteral(",")))
                a << Expression();
            Expect(QStringLiteral(")"));
            return Call(name, a);
        }
        // Reading a variable that was never assigned throws, so a block that uses a value before
        // setting it fails the test.
        if (!vars.contains(name))
            throw std::runtime_error(("unset variable " + name).toStdString());
        return vars.value(name);
    }
    // The LREAL conversions pass values through, while LREAL_TO_REAL rounds to float precision.
    // SEL(g, a, b) yields b when g is nonzero, and LIMIT(min, x, max) clamps. SHL shifts in 64
    // bits and keeps the low 32, so bits moved past bit 31 are lost. LREAL_TO_DWORD and
    // LREAL_TO_DINT round halves away from zero. SW38591_Real_Of_Bits reads a 32-bit pattern as an
    // IEEE float. Any other name throws.
    static double Call(const QString& f, const QList<double>& a)
    {
        if (f == QLatin1String("BYTE_TO_DWORD"))
            return double(quint32(a[0]) & 0xFF);
        if (f == QLatin1String("SHR"))
            return double(quint32(a[0]) >> int(a[1]));
        if (f == QLatin1String("SHL"))
            return double(quint32(quint64(quint32(a[0])) << int(a[1])));
        if (f == QLatin1String("DWORD_TO_LREAL") || f == QLatin1String("REAL_TO_LREAL"))
            return a[0];
        if (f == QLatin1String("LREAL_TO_REAL"))
            return double(float(a[0]));
        if (f == QLatin1String("SEL"))
            return a[0] != 0 ? a[2] : a[1];
        if (f == QLatin1String("LIMIT"))
            return std::clamp(a[1], a[0], a[2]);
        if (f == QLatin1String("LREAL_TO_DWORD") || f == QLatin1String("LREAL_TO_DINT"))
            return std::round(a[0]);
        if (f == QLatin1String("DINT_TO_DWORD"))
            return double(quint32(qint32(a[0])));
        if (f == QLatin1String("DWORD_TO_BYTE"))
            return double(quint32(a[0]) & 0xFF);
        if (f == QLatin1String("SW38591_Real_Of_Bits"))
            return double(std::bit_cast<float>(quint32(a[0])));
        throw std::runtime_error(("unknown function " + f).toStdString());
    }

    QString m_text;
    qsizetype m_pos = 0;
};

// Returns the text between the block's last END_VAR line and its END_FUNCTION_BLOCK, that is, its
// statements without declarations. The 8 is the length of "END_VAR\n". The result is empty when
// the block or a marker is missing, or when the only END_VAR found lies before the block.
QString Block_Body(const QString& st, const QString& block)
{
    const qsizetype start = st.indexOf(QStringLiteral("FUNCTION_BLOCK ") + block);
    const qsizetype end = st.indexOf(QStringLiteral("END_FUNCTION_BLOCK"), start);
    const qsizetype vars = st.lastIndexOf(QStringLiteral("END_VAR\n"), end);
    return start < 0 || end < 0 || vars < start ? QString() : st.mid(vars + 8, end - vars - 8);
}

// Returns an empty string when xmllint is not on the executable search path.
QString Xmllint()
{
    return QStandardPaths::findExecutable(QStringLiteral("xmllint"));
}

// The shared material lies beside the project's folder (or a work tree's parent).
QString Schema(const QString& name)
{
    // Looks in up to three parent folders of the source folder and returns the first
    // shared/schemas/<name> that exists, else an empty string.
    QDir dir(QStringLiteral(SW38591_SOURCE_DIR));
    for (int up = 0; up < 3 && dir.cdUp(); ++up)
        if (QFileInfo::exists(dir.filePath(QStringLiteral("shared/schemas/") + name)))
            return dir.filePath(QStringLiteral("shared/schemas/") + name);
    return {};
}

} // namespace

class Tst_PlcExport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void safe_names_data();
    void safe_names();
    void decode_block_agrees_with_the_core();
    void encode_block_agrees_with_the_core();
    void golden_files_data();
    void golden_files();
    void valid_against_the_schemas_data();
    void valid_against_the_schemas();
    void plc_command_data();
    void plc_command();
};

void Tst_PlcExport::safe_names_data()
{
    // From the rows: characters other than ASCII letters, digits and underscore become
    // underscores, then runs of underscores fold to one and are trimmed from both ends. A leading
    // digit gets F_ in front and an empty result becomes F. Reserved words get _F added. A name
    // equal to an earlier one, ignoring case, gets _2, _3 and so on.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("safe");

    QTest::newRow("kept") << QStringList{"EngineSpeed"} << QStringList{"EngineSpeed"};
    QTest::newRow("blanks and signs") << QStringList{"Eng. oil pressure (kPa)"}
                                      << QStringList{"Eng_oil_pressure_kPa"};
    QTest::newRow("no two underscores") << QStringList{"__A__B__"} << QStringList{"A_B"};
    QTest::newRow("leading digit") << QStringList{"2ndGear"} << QStringList{"F_2ndGear"};
    QTest::newRow("empty and umlauts") << QStringList{"", QString::fromUtf8("Öl")}
                                       << QStringList{"F", "l"};
    QTest::newRow("keyword") << QStringList{"Real", "END_IF"}
                             << QStringList{"Real_F", "END_IF_F"};
    QTest::newRow("unique ignoring case")
        << QStringList{"Speed", "speed", "SPEED"} << QStringList{"Speed", "speed_2", "SPEED_3"};
    // Both names share their first 24 characters. The first is cut to 24, and the second to 22 so
    // that _2 still fits in the limit.
    QTest::newRow("cut to the limit")
        << QStringList{"Aftertreatment1DieselExhaustFluidTankLevel",
                       "Aftertreatment1DieselExhaustFluidTankTemp"}
        << QStringList{"Aftertreatment1DieselExh", "Aftertreatment1DieselE_2"};
}

void Tst_PlcExport::safe_names()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, safe);
    // taken is shared by all names of one row, so uniqueness depends on their order. Every result
    // must start with a letter, hold no double underscore, not end in an underscore and stay
    // within 24 characters.
    QStringList taken;
    QStringList got;
    for (const QString& n : names)
        got << Safe_Plc_Name(n, taken, 24);
    QCOMPARE(got, safe);
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]([A-Za-z0-9]|_(?!_))*$"));
    for (const QString& g : got) {
        QVERIFY2(pattern.match(g).hasMatch() && !g.endsWith(QLatin1Char('_')), qPrintable(g));
        QVERIFY(g.size() <= 24);
    }
}

// Runs the generated decode statements over many input areas. For every exported input it checks
// that Fields.<name>_Raw equals the core raw value, and that Fields.<name> equals the core value
// rounded to float, or both are NaN. _Valid must be true only for a Valid raw state and, for a
// multiplexed field, a selector byte equal to its multiplex value.
void Tst_PlcExport::decode_block_agrees_with_the_core()
{
    const Plc_Description d = Describe(Fixture_Conf(), 0);
    const Field_Map map = Build_Field_Map(Compile_Byte_Map(), Read_Signal_Databases(Fixture_Conf()));
    const QString body = Block_Body(QString::fromUtf8(Plc_St(d)), QStringLiteral("SW38591_Decode_Inputs"));
    QVERIFY(!body.isEmpty());
    QCOMPARE(d.inputs.size(), 11); // the two cut signals are left out
    QVector<QByteArray> areas = {QByteArray(d.input_size, char(0)),
                                 QByteArray(d.input_size, char(0xFF)),
                                 QByteArray(d.input_size, char(0xFE))};
    // Selector 1 and 2, a float, a negative Motorola value, values just below the reserved ones.
    areas << QByteArray::fromHex("0A7F80FD7F000000C3D40200000000000000C03F0112F0");
    areas << QByteArray::fromHex("0AFE80FFFD000000C3D4030000000000DB0F49C00234FE");
    // A fixed seed makes the random areas the same on every run. Byte 20, the one compared with
    // multiplex_value below, alternates between 1 and 2.
    QRandomGenerator random(38591);
    for (int i = 0; i < 20; ++i) {
        QByteArray a(d.input_size, char(0));
        for (char& c : a)
            c = char(random.bounded(256));
        a[20] = char(1 + i % 2);
        areas << a;
    }
    for (const QByteArray& area : areas) {
        // The hand-written areas must match the described input size, so a layout change shows up
        // here and not as odd values.
        QCOMPARE(area.size(), d.input_size);
        St_Eval eval;
        eval.data = area;
        try {
            eval.Run(body);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        const auto* bytes = reinterpret_cast<const quint8*>(area.constData());
        for (const Plc_Field& p : d.inputs) {
            const Field* f = nullptr;
            // The receive map is searched by row and original name, because p.name is the changed
            // PLC name.
            for (const Field& candidate : map.receive)
                if (candidate.row == p.row && candidate.name == p.original)
                    f = &candidate;
            QVERIFY(f);
            const std::optional<Decoded_Value> core =
                Decode_Signal(f->format, f->Area_Pieces(), bytes, int(area.size()));
            QVERIFY(core);
            bool valid = core->state == Raw_State::Valid;
            if (f->multiplex_value)
                valid = valid && quint8(area[20]) == *f->multiplex_value;
            const QString at = area.toHex() + QLatin1Char(' ') + p.name;
            QCOMPARE(eval.vars.value(QStringLiteral("Fields.") + p.name + QStringLiteral("_Raw")),
                     double(core->raw));
            const double plc = eval.vars.value(QStringLiteral("Fields.") + p.name);
            QVERIFY2(plc == double(float(core->value)) ||
                         (std::isnan(plc) && std::isnan(core->value)),
                     qPrintable(at + QStringLiteral(": %1 / %2").arg(plc).arg(core->value)));
            QVERIFY2(eval.vars.value(QStringLiteral("Fields.") + p.name + QStringLiteral("_Valid")) ==
                         double(valid),
                     qPrintable(at));
        }
    }
}

// For random output areas, sets each output's value and _Valid in vars and builds the expected
// bytes on a copy with the core's Raw_Of_Value and Put_Raw. It then runs the encode block and
// compares the whole area, so bytes outside the fields must be left untouched.
void Tst_PlcExport::encode_block_agrees_with_the_core()
{
    const Plc_Description d = Describe(Fixture_Conf(), 0);
    const QString body = Block_Body(QString::fromUtf8(Plc_St(d)), QStringLiteral("SW38591_Encode_Outputs"));
    QVERIFY(!body.isEmpty());
    QCOMPARE(d.outputs.size(), 4);
    QRandomGenerator random(26);
    for (int round = 0; round < 12; ++round) {
        QByteArray area(d.output_size, char(0));
        for (char& c : area)
            c = char(random.bounded(256));
        St_Eval eval;
        eval.data = area;
        QByteArray expected = area;
        auto* bytes = reinterpret_cast<quint8*>(expected.data());
        for (const Plc_Field& p : d.outputs) {
            // Values on the raw grid and off it, inside and beyond the range; every third one
            // not valid.
            const double value = (random.bounded(4000) - 1500) * 0.3;
            // Rounds 0, 3, 6 and 9 mark every output invalid.
            const bool valid = round % 3 != 0;
            // The value is rounded to float first, so the block and the core start from the same
            // number.
            eval.vars[QStringLiteral("Fields.") + p.name] = double(float(value));
            eval.vars[QStringLiteral("Fields.") + p.name + QStringLiteral("_Valid")] = valid;
            // An invalid field with a reserved range expects its na_high pattern. An invalid field
            // without one still expects its value.
            const quint64 raw = !valid && p.reserved ? p.reserved->na_high
                                                     : Raw_Of_Value(p.format, double(float(value)));
            Put_Raw(p.pieces, raw, bytes, int(expected.size()));
        }
        try {
            eval.Run(body);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QCOMPARE(eval.data.toHex(' '), expected.toHex(' '));
    }
}

void Tst_PlcExport::golden_files_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("golden");
    QTest::newRow("st") << "st" << "fields.st";
    QTest::newRow("plcopen") << "plcopen" << "fields.plcopen.xml";
    QTest::newRow("l5x") << "l5x" << "fields.L5X";
}

void Tst_PlcExport::golden_files()
{
    QFETCH(QString, format);
    const QString golden = Test_Data(QStringLiteral("signals/golden/") + Fetched<QString>("golden"));
    // Every golden file is made with start word 2.
    const QByteArray made = Plc_Export(Describe(Fixture_Conf(), 2), *Plc_Format_Named(format));
    // Setting SW38591_WRITE_GOLDEN rewrites the golden file from the current output before the
    // compare, so that run passes by construction.
    if (qEnvironmentVariableIsSet("SW38591_WRITE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).path());
        QFile f(golden);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(made);
    }
    QCOMPARE(QString::fromUtf8(made), QString::fromUtf8(Read_All(golden)));
}

void Tst_PlcExport::valid_against_the_schemas_data()
{
    QTest::addColumn<QString>("conf"); // empty: a configuration without databases
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("schema");
    for (const auto& [format, schema] :
         {std::pair{"plcopen", "tc6_xml_v201.xsd"}, std::pair{"l5x", "l5x_v32.xsd"}}) {
        QTest::addRow("%s with fields", format) << Fixture_Conf() << format << schema;
        QTest::addRow("%s without fields", format) << QString() << format << schema;
    }
}

void Tst_PlcExport::valid_against_the_schemas()
{
    QFETCH(QString, conf);
    QFETCH(QString, format);
    const QString xmllint = Xmllint();
    if (xmllint.isEmpty())
        QSKIP("xmllint (libxml2-utils) is not installed");
    const QString schema = Schema(Fetched<QString>("schema"));
    if (schema.isEmpty())
        QSKIP("the shared schemas are not beside the project");
    Program_Folder folder;
    // With no configuration given, a folder holding only the fixture's Receive_Frame.xml stands
    // in, which gives an export with no fields.
    if (conf.isEmpty()) {
        conf = folder.file(QStringLiteral("Plain"));
        folder.write(QStringLiteral("Plain/Receive_Frame.xml"),
                     Read_All(Fixture_Conf() + QStringLiteral("/Receive_Frame.xml")));
    }
    const QString out = folder.file(QStringLiteral("out.xml"));
    // The export goes through the plc command with start word 4, and xmllint --noout --schema then
    // checks the file. xmllint's error output is shown when it fails.
    const Cli_Text_Run run = Run_Cli_Text(
        {QStringLiteral("plc"), conf, QStringLiteral("--format"), format, QStringLiteral("--out"),
         out, QStringLiteral("--start-word"), QStringLiteral("4")});
    QCOMPARE(run.code, 0);
    const Cli_Run lint =
        Run_Program(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, out});
    QVERIFY2(lint.exitCode == 0, lint.err.constData());
}

void Tst_PlcExport::plc_command_data()
{
    QTest::addColumn<QStringList>("args"); // $ the fixture, @ the output file
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("holds"); // in the file written

    QTest::newRow("st") << QStringList{"$", "--format", "st", "--out", "@"} << 0 << ""
                        << "FUNCTION_BLOCK SW38591_Decode_Inputs";
    QTest::newRow("l5x start word") << QStringList{"$", "--format", "l5x", "--out", "@",
                                                   "--start-word", "10"}
                                    << 0 << "" << "BTD(Data[10], 0, Raw, 0, 4);";
    // Missing or bad options give exit code 2, while a configuration folder that does not exist
    // gives 1. err only has to appear somewhere in the error output.
    QTest::newRow("no format") << QStringList{"$", "--out", "@"} << 2 << "--format is missing"
                               << "";
    QTest::newRow("bad format") << QStringList{"$", "--format", "pdf", "--out", "@"} << 2
                                << "--format takes st, plcopen or l5x, not 'pdf'" << "";
    QTest::newRow("no out") << QStringList{"$", "--format", "st"} << 2 << "--out is missing"
                            << "";
    QTest::newRow("bad start word") << QStringList{"$", "--format", "st", "--out", "@",
                                                   "--start-word", "-1"}
                                    << 2 << "--start-word" << "";
    QTest::newRow("missing folder") << QStringList{"$/none", "--format", "st", "--out", "@"}
                                    << 1 << "does not exist" << "";
}

void Tst_PlcExport::plc_command()
{
    QFETCH(QStringList, args);
    QFETCH(QString, holds);
    Program_Folder folder;
    const QString out = folder.file(QStringLiteral("tags.txt"));
    // $ and @ are replaced by the fixture folder and the output path, so $/none names a subfolder
    // that does not exist.
    for (QString& a : args)
        a.replace(QLatin1Char('$'), Fixture_Conf()).replace(QLatin1Char('@'), out);
    const Cli_Text_Run run = Run_Cli_Text(QStringList{QStringLiteral("plc")} + args);
    QCOMPARE(run.code, Fetched<int>("code"));
    QVERIFY2(run.err.contains(Fetched<QString>("err")), qPrintable(run.err));
    // The output file exists exactly when the command succeeded: a failed run writes nothing.
    QCOMPARE(QFileInfo::exists(out), run.code == 0);
    if (run.code == 0) {
        const QString text = QString::fromUtf8(Read_All(out));
        QVERIFY2(text.contains(holds), qPrintable(text.left(400)));
        // Every successful export must carry the configuration name and a "Bank 2 checksum: 0x"
        // line in its text.
        QVERIFY(text.contains(QStringLiteral("Configuration: conf")));
        QVERIFY(text.contains(QStringLiteral("Bank 2 checksum: 0x")));
    }
}

QTEST_GUILESS_MAIN(Tst_PlcExport)
#include "tst_plcexport.moc"
