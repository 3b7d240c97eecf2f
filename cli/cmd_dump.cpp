/*
 * Implements the dump subcommand, which decodes one bank file for a person. It takes a shared lock
 * on the file's folder, reads the whole file, and prints Dump_Bank's text to out. It then lists
 * each fault from Bank_Faults on err. The exit code is 1 when the lock, the read or the decoding
 * fails, or when any fault is found.
 */
#include "Commands.h"
#include "app/UComon.h"
#include "compiler/BankDump.h"
#include "compiler/USaveBincc.h"
#include "configurations/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <optional>

Cli_Command Dump_Command()
{
    return {QStringLiteral("dump"),
            QStringLiteral("dump FILE"),
            QStringLiteral("decode a bank1.bin or bank2.bin file"),
            {},
            {{QStringLiteral("FILE"), QStringLiteral("the bank file")}},
            Cmd_Dump};
}

// A bank file decoded for a person.
int Cmd_Dump(const QStringList& argv, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    if (const auto rc = Cli_Parse(p, Dump_Command(), argv, out, err))
        return *rc;
    const QStringList args = p.positionalArguments();
    const QString shown = QDir::toNativeSeparators(args.first());
    // The pair of an interrupted compilation is completed or undone before it is read, and no
    // compilation places a pair while it is read.
    std::optional<Folder_Lock> reading;
    try {
        // The lock is taken on the folder that contains the file, not on the file itself, and is
        // held until the function returns.
        reading.emplace(QFileInfo(args.first()).absolutePath(), Folder_Lock::Shared);
    } catch (const App_Error& e) {
        err << "error: " << e.text() << '\n';
        return 1;
    }
    QFile f(args.first());
    if (!f.open(QIODevice::ReadOnly)) {
        err << "error: cannot read the file " << shown << ": " << f.errorString() << '\n';
        return 1;
    }
    const QByteArray bytes = f.readAll();
    try {
        // A decoding error stops the run before faults are checked, so no partial fault list is
        // printed.
        out << Dump_Bank(bytes, shown);
    } catch (const App_Error& e) {
        err << "error: " << e.text() << '\n';
        return 1;
    }
    // Faults are checked after the dump has been printed, so the decoded text is shown even for a
    // faulty bank.
    const QStringList faults = Bank_Faults(bytes);
    for (const QString& fault : faults)
        err << "error: " << shown << ": " << fault << '\n';
    return faults.isEmpty() ? 0 : 1;
}
