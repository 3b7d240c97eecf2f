#pragma once

#include "app/ProgramModules.h"

#include <QStringList>

// The serial ports Qt Serial Port finds, through sw38591-serial: the library is loaded when the
// update window first lists the ports, not at every start.
struct Serial_Module {
    static constexpr const char* Name = "sw38591-serial";
    static constexpr const char* Entry = "sw38591_serial_module";
    static constexpr int Version = 1;
    Module_Head head;
    QStringList (*Port_Names)();
};
