// The files technicians bring to the frame tables: a DBC database and a CSV sheet, cut from one
// input at a NUL byte. A DBC file that reads maps onto either table; a CSV sheet that reads is
// written and read back as the same rows.
#include "FuzzSupport.h"

#include "app/UComon.h"
#include "configurations/CsvTable.h"
#include "configurations/DbcFile.h"

#include <cstring>

FUZZ_MAX_LEN(512 * 1024)

namespace {

// The reading of a DBC file, or its error.
QString Dbc_Reading_Of(const QByteArray& dbc, Dbc_Reading how, Dbc_File& f)
{
    try {
        f = Parse_Dbc(dbc, QStringLiteral("in.dbc"), how);
    } catch (const App_Error& e) {
        return e.text();
    }
    return {};
}

bool Same_Bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = Fuzz_Parts(Fuzz_Bytes(data, size), 2);
    // Signals read straight from the text are what the token by token reading makes of them.
    Dbc_File quick, tokens;
    FUZZ_CHECK(Dbc_Reading_Of(parts[0], Dbc_Reading::Quick, quick) ==
               Dbc_Reading_Of(parts[0], Dbc_Reading::Tokens_Only, tokens));
    FUZZ_CHECK(quick == tokens);
    for (qsizetype m = 0; m < quick.messages.size(); ++m)
        for (qsizetype i = 0; i < quick.messages[m].signal_list.size(); ++i) {
            const Dbc_Signal& a = quick.messages[m].signal_list[i];
            const Dbc_Signal& b = tokens.messages[m].signal_list[i];
            FUZZ_CHECK(Same_Bits(a.factor, b.factor) && Same_Bits(a.offset, b.offset) &&
                       Same_Bits(a.minimum, b.minimum) && Same_Bits(a.maximum, b.maximum));
        }
    try {
        const Dbc_File f = Parse_Dbc(parts[0], QStringLiteral("in.dbc"));
        for (const bool receive : {true, false}) {
            Dbc_Choice c;
            c.receive = receive;
            c.rows_left = 56;
            c.bytes_left = 455;
            const Dbc_Mapping m = Map_Dbc_Messages(f, c);
            FUZZ_CHECK(m.rows_taken <= 56 && m.bytes_taken <= 455);
            for (const Dbc_Row& r : m.rows)
                FUZZ_CHECK(r.skipped.isEmpty() == (r.cells.size() == 10));
        }
    } catch (const App_Error&) {
    }
    for (const Csv_Layout& layout : {Receive_Csv_Layout(), Send_Csv_Layout()}) {
        try {
            const Csv_Import in = Read_Csv_Table(parts[1], QStringLiteral("in.csv"), layout);
            const Csv_Import back =
                Read_Csv_Table(Csv_Text(layout, in.rows), QStringLiteral("back.csv"), layout);
            FUZZ_CHECK(back.rows == in.rows);
        } catch (const App_Error&) {
        }
    }
    return 0;
}
