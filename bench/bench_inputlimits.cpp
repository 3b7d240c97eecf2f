// How fast, and in how much memory, files beyond the input limits are refused: a configuration
// file of 130 MB, a DBC file of 50 MB, a CSV file of 100 MB and a settings file nested 100,000
// elements deep; against the bare reading of a real-sized configuration file in the same run.
// Usage: bench_inputlimits

#include "app/UComon.h"
#include "configurations/ConfigFiles.h"
#include "configurations/DbcFile.h"
#include "configurations/InputLimits.h"
#include "configurations/XmlFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

#include <sys/resource.h>

namespace {

// ru_maxrss is the process's peak resident size in kilobytes on Linux, and it never decreases. So
// each figure printed later is the highest reached so far, not the use of that case alone.
long Peak_Kib()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Writes the head, then 1 MiB blocks of spaces until the file reaches `size`; the last block is
// cut to fit. When `size` equals the head's length, as for the settings file, no block follows.
void Write(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(head);
    QByteArray block(1 << 20, ' ');
    while (f.size() < size)
        f.write(block.left(int(qMin<qint64>(block.size(), size - f.size()))));
}

// Catching App_Error times a refusal by exception like a normal return; any other exception is not
// caught here.
double Ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    try {
        f();
    } catch (const App_Error&) {
    }
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main()
{
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString real = dir.filePath("Receive_Frame.xml");
    QList<Receive_Frame_Row> rows;
    for (int i = 0; i < 56; ++i)
        rows.append({"0", QString::number(0xFE00 + i), "0", "N", "0", "8", "N", "N", "1000",
                     QStringLiteral("Receive frame %1").arg(i + 1)});
    Write_Receive_Frames(real, rows);
    double base = 0;
    // The baseline is the average of 20 reads of the real-sized file.
    for (int i = 0; i < 20; ++i)
        base += Ms([&] { Read_Receive_Frames(real); }) / 20;
    out << "baseline: reading a full 56-row Receive_Frame.xml: " << base << " ms\n";

    // Taken before the large files are built, so the figures printed later show how far the peak
    // rose above this.
    const long before = Peak_Kib();
    struct Case {
        const char* what;
        QString path;
        std::function<void()> read;
    };
    const QString big = dir.filePath("big/Receive_Frame.xml");
    QDir().mkpath(dir.filePath("big"));
    // qint64(130) << 20 is 136,314,880 bytes, past the 32-bit int range that the shift would reach
    // with 4096 MB.
    Write(big, "<Receive_Frames>", qint64(130) << 20);
    const QString dbc = dir.filePath("big.dbc");
    Write(dbc, "VERSION \"\"\n", qint64(50) << 20);
    const QString csv = dir.filePath("rows.csv");
    Write(csv, "Mnemonic,PGN\r\n", qint64(100) << 20);
    // A root element followed by 100,000 unclosed <a> elements: 15 + 300,000 bytes, all of them
    // written as the head.
    QByteArray deep = "<Conf_Settings>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const QString settings = dir.filePath("Tessaform.xml");
    Write(settings, deep, deep.size());
    const Case cases[] = {
        {"130 MB Receive_Frame.xml", big, [&] { Read_Receive_Frames(big); }},
        {"50 MB DBC file", dbc, [&] { Read_Dbc_File(dbc); }},
        {"100 MB CSV file", csv, [&] { Read_Input_File(csv, Input_Kind::Csv); }},
        {"Tessaform.xml 100,000 deep", settings,
         [&] { Load_Xml_File(settings, Input_Kind::Settings); }},
    };
    for (const Case& c : cases) {
        const double ms = Ms(c.read);
        // Dividing by the baseline: a refusal in 0.5 ms against a 0.25 ms read prints 2.
        out << c.what << ": refused in " << ms << " ms (" << ms / base
            << " x the baseline), peak memory of the process " << Peak_Kib() / 1024
            << " MB (before the refusals: " << before / 1024 << " MB)\n";
    }
    return 0;
}
