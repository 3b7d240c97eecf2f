/*
 * Exports the entry point loaded at run time: a module record whose function lists the port names
 * that Qt Serial Port reports as available.
 */
#include "update/SerialModule.h"

#include <QSerialPortInfo>

namespace {

QStringList Port_Names()
{
    QStringList names;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts())
        names.append(p.portName());
    return names;
}

const Serial_Module Module{SW38591_MODULE_HEAD(Serial_Module), &Port_Names};

} // namespace

extern "C" Q_DECL_EXPORT const Serial_Module* sw38591_serial_module()
{
    return &Module;
}
