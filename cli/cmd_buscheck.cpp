/*
 * Implements the buscheck subcommand, which checks the receive table of a configuration folder
 * against the frames of a CAN log. The log is read once with Check_Log_File, which picks a channel
 * and returns the Bus_Check result for it. That result is then printed in a fixed order: rows,
 * frames no row takes, foreign transport sessions, own-address conflicts, channel choice, skipped
 * and unreadable lines. After that come the optional decoded values, DM1 report and node report,
 * and finally advice. When --decode is set, the chosen channel is read a second time into a
 * Field_Watch.
 */
#include "Commands.h"
#include "app/UComon.h"
#include "buscheck/BusCheck.h"
#include "configurations/InputLimits.h"
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"
#include "signals/FieldWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cmath>

// Options with a third string (log, channel) take a value; decode, dm1 and nodes take none and are
// only tested with isSet.
Cli_Command Buscheck_Command()
{
    return {
        QStringLiteral("buscheck"),
        QStringLiteral("buscheck CONF_DIR --log FILE [--channel NAME]\n"
                       "         [--decode] [--dm1] [--nodes]"),
        QStringLiteral("hold the receive table against the frames of a CAN log (candump or\n"
                       "Vector ASC): rows seen, frames no row takes, address conflicts"),
        {{QStringLiteral("log"), QStringLiteral("the CAN log (candump -l, candump or Vector ASC)"),
          QStringLiteral("FILE")},
         {QStringLiteral("channel"),
          QStringLiteral("the bus of the log to check (can0, or the ASC channel number); "
                         "without it the one carrying most of the table's rows"),
          QStringLiteral("NAME")},
         {QStringLiteral("decode"),
          QStringLiteral("also print each field's last value (signals from CONF_DIR/signals)")},
         {QStringLiteral("dm1"),
          QStringLiteral("also the lamps and active faults of each DM1 sender")},
         {QStringLiteral("nodes"), QStringLiteral("also the NAME of each address claimed")}},
        {{QStringLiteral("CONF_DIR"), QStringLiteral("the configuration folder")}},
        Cmd_Buscheck};
}


