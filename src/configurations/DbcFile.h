#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// A reader of the CAN databases that engine and transmission makers hand out, enough to fill
// the frame tables: messages with their senders, sizes, names, comments and attributes; signals
// with what decoding them needs. Sections nobody here uses are passed over by their own grammar,
// up to their closing semicolon and never into the next statement.

// How a signal's raw bits read: SIG_VALTYPE_ 1 and 2 mark IEEE floats of 32 and 64 bits.
enum class Dbc_Value_Type { Integer = 0, Float32 = 1, Float64 = 2 };

// SG_MUL_VAL_: the signal is present while `switch_name` reads a value in one of the ranges.
struct Dbc_Mux_Condition {
    QString switch_name;
    QList<std::pair<quint64, quint64>> ranges; // inclusive
    bool operator==(const Dbc_Mux_Condition&) const = default;
};
// These structures hold Qt's containers and plain values only: a list moves them as bytes.
Q_DECLARE_TYPEINFO(Dbc_Mux_Condition, Q_RELOCATABLE_TYPE);

struct Dbc_Signal {
    QString name;
    // "", "M" (the multiplexer), "m<N>" (present when it reads N) or "m<N>M" (both: extended
    // multiplexing, its conditions in `mux_conditions`)
    QString multiplex;
    int start = 0, length = 0;
    bool little_endian = true, is_signed = false;
    double factor = 1, offset = 0, minimum = 0, maximum = 0;
    QString unit;
    QStringList receivers;
    QString comment;
    QMap<qint64, QString> values; // VAL_ descriptions
    Dbc_Value_Type value_type = Dbc_Value_Type::Integer;
    QList<Dbc_Mux_Condition> mux_conditions; // one per switch it depends on
    QMap<QString, QString> attributes; // BA_ values given to the signal (SPN)
    bool operator==(const Dbc_Signal&) const = default;
};
Q_DECLARE_TYPEINFO(Dbc_Signal, Q_RELOCATABLE_TYPE);

struct Dbc_Message {
    quint32 id = 0; // as written: bit 31 marks an extended frame
    QString name;
    int size = 0;
    QString sender;
    QStringList transmitters; // BO_TX_BU_: further senders
    QList<Dbc_Signal> signal_list;
    QString comment;
    QMap<QString, QString> attributes; // BA_ values, enumerations by their name
    int line = 0;
    bool operator==(const Dbc_Message&) const = default;
};
Q_DECLARE_TYPEINFO(Dbc_Message, Q_RELOCATABLE_TYPE);

struct Dbc_File {
    QString version;
    QStringList nodes;
    QList<Dbc_Message> messages;
    QMap<QString, QMap<qint64, QString>> value_tables; // VAL_TABLE_ by name
    // What was read otherwise than written: "<file>, line <N>: <what>", e.g. a number beyond
    // the range of a double, read as infinity.
    QStringList notes;
    bool operator==(const Dbc_File&) const = default;
};

// Throws App_Error "<file>, line <N>: expected <what>, found <token>" for a file it cannot read.
// Takes UTF-8 (with or without a BOM) or Windows-1252, CR LF or LF. Numbers are read as the C
// locale writes them whatever the system's; one beyond the range of a double is read as
// infinity (or zero, when too small) and noted.
// Tokens_Only reads every signal token by token, which the quick reading of the common form
// must equal; for the tests and the fuzzer.
enum class Dbc_Reading { Quick, Tokens_Only };
Dbc_File Parse_Dbc(const QByteArray& bytes, const QString& fileName,
                   Dbc_Reading reading = Dbc_Reading::Quick);
// Also throws App_Error naming the file when it cannot be opened.
Dbc_File Read_Dbc_File(const QString& path);

// A DBC identifier taken apart as J1939 does.
struct J1939_Id {
    bool extended = false; // a 29-bit identifier
    quint32 can_id = 0;    // bit 31 cleared
    int priority = 0;
    bool extended_data_page = false;
    int data_page = 0;
    int pdu_format = 0, pdu_specific = 0;
    // PDU format and PDU specific, as the tables hold it: for PDU1 (format below 240) the low
    // byte is the destination address, which the device compares with its own.
    quint32 pgn = 0;
    int source_address = 0;
    bool operator==(const J1939_Id&) const = default;
};
// `frameFormat` is the message's VFrameFormat, empty when it has none. Without bit 31 an
// identifier above 0x7FF, or one whose format names an extended or J1939 frame, still counts as
// 29-bit: not every tool sets the bit.
J1939_Id Split_J1939_Id(quint32 dbcId, const QString& frameFormat = {});

inline constexpr int Dbc_No_Budget = 1 << 30;

// The rows the messages of a file give one table.
struct Dbc_Choice {
    bool receive = true;
    QStringList names;           // the messages to take; empty: every one that fits
    std::optional<int> sa;       // the source address of every row; none: the message's own
    QMap<QString, int> sa_of;    // by message name: the source address its row takes instead
    QList<QStringList> existing; // the table's rows now, ten cells each (duplicates)
    int rows_left = 0;
    int bytes_left = 0; // of the byte budget; Dbc_No_Budget where the budget does not apply
};

// Why a message gives no row, for a window that says it in the user's language.
enum class Dbc_Skip {
    None,
    Not_Can,
    Standard_Frame,
    Extended_Data_Page,
    Too_Large,
    No_Data,
    Duplicate,
    No_Room
};

struct Dbc_Row {
    QString message;
    quint32 id = 0;
    QStringList cells; // the row, when taken
    QString skipped;   // why not, when not taken
    Dbc_Skip skip = Dbc_Skip::None;
    int duplicate_of = 0; // Duplicate: the 1-based table row that holds the frame already
    QStringList notes;    // said about a taken row
};

struct Dbc_Mapping {
    QList<Dbc_Row> rows; // in file order, taken and skipped
    int rows_taken = 0, bytes_taken = 0;
};

// Throws App_Error when a chosen name is not in the file, or when the chosen messages do not
// fit into the rows or bytes left.
Dbc_Mapping Map_Dbc_Messages(const Dbc_File& file, const Dbc_Choice& choice);

// The largest byte count a frame of the tables may have.
inline constexpr int Dbc_Max_Frame_Bytes = 455;
