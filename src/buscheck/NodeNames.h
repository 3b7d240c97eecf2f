#pragma once

#include <QStringList>
#include <QtGlobal>

#include <map>
#include <vector>

inline constexpr quint8 Pf_Address_Claim = 0xEE;
inline constexpr quint8 Cannot_Claim_Address = 254;

// The 64-bit NAME an address claim carries, least significant byte first.
struct J1939_Name {
    quint64 raw = 0;
    quint32 Identity() const { return quint32(raw & 0x1FFFFF); }
    quint16 Manufacturer() const { return quint16((raw >> 21) & 0x7FF); }
    quint8 Ecu_Instance() const { return quint8((raw >> 32) & 7); }
    quint8 Function_Instance() const { return quint8((raw >> 35) & 0x1F); }
    quint8 Function() const { return quint8(raw >> 40); }
    quint8 Vehicle_System() const { return quint8((raw >> 49) & 0x7F); }
    quint8 Vehicle_System_Instance() const { return quint8((raw >> 56) & 0xF); }
    quint8 Industry_Group() const { return quint8((raw >> 60) & 7); }
    // Such a node may take another address at the next power-up or contention.
    bool Arbitrary_Address() const { return (raw >> 63) != 0; }
};

J1939_Name Name_From_Bytes(const quint8* data, int size);

// The NAMEs that claimed each address, in the order of their first claim.
class Node_Names final {
public:
    struct Claim {
        J1939_Name name;
        qint64 count = 0;
        qint64 first_us = 0, last_us = 0;
    };
    // Address 254 holds the claims of nodes that could not claim any address.
    using Table = std::map<quint8, std::vector<Claim>>;

    void Take(quint8 sa, const quint8* data, int size, qint64 time_us);
    const Table& Addresses() const { return m_addresses; }
    // True when some claim for `sa` came from an arbitrary-address-capable node.
    bool Arbitrary(quint8 sa) const;

private:
    Table m_addresses;
};

// Per claimed address, lowest first: "node SA <S>: identity <I> manufacturer <M> ecu instance <E>
// function instance <FI> function <F> vehicle system <VS> vehicle system instance <VSI>
// industry group <IG> arbitrary yes|no"; an address claimed by several NAMEs first gets
// "node SA <S>: claimed by <K> names", then one such line per NAME.
QStringList Node_Report_Lines(const Node_Names& nodes);
