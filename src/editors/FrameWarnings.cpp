/*
 * Produces J1939 advice on the receive and send frame rows. Each walk parses a row's cells with
 * In_Range, so a cell outside its range gives no advice and is left to the checks. A Duplicates
 * table keyed by Identity_Key finds rows that name the same frame. Both walks stop at the first
 * row whose key cell is blank, and row numbers are 1-based. Frame_Context supplies the own address
 * and the peer-to-peer flag, and the reduced layout skips the advice that needs columns it does
 * not show.
 */
#include "editors/FrameWarnings.h"

#include "configurations/TextToInt.h"
#include "language/ULanguage.h"

#include <QHash>

#include <optional>

namespace {

// Empty when Text_In_Range rejects the text, so the advice only looks at cells that parse within
// their range.
std::optional<qint32> In_Range(const QString& text, qint32 low, qint32 high)
{
    if (!Text_In_Range(text, low, high))
        return std::nullopt;
    return Text_To_Int(text, 0);
}

// Whitespace-only text counts as blank, so a row of spaces ends a walk just as an empty one does.
bool Blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The identity of a frame on the bus as the device matches it.
quint64 Identity_Key(qint32 dataPage, qint32 pgn, std::optional<qint32> sa)
{
    // The PGN fills bits 8-23, the data page bit 32 and the source address bits 40-48. A missing
    // address becomes 0x100, which no address from 0 to 255 can equal. Example: data page 1, PGN
    // 0xFEF1 and address 3 give 0x030100FEF100.
    return quint64(dataPage & 1) << 32 | quint64(pgn) << 8 | quint64(sa ? *sa : 0x100) << 40;
}

// Remembers the first row of each identity. A later row with the same key gets the duplicate
// advice carrying that first row's number, and the first row itself is never advised. Example:
// rows 2 and 5 alike advise row 5 with "2".
struct Duplicates {
    QHash<quint64, int> first_row;
    void Look(quint64 key, int row, int column, QList<Frame_Warning>& out)
    {
        const auto it = first_row.constFind(key);
        if (it != first_row.constEnd())
            out.append({row, column, Warning_Msg::Duplicate, QString::number(*it)});
        else
            first_row.insert(key, row);
    }
};

// Column indexes of the row structures.
namespace Rx {
// Cell indexes into the row structures: the cells the advice points the user to.
constexpr int PGN = 1, SA = 2, NumBytes = 5;
}
namespace Tx {
constexpr int PGN = 2, SA = 3;
}

} // namespace

bool Own_Address_Per_Row(const Frame_Context& context, bool reduced)
{
    return !reduced && context.own_address != 0;
}

bool Own_Address_Unset(const Frame_Context& context, bool reduced)
{
    return !reduced && context.own_address == 0;
}

bool Is_Network_Management_Pgn(quint32 pgn)
{
    // A PDU1 PGN carries a destination in its low byte, so only the high byte is compared.
    // Example: 0xEA12 counts as a request.
    if ((pgn >> 8) < 0xF0) {
        switch (pgn & 0xFF00) {
        case 0xEA00: // request
        case 0xEE00: // address claim
        case 0xEC00: // transport protocol, connection management
        case 0xEB00: // transport protocol, data transfer
        case 0xE800: // acknowledgement
            return true;
        default:
            return false;
        }
    }
    return pgn == 0xFED8; // commanded address
}

Frame_Context Frame_Context_Of(const ParGen_Settings& s)
{
    Frame_Context c;
    c.own_address = quint8(Text_To_Int(s.J1939_Device_ID, 0));
    c.peer_to_peer = s.PeerToPeer == QLatin1String("1");
    return c;
}

Frame_Context Read_Frame_Context(const QString& parGenPath)
{
    return Frame_Context_Of(Read_ParGen(parGenPath).values);
}

