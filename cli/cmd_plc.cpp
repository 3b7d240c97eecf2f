/*
 * Runs the plc command: it checks the options, points the shared configuration state at the
 * folder, compiles a PLC description in memory and writes it in the chosen format to one file.
 * Plc_Command describes the command for parsing and help, and names Cmd_Plc as its handler, which
 * builds its parser from that same description. Usage errors go through Cli_Wrong_Usage, while a
 * missing folder or an App_Error is printed to err and returns 1.
 */
#include "Commands.h"
#include "app/UComon.h"
#include "configurations/SafeFile.h"
#include "signals/PlcExport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

Cli_Command Plc_Command()
{
    return {QStringLiteral("plc"),
            QStringLiteral("plc CONF_DIR --format st|plcopen|l5x --out FILE [--start-word N]"),
            QStringLiteral("compile in memory and write PLC tags for the configuration's fields:\n"
                           "Structured Text, PLCopen XML or a Logix L5X file"),
            {{QStringLiteral("format"), QStringLiteral("st, plcopen or l5x"),
              QStringLiteral("FORMAT")},
             {QStringLiteral("out"), QStringLiteral("the file to write"), QStringLiteral("FILE")},
             {QStringLiteral("start-word"),
              QStringLiteral("the scanner's input word where the data area starts (default 0)"),
              QStringLiteral("N")}},
            {{QStringLiteral("CONF_DIR"), QStringLiteral("the configuration folder")}},
            Cmd_Plc};
}

int Cmd_Plc(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    // A set result means parsing already ended the command, for help or for a bad option, and its
    // value is the exit code.
    if (const auto rc = Cli_Parse(p, Plc_Command(), args, out, err))
        return *rc;
    const QString confDir = p.positionalArguments().first();
    const QString file = p.value(QStringLiteral("out"));
    if (!p.isSet(QStringLiteral("format")))
        return Cli_Wrong_Usage(Plc_Command(), QStringLiteral("--format is missing"), err);
    const std::optional<Plc_Format> format = Plc_Format_Named(p.value(QStringLiteral("format")));
    if (!format)
        return Cli_Wrong_Usage(Plc_Command(),
                               QStringLiteral("--format takes st, plcopen or l5x, not '%1'")
                                   .arg(p.value(QStringLiteral("format"))),
                               err);
    if (file.isEmpty())
        return Cli_Wrong_Usage(Plc_Command(), QStringLiteral("--out is missing"), err);
    int startWord = 0;
    if (p.isSet(QStringLiteral("start-word"))) {
        bool ok = false;
        startWord = p.value(QStringLiteral("start-word")).toInt(&ok);
        // toInt reads base 10 only, so "0x10" fails just as "70000" does for being above the
        // range.
        if (!ok || startWord < 0 || startWord > 65535)
            return Cli_Wrong_Usage(Plc_Command(),
                                   QStringLiteral("--start-word takes a word number 0 to 65535"),
                                   err);
    }
    if (!QFileInfo(confDir).isDir()) {
        err << "error: the configuration folder " << QDir::toNativeSeparators(confDir)
            << " does not exist.\n";
        return 1;
    }
    // Shared.Conf_Dir is set before Set_Files and the compile, in the same order the report
    // command uses.
    Shared.Conf_Dir = confDir;
    Set_Files();
    try {
        const Plc_Description d =
            Compile_Plc_Description(QDateTime::currentDateTime(), startWord);
        Write_File_Atomic(file, Plc_Export(d, *format));
    } catch (const App_Error& e) {
        err << "error: " << e.text().simplified() << '\n';
        return 1;
    }
    out << "written: " << QDir::toNativeSeparators(file) << '\n';
    return 0;
}
