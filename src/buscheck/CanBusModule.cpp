/*
 * Wraps Qt's CAN bus plugins in a table of plain functions, exported under an unmangled C name for
 * the module loader. Open creates and configures a device, ties its frame and error signals to
 * callbacks run in a context object, and connects it. Read then drains every waiting frame into
 * Can_Frame values and counts adapter overflow reports. Close undoes Open.
 */
#include "buscheck/CanBusModule.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QVariant>

namespace {

// Byte 1 of a controller error frame: bit 0 receive buffer overflow (SocketCAN's layout,
// which Qt passes on).
constexpr quint8 Controller_Rx_Overflow = 0x01;

QStringList Plugins()
{
    return QCanBus::instance()->plugins();
}

QStringList Interfaces(const QString& plugin)
{
    QStringList names;
    for (const QCanBusDeviceInfo& info : QCanBus::instance()->availableDevices(plugin))
        names << info.name();
    return names;
}

QObject* Open(const QString& plugin, const QString& interfaceName, quint32 bitRate,
              QObject* context, const std::function<void()>& ready,
              const std::function<void(const QString&)>& failed, QString* error)
{
    // On failure createDevice leaves its reason in `error`, so nullptr is returned with it as is.
    QCanBusDevice* device = QCanBus::instance()->createDevice(plugin, interfaceName, error);
    if (!device)
        return nullptr;
    // SocketCAN takes its bit rate from the system's interface set-up (ip link); setting it
    // from here would need root. The other adapters are set from the configuration.
    if (plugin != QLatin1String("socketcan"))
        device->setConfigurationParameter(QCanBusDevice::BitRateKey, QVariant(bitRate));
    device->setConfigurationParameter(QCanBusDevice::ReceiveOwnKey, false);
    // Only controller error frames reach Read, which looks for the overflow bit in them.
    device->setConfigurationParameter(
        QCanBusDevice::ErrorFilterKey,
        QVariant::fromValue(QCanBusFrame::FrameErrors(QCanBusFrame::ControllerError)));
    QObject::connect(device, &QCanBusDevice::framesReceived, context, ready);
    QObject::connect(device, &QCanBusDevice::errorOccurred, context,
                     [device, failed](QCanBusDevice::CanBusError e) {
                         // Other errors end nothing here; only a lost connection or a failed read
                         // reaches `failed`.
                         if (e == QCanBusDevice::ConnectionError || e == QCanBusDevice::ReadError)
                             failed(device->errorString());
                     });
    if (!device->connectDevice()) {
        *error = device->errorString();
        // The reason is taken before the device is freed; the caller gets nullptr and owns
        // nothing.
        delete device;
        // An empty reason would read as success to Can_Live_Source::Start, so the interface name
        // stands in.
        if (error->isEmpty())
            *error = interfaceName;
        return nullptr;
    }
    return device;
}

void Read(QObject* device, const std::function<void(const Can_Frame&)>& sink, qint64* dropped)
{
    // All that waits in one go: one signal may stand for many frames on a loaded bus.
    const QList<QCanBusFrame> frames = static_cast<QCanBusDevice*>(device)->readAllFrames();
    Can_Frame f;
    for (const QCanBusFrame& q : frames) {
        // Error frames never reach `sink`; one controller frame with the overflow bit adds one to
        // `dropped`.
        if (q.frameType() == QCanBusFrame::ErrorFrame) {
            const QByteArray p = q.payload();
            if ((q.error() & QCanBusFrame::ControllerError) && p.size() > 1 &&
                (quint8(p[1]) & Controller_Rx_Overflow))
                ++*dropped;
            continue;
        }
        if (q.frameType() != QCanBusFrame::DataFrame &&
            q.frameType() != QCanBusFrame::RemoteRequestFrame)
            continue;
        const QByteArray p = q.payload();
        // Reset each time so bytes past a shorter frame's size are zero, not left from the frame
        // before.
        f = Can_Frame();
        f.id = q.frameId();
        f.extended = q.hasExtendedFrameFormat();
        f.remote = q.frameType() == QCanBusFrame::RemoteRequestFrame;
        // A longer payload keeps its first 8 bytes: 12 bytes give size 8.
        f.size = quint8(qMin<qsizetype>(p.size(), 8));
        std::copy(p.begin(), p.begin() + f.size, f.data.begin());
        const QCanBusFrame::TimeStamp t = q.timeStamp();
        // For example, 5 s and 250 µs give 5000250.
        f.time_us = t.seconds() * 1000000 + t.microSeconds();
        f.timed = true;
        sink(f);
    }
}

void Close(QObject* device, QObject* context)
{
    auto* d = static_cast<QCanBusDevice*>(device);
    // Removes the connections to `context`, so neither callback runs after Close.
    d->disconnect(context);
    d->disconnectDevice();
    // Deleted later because Close may run inside one of the device's own signals.
    d->deleteLater();
}

// The function pointers follow the field order of Can_Bus_Module.
const Can_Bus_Module Module{SW38591_MODULE_HEAD(Can_Bus_Module), &Plugins, &Interfaces, &Open,
                            &Read, &Close};

} // namespace

extern "C" Q_DECL_EXPORT const Can_Bus_Module* sw38591_canbus_module()
{
    return &Module;
}
