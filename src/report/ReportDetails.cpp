/*
 * Reads and writes a configuration's report details as key=value lines, one per entry of Fields,
 * which maps each key to its member of Report_Details. Reading tolerates a missing or unreadable
 * file, a UTF-8 byte order mark, CRLF line ends and unknown keys. Writing keeps each value on one
 * line, so a later read gets it back.
 */
#include "report/ReportDetails.h"

#include "app/UComon.h"
#include "configurations/InputLimits.h"
#include "configurations/SafeFile.h"

#include <QFileInfo>
#include <QStringList>

#include <array>
#include <utility>

namespace {

using Field = QString Report_Details::*;
constexpr std::array<std::pair<const char*, Field>, 4> Fields = {{
    {"customer", &Report_Details::customer},
    {"site", &Report_Details::site},
    {"serial", &Report_Details::serial},
    {"technician", &Report_Details::technician},
}};

// One line per field: a value never holds a line break, nor the controls that would end it.
QString One_Line(const QString& value)
{
    QString out;
    for (const QChar c : value)
        out += c.unicode() < 0x20 ? QChar(QLatin1Char(' ')) : c;
    return out;
}

} // namespace

Report_Details Read_Report_Details(const QString& confDir)
{
    Report_Details d;
    const QString path = Path_Join(confDir, Report_Details_File_Name);
    if (!QFileInfo(path).isFile())
        return d;
    QByteArray bytes;
    try {
        bytes = Read_Input_File(path, Input_Kind::Settings);
    } catch (const App_Error&) {
        return d;
    }
    // A UTF-8 byte order mark would otherwise become part of the first key, and that key would not
    // match.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=', or with nothing before it, are skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        for (const auto& [name, field] : Fields) {
            if (key == QLatin1String(name))
                d.*field = line.mid(eq + 1);
        }
    }
    return d;
}

void Write_Report_Details(const QString& confDir, const Report_Details& d)
{
    QString text;
    for (const auto& [name, field] : Fields)
        text += QLatin1String(name) + QLatin1Char('=') + One_Line(d.*field) + QStringLiteral("\r\n");
    Write_File_Atomic(Path_Join(confDir, Report_Details_File_Name), text.toUtf8());
}
