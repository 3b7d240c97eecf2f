// A full compilation against QDomDocument loading the same three files.
// Usage: bench_compile [ITERATIONS]; bench/instructions.sh build/bench/bench_compile 20

#include "app/UComon.h"
#include "compiler/USaveBincc.h"
#include "configurations/ConfigFiles.h"
#include "configurations/XmlFile.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Writes the three files to the paths Set_Files chose, so it must run after Set_Files: the default
// general parameters, then 56 receive rows (PGNs from 0xFE00, senders 0 to 55) and 56 transmit
// rows (PGNs from 0xFF00).
void Write_Full_Configuration()
{
    Write_ParGen(Shared.File_ParGen, ParGen_Defaults_Missing_File());
    QList<Receive_Frame_Row> receive;
    QList<Send_Frame_Row> send;
    for (int i = 0; i < 56; ++i) {
        // The two flags differ from row to row: row 3 gives "Y","Y" and row 4 gives "N","N", so
        // the compiler sees both values.
        receive.append({"0", QString::number(0xFE00 + i), QString::number(i), "N", "0", "8",
                        i % 2 ? "Y" : "N", i % 3 ? "N" : "Y", "1000",
                        QStringLiteral("Receive frame %1").arg(i + 1)});
        send.append({"6", "0", QString::number(0xFF00 + i), "128", "8", "N", "Y", "Y", "100",
                     QStringLiteral("Transmit frame %1").arg(i + 1)});
    }
    Write_Receive_Frames(Shared.File_Receive_Frame, receive);
    Write_Send_Frames(Shared.File_Send_Frame, send);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened ends the program, so the baseline never times an empty read.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Set_Files builds its file paths from Shared.Conf_Dir, so the directory is set first.
    Shared.Conf_Dir = dir.path();
    Set_Files();
    Write_Full_Configuration();

    Bench_Case c;
    c.title = QStringLiteral("compile, 56 receive and 56 transmit rows");
    c.path = QStringLiteral("compilation");
    c.baseline = QStringLiteral("QDomDocument loading");
    c.goal = QStringLiteral("at most 1.3");
    c.run_path = [] { Compile_Bin(); };
    // The files read and parsed, nothing else.
    c.run_baseline = [] {
        for (const QString& path :
             {Shared.File_ParGen, Shared.File_Receive_Frame, Shared.File_Send_Frame}) {
            QDomDocument doc;
            // A parse failure ends the program instead of timing a document that stopped early.
            if (!doc.setContent(Read(path)))
                qFatal("cannot parse %s", qPrintable(path));
        }
    };
    // 2000 iterations unless argv[1] gives another count.
    return Bench_Run(c, Bench_Iterations(argc, argv, 2000));
}
