/*
 * Runs the replay command: it loads the bus check setup of a configuration, feeds a CAN log
 * through it and prints the receive data area at one moment of the log. Options are checked before
 * any file is read, and the moment is kept in microseconds, with -1 meaning the log's last frame.
 * An optional CSV of row changes is written before anything is printed. Standard output gets only
 * the data-area lines, and skipped or unreadable log lines go to err. Errors end with exit code 2.
 */
#include "Commands.h"
#include "app/UComon.h"
#include "buscheck/Replay.h"
#include "signals/FieldWatch.h"
#include "configurations/SafeFile.h"
#include "language/ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <cmath>

Cli_Command Replay_Command()
{
    return {
        QStringLiteral("replay"),
        QStringLiteral("replay CONF_DIR --log FILE [--channel NAME]\n"
                       "         [--csv OUT] [--at SECONDS]"),
        QStringLiteral("run a CAN log through the converter's receive side and print the\n"
                       "receive data area as the PLC reads it at a moment"),
        {{QStringLiteral("log"), QStringLiteral("the CAN log (candump -l, candump or Vector ASC)"),
          QStringLiteral("FILE")},
         {QStringLiteral("channel"),
          QStringLiteral("the bus of the log to replay (can0, or the ASC channel number); "
                         "without it the one carrying most of the table's rows"),
          QStringLiteral("NAME")},
         {QStringLiteral("csv"), QStringLiteral("write one line per change of a row's data"),
          QStringLiteral("OUT")},
         {QStringLiteral("at"),
          QStringLiteral("the moment, seconds after the log's first frame (default: its end)"),
          QStringLiteral("SECONDS")}},
        {{QStringLiteral("CONF_DIR"), QStringLiteral("the configuration folder")}},
        Cmd_Replay};
}

int Cmd_Replay(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    if (const auto rc = Cli_Parse(p, Replay_Command(), args, out, err))
        return *rc;
    const QString confDir = p.positionalArguments().first();
    const QString logFile = p.value(QStringLiteral("log"));
    if (logFile.isEmpty())
        return Cli_Wrong_Usage(Replay_Command(), QStringLiteral("--log FILE is missing"), err);
    qint64 at = -1;
    if (p.isSet(QStringLiteral("at"))) {
        bool ok = false;
        const double s = p.value(QStringLiteral("at")).toDouble(&ok);
        // The 1e9-second cap keeps s * 1e6 at most 1e15 microseconds, well inside qint64, and NaN
        // and infinity are refused before the conversion.
        if (!ok || !std::isfinite(s) || s < 0 || s > 1e9)
            return Cli_Wrong_Usage(Replay_Command(),
                                   QStringLiteral("--at needs seconds (0 or more), not '%1'")
                                       .arg(p.value(QStringLiteral("at"))),
                                   err);
        // Seconds become rounded microseconds: 2.5 becomes 2500000 and 0.0000004 becomes 0.
        at = std::llround(s * 1e6);
    }
    if (!QFileInfo(confDir).isDir()) {
        err << "error: the configuration folder " << QDir::toNativeSeparators(confDir)
            << " does not exist.\n";
        return 2;
    }
    // Loaded before the try block, so every text made inside it already has a language.
    Load_Default_Language();
    try {
        const Bus_Check_Setup setup = Load_Bus_Check_Setup(confDir);
        const Replay_Run run =
            Replay_Log_File(setup, logFile, p.value(QStringLiteral("channel")));
        // A reference into run, which lives until the function returns, so the reference stays
        // valid throughout.
        const std::unique_ptr<Replay>& replay = run.replay;
        if (p.isSet(QStringLiteral("csv")))
            Write_File_Atomic(p.value(QStringLiteral("csv")),
                              Replay_Csv(*replay, Receive_Fields_Of(confDir)));
        // Standard output holds the fixed lines only; what was skipped goes beside them.
        const Log_Summary& sum = run.log.summary;
        if (const QString skipped = Log_Skip_Text(sum, replay->Check().Standard_Frames());
            !skipped.isEmpty())
            err << "skipped: " << skipped << '\n';
        for (const Log_Line_Note& n : sum.unreadable_lines)
            err << "line " << n.line << " not read: " << n.excerpt << '\n';
        // With no --at the replay's last frame time is the moment, so the area is shown as it
        // stands at the log's end.
        for (const QString& line : Replay_At_Lines(*replay, at < 0 ? replay->Last_Frame_us() : at))
            out << line << '\n';
        return 0;
    } catch (const App_Error& e) {
        err << "error: " << e.text().simplified() << '\n';
        return 2;
    }
}
