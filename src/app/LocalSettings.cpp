/*
 * Keeps per-machine window sizes and the last COM port entry in a small INI file of its own. Every
 * read parses the whole file afresh through Read_Ini, and every store goes through Store, which
 * takes the folder's exclusive lock, rereads the file, changes one key and writes the whole text
 * back atomically. The object holds only the path, so a store made elsewhere is seen on the next
 * read. The shared Failure_Said flag keeps a failed store from being reported more than once a
 * run, and Forget_Said_Failure clears it.
 */
#include "app/LocalSettings.h"

#include "app/UComon.h"
#include "configurations/InputLimits.h"
#include "configurations/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace {

const QString Size_Group = QStringLiteral("Window_Size");
const QString Serial_Group = QStringLiteral("Serial");
const QString Com_Port_Key = QStringLiteral("Last_Com_Port");

// Larger than any screen: a hand-edited or damaged value must not open a window off all bounds.
constexpr int Largest_Side = 16384;

// A failure to store is said once a run; the values are comfort, not data.
bool Failure_Said = false;

using Ini = QMap<QString, QMap<QString, QString>>;

// "[group]" lines and "key=value" lines; anything else is passed over. A file beyond the
// settings' size or unreadable counts as empty.
Ini Read_Ini(const QString& path)
{
    Ini ini;
    // A missing file is the usual first-run case and gives an empty map without going through the
    // bounded reader.
    if (!QFileInfo::exists(path))
        return ini;
    QByteArray bytes;
    try {
        bytes = Read_Input_File(path, Input_Kind::Settings);
    } catch (const App_Error&) {
        return ini;
    }
    QString group;
    // Splitting on LF alone leaves a CR at the end of CR LF lines, and trimmed() removes it along
    // with other blanks.
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // "[ Serial ]" gives the same group as "[Serial]" because the inner text is trimmed too.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 passes over lines starting with '=' and key lines before any group;
        // "Last_Com_Port = 3" gives key "Last_Com_Port" and value "3", and a repeated key keeps
        // its last value.
        if (eq > 0 && !group.isEmpty())
            ini[group][line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return ini;
}

// Groups and keys come out in QMap order, sorted by name, with a blank line between groups; lines
// that Read_Ini passed over are not written back.
QByteArray Ini_Text(const Ini& ini)
{
    QByteArray out;
    for (auto g = ini.cbegin(); g != ini.cend(); ++g) {
        if (!out.isEmpty())
            out += '\n';
        out += '[' + g.key().toUtf8() + "]\n";
        for (auto k = g->cbegin(); k != g->cend(); ++k)
            out += k.key().toUtf8() + '=' + k.value().toUtf8() + '\n';
    }
    return out;
}

// Stores one value. Empty when stored, or when a failure was already said this run.
QString Store(const QString& path, const QString& group, const QString& key, const QString& value)
{
    try {
        // The lock spans the read, the change and the write, so another store that takes the same
        // lock cannot come between them.
        const Folder_Lock writing(QFileInfo(path).absolutePath(), Folder_Lock::Exclusive);
        Ini ini = Read_Ini(path);
        ini[group][key] = value;
        Write_File_Atomic(path, Ini_Text(ini));
        return {};
    } catch (const App_Error& e) {
        if (Failure_Said)
            return {};
        Failure_Said = true;
        return e.text();
    }
}

} // namespace

// An empty dir leaves m_path empty, and every member then returns at once without touching a file.
Local_Settings::Local_Settings(QString dir)
    : m_path(dir.isEmpty() ? QString() : QDir(dir).filePath(File_Name()))
{
}

QSize Local_Settings::Window_Size(const QString& window) const
{
    if (m_path.isEmpty())
        return {};
    const QStringList parts =
        Read_Ini(m_path).value(Size_Group).value(window).split(QLatin1Char('x'));
    // "800x600" splits into two parts; "800" or "800x600x2" give another count and an invalid
    // size.
    if (parts.size() != 2)
        return {};
    bool okW = false, okH = false;
    const int w = parts.at(0).toInt(&okW), h = parts.at(1).toInt(&okH);
    // "0x600" or "20000x600" fall outside 1 to Largest_Side and give an invalid QSize.
    if (!okW || !okH || w < 1 || h < 1 || w > Largest_Side || h > Largest_Side)
        return {};
    return {w, h};
}

QString Local_Settings::Set_Window_Size(const QString& window, const QSize& size) const
{
    if (m_path.isEmpty() || !size.isValid())
        return {};
    return Store(m_path, Size_Group, window,
                 QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()));
}

int Local_Settings::Last_Com_Port(int count) const
{
    if (m_path.isEmpty())
        return -1;
    bool ok = false;
    const int index = Read_Ini(m_path).value(Serial_Group).value(Com_Port_Key).toInt(&ok);
    // With count 4, a stored "3" returns 3, while "4" or "abc" returns -1, so a list that has
    // since shrunk never gets an index past its end.
    return ok && index >= 0 && index < count ? index : -1;
}

QString Local_Settings::Set_Last_Com_Port(int index) const
{
    if (m_path.isEmpty() || index < 0)
        return {};
    return Store(m_path, Serial_Group, Com_Port_Key, QString::number(index));
}

void Local_Settings::Forget_Said_Failure()
{
    Failure_Said = false;
}
