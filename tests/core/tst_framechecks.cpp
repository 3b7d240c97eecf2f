/*
 * Exercises the receive and transmit frame-table checks through Qt Test data tables. Rx and Tx
 * build rows that pass every check, and With spoils one named field, so each case isolates a
 * single rule. Rx_Text and Tx_Text turn the first failure into its full message text, so cases
 * compare whole strings. Other cases cover byte counting toward the 455-byte budget, where a table
 * ends, which cells the reduced layout leaves unchecked, and how many rows a loaded or stored file
 * keeps. init runs before every test so expected messages can be compared as literal text.
 */
#include "app/UComon.h"
#include "editors/FrameChecks.h"
#include "editors/FrameTables.h"
#include "language/ULanguage.h"
#include "support/TestSupport.h"

#include <QTest>

using Rx_Rows = QList<Receive_Frame_Row>;
using Tx_Rows = QList<Send_Frame_Row>;
// Registering both row lists as metatypes lets QTest::addColumn and QFETCH carry whole tables as
// data-table columns.
Q_DECLARE_METATYPE(Rx_Rows)
Q_DECLARE_METATYPE(Tx_Rows)

namespace {

// A receive row that passes every check unless a field is changed.
Receive_Frame_Row Rx(const QString& pgn = QStringLiteral("0xFEF1"))
{
    // Every field a check reads gets a passing value: Data Page 0, SA 0, both flags N and a 1000
    // ms time. StartByte and NumBytes stay empty, and the byte counting treats an empty count as 8
    // bytes.
    Receive_Frame_Row r;
    r.DataPage = "0";
    r.PGN = pgn;
    r.SA = "0";
    r.TransportProtocol = "N";
    r.Delete = "N";
    r.OnRequest = "N";
    r.OnReq_Time = "1000";
    return r;
}

// Only the two byte cells differ from Rx(), so any failure here comes from the Start Byte or Num
// Bytes rules.
Receive_Frame_Row Rx_Bytes(const QString& start, const QString& count)
{
    Receive_Frame_Row r = Rx();
    r.StartByte = start;
    r.NumBytes = count;
    return r;
}

// Sets the flag and its time together because the time is only checked when the flag is Y; an N or
// untouched flag with an empty time passes.
Receive_Frame_Row Rx_Request(const QString& onRequest, const QString& time)
{
    Receive_Frame_Row r = Rx();
    r.OnRequest = onRequest;
    r.OnReq_Time = time;
    return r;
}

// Copies a row and overwrites one QString member chosen by pointer to member. Calls can be chained
// to spoil exactly the fields a case names, e.g. With(Tx(), &Send_Frame_Row::Priority, "8").
template <typename Row> Row With(Row r, QString Row::*field, const QString& text)
{
    r.*field = text;
    return r;
}

// A transmit row that passes every check. numByte defaults to 8, so 56 of these reach 448 bytes,
// just under the 455-byte budget.
Send_Frame_Row Tx(const QString& numByte = QStringLiteral("8"))
{
    Send_Frame_Row r;
    r.Priority = "6";
    r.DataPage = "0";
    r.PGN = "0xFEF1";
    r.SA = "0x80";
    r.NumByte = numByte;
    r.OnRequest = "N";
    r.DataChange = "N";
    r.OnTimer = "N";
    r.OnTimer_Time = "1000";
    return r;
}

// Builds first once, then count - 1 copies of others. For example, Repeat(Rx_Bytes("", "16"),
// Rx(), 56) gives 16 + 55 × 8 = 456 bytes, so the overrun lands on row 56. A count below 1 still
// yields the first row.
template <typename Row> QList<Row> Repeat(const Row& first, const Row& others, int count)
{
    QList<Row> rows{first};
    for (int i = 1; i < count; ++i)
        rows.append(others);
    return rows;
}

// Returns an empty string when every row passes, so data rows without an error can expect
// QString(). Otherwise the first failure is rendered through Check_Failure_Text.
QString Rx_Text(const Rx_Rows& rows, bool reduced)
{
    const auto f = Check_Receive_Rows(rows, reduced);
    return f ? Check_Failure_Text(635, *f) : QString();
}

QString Tx_Text(const Tx_Rows& rows, bool reduced)
{
    const auto f = Check_Send_Rows(rows, reduced);
    return f ? Check_Failure_Text(735, *f) : QString();
}

// Each row's PGN is its 1-based index, so after loading, the last row's PGN shows how many rows
// were kept. The attributes text is pasted into every row to add or spoil cells.
QByteArray Receive_File(int rows, const QByteArray& attributes)
{
    QByteArray xml = "<Receive_Frames>";
    for (int i = 1; i <= rows; ++i)
        xml += "<row DataPage=\"0\" PGN=\"" + QByteArray::number(i) + "\" SA=\"1\" " + attributes +
               "/>";
    return xml + "</Receive_Frames><!--SW_VERSION = 2.000-->";
}

// In the load cases Device_Type 1 gives the full layout and 0 the reduced one. A missing
// ParGen.xml also gives the full layout, while a file without Device_Type gives the reduced one.
const QByteArray Par_Gen_Without_Ethernet = "<Par_Gen><Device_Type>0</Device_Type></Par_Gen>";
const QByteArray Par_Gen_With_Ethernet = "<Par_Gen><Device_Type>1</Device_Type></Par_Gen>";

} // namespace

