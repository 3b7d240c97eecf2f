#include "Commands.h"
#include "app/UComon.h"
#include "buscheck/Replay.h"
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
        QStringLiteral("replay CONF_DIR --log FILE [--csv OUT] [--at SECONDS]"),
        QStringLiteral("run a CAN log through the converter's receive side and print the\n"
                       "receive data area as the PLC reads it at a moment"),
        {{QStringLiteral("log"), QStringLiteral("the CAN log (candump -l, candump or Vector ASC)"),
          QStringLiteral("FILE")},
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
        if (!ok || !std::isfinite(s) || s < 0 || s > 1e9)
            return Cli_Wrong_Usage(Replay_Command(),
                                   QStringLiteral("--at needs seconds (0 or more), not '%1'")
                                       .arg(p.value(QStringLiteral("at"))),
                                   err);
        at = std::llround(s * 1e6);
    }
    if (!QFileInfo(confDir).isDir()) {
        err << "error: the configuration folder " << QDir::toNativeSeparators(confDir)
            << " does not exist.\n";
        return 2;
    }
    Load_Default_Language();
    try {
        const Bus_Check_Setup setup = Load_Bus_Check_Setup(confDir);
        const QByteArray text = Read_Whole_File(logFile);
        std::unique_ptr<Replay> replay;
        try {
            replay = Replay_Log(setup, text);
        } catch (const App_Error& e) {
            throw App_Error(QDir::toNativeSeparators(logFile) + QStringLiteral(": ") + e.text());
        }
        if (p.isSet(QStringLiteral("csv")))
            Write_File_Atomic(p.value(QStringLiteral("csv")),
                              Replay_Csv(*replay, Receive_Fields(confDir)));
        for (const QString& line : Replay_At_Lines(*replay, at < 0 ? replay->Last_Frame_us() : at))
            out << line << '\n';
        return 0;
    } catch (const App_Error& e) {
        err << "error: " << e.text().simplified() << '\n';
        return 2;
    }
}
