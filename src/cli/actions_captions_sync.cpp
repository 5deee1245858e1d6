// Actions of the "Captions & Sync" tab.
#include "cli/actions.h"
#include "core/batches/captions_sync.h"
#include "core/chucnang/cat_video.h"

#include <variant>

namespace splicora::cli {
namespace {

// Every action in this file builds its context this way, with the middle member left null.
BatchContext context(Invocation& inv) { return BatchContext{inv.log, nullptr, inv.action}; }

}  // namespace

// mute, split and shuffle share one shape: the selection check, then the batch with no options of
// its own.
int action_mute(Invocation& inv) {
    if (auto refusal = captions_sync::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx = context(inv);
    return exit_status(inv, captions_sync::run_mute(inv.projects, ctx));
}

int action_random_cut(Invocation& inv) {
    // When an option is absent, the texts "1" and "3" are passed instead. check_random_cut parses
    // them together with the selection and returns either RandomCutOptions or a refusal.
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

int action_cut_subs(Invocation& inv) {
    const std::string mode = inv.value("mode").value_or(kCutModeNormal);
    // The mode is checked before the selection, so a bad --mode is a usage error even when the
    // selection would also be refused.
    if (mode != kCutModeNormal && mode != kCutModeMerge) {
        throw UsageError{"option '--mode' of 'cut-subs' is normal or merge, not '" + mode + "'"};
    }
    if (auto refusal = captions_sync::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx = context(inv);
    return exit_status(inv, captions_sync::run_cut_subs(inv.projects, mode, ctx));
}

int action_sync(Invocation& inv) {
    // The text is read as the tab reads its combo box.
    const auto checked =
        captions_sync::check_sync(inv.projects, inv.value("mode").value_or(captions_sync::kSyncInitialMode));
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    BatchContext ctx = context(inv);
    return exit_status(inv, captions_sync::run_sync(inv.projects, std::get<captions_sync::SyncOptions>(checked), ctx));
}

}  // namespace splicora::cli
