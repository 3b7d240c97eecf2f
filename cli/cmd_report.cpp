/*
 * Runs the report command: it compiles a configuration in memory and writes the commissioning
 * report as PDF, the byte map as CSV, or both. Options and the folder are checked first. The
 * drawing module is loaded only when a PDF is asked for, so a missing module fails before any
 * compile. Both contents are built while the folder is held under a shared lock, then written
 * beside their targets, and moved into place only after every write has finished.
 */
#include "Commands.h"
#include "app/UComon.h"
#include "compiler/ByteMap.h"
#include "configurations/SafeFile.h"
#include "configurations/XmlFile.h"
#include "language/ULanguage.h"
#include "report/CommissioningReport.h"
#include "report/ReportModule.h"
#include "signals/FieldReport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

#include <list>

Cli_Command Report_Command()
{
    return {QStringLiteral("report"),
            QStringLiteral("report CONF_DIR [--pdf FILE] [--csv FILE] [--start-word N]"),
            QStringLiteral("compile in memory (no bank file is written) and write the\n"
                           "commissioning report as PDF and/or the data byte map as CSV"),
            {{QStringLiteral("pdf"), QStringLiteral("the report, a PDF file"), QStringLiteral("FILE")},
             {QStringLiteral("csv"), QStringLiteral("the byte map, a CSV file"),
              QStringLiteral("FILE")},
             {QStringLiteral("start-word"),
              QStringLiteral("the scanner's input word of the data area: fields name their PLC "
                             "address"),
              QStringLiteral("N")}},
            {{QStringLiteral("CONF_DIR"), QStringLiteral("the configuration folder")}},
            Cmd_Report};
}

// The commissioning report and the data byte map of a configuration, compiled in memory as
// `compile` does.
int Cmd_Report(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    if (const auto rc = Cli_Parse(p, Report_Command(), args, out, err))
        return *rc;
    const QString confDir = p.positionalArguments().first();
    const QString pdf = p.value(QStringLiteral("pdf"));
    const QString csv = p.value(QStringLiteral("csv"));
    if (pdf.isEmpty() && csv.isEmpty())
        return Cli_Wrong_Usage(Report_Command(), QStringLiteral("give --pdf FILE, --csv FILE or both"),
                               err);
    // Stays empty without --start-word, and is then passed empty to both the CSV with fields and
    // the report.
    std::optional<int> startWord;
    if (p.isSet(QStringLiteral("start-word"))) {
        bool ok = false;
        startWord = p.value(QStringLiteral("start-word")).toInt(&ok);
        if (!ok || *startWord < 0 || *startWord > 65535)
            return Cli_Wrong_Usage(Report_Command(),
                                   QStringLiteral("--start-word takes a word number 0 to 65535"),
                                   err);
    }
    if (!QFileInfo(confDir).isDir()) {
        err << "error: the configuration folder " << QDir::toNativeSeparators(confDir)
            << " does not exist.\n";
        return 1;
    }
    const Report_Module* drawing = nullptr;
    if (!pdf.isEmpty()) {
        QString why;
        drawing = Load_Module<Report_Module>(&why);
        if (!drawing) {
            err << "error: the PDF report cannot be made: " << why << '\n';
            return 1;
        }
    }
    Load_Default_Language();
    // Both files or neither: each is written in full beside its place first, and only then
    // are they put in place. Only a failure of that last step (a rename) can leave one.
    std::list<Atomic_File> files;
    try {
        QList<QPair<QString, QByteArray>> contents;
        {
            // The lock lives only for this block: it covers the reads and the compile, and is
            // released before any file is written.
            const Folder_Lock reading(confDir, Folder_Lock::Shared);
            const Xml_Parse_Once parseOnce; // the byte map and the report read the same files
            // The report compiles the configuration; the byte map is read from that
            // compilation.
            Shared.Conf_Dir = confDir;
            Set_Files();
            const Byte_Map map = Compile_Byte_Map();
            // Without signal files the CSV is the plain byte map; with them the fields of the
            // signal databases are mapped onto the byte map and written with it.
            if (!csv.isEmpty())
                contents.append(
                    {csv, Signal_Files(confDir).isEmpty()
                              ? Byte_Map_Csv(map)
                              : Byte_Map_Csv_With_Fields(
                                    map, Build_Field_Map(map, Read_Signal_Databases(confDir)),
                                    startWord)});
            if (!pdf.isEmpty())
                contents.append(
                    {pdf, drawing->Pdf(Make_Report(confDir, QDateTime::currentDateTime(), startWord),
                                   &Msg)});
        }
        // CSV comes first and PDF second, in the order appended. A std::list keeps each
        // Atomic_File where it is as more are added, so back() is the one just made.
        for (const auto& [path, data] : contents) {
            files.emplace_back(path);
            files.back().Write(data);
            files.back().Finish();
        }
    } catch (const App_Error& e) {
        err << "error: " << e.text().simplified() << '\n';
        if (!csv.isEmpty() && !pdf.isEmpty())
            err << "neither file was written\n";
        return 1;
    }
    // A failed rename stops here with 1: files renamed before it stay in place and the ones after
    // it are never moved.
    for (Atomic_File& f : files) {
        try {
            f.Put_In_Place();
        } catch (const App_Error& e) {
            err << "error: " << e.text().simplified() << '\n';
            return 1;
        }
        // Printed per file right after its rename, so the output lists exactly the files that were
        // put in place.
        out << "written: " << QDir::toNativeSeparators(f.Target()) << '\n';
    }
    return 0;
}
