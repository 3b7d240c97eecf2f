#include "update/ComPorts.h"

#ifdef SW38591_HAVE_SERIALPORT
#include <QSerialPortInfo>
#endif

namespace {

class System_Lister final : public Serial_Port_Lister {
public:
    QStringList Port_Names() const override
    {
#ifdef SW38591_HAVE_SERIALPORT
        QStringList names;
        for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
            names.append(p.portName());
        return names;
#else
        return Registry_Com_Ports();
#endif
    }
};

const Serial_Port_Lister* Installed = nullptr;

} // namespace

const Serial_Port_Lister& Serial_Ports()
{
    return Installed ? *Installed : System_Serial_Ports();
}

void Set_Serial_Port_Lister(const Serial_Port_Lister* lister)
{
    Installed = lister;
}

const Serial_Port_Lister& System_Serial_Ports()
{
    static const System_Lister lister;
    return lister;
}