QList<Frame_Warning> Receive_Warnings(const QList<Receive_Frame_Row>& rows,
                                      const Frame_Context& context, bool reduced)
{
    QList<Frame_Warning> out;
    Duplicates seen;
    for (int i = 0; i < rows.size(); ++i) {
        const Receive_Frame_Row& r = rows.at(i);
        const int row = i + 1;
        // The list ends at the first blank PGN. Rows after it are not saved, so they get no
        // advice.
        if (Blank(r.PGN))
            break;
        const auto pgn = In_Range(r.PGN, 0, 65535);
        const auto sa = In_Range(r.SA, 0, 255);
        const auto dataPage = In_Range(r.DataPage, 0, 1);
        // Any address from 254 up, the two addresses this advice is named for.
        if (sa && *sa >= 254)
            out.append({row, Rx::SA, Warning_Msg::Null_Or_Global_Source, {}});
        if (sa && *sa == context.own_address && !context.peer_to_peer &&
            Own_Address_Per_Row(context, reduced))
            out.append({row, Rx::SA, Warning_Msg::Own_Address_Received, {}});
        if (const auto identity = Receive_Identity(r, context))
            seen.Look(*identity, row, Rx::PGN, out);
        if (!reduced && r.TransportProtocol != QLatin1String("Y")) {
            // A blank start takes 0 and a blank count takes 8, a whole single frame. Example:
            // start 4 with 6 bytes ends at 10, which is past 8, so the row is advised to use the
            // transport protocol.
            const qint64 start = Blank(r.StartByte) ? 0 : Text_To_Int(r.StartByte, 0);
            const qint64 count = Blank(r.NumBytes) ? 8 : Text_To_Int(r.NumBytes, 0);
            if (start >= 0 && count >= 1 && start + count > 8)
                out.append({row, Rx::NumBytes, Warning_Msg::Needs_Transport, {}});
        }
        // For a PDU1 PGN the low byte is the destination, and anything but the own address or 255
        // is advised. Example: PGN 0xEF05 with own address 16 gives the advice with "16". This
        // advice is not tied to Own_Address_Per_Row, so an own address of 0 is compared too.
        // Network-management PGNs on data page 0 are left to the advice below. `dataPage == 0` is
        // false when the data page did not parse.
        if (!reduced && pgn && (*pgn >> 8) < 0xF0 &&
            !(dataPage == 0 && Is_Network_Management_Pgn(*pgn))) {
            const int destination = *pgn & 0xFF;
            if (destination != context.own_address && destination != 0xFF)
                out.append({row, Rx::PGN, Warning_Msg::Other_Destination,
                            QString::number(context.own_address)});
        }
        if (pgn && dataPage == 0 && Is_Network_Management_Pgn(*pgn))
            out.append({row, Rx::PGN, Warning_Msg::Network_Management, {}});
    }
    return out;
}

QList<Frame_Warning> Send_Warnings(const QList<Send_Frame_Row>& rows, const Frame_Context& context,
                                   bool reduced)
{
    QList<Frame_Warning> out;
    Duplicates seen;
    for (int i = 0; i < rows.size(); ++i) {
        const Send_Frame_Row& r = rows.at(i);
        const int row = i + 1;
        // Send rows end at the first blank Priority, the send table's key cell.
        if (Blank(r.Priority))
            break;
        const auto pgn = In_Range(r.PGN, 0, 65535);
        const auto sa = In_Range(r.SA, 0, 255);
        const auto dataPage = In_Range(r.DataPage, 0, 1);
        // Compared only when Own_Address_Per_Row holds, that is, in the full layout with the own
        // address set.
        if (sa && *sa != context.own_address && Own_Address_Per_Row(context, reduced))
            out.append({row, Tx::SA, Warning_Msg::Not_Own_Address_Sent,
                        QString::number(context.own_address)});
        if (const auto identity = Send_Identity(r))
            seen.Look(*identity, row, Tx::PGN, out);
        if (pgn && dataPage == 0 && Is_Network_Management_Pgn(*pgn))
            out.append({row, Tx::PGN, Warning_Msg::Network_Management, {}});
    }
    return out;
}

// Under peer-to-peer every row gets the same missing-address part. Rows that differ only in source
// address therefore count as duplicates.
std::optional<quint64> Receive_Identity(const Receive_Frame_Row& r, const Frame_Context& context)
{
    const auto pgn = In_Range(r.PGN, 0, 65535);
    const auto dataPage = In_Range(r.DataPage, 0, 1);
    if (!pgn || !dataPage)
        return std::nullopt;
    // Under peer-to-peer the device does not look at the source address.
    return Identity_Key(*dataPage, *pgn,
                        context.peer_to_peer ? std::nullopt : In_Range(r.SA, 0, 255));
}

std::optional<quint64> Send_Identity(const Send_Frame_Row& r)
{
    const auto pgn = In_Range(r.PGN, 0, 65535);
    const auto dataPage = In_Range(r.DataPage, 0, 1);
    if (!pgn || !dataPage)
        return std::nullopt;
    // Send rows always keep the source address in the key, whatever the peer-to-peer flag.
    return Identity_Key(*dataPage, *pgn, In_Range(r.SA, 0, 255));
}

QString Warning_Text(const Frame_Warning& w)
{
    // The value is appended with no separator, so the message text must end as the value needs.
    return Msg(w.message) + w.value;
}
