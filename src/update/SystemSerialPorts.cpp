/*
 * Chooses where the list of serial port names comes from. Serial_Ports returns the lister
 * installed through Set_Serial_Port_Lister, or else the single System_Lister. That lister asks the
 * loaded serial module, or, in a build without it, reads Registry_Com_Ports.
 */
#include "update/ComPorts.h"

#ifdef SW38591_HAVE_SERIALPORT
#include "update/SerialModule.h"
#endif

namespace {

class System_Lister final : public Serial_Port_Lister {
public:
    QStringList Port_Names() const override
    {
#ifdef SW38591_HAVE_SERIALPORT
        QString why;
        if (const Serial_Module* serial = Load_Module<Serial_Module>(&why))
            return serial->Port_Names();
        // The entries stay COM1 .. COMn; none is marked as present.
        qWarning("the serial ports cannot be listed: %s", qPrintable(why));
        return {};
#else
        return Registry_Com_Ports();
#endif
    }
};

// Never deleted here; null selects the system lister again.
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
