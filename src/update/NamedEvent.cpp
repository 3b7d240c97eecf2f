/*
 * On Windows, holds a named auto-reset event created unsignalled and closes its handle on
 * destruction; elsewhere the class does nothing.
 */
#include "update/NamedEvent.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>

Named_Event::Named_Event(const QString& name)
    : m_handle(CreateEventW(nullptr, FALSE, FALSE, reinterpret_cast<const wchar_t*>(name.utf16())))
{
}

Named_Event::~Named_Event()
{
    if (m_handle)
        CloseHandle(m_handle);
}
#else
Named_Event::Named_Event(const QString&) {}
Named_Event::~Named_Event() = default;
#endif
