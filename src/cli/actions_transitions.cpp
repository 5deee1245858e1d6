// Actions of the "Transitions" tab.
#include "cli/actions.h"
#include "core/batches/transitions_tab.h"
#include "core/library_manager.h"

#include <set>
#include <variant>

namespace splicora::cli {

// Checks run in order: the selection first, then every --name against the keys of the library's
// "Transitions" object. An unknown name is a usage error, exit 2, raised before any project is
// touched. Only the ticked names reach chosen_transitions.
int action_add_transitions(Invocation& inv) {
    if (auto refusal = transitions_tab::check_selection(inv.projects)) return refuse(inv, *refusal);
    open_library(inv);
    const json::Value& library = LibraryManager::data();
    // The tab can only tick learned names.
    std::set<std::string> ticked;
    const json::Value& transitions = library.at("Transitions");
    for (const std::string& name : inv.values("name")) {
        if (!transitions.contains(name)) {
            throw UsageError{"unknown transition '" + name + "': the library has no transition of that name"};
        }
        ticked.insert(name);
    }
    // The check yields either a Refusal or the TransitionOptions the batch runs with. The duration
    // is "0.5" when --duration is not given.
    const auto checked = transitions_tab::check_apply_transitions(
        inv.projects, transitions_tab::chosen_transitions(library, ticked), inv.value("duration").value_or("0.5"));
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    return exit_status(inv,
                       transitions_tab::run_apply_transitions(inv.projects, std::get<TransitionOptions>(checked), ctx));
}

// Removal needs no library and no options, so only the selection is checked before the batch runs.
int action_remove_transitions(Invocation& inv) {
    if (auto refusal = transitions_tab::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    return exit_status(inv, transitions_tab::run_remove_transitions(inv.projects, ctx));
}

}  // namespace splicora::cli
