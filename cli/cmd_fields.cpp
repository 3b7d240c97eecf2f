/*
 * Implements the fields subcommand. It points the shared state at the configuration folder, builds
 * the field map in memory with Compile_Field_Map, and prints one Field_Line per field. Nothing is
 * written to disk.
 */
#include "Commands.h"
#include "app/UComon.h"
#include "signals/FieldMap.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

Cli_Command Fields_Command()
{
    return {QStringLiteral("fields"),
            QStringLiteral("fields CONF_DIR"),
            QStringLiteral("compile in memory and list the signals of the configuration's\n"
                           "databases (CONF_DIR/signals) where they land in the data areas,\n"
                           "one line per field, receive rows first"),
            {},
            {{QStringLiteral("CONF_DIR"), QStringLiteral("the configuration folder")}},
            Cmd_Fields};
}

int Cmd_Fields(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    if (const auto rc = Cli_Parse(p, Fields_Command(), args, out, err))
        return *rc;
    const QString confDir = p.positionalArguments().first();
    if (!QFileInfo(confDir).isDir()) {
        err << "error: the configuration folder " << QDir::toNativeSeparators(confDir)
            << " does not exist.\n";
        return 1;
    }
    // Set_Files and Compile_Field_Map receive no folder, so the shared Conf_Dir is set first.
    Shared.Conf_Dir = confDir;
    Set_Files();
    Field_Map map;
    try {
        map = Compile_Field_Map();
    } catch (const App_Error& e) {
        err << "error: " << e.text().simplified() << '\n';
        return 1;
    }
    // Receive fields are printed before transmit fields, each list in the order the map holds it.
    for (const QList<Field>* list : {&map.receive, &map.transmit})
        for (const Field& f : *list)
            out << Field_Line(f) << '\n';
    return 0;
}
