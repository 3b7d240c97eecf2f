/*
 * Maps the system's port names onto the fixed entries COM1..COM<count> that the windows show,
 * picks the entry to preselect, and on Windows reads port names from the registry. The flags
 * Present_Com_Ports returns are the input of Preselected_Com_Port, with index 0 standing for COM1.
 */
#include "update/ComPorts.h"

QList<bool> Present_Com_Ports(const QStringList& portNames, int count)
{
    QList<bool> present;
    for (int i = 1; i <= count; ++i)
        present.append(portNames.contains(QStringLiteral("COM%1").arg(i), Qt::CaseInsensitive));
    return present;
}

int Preselected_Com_Port(int lastUsed, const QList<bool>& present)
{
    // A lastUsed inside the list wins even when its port is absent. Example: lastUsed -1 with only
    // COM3 present gives 2, and with no port or two ports present it gives 0.
    if (lastUsed >= 0 && lastUsed < present.size())
        return lastUsed;
    if (present.count(true) == 1)
        return int(present.indexOf(true));
    return 0;
}

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <algorithm>

QStringList Registry_Com_Ports()
{
    QStringList names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[256];
        DWORD valueLength = 256;
        wchar_t data[64];
        // One wchar_t is held back so the terminator written below always fits; a value whose name
        // or data does not fit fails and is skipped.
        DWORD dataBytes = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        const LONG r = RegEnumValueW(key, i, valueName, &valueLength, nullptr, &type,
                                     reinterpret_cast<BYTE*>(data), &dataBytes);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS || type != REG_SZ)
            continue;
        // The stored text need not end in a null.
        data[dataBytes / sizeof(wchar_t)] = L'\0';
        const QString name = QString::fromWCharArray(data).trimmed();
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    RegCloseKey(key);
    // COM2 before COM10.
    const auto number = [](const QString& n) {
        int i = int(n.size());
        while (i > 0 && n.at(i - 1).isDigit())
            --i;
        return std::pair(n.left(i).toUpper(), n.mid(i).toInt());
    };
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return number(a) < number(b); });
    return names;
}
#else
QStringList Registry_Com_Ports()
{
    return {};
}
#endif
