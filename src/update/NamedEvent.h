#pragma once

#include <QString>

// A named auto-reset event, made not signalled, for as long as the object lives. The Ethernet
// update tool may open it by name while the configurator waits for it. Windows only; elsewhere
// it does nothing and Exists() is false.
class Named_Event {
public:
    explicit Named_Event(const QString& name);
    ~Named_Event();
    Named_Event(const Named_Event&) = delete;
    Named_Event& operator=(const Named_Event&) = delete;

    bool Exists() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};
