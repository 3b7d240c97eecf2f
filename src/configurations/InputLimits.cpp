/*
 * Bounds each input file before it is parsed. Limit_Of gives each Input_Kind a byte limit and the
 * phrase the error uses. Check_Input_Size throws App_Error when a size passes that limit, with
 * both sizes in readable units. Read_Input_File checks the reported size first, then reads at most
 * one byte past the limit, so a file that grows while read or a stream is still refused.
 * Check_Xml_Depth streams the XML and throws once elements nest deeper than Xml_Depth_Limit.
 */
#include "configurations/InputLimits.h"

#include "app/UComon.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace {

struct Limit {
    qint64 bytes;
    const char* what;
};

constexpr qint64 MiB = 1024 * 1024;

Limit Limit_Of(Input_Kind kind)
{
    switch (kind) {
    case Input_Kind::Configuration:
        return {4 * MiB, "a configuration file"};
    case Input_Kind::Settings:
        return {1 * MiB, "a settings file"};
    case Input_Kind::Language:
        return {4 * MiB, "a language file"};
    case Input_Kind::Dbc:
        return {32 * MiB, "a DBC file"};
    case Input_Kind::Csv:
        return {16 * MiB, "a CSV file"};
    case Input_Kind::Log:
        return {2048 * MiB, "a CAN log"};
    }
    // Reached only for a value outside the listed kinds.
    return {4 * MiB, "a file"};
}

QString Size_Text(qint64 bytes)
{
    // Whole megabytes, or any size from 10 MB up (truncated), show no decimals: 130 MiB gives "130
    // MB", 1.5 MiB gives "1.5 MB", 10.7 MiB gives "10 MB".
    if (bytes >= 10 * MiB || (bytes >= MiB && bytes % MiB == 0))
        return QStringLiteral("%1 MB").arg(bytes / MiB);
    if (bytes >= MiB)
        return QStringLiteral("%1 MB").arg(double(bytes) / double(MiB), 0, 'f', 1);
    // Rounds up, so 500 bytes shows "1 KB" and zero shows "0 KB".
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

QString Shown_Name(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

qint64 Input_Size_Limit(Input_Kind kind)
{
    return Limit_Of(kind).bytes;
}

void Check_Input_Size(const QString& path, qint64 size, Input_Kind kind)
{
    const Limit l = Limit_Of(kind);
    if (size <= l.bytes)
        return;
    throw App_Error(QStringLiteral("%1 is %2; %3 is at most %4")
                        .arg(Shown_Name(path), Size_Text(size), QLatin1String(l.what),
                             Size_Text(l.bytes)));
}

QByteArray Read_Input_File(const QString& path, Input_Kind kind)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw App_Error(QStringLiteral("Cannot read the file %1: %2")
                            .arg(Shown_Name(path), f.errorString()));
    // A sequential device has no reliable size, so only the bounded read below can catch it.
    if (!f.isSequential())
        Check_Input_Size(path, f.size(), kind);
    const qint64 limit = Input_Size_Limit(kind);
    // One byte past the limit is enough to prove the file too large without reading all of it.
    QByteArray data = f.read(limit + 1);
    if (f.error() != QFileDevice::NoError)
        throw App_Error(QStringLiteral("Cannot read the file %1: %2")
                            .arg(Shown_Name(path), f.errorString()));
    if (data.size() > limit) {
        data.clear();
        // The size given is always at least limit + 1, so this always throws; for a stream the
        // message names limit + 1 bytes.
        Check_Input_Size(path, f.isSequential() ? limit + 1 : qMax(f.size(), limit + 1), kind);
    }
    return data;
}

void Check_Xml_Depth(const QByteArray& bytes, const QString& name)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    // On malformed XML the reader stops with an error, atEnd turns true, and the loop ends without
    // throwing.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // With a limit of 32, the 33rd open element throws.
            if (++depth > Xml_Depth_Limit)
                throw App_Error(QStringLiteral("Error in file %1: elements are nested more than "
                                               "%2 deep (line %3)")
                                    .arg(Shown_Name(name))
                                    .arg(Xml_Depth_Limit)
                                    .arg(reader.lineNumber()));
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
}
