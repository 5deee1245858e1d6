// Actions of the "Captions & Sync" tab.
#include "cli/actions.h"
#include "core/batches/captions_sync.h"

#include <variant>

namespace splicora::cli {
namespace {

BatchContext context(Invocation& inv) { return BatchContext{inv.log, nullptr, inv.action}; }

}  // namespace

int action_mute(Invocation& inv) {
    if (auto refusal = captions_sync::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx = context(inv);
    return exit_status(inv, captions_sync::run_mute(inv.projects, ctx));
}

int action_random_cut(Invocation& inv) {
    const auto checked = captions_sync::check_random_cut(inv.projects, inv.value("from").value_or("1"),
                                                         inv.value("to").value_or("3"));
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    BatchContext ctx = context(inv);
    return exit_status(inv, captions_sync::run_random_cut(inv.projects, std::get<RandomCutOptions>(checked), ctx));
}

int action_split(Invocation& inv) {
    if (auto refusal = captions_sync::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx = context(inv);
    return exit_status(inv, captions_sync::run_split(inv.projects, ctx));
}

int action_shuffle(Invocation& inv) {
    if (auto refusal = captions_sync::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx = context(inv);
    return exit_status(inv, captions_sync::run_shuffle(inv.projects, ctx));
}

}  // namespace splicora::cli
