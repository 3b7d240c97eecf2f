// The live source of a build without Qt Serial Bus: it offers no adapter, and the bus check
// works from logs only.
#include "buscheck/CanLive.h"

#include "language/ULanguage.h"

Can_Live_Source::Can_Live_Source(Sink sink, QObject* parent)
    : QObject(parent), m_sink(std::move(sink))
{
}

Can_Live_Source::~Can_Live_Source() = default;

bool Can_Live_Source::Available()
{
    return false;
}

QStringList Can_Live_Source::Plugins()
{
    return {};
}

QStringList Can_Live_Source::Interfaces(const QString&)
{
    return {};
}

QString Can_Live_Source::Start(const QString&, const QString&, quint32)
{
    return Msg(34);
}

void Can_Live_Source::Stop() {}

void Can_Live_Source::Read_Batch() {}
