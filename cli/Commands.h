/*
 * Declares, for each subcommand of the command-line tool, a function that returns its Cli_Command
 * and the function that runs it. Each Cli_Command shown holds the command's name, usage, summary,
 * options and positional arguments, and ends with its run function. A caller can therefore find a
 * command by name and call that function. Each run function takes the argument list, writes
 * results to out and diagnostics to err, and returns the exit code.
 */
#pragma once

#include "CliCommand.h"

// Each command's description and function, defined in its cli/cmd_<name>.cpp.
Cli_Command Compile_Command();
Cli_Command Dump_Command();
Cli_Command Check_Command();
Cli_Command Compose_Command();
Cli_Command Export_Command();
Cli_Command Import_Command();
Cli_Command Diff_Command();
Cli_Command Buscheck_Command();
Cli_Command Report_Command();
Cli_Command Fields_Command();
Cli_Command Plc_Command();
Cli_Command Replay_Command();

// In the commands shown, 0 means success and 1 or 2 a failure, but the split varies: a missing
// configuration folder gives 2 in buscheck and 1 in compile and fields.
int Cmd_Compile(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Dump(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Check(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Compose(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Export(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Import(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Diff(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Buscheck(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Report(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Fields(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Plc(const QStringList& args, QTextStream& out, QTextStream& err);
int Cmd_Replay(const QStringList& args, QTextStream& out, QTextStream& err);