// Each *_data function builds a table, and Qt Test runs the matching test function once per table
// row.
class tst_framechecks final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function, so every test starts from reset shared state
    // with the default language loaded.
    void init()
    {
        Reset_Shared();
        Load_Default_Language();
    }

    // The budget line under the table counts as the checks count.
    void bytes_used_data()
    {
        QTest::addColumn<Rx_Rows>("rx");
        QTest::addColumn<Tx_Rows>("tx");
        QTest::addColumn<int>("bytes");
        QTest::newRow("receive: empty Num Bytes is 8")
            << Rx_Rows{Rx_Bytes("", ""), Rx_Bytes("3", "")} << Tx_Rows{} << 16;
        QTest::newRow("receive: counts as typed")
            << Rx_Rows{Rx_Bytes("", "16"), Rx_Bytes("", "0x10")} << Tx_Rows{} << 32;
        // Four rows are refused and add nothing: a count of 0, 450 + 6 = 456 past the limit, a
        // start above 1785, and a non-number. Only 449 + 6 = 455 passes, contributing its 6 bytes.
        QTest::newRow("receive: refused counts add nothing")
            << Rx_Rows{Rx_Bytes("", "0"), Rx_Bytes("450", "6"), Rx_Bytes("1786", "1"),
                       Rx_Bytes("", "abc"), Rx_Bytes("449", "6")}
            << Tx_Rows{} << 6;
        // Counting stops at the first row whose PGN is blank, so the 100 after it is never added.
        QTest::newRow("receive: ends at a blank PGN")
            << Rx_Rows{Rx_Bytes("", "4"), Rx(" "), Rx_Bytes("", "100")} << Tx_Rows{} << 4;
        QTest::newRow("receive: 56 rows and 16")
            << Repeat(Rx_Bytes("", "16"), Rx(), 56) << Tx_Rows{} << 456;
        // A transmit count of 0 is accepted but adds nothing, and 455 alone exactly fills the
        // budget.
        QTest::newRow("transmit: 0 and 455") << Rx_Rows{} << Tx_Rows{Tx("0"), Tx("455")} << 455;
        // Empty, negative and 456 counts are all refused, so only the 7 is counted.
        QTest::newRow("transmit: refused counts add nothing")
            << Rx_Rows{} << Tx_Rows{Tx(""), Tx("-1"), Tx("456"), Tx("7")} << 7;
        QTest::newRow("transmit: ends at a blank Priority")
            << Rx_Rows{}
            << Tx_Rows{Tx("5"), With(Tx("9"), &Send_Frame_Row::Priority, QString()), Tx("9")} << 5;
    }
    // Each data row fills only one side; an empty receive list selects the transmit count, which
    // is why transmit cases pass Rx_Rows{}.
    void bytes_used()
    {
        QFETCH(Rx_Rows, rx);
        QFETCH(Tx_Rows, tx);
        QFETCH(int, bytes);
        QCOMPARE(rx.isEmpty() ? Send_Bytes_Used(tx) : Receive_Bytes_Used(rx), bytes);
    }

    void receive_checks_data()
    {
        QTest::addColumn<Rx_Rows>("rows");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<QString>("error");

        // These texts must match the checker's messages character for character; the row lambda
        // adds the row prefix.
        const QString pgn = "!! PGN must be between 0x00000 and 0xFFFF";
        const QString start = "!! Start Byte must be between 0 and 1785";
        const QString bytes = "!! Start Byte plus Number Bytes must be between 0 and 455";
        const QString budget = "!! The Configuration use more of 455 bytes";
        const QString time = "!! Time(ms) must be between 0 and 10000000";
        const QString sa = "!! Source Address must be between 0 and 255";
        auto row = [](int n, const QString& m) {
            return QStringLiteral("Error in row %1").arg(n) + m;
        };
        using R = Receive_Frame_Row;

        QTest::newRow("empty table") << Rx_Rows{} << false << QString();
        // The SA of 999 after the blank PGN would fail if checked, so passing proves nothing past
        // that row is examined.
        QTest::newRow("blank PGN ends the table")
            << Rx_Rows{Rx(" "), With(Rx(), &R::SA, "999")} << false << QString();
        // The Data Page check runs before the PGN check, so the blank Data Page is reported and
        // the PGN of 65536 never is.
        QTest::newRow("empty Data Page, before a bad PGN")
            << Rx_Rows{With(Rx("65536"), &R::DataPage, " ")} << false
            << "Error in row 1!! DataPage must be 0 or 1";
        QTest::newRow("Data Page value is not checked")
            << Rx_Rows{With(Rx(), &R::DataPage, "7")} << false << QString();
        QTest::newRow("PGN 65280") << Rx_Rows{Rx("65280")} << false << QString();
        // A leading blank before the PGN is accepted, but a trailing blank is refused, and so is
        // FEF1 without the 0x prefix.
        QTest::newRow("PGN 0xFEF1 after a blank") << Rx_Rows{Rx(" 0xFEF1")} << false << QString();
        QTest::newRow("PGN 65536") << Rx_Rows{Rx(), Rx(), Rx("65536")} << false << row(3, pgn);
        QTest::newRow("PGN FEF1") << Rx_Rows{Rx("FEF1")} << false << row(1, pgn);
        QTest::newRow("PGN with a blank after") << Rx_Rows{Rx("0xFEF1 ")} << false << row(1, pgn);
        QTest::newRow("SA 255") << Rx_Rows{With(Rx(), &R::SA, "255")} << false << QString();
        QTest::newRow("SA 256") << Rx_Rows{With(Rx(), &R::SA, "256")} << false << row(1, sa);
        // An empty SA fails even in the reduced layout, so the SA check is not among those the
        // reduced layout skips.
        QTest::newRow("SA empty") << Rx_Rows{With(Rx(), &R::SA, "")} << true << row(1, sa);
        QTest::newRow("Start 1785, count empty")
            << Rx_Rows{Rx_Bytes("1785", "")} << false << QString();
        QTest::newRow("Start 1786") << Rx_Rows{Rx_Bytes("1786", "")} << false << row(1, start);
        QTest::newRow("Start -1") << Rx_Rows{Rx_Bytes("-1", "")} << false << row(1, start);
        QTest::newRow("Start 450 plus 6")
            << Rx_Rows{Rx_Bytes("450", "6")} << false << row(1, bytes);
        QTest::newRow("Start empty, 455") << Rx_Rows{Rx_Bytes("", "455")} << false << QString();
        QTest::newRow("count 0") << Rx_Rows{Rx_Bytes("", "0")} << false << row(1, bytes);
        QTest::newRow("count not a number")
            << Rx_Rows{Rx_Bytes("", "8x")} << false << row(1, bytes);
        // 1000 + 2147483000 exceeds the int range. The case expects the bytes error rather than a
        // sum wrapped to a negative value that would pass.
        QTest::newRow("huge count does not wrap round")
            << Rx_Rows{Rx_Bytes("1000", "2147483000")} << false << row(1, bytes);
        // 56 rows with empty counts make 56 × 8 = 448, within the 455-byte budget.
        QTest::newRow("56 empty counts make 448") << Repeat(Rx(), Rx(), 56) << false << QString();
        QTest::newRow("16 then 55 empty counts make 456 at row 56")
            << Repeat(Rx_Bytes("", "16"), Rx(), 56) << false << row(56, budget);
        // With On Request ticked, 1 ms and 10000001 ms fail while 2 ms passes.
        QTest::newRow("On Request, 1 ms") << Rx_Rows{Rx_Request("Y", "1")} << false << row(1, time);
        QTest::newRow("On Request, 2 ms") << Rx_Rows{Rx_Request("Y", "2")} << false << QString();
        QTest::newRow("On Request, 10000001 ms")
            << Rx_Rows{Rx_Request("Y", "10000001")} << false << row(1, time);
        QTest::newRow("not ticked, empty time")
            << Rx_Rows{Rx_Request("N", "")} << false << QString();
        QTest::newRow("untouched box, empty time")
            << Rx_Rows{Rx_Request("", "")} << false << QString();
        // Row 2 adds 6 to 450 and reaches 456; its On Request time of 0 would also fail, but the
        // budget message comes first.
        QTest::newRow("budget before time")
            << Rx_Rows{Rx_Bytes("", "450"), With(Rx_Request("Y", "0"), &R::NumBytes, "6")} << false
            << row(2, budget);
        // In the reduced layout, Start Byte 5000, a count of 0 and the On Request time go
        // unchecked. The next case shows the budget is skipped too: 16 rows of 455 pass.
        QTest::newRow("reduced: hidden values pass")
            << Rx_Rows{With(Rx_Bytes("5000", "0"), &R::OnRequest, "Y")} << true << QString();
        QTest::newRow("reduced: no budget")
            << Repeat(Rx_Bytes("", "455"), Rx_Bytes("", "455"), 16) << true << QString();
    }

    void receive_checks()
    {
        QFETCH(Rx_Rows, rows);
        QFETCH(bool, reduced);
        QFETCH(QString, error);
        QCOMPARE(Rx_Text(rows, reduced), error);
    }

    void transmit_checks_data()
    {
        QTest::addColumn<Tx_Rows>("rows");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<QString>("error");

        const QString bytes = "!! Number Bytes must be between 0 and 455";
        const QString budget = "!! The Configuration use more of 455 bytes";
        // Unlike the receive message, the transmit time message ends in "ms".
        const QString time = "!! Time(ms) must be between 0 and 10000000ms";
        auto row = [](int n, const QString& m) {
            return QStringLiteral("Error in row %1").arg(n) + m;
        };
        using S = Send_Frame_Row;
        auto timer = [](const QString& onTimer, const QString& t) {
            return With(With(Tx(), &S::OnTimer, onTimer), &S::OnTimer_Time, t);
        };

        QTest::newRow("the model row") << Tx_Rows{Tx()} << false << QString();
        // Priority must be 0 to 7; the next case shows the check also runs in the reduced layout,
        // failing on row 2.
        QTest::newRow("Priority 8") << Tx_Rows{With(Tx(), &S::Priority, "8")} << false
                                    << "Error in row 1!! Priority must be between 0 and 7";
        QTest::newRow("Priority -1") << Tx_Rows{Tx(), With(Tx(), &S::Priority, "-1")} << true
                                     << "Error in row 2!! Priority must be between 0 and 7";
        // A blank Priority ends the transmit table, so the spoiled PGN in the same row is never
        // checked.
        QTest::newRow("blank Priority ends the table, PGN filled")
            << Tx_Rows{With(With(Tx(), &S::Priority, "  "), &S::PGN, "bad")} << false << QString();
        QTest::newRow("empty Data Page") << Tx_Rows{With(Tx(), &S::DataPage, "")} << false
                                         << "Error in row 1!! DataPage must be 0 or 1";
        QTest::newRow("PGN 65536") << Tx_Rows{With(Tx(), &S::PGN, "65536")} << false
                                   << "Error in row 1!! PGN must be between 0x00000 and 0xFFFF";
        QTest::newRow("SA 0x100") << Tx_Rows{With(Tx(), &S::SA, "0x100")} << false
                                  << "Error in row 1!! Source Address must be between 0 and 255";
        // An empty Num Byte fails in the full layout but passes when reduced, where that cell is
        // not checked.
        QTest::newRow("Num Byte empty") << Tx_Rows{Tx("")} << false << row(1, bytes);
        QTest::newRow("Num Byte empty, reduced") << Tx_Rows{Tx("")} << true << QString();
        QTest::newRow("Num Byte 456") << Tx_Rows{Tx("456")} << false << row(1, bytes);
        QTest::newRow("Num Byte 0 adds nothing")
            << Tx_Rows{Tx("455"), Tx("0")} << false << QString();
        // 455 + 1 = 456 exceeds the budget on the second row.
        QTest::newRow("455 then 1") << Tx_Rows{Tx("455"), Tx("1")} << false << row(2, budget);
        QTest::newRow("56 rows of 8 make 448") << Repeat(Tx(), Tx(), 56) << false << QString();
        QTest::newRow("16, then 55 rows of 8 make 456 at row 56")
            << Repeat(Tx("16"), Tx(), 56) << false << row(56, budget);
        // With On Timer ticked, 0 ms fails while 1 ms and 10000000 ms pass.
        QTest::newRow("On Timer, 0 ms") << Tx_Rows{timer("Y", "0")} << false << row(1, time);
        QTest::newRow("On Timer, 1 ms") << Tx_Rows{timer("Y", "1")} << false << QString();
        QTest::newRow("On Timer, 10000000 ms")
            << Tx_Rows{timer("Y", "10000000")} << false << QString();
        // Neither On Request nor Data Change requires a time, so an empty time passes while On
        // Timer is N.
        QTest::newRow("On Request and Data Change, empty time")
            << Tx_Rows{With(With(timer("N", ""), &S::OnRequest, "Y"), &S::DataChange, "Y")} << false
            << QString();
        // The reduced layout skips both the Num Byte range (9999) and the timer time (0).
        QTest::newRow("reduced: hidden values pass")
            << Tx_Rows{With(timer("Y", "0"), &S::NumByte, "9999")} << true << QString();
    }

    void transmit_checks()
    {
        QFETCH(Tx_Rows, rows);
        QFETCH(bool, reduced);
        QFETCH(QString, error);
        QCOMPARE(Tx_Text(rows, reduced), error);
    }

    void layouts_data()
    {
        QTest::addColumn<bool>("receive");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<QList<int>>("hints");
        // The reduced lists keep 5 of the 10 hint numbers of the full layout for each table.
        QTest::newRow("receive, full")
            << true << false << QList<int>{625, 626, 627, 628, 629, 630, 631, 632, 633, 634};
        QTest::newRow("receive, reduced") << true << true << QList<int>{625, 626, 627, 631, 634};
        QTest::newRow("transmit, full")
            << false << false << QList<int>{725, 726, 727, 728, 729, 730, 731, 732, 733, 734};
        QTest::newRow("transmit, reduced") << false << true << QList<int>{725, 726, 727, 728, 734};
    }

    void layouts()
    {
        QFETCH(bool, receive);
        QFETCH(bool, reduced);
        QFETCH(QList<int>, hints);
        // The hint list depends on both the table and the layout, but the row count depends only
        // on the layout.
        QCOMPARE(Frame_Hint_Messages(receive ? Receive_Table : Send_Table, reduced), hints);
        QCOMPARE(Frame_Row_Count(reduced), reduced ? 17 : 57);
    }

    // The editor shows what fits; the rest of a longer file is gone after the next save.
    void load_keeps_the_capacity_data()
    {
        QTest::addColumn<QByteArray>("parGen"); // empty: no file
        QTest::addColumn<int>("fileRows");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<int>("shown");
        // A full table keeps 56 rows and a reduced one 16; a shorter file, like the 3-row case, is
        // kept whole.
        QTest::newRow("no ParGen.xml, 60 rows") << QByteArray() << 60 << false << 56;
        QTest::newRow("with Ethernet, 57 rows") << Par_Gen_With_Ethernet << 57 << false << 56;
        QTest::newRow("without Ethernet, 20 rows") << Par_Gen_Without_Ethernet << 20 << true << 16;
        QTest::newRow("Device_Type missing, 3 rows") << QByteArray("<Par_Gen/>") << 3 << true << 3;
    }

    void load_keeps_the_capacity()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(int, fileRows);
        QFETCH(bool, reduced);
        QFETCH(int, shown);
        Program_Folder folder;
        // An empty parGen means ParGen.xml is never written, so the loader sees a missing file.
        if (!parGen.isEmpty())
            folder.write("ParGen.xml", parGen);
        folder.write("Receive_Frame.xml", Receive_File(fileRows, ""));
        const Frame_Table_Content c = Load_Frame_Table(Receive_Table, folder.file("ParGen.xml"),
                                                       folder.file("Receive_Frame.xml"));
        QCOMPARE(c.reduced, reduced);
        QCOMPARE(c.rows.size(), shown);
        // Column 1 holds the PGN, which Receive_File sets to the row index, so the last shown row
        // carrying the shown count proves the first rows are kept.
        QCOMPARE(c.rows.last().at(1), QString::number(shown));
        QCOMPARE(c.rows.first().at(3), QStringLiteral("N")); // attribute defaults applied
        // The file gives no value for column 8 either, so its 1000 also comes from the defaults.
        QCOMPARE(c.rows.first().at(8), QStringLiteral("1000"));
    }

    void check_of_stored_file_data()
    {
        QTest::addColumn<QByteArray>("parGen");
        QTest::addColumn<QByteArray>("receive");
        QTest::addColumn<QString>("error");
        // 56 valid rows are followed by a 57th with an empty Data Page, which lies past the 56-row
        // capacity.
        const QByteArray bad57 =
            "<Receive_Frames>" +
            QByteArray("<row DataPage=\"0\" PGN=\"1\" SA=\"1\"/>").repeated(56) +
            "<row DataPage=\"\" PGN=\"1\" SA=\"1\"/></Receive_Frames>";
        // Start Byte 5000 is out of range but unchecked in the reduced layout, so the same file
        // passes without Ethernet and fails with it.
        QTest::newRow("hidden Start Byte, without Ethernet")
            << Par_Gen_Without_Ethernet << Receive_File(1, "StartByte=\"5000\"") << QString();
        QTest::newRow("same file, with Ethernet")
            << Par_Gen_With_Ethernet << Receive_File(1, "StartByte=\"5000\"")
            << "Error in row 1!! Start Byte must be between 0 and 1785";
        QTest::newRow("a bad row beyond the capacity is dropped")
            << QByteArray() << bad57 << QString();
        // Missing Num Bytes count as 8 each: all 57 rows would make 456, but only the first 56 are
        // kept, giving 448.
        QTest::newRow("missing Num Bytes counts 8: 57 rows would make 456, 56 pass")
            << QByteArray() << Receive_File(57, "") << QString();
    }

    void check_of_stored_file()
    {
        QFETCH(QByteArray, parGen);
        QFETCH(QByteArray, receive);
        QFETCH(QString, error);
        Program_Folder folder;
        Load_Default_Language();
        if (!parGen.isEmpty())
            folder.write("ParGen.xml", parGen);
        folder.write("Receive_Frame.xml", receive);
        QCOMPARE(Check_Frame_File(Receive_Table, folder.file("ParGen.xml"),
                                  folder.file("Receive_Frame.xml")),
                 error);
    }

    // Every failing check of a row, in the order of the checks; the first is what OK reports,
    // and the bytes of a row count once their own cells pass.
    void every_failing_cell_data()
    {
        QTest::addColumn<Rx_Rows>("rx");
        QTest::addColumn<Tx_Rows>("tx");
        QTest::addColumn<bool>("reduced");
        QTest::addColumn<QString>("expected"); // row:message

        using R = Receive_Frame_Row;
        using S = Send_Frame_Row;
        // Expected failures are listed as row:message pairs in check order; several failing cells
        // of one row each report.
        QTest::newRow("receive: source address and Start Byte in one row")
            << Rx_Rows{With(Rx_Bytes("abc", ""), &R::SA, "300")} << Tx_Rows{} << false
            << "1:638 1:639";
        QTest::newRow("receive: every cell of the row")
            << Rx_Rows{With(With(With(Rx_Request("Y", "1"), &R::DataPage, ""), &R::PGN, "70000"),
                            &R::SA, "-1")}
            << Tx_Rows{} << false << "1:636 1:637 1:638 1:642";
        // The count of 0 is still checked against its own rule after the start failed, giving a
        // second failure in the same row.
        QTest::newRow("receive: bad start, then a count checked alone")
            << Rx_Rows{Rx_Bytes("9999", "0")} << Tx_Rows{} << false << "1:639 1:640";
        // Row 1's bad PGN does not stop its 400 bytes from counting, so row 2's 56 takes the total
        // to 456 and fails there.
        QTest::newRow("receive: a row with a bad PGN still counts its bytes")
            << Rx_Rows{With(Rx_Bytes("0", "400"), &R::PGN, "x"), Rx_Bytes("0", "56")}
            << Tx_Rows{} << false << "1:637 2:641";
        // Only the SA failure remains in the reduced layout; the bad start and zero count go
        // unchecked.
        QTest::newRow("receive reduced: hidden cells unchecked")
            << Rx_Rows{With(Rx_Bytes("abc", "0"), &R::SA, "300")} << Tx_Rows{} << true << "1:638";
        QTest::newRow("transmit: priority, Num Byte and time")
            << Rx_Rows{} << Tx_Rows{With(With(With(Tx("456"), &S::Priority, "9"), &S::OnTimer, "Y"),
                                         &S::OnTimer_Time, "0")}
            << false << "1:736 1:740 1:742";
        // Row 2's 1 byte counts even though its SA of 256 fails, so the total of 456 also fails on
        // that row.
        QTest::newRow("transmit: budget past in the second row")
            << Rx_Rows{} << Tx_Rows{Tx("455"), With(Tx("1"), &S::SA, "256")} << false
            << "2:739 2:741";
    }
    void every_failing_cell()
    {
        QFETCH(Rx_Rows, rx);
        QFETCH(Tx_Rows, tx);
        QFETCH(bool, reduced);
        QFETCH(QString, expected);
        // The receive side is chosen whenever rx has rows, so every receive case needs at least
        // one receive row.
        const bool receive = !rx.isEmpty();
        const QList<Frame_Check_Failure> all =
            receive ? Every_Receive_Failure(rx, reduced) : Every_Send_Failure(tx, reduced);
        QStringList got;
        for (const Frame_Check_Failure& f : all)
            got << QStringLiteral("%1:%2").arg(f.row).arg(f.message);
        QCOMPARE(got.join(' '), expected);
        // The single-failure check must return exactly the head of the full list, so both paths
        // have to apply the checks in the same order.
        const auto first = receive ? Check_Receive_Rows(rx, reduced) : Check_Send_Rows(tx, reduced);
        QVERIFY(first.has_value());
        QCOMPARE(*first, all.first());
    }
};

// Runs the tests under a QCoreApplication without a GUI. The moc include below supplies the
// Q_OBJECT code for this class, declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_framechecks)
#include "tst_framechecks.moc"
