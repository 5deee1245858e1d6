// Actions of the "Auto (Ghép)" tab.
#include "cli/actions.h"
#include "core/batches/auto_tab.h"

namespace splicora::cli {
namespace {

// Shared by the four actions below. The selection check comes first, so a refused selection
// returns its status before any context is built or any project is touched.
int run_auto(Invocation& inv, auto_tab::AutoAction action) {
    if (auto refusal = auto_tab::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    // There is no dry-run branch here: the chosen AutoAction runs at once with this context, and
    // its result becomes the exit status.
    return exit_status(inv, auto_tab::run_auto_func(inv.projects, action, ctx));
}

}  // namespace

int action_sort_by_number(Invocation& inv) {
    return run_auto(inv, auto_tab::AutoAction::SortByNumber);
}
int action_fit_video_to_audio(Invocation& inv) {
    return run_auto(inv, auto_tab::AutoAction::VideoToAudio);
}
int action_fit_subs_to_audio(Invocation& inv) {
    return run_auto(inv, auto_tab::AutoAction::SubsToAudio);
}
int action_fit_video_to_subs(Invocation& inv) {
    return run_auto(inv, auto_tab::AutoAction::VideoToSubs);
}

}  // namespace splicora::cli