// The receive table, compiled as "Update Device" compiles it, against the frames of a CAN log.
int Cmd_Buscheck(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    // When Cli_Parse returns a code, parsing has already ended the run (help or wrong usage), and
    // that code is returned unchanged.
    if (const auto rc = Cli_Parse(p, Buscheck_Command(), args, out, err))
        return *rc;
    const QString confDir = p.positionalArguments().first();
    const QString logFile = p.value(QStringLiteral("log"));
    // --log is declared as an option but is required, so its absence is reported here as wrong
    // usage.
    if (logFile.isEmpty())
        return Cli_Wrong_Usage(Buscheck_Command(), QStringLiteral("--log FILE is missing"), err);
    if (!QFileInfo(confDir).isDir()) {
        err << "error: the configuration folder " << QDir::toNativeSeparators(confDir)
            << " does not exist.\n";
        return 2;
    }
    // Error texts thrown while loading and checking use the built-in language.
    Load_Default_Language();
    try {
        // An empty --channel value leaves the choice to Check_Log_File, which records the chosen
        // index in log.chosen and the reason in chosen_by_rows or chosen_by_frames.
        const Log_Check log = Check_Log_File(Load_Bus_Check_Setup(confDir), logFile,
                                             p.value(QStringLiteral("channel")));
        const Bus_Check& check = log.Chosen();
        const Log_Summary& sum = log.summary;
        std::optional<Field_Watch> watch;
        if (p.isSet(QStringLiteral("decode"))) {
            // Decoding reads the log file a second time, limited to the same channel index, so the
            // values match the rows checked.
            watch.emplace(Receive_Fields_Of(confDir));
            Watch_Log_File(*watch, check.Setup(), logFile, log.chosen);
        }
        // Any row not seen makes the exit code 1.
        bool allSeen = true;
        for (size_t i = 0; i < check.Rows().size(); ++i) {
            const Row_Result& r = check.Rows()[i];
            out << "row " << (i + 1) << ": ";
            if (!r.Seen()) {
                out << "not seen\n";
                allSeen = false;
                continue;
            }
            out << "seen " << r.stats.count;
            // A mean period is printed only when the row has at least two frames and the period is
            // not negative; it is rounded to whole milliseconds, so 99.6 prints as "every 100 ms".
            if (const double p = r.stats.Mean_Period_ms(); r.stats.count > 1 && p >= 0)
                out << " every " << qint64(std::llround(p)) << " ms";
            out << '\n';
        }
        for (const Unmatched_Frame& u : check.Unmatched())
            out << "not in table: data page " << u.Data_Page() << " PGN 0x"
                << QStringLiteral("%1").arg(u.Pgn(), 4, 16, QLatin1Char('0')).toUpper() << " SA "
                << u.Sa() << ": " << u.stats.count << " frames\n";
        for (const Tp_Foreign_Session& t : check.Foreign_Transport())
            out << "not for the converter: transport session from SA " << int(t.sender) << " to SA "
                << int(t.receiver) << ", PGN 0x"
                << QStringLiteral("%1").arg(t.pgn & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper()
                << ": " << t.transfers << " transfers\n";
        // Frames that use the converter's own address count as a conflict, and any such frame
        // fails the run as an unseen row does.
        const qint64 own = check.Trouble().own_address;
        if (own > 0)
            out << "conflict: " << own << " frames use the converter's address "
                << check.Setup().device_address << '\n';
        // The channel line appears only when the log holds more than one channel; a missing frame
        // count prints as 0 through value().
        if (sum.channels.size() > 1) {
            QStringList others;
            for (qsizetype i = 0; i < sum.channels.size(); ++i)
                if (i != log.chosen)
                    others << QStringLiteral("%1 %2 frames")
                                  .arg(sum.channels[i])
                                  .arg(sum.channel_frames.value(i));
            out << "channel " << sum.channels[log.chosen]
                << (log.chosen_by_rows     ? " (it carries most of the table's rows)"
                    : log.chosen_by_frames ? " (no channel carries a row of the table; it "
                                             "carries the most frames)"
                                           : "")
                << "; other channels: " << others.join(QStringLiteral(", ")) << '\n';
        }
        if (const QString skipped = Log_Skip_Text(sum, check.Standard_Frames()); !skipped.isEmpty())
            out << "skipped: " << skipped << '\n';
        for (const Log_Line_Note& n : sum.unreadable_lines)
            out << "line " << n.line << " not read: " << n.excerpt << '\n';
        // unreadable counts every line that could not be read, while unreadable_lines keeps only
        // some of them; for example, 12 unreadable with 5 kept prints "... and 7 more lines not
        // read".
        if (sum.unreadable > sum.unreadable_lines.size())
            out << "... and " << sum.unreadable - sum.unreadable_lines.size()
                << " more lines not read\n";
        // Only fields with at least one value in the log are printed.
        if (watch)
            for (qsizetype i = 0; i < watch->Fields().size(); ++i)
                if (watch->Values()[i].seen)
                    out << Decoded_Line(watch->Fields()[i], watch->Values()[i]) << '\n';
        if (p.isSet(QStringLiteral("dm1")))
            for (const QString& line : Dm1_Report_Lines(check.Dm1()))
                out << line << '\n';
        if (p.isSet(QStringLiteral("nodes")))
            for (const QString& line : Node_Report_Lines(check.Nodes()))
                out << line << '\n';
        for (const QString& line : Bus_Check_Advice(check))
            out << "advice: " << line << '\n';
        // Unmatched frames, foreign sessions, skipped lines and advice do not change the exit
        // code; only unseen rows and own-address frames give 1.
        return allSeen && own == 0 ? 0 : 1;
    } catch (const App_Error& e) {
        // simplified() puts a reason that spans several lines onto one line.
        err << "error: " << e.text().simplified() << '\n';
        return 2;
    }
}
