#pragma once

#include "app/ProgramModules.h"

#include <functional>

class QDialog;
class QPagedPaintDevice;
class QWidget;

// The platform's printers, reached through sw38591-print: Qt Print Support is loaded with the
// first printing, not at every start.
struct Print_Module {
    static constexpr const char* Name = "sw38591-print";
    static constexpr const char* Entry = "sw38591_print_module";
    static constexpr int Version = 1;
    Module_Head head;
    // Lets the user choose a printer in the print dialog, shown by `show` (which returns its
    // result), then calls `draw` on it; false when cancelled.
    bool (*Print)(QWidget* parent, const std::function<void(QPagedPaintDevice&)>& draw,
                  const std::function<int(QDialog*)>& show);
};
