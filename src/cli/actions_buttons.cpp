// The buttons that edit documents: one handler over the buttons' table.
#include "cli/actions.h"
#include "batches/buttons.h"
#include "library/library.h"

#include <variant>

namespace splicora::cli {

LibraryView library_on_demand(Invocation& inv) {
    // Only the buttons that use templates load the library (and make its
    // file when there is none).
    return [&inv]() -> const json::Value& { return open_library(inv).data(); };
}

int action_button(Invocation& inv) {
    const ButtonEntry* button = editing_button(inv.action);
    if (!button) throw UsageError{"unknown action '" + inv.action + "'"};
    const std::optional<DryRunRequest> dry = dry_run_request(inv);
    const auto checked = button->prepare(inv.projects, inv.options, library_on_demand(inv));
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    const PreparedButton& prepared = std::get<PreparedButton>(checked);
    BatchContext ctx{inv.log, nullptr, inv.action};
    if (dry) {
        return run_dry(inv, *dry, ctx, [&](BatchContext& c) { return prepared.run(inv.projects, c); });
    }
    warn_if_capcut_runs(inv);
    return exit_status(inv, prepared.run(inv.projects, ctx));
}

}  // namespace splicora::cli
