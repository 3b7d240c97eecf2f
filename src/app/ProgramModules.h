#pragma once

#include <QString>

// Parts that bring a Qt library of their own are modules in the program folder, loaded when
// first used, so that starting a program does not load that library: the command line's PDF
// report (Qt Gui), and in the windows the version request (Qt Network), printing (Qt Print
// Support), the COM port list (Qt Serial Port) and the live CAN bus (Qt Serial Bus).
// A module holds no core code (its own copy of the core's state would be a second, empty one):
// what it needs of the program comes in as arguments. Both sides are built from the same
// sources; every module's table of functions starts with this head.
struct Module_Head {
    int version;
    int size;
    int qtVersion;
};

// The module `name` (its file name without the system's suffix) from the running program's
// folder, loaded on the first call and kept; its table is what `entry` returns, checked against
// `version` and `size`. nullptr when the module is missing, cannot be loaded or belongs to
// another build, with `error` saying which and naming the file.
const void* Load_Program_Module(const char* name, const char* entry, int version, int size,
                                QString* error = nullptr);

// A module's table: a struct with the head first and the static members Name, Entry, Version.
template <class Table>
const Table* Load_Module(QString* error = nullptr)
{
    return static_cast<const Table*>(Load_Program_Module(Table::Name, Table::Entry, Table::Version,
                                                         int(sizeof(Table)), error));
}

#define SW38591_MODULE_HEAD(Table) {Table::Version, int(sizeof(Table)), QT_VERSION}
