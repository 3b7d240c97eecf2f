/*
 * Builds J1939 NAMEs from address-claim payloads and gathers, per source address, each distinct
 * NAME with how often it claimed and its first and last times. Take ignores payloads shorter than
 * eight bytes. Arbitrary and the report read the table that Take fills.
 */
#include "buscheck/NodeNames.h"

#include <QStringList>

J1939_Name Name_From_Bytes(const quint8* data, int size)
{
    J1939_Name n;
    // The bytes are walked from last to first, so byte 0 ends up least significant: 01 00 00 00 00
    // 00 00 00 gives raw 1. Only the first eight bytes are used.
    for (int i = qMin(size, 8) - 1; i >= 0; --i)
        n.raw = n.raw << 8 | data[i];
    return n;
}

void Node_Names::Take(quint8 sa, const quint8* data, int size, qint64 time_us)
{
    if (size < 8)
        return; // a claim always carries the whole NAME
    const J1939_Name name = Name_From_Bytes(data, size);
    auto& claims = m_addresses[sa];
    // A linear search matches on the whole 64-bit NAME. A repeat claim raises count and moves
    // last_us, and first_us keeps its first claim.
    for (Claim& c : claims)
        if (c.name.raw == name.raw) {
            ++c.count;
            c.last_us = time_us;
            return;
        }
    // A new NAME starts with count 1, and first and last are both this claim's time.
    claims.push_back({name, 1, time_us, time_us});
}

bool Node_Names::Arbitrary(quint8 sa) const
{
    const auto it = m_addresses.find(sa);
    if (it == m_addresses.end())
        return false;
    // One arbitrary-capable claim among all the NAMEs seen at the address is enough.
    for (const Claim& c : it->second)
        if (c.name.Arbitrary_Address())
            return true;
    return false;
}

QStringList Node_Report_Lines(const Node_Names& nodes)
{
    QStringList out;
    for (const auto& [sa, claims] : nodes.Addresses()) {
        const QString head = QStringLiteral("node SA %1: ").arg(sa);
        // The "claimed by" header appears only when an address saw several different NAMEs.
        if (claims.size() > 1)
            out << head + QStringLiteral("claimed by %1 names").arg(claims.size());
        for (const Node_Names::Claim& c : claims) {
            const J1939_Name& n = c.name;
            out << head + QStringLiteral("identity %1 manufacturer %2 ecu instance %3 function "
                                         "instance %4 function %5 vehicle system %6 vehicle "
                                         "system instance %7 industry group %8 arbitrary %9")
                              .arg(n.Identity())
                              .arg(n.Manufacturer())
                              .arg(n.Ecu_Instance())
                              .arg(n.Function_Instance())
                              .arg(n.Function())
                              .arg(n.Vehicle_System())
                              .arg(n.Vehicle_System_Instance())
                              .arg(n.Industry_Group())
                              .arg(n.Arbitrary_Address() ? QStringLiteral("yes")
                                                         : QStringLiteral("no"));
        }
    }
    return out;
}
