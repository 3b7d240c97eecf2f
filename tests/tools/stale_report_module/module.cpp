/*
 * Exports a module record stamped one version below Report_Module::Version, with both remaining
 * fields null.
 */
#include "report/ReportModule.h"

namespace {

const Report_Module Module{{Report_Module::Version - 1, int(sizeof(Report_Module)), QT_VERSION},
                           nullptr, nullptr};

} // namespace

extern "C" Q_DECL_EXPORT const Report_Module* sw38591_report_module()
{
    return &Module;
}
