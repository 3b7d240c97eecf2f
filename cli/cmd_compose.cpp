/*
 * Implements the compose subcommand, which merges the compiled bank images of a configuration into
 * a firmware S-record file through Sx_Composer. All paths are made absolute, and the composer's
 * output folder, output file name and bin folder are set. The output is refused when it would be
 * the firmware file itself. Under a shared lock on the bin folder, the bank images are read into
 * Expected_Images. Compose then runs; messages from the composer go to err, and the result path
 * goes to out on success.
 */
#include "Commands.h"
#include "app/UComon.h"
#include "configurations/SafeFile.h"
#include "update/SxComposer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>

namespace {

QString Absolute(const QString& path)
{
    // Makes the path absolute and removes "." and ".." parts, so that "fw.sx" and "./fw.sx"
    // compare equal in Same_File.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Compares the paths as text only, ignoring case on Windows; two different paths that reach the
// same file through a link are not treated as equal.
bool Same_File(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

} // namespace

Cli_Command Compose_Command()
{
    return {QStringLiteral("compose"),
            QStringLiteral("compose CONF_DIR --firmware FILE [--out FILE]"),
            QStringLiteral("merge CONF_DIR/bin/bank1.bin and bank2.bin into the firmware FILE;\n"
                           "the result goes to --out (default CONF_DIR/New_sx38591.sx)"),
            {{QStringLiteral("firmware"), QStringLiteral("the firmware S-record file (needed)"),
              QStringLiteral("FILE")},
             {QStringLiteral("out"), QStringLiteral("the result file"), QStringLiteral("FILE")}},
            {{QStringLiteral("CONF_DIR"), QStringLiteral("the configuration folder")}},
            Cmd_Compose};
}

// Merges CONF_DIR/bin/bank1.bin and bank2.bin into FILE as the firmware window does, without
// starting the flash tool. 0: written; 1: stopped, the previous result untouched; 2: usage.
int Cmd_Compose(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser p;
    if (const auto rc = Cli_Parse(p, Compose_Command(), args, out, err))
        return *rc;
    QString confDir = p.positionalArguments().first();
    QString firmware = p.value(QStringLiteral("firmware"));
    QString output = p.value(QStringLiteral("out"));
    if (firmware.isEmpty())
        return Cli_Wrong_Usage(Compose_Command(), QStringLiteral("--firmware FILE is missing"),
                               err);
    confDir = Absolute(confDir);
    firmware = Absolute(firmware);
    // Without --out, the result is CONF_DIR/ followed by New_Firmware_Prefix and
    // Firmware_File_Name.
    output = Absolute(
        output.isEmpty() ? Path_Join(confDir, New_Firmware_Prefix + Firmware_File_Name) : output);

    Sx_Composer c;
    const QFileInfo outInfo(output);
    // The composer's folder fields end with '/', and the file name is kept separately.
    c.NomeDirSxNew = outInfo.path() + QLatin1Char('/');
    c.NomeFileSxNew = outInfo.fileName();
    const QString bin = Path_Join(confDir, QStringLiteral("bin"));
    // When CONF_DIR/bin does not exist, NomeDirBin keeps the composer's default and no expected
    // images are read.
    if (QFileInfo(bin).isDir())
        c.NomeDirBin = bin + QLatin1Char('/');

    // The result replaces its file; the source firmware must survive it.
    if (Same_File(output, firmware)) {
        return Cli_Wrong_Usage(Compose_Command(),
                               QStringLiteral("the firmware file %1 would be overwritten; use "
                                              "another output file or firmware copy")
                                   .arg(QDir::toNativeSeparators(firmware)),
                               err);
    }

    bool said = false;
    // said records whether the composer reported anything, so the generic "nothing written" line
    // appears only after a silent failure.
    c.On_Message = [&](const QString& m) {
        err << m << '\n';
        said = true;
    };
    try {
        // The images as read now are the ones the result must hold, even if a file is
        // replaced while the compose runs.
        if (!c.NomeDirBin.isEmpty()) {
            const Folder_Lock reading(c.NomeDirBin, Folder_Lock::Shared);
            for (int b = 0; b < Bank_Count; ++b) {
                // A bank image that cannot be opened leaves its slot in Expected_Images unset and
                // does not stop the run.
                QFile image(c.NomeDirBin + Bank_Of(b).image);
                if (image.open(QIODevice::ReadOnly))
                    c.Expected_Images[size_t(b)] = image.readAll();
            }
        }
        // On success, only the result path goes to out, so a script can read it directly.
        if (c.Compose(firmware)) {
            out << QDir::toNativeSeparators(c.Result_Path()) << '\n';
            return 0;
        }
        if (!said)
            err << "sw38591-cli compose: nothing written\n";
    } catch (const App_Error& e) {
        // An App_Error also ends with exit code 1.
        err << e.text() << '\n';
    }
    return 1;
}
