// Prints what the configurator's readers take from a file, as JSON on one line:
//   acceptance_read dbc FILE   messages with their identifier fields, sizes and names
//   acceptance_read log FILE   per channel: frames per data page, PGN and source address with
//                              their count and mean period; what was skipped
// The other side of tools/acceptance/compare.py.

#include "app/UComon.h"
#include "buscheck/CanLog.h"
#include "configurations/DbcFile.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <map>
#include <tuple>

namespace {

// Reads the DBC file and turns each message identifier into J1939 fields, passing along the
// message's VFrameFormat attribute; the reader's notes are copied out unchanged.
QJsonObject Dbc(const QString& path)
{
    const Dbc_File f = Read_Dbc_File(path);
    QJsonArray messages;
    for (const Dbc_Message& m : f.messages) {
        const J1939_Id j = Split_J1939_Id(m.id, m.attributes.value(QStringLiteral("VFrameFormat")));
        messages.append(QJsonObject{{"name", m.name},
                                    {"id", qint64(j.can_id)},
                                    {"extended", j.extended},
                                    {"size", m.size},
                                    {"priority", j.priority},
                                    {"edp", j.extended_data_page},
                                    {"dp", j.data_page},
                                    {"pf", j.pdu_format},
                                    {"ps", j.pdu_specific},
                                    {"sa", j.source_address},
                                    {"signals", int(m.signal_list.size())}});
    }
    return {{"messages", messages}, {"notes", QJsonArray::fromStringList(f.notes)}};
}

// Per-group tally: the frame count, plus the time_us of the first and the last frame seen.
struct Stats {
    qint64 count = 0, first = 0, last = 0;
};

QJsonObject Log(const QString& path)
{
    // channel -> (dp, pgn, sa) -> stats
    std::map<int, std::map<std::tuple<int, int, int>, Stats>> by;
    // Called once per frame; standard (non-extended) frames are skipped and never reach the tally.
    const Log_Summary s = Read_Log_File(path, [&](const Can_Frame& f) {
        if (!f.extended)
            return;
        // The key comes from the 29-bit identifier: bits 24–25 as one value from 0 to 3, bits 8–23
        // as the PGN, and the low byte as the source address. For example, 0x18FEF100 gives 0,
        // 0xFEF1 and 0x00.
        const auto key =
            std::tuple{int((f.id >> 24) & 3), int((f.id >> 8) & 0xFFFF), int(f.id & 0xFF)};
        // operator[] creates a zeroed Stats the first time a channel and key pair appears.
        Stats& st = by[f.channel][key];
        // The post-increment sees 0 only on the group's first frame, so first is set once and last
        // is set on every frame.
        if (st.count++ == 0)
            st.first = f.time_us;
        st.last = f.time_us;
    });
    QJsonObject channels;
    // std::map yields channels and keys in ascending order, so the JSON lists come out in a stable
    // order.
    for (const auto& [channel, kinds] : by) {
        QJsonArray list;
        // The mean period in ms is (last − first) / 1000 / (count − 1). Three frames at 0, 100000
        // and 200000 µs give 100 ms; a lone frame gets −1.
        for (const auto& [key, st] : kinds)
            list.append(QJsonObject{{"dp", std::get<0>(key)},
                                    {"pgn", std::get<1>(key)},
                                    {"sa", std::get<2>(key)},
                                    {"count", st.count},
                                    {"period_ms", st.count > 1 ? double(st.last - st.first) /
                                                                     1000.0 / double(st.count - 1)
                                                               : -1.0}});
        // Keyed by the name the summary gives for the channel number; QJsonObject::insert replaces
        // an earlier list that has the same name.
        channels.insert(s.channels.value(channel), list);
    }
    QJsonArray unreadable;
    for (const Log_Line_Note& n : s.unreadable_lines)
        unreadable.append(QStringLiteral("line %1: %2").arg(n.line).arg(n.excerpt));
    return {{"channels", channels},
            {"frames", s.frames},
            {"error_frames", s.error_frames},
            {"fd_frames", s.fd_frames},
            {"remote_frames", s.remote_frames},
            {"tx_requests", s.tx_requests},
            {"unreadable", s.unreadable},
            {"unreadable_lines", unreadable}};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Needs exactly a mode (dbc or log) and a file; anything else prints usage to stderr and exits
    // with 2.
    if (args.size() != 3 || (args[1] != "dbc" && args[1] != "log")) {
        err << "usage: acceptance_read dbc|log FILE\n";
        return 2;
    }
    try {
        // An App_Error is still written to stdout as one compact JSON line, under "error", with
        // exit code 1.
        const QJsonObject o = args[1] == "dbc" ? Dbc(args[2]) : Log(args[2]);
        out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } catch (const App_Error& e) {
        out << QJsonDocument(QJsonObject{{"error", e.text()}}).toJson(QJsonDocument::Compact)
            << '\n';
        return 1;
    }
    return 0;
}
