// Actions of the "Animation" tab.
#include "cli/actions.h"
#include "core/batches/animation_tab.h"
#include "core/library_manager.h"

#include <set>
#include <variant>

namespace splicora::cli {
namespace {

// --kind in|out|combo → the sub-tab on show; the first one by default.
std::string category_of(const Invocation& inv) {
    // With no --kind the In sub-tab is used; any word other than in, out or combo stops the action
    // with a usage error before projects or the library are looked at.
    const std::string kind = inv.value("kind").value_or("in");
    if (kind == "in") return "In";
    if (kind == "out") return "Out";
    if (kind == "combo") return "Combo";
    throw UsageError{"option '--kind' takes in, out or combo, not '" + kind + "'"};
}

}  // namespace

int action_add_animations(Invocation& inv) {
    const std::string category = category_of(inv);
    // With --gap this is "CHÈN CÁCH KHOẢNG", which reads its gap first.
    std::int64_t step = 1;
    if (auto gap = inv.value("gap")) {
        const auto checked = animation_tab::check_interval(*gap);
        if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
        step = std::get<std::int64_t>(checked);
    }
    if (auto refusal = animation_tab::check_selection(inv.projects)) return refuse(inv, *refusal);
    // The library is opened only after the cheaper checks pass.
    open_library(inv);
    const json::Value& library = LibraryManager::data();
    // The tab can only tick learned names.
    std::set<std::string> ticked;
    const json::Value& names = library.at("Animation").at(category);
    // Every --name must be a learned animation of that category, else a usage error; the set drops
    // repeated names.
    for (const std::string& name : inv.values("name")) {
        if (!names.contains(name)) {
            throw UsageError{"unknown animation '" + name + "': the library's \"" + category +
                             "\" has no animation of that name"};
        }
        ticked.insert(name);
    }
    // --percent defaults to "100"; the tab's check takes that text along with the chosen records
    // and the step.
    const auto checked = animation_tab::check_apply_animations(
        inv.projects, category, animation_tab::chosen_animations(library, category, ticked),
        inv.value("percent").value_or("100"), step);
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    return exit_status(
        inv, animation_tab::run_apply_animations(inv.projects, std::get<animation_tab::AnimationBatch>(checked), ctx));
}

int action_clear_animations(Invocation& inv) {
    // Clearing needs only chosen projects; no library is opened.
    if (auto refusal = animation_tab::check_selection(inv.projects)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    return exit_status(inv, animation_tab::run_clear_animations(inv.projects, ctx));
}

}  // namespace splicora::cli
