// Actions of the "Effect" tab.
#include "cli/actions.h"
#include "core/batches/effects_tab.h"
#include "core/library_manager.h"

#include <variant>

namespace splicora::cli {

int action_add_effects(Invocation& inv) {
    // Names are queued as clicked, each once; a name the library lacks is
    // passed on, so that the operation's own warning appears.
    std::vector<std::string> queue;
    for (const std::string& name : inv.values("name")) effects_tab::queue_effect(queue, name);
    if (auto refusal = effects_tab::check_selection(inv.projects)) return refuse(inv, *refusal);
    open_library(inv);
    const auto checked = effects_tab::check_apply_effects(inv.projects, queue, inv.value("percent").value_or("100"),
                                                          inv.has("each-clip"), LibraryManager::data());
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    return exit_status(inv, effects_tab::run_apply_effects(inv.projects, std::get<EffectOptions>(checked), ctx));
}

int action_clear_effects(Invocation& inv) {
    if (auto refusal = effects_tab::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    return exit_status(inv, effects_tab::run_clear_effects(inv.projects, ctx));
}

}  // namespace splicora::cli
