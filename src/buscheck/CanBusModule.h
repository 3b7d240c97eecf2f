#pragma once

#include "app/ProgramModules.h"
#include "buscheck/CanLog.h"

#include <QStringList>

#include <functional>

class QObject;

// Qt's CAN bus plugins, reached through sw38591-canbus: Qt Serial Bus is loaded when the bus
// check first asks for an adapter, not at every start.
struct Can_Bus_Module {
    static constexpr const char* Name = "sw38591-canbus";
    static constexpr const char* Entry = "sw38591_canbus_module";
    static constexpr int Version = 1;
    Module_Head head;
    QStringList (*Plugins)();
    QStringList (*Interfaces)(const QString& plugin);
    // Opens `interfaceName` of `plugin` for reading only; `ready` is called in `context` when
    // frames wait, `failed` with the reason when the connection or a read fails. The device, or
    // nullptr with `error` set.
    QObject* (*Open)(const QString& plugin, const QString& interfaceName, quint32 bitRate,
                     QObject* context, const std::function<void()>& ready,
                     const std::function<void(const QString&)>& failed, QString* error);
    // Every frame that waits: data and remote frames to `sink`; receive overflows the adapter
    // reported are added to `dropped`.
    void (*Read)(QObject* device, const std::function<void(const Can_Frame&)>& sink,
                 qint64* dropped);
    // Disconnects and deletes the device later (it may be in one of its own signals).
    void (*Close)(QObject* device, QObject* context);
};
