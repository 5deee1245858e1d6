// Recipes: `recipe list | show NAME | run NAME PROJECT_DIR... | save NAME --from FILE`.
#include "cli/actions.h"
#include "base/texts.h"
#include "batches/buttons.h"
#include "batches/recipe.h"
#include "platform/file_system.h"

#include <ostream>
#include <variant>

namespace splicora::cli {

namespace {

// This usage text serves both for a wrong operand count and for an unknown or missing subcommand.
constexpr const char* kUsage = "'recipe' takes list, show NAME, run NAME PROJECT_DIR... or save NAME --from FILE";

// The counts include the subcommand itself, so "show NAME" is 2 operands and "list" is 1.
void expect_operands(const Invocation& inv, std::size_t fewest, std::size_t most) {
    const std::size_t given = inv.operands.size();
    if (given < fewest || given > most) throw UsageError{kUsage};
}

// The recipe NAME, read and every step checked; or the refusal.
Checked<recipe::Ready> checked_recipe(Invocation& inv, const std::string& name) {
    const Checked<recipe::Recipe> loaded = recipe::load(name);
    if (const auto* refusal = std::get_if<Refusal>(&loaded)) return *refusal;
    // A recipe that loads is then checked step by step. The library is loaded only if a step asks
    // for it.
    return recipe::check(std::get<recipe::Recipe>(loaded), library_on_demand(inv));
}

int recipe_list(Invocation& inv) {
    expect_operands(inv, 1, 1);
    for (const std::string& name : recipe::list()) *inv.out << name << '\n';
    return kExitOk;
}

int recipe_show(Invocation& inv) {
    expect_operands(inv, 2, 2);
    const auto checked = checked_recipe(inv, inv.operands[1]);
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    const recipe::Recipe& shown = std::get<recipe::Ready>(checked).recipe;
    *inv.out << shown.name << ": " << tr_count(shown.steps.size(), " bước (") << recipe::file_of(shown.name) << ")\n";
    for (std::size_t i = 0; i < shown.steps.size(); ++i) {
        *inv.out << i + 1 << ". " << recipe::describe(shown.steps[i]) << "  (\""
                 << editing_button(shown.steps[i].action)->label << "\")\n";
    }
    return kExitOk;
}

int recipe_run(Invocation& inv) {
    // A limit of size_t(-1) means no upper bound: "run NAME" with no folders passes here and is
    // left to check_selection.
    expect_operands(inv, 2, static_cast<std::size_t>(-1));
    Projects projects;
    // Operands from the third onward are project folders.
    for (std::size_t i = 2; i < inv.operands.size(); ++i) projects.push_back(project_argument(inv.operands[i]));
    // The selection is checked before the recipe is loaded, so a bad folder list is refused
    // without reading the recipe.
    if (auto refusal = recipe::check_selection(projects)) return refuse(inv, *refusal);
    const auto checked = checked_recipe(inv, inv.operands[1]);
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    const recipe::Ready& ready = std::get<recipe::Ready>(checked);
    // The batch is recorded under an action named after the recipe.
    BatchContext ctx{inv.log, nullptr, recipe::batch_action(ready.recipe.name)};
    // Here the dry-run options are read only after the recipe checks out, so a bad recipe is
    // refused before a misplaced --svg or --keep is noticed.
    if (const std::optional<DryRunRequest> dry = dry_run_request(inv)) {
        return run_dry(inv, *dry, ctx, [&](BatchContext& c) { return recipe::run(projects, ready, c); });
    }
    warn_if_capcut_runs(inv);
    return exit_status(inv, recipe::run(projects, ready, ctx));
}

int recipe_save(Invocation& inv) {
    expect_operands(inv, 2, 2);
    const std::string& name = inv.operands[1];
    const auto from = inv.value("from");
    if (!from) throw UsageError{"'recipe save NAME' needs --from FILE", "--from"};
    // The name is checked before the file is read.
    if (auto refusal = recipe::check_name(name)) return refuse(inv, *refusal);
    Checked<recipe::Recipe> loaded = recipe::load_file(*from);
    if (const auto* refusal = std::get_if<Refusal>(&loaded)) return refuse(inv, *refusal);
    recipe::Recipe kept = std::get<recipe::Recipe>(std::move(loaded));
    // The recipe is stored under the NAME given, whatever name the file held, and is checked again
    // under that name.
    kept.name = name;
    const auto checked = recipe::check(kept, library_on_demand(inv));
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    // This is tested before save, because after saving the file always exists.
    const bool replaced = is_regular_file(recipe::file_of(name));
    const std::string path = recipe::save(kept);
    *inv.out << tr("Đã lưu công thức '") << name << "' (" << tr_count(kept.steps.size(), " bước")
             << (replaced ? tr(", thay bản cũ") : "") << "): " << path << '\n';
    return kExitOk;
}

}  // namespace

int action_recipe(Invocation& inv) {
    const std::string command = inv.operands.empty() ? std::string() : inv.operands.front();
    // --from outside 'recipe save' is refused before any subcommand runs.
    if (command != "save" && inv.has("from")) throw UsageError{"option '--from' goes with 'recipe save' only", "--from"};
    if (command == "list") return recipe_list(inv);
    if (command == "show") return recipe_show(inv);
    if (command == "run") return recipe_run(inv);
    if (command == "save") return recipe_save(inv);
    throw UsageError{kUsage};
}

}  // namespace splicora::cli
