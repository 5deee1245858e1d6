/*
 * Decides whether a batch should be preceded by the CapCut warning: which actions write projects,
 * and whether a CapCut process is found.
 */
#include "batches/running_capcut.h"
#include "base/texts.h"

#include "json/error.h"
#include "platform/file_system.h"
#include "platform/processes.h"

#include <optional>
#include <string>

namespace splicora {

bool writes_projects(std::string_view action) {
    return action != "learn" && action != "check";
}

bool capcut_running(const Log& log) {
    const std::optional<std::string> off = environment_variable(kNoCapcutCheckVariable);
    // Unset, empty or "0" leaves the look on; "1" or "yes" switches it off.
    if (off && !off->empty() && *off != "0") return false;
    try {
        return !find_running_capcut().empty();
    } catch (const std::exception& e) {
        log.diagnostic(tr("[SYSTEM] Không kiểm tra được CapCut có đang chạy: ") + describe(e));
        return false;
    }
}

}  // namespace splicora
