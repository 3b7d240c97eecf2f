/*
 * Reads a live CAN interface through the module, loaded only when first needed. Start opens a
 * device whose waiting frames trigger Read_Batch and whose failures emit Failed. Read_Batch passes
 * frames to the sink and counts them. Stop, also run by the destructor, closes the device.
 */
#include "buscheck/CanLive.h"

#include "buscheck/CanBusModule.h"

#include <utility>

namespace {

const Can_Bus_Module* Bus()
{
    QString why;
    const Can_Bus_Module* bus = Load_Module<Can_Bus_Module>(&why);
    if (!bus) {
        // The warning is given once per process, however often Bus is asked.
        static bool told = false;
        if (!std::exchange(told, true))
            qWarning("the live bus check is not available: %s", qPrintable(why));
    }
    return bus;
}

} // namespace

Can_Live_Source::Can_Live_Source(Sink sink, QObject* parent)
    : QObject(parent), m_sink(std::move(sink))
{
}

Can_Live_Source::~Can_Live_Source()
{
    Stop();
}

bool Can_Live_Source::Available()
{
    return Bus() != nullptr;
}

QStringList Can_Live_Source::Plugins()
{
    const Can_Bus_Module* bus = Bus();
    return bus ? bus->Plugins() : QStringList();
}

QStringList Can_Live_Source::Interfaces(const QString& plugin)
{
    const Can_Bus_Module* bus = Bus();
    return bus ? bus->Interfaces(plugin) : QStringList();
}

QString Can_Live_Source::Start(const QString& plugin, const QString& interfaceName, quint32 bitRate)
{
    // A second Start closes the device already open first.
    Stop();
    QString error;
    // Loaded here with the reason kept, so Start returns why the module is missing.
    const Can_Bus_Module* bus = Load_Module<Can_Bus_Module>(&error);
    if (!bus)
        return error;
    m_device = bus->Open(
        plugin, interfaceName, bitRate, this, [this] { Read_Batch(); },
        [this](const QString& reason) { Q_EMIT Failed(reason); }, &error);
    if (!m_device)
        return error;
    // Counters are reset only after a successful open.
    m_frames = m_dropped = 0;
    return QString();
}

void Can_Live_Source::Stop()
{
    if (!m_device)
        return;
    QObject* d = m_device;
    // Cleared before Close, so Running is false and a late Read_Batch returns at once.
    m_device = nullptr;
    Load_Module<Can_Bus_Module>()->Close(d, this);
}

void Can_Live_Source::Read_Batch()
{
    if (!m_device)
        return;
    Load_Module<Can_Bus_Module>()->Read(
        m_device,
        [this](const Can_Frame& f) {
            ++m_frames;
            m_sink(f);
        },
        &m_dropped);
    // Emitted after each batch, even when it held no data frame.
    Q_EMIT Batch_Read();
}
