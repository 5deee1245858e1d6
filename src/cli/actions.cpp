/*
 * Builds, once, the table that every command-line action is looked up in: the command line's own
 * actions placed around one row per button that has a prepare function. Each row gives the name,
 * the options, whether projects are taken and the handler. For the command line's own actions it
 * also gives the operand, the help texts and whether the operand is required. Editing actions,
 * undo and recipe get the dry-run options appended to their own.
 */
#include "cli/actions.h"

#include "batches/buttons.h"

namespace splicora::cli {
namespace {

// The help text shown after the recipe summary: the four subcommands, the recipe file's layout,
// and how steps are checked before anything runs.
constexpr const char* kRecipeDetails =
    "\n"
    "  list             the recipes of the data folder's recipes/, one name a line\n"
    "  show NAME        its steps, one a line, once every step is checked\n"
    "  run NAME DIR...  every step in order on each project's document, then one save\n"
    "                   per project: one batch, one backup batch, one undo. A step that\n"
    "                   fails leaves that project as it was; the batch goes on\n"
    "  save NAME --from FILE\n"
    "                   checks FILE and keeps it as recipes/NAME.json (replacing one of\n"
    "                   that name)\n"
    "\n"
    "A recipe file, each step an action above with its options as on this command line:\n"
    "\n"
    "  {\"name\": \"viral\", \"steps\": [\n"
    "      {\"action\": \"split\", \"options\": []},\n"
    "      {\"action\": \"add-keyframes\", \"options\": [\"--zoom-in\", \"--length\", \"1.5\"]}]}\n"
    "\n"
    "Every step is checked before anything runs, as its tab checks its fields; a bad step\n"
    "(or a template the library no longer holds) refuses the recipe with one line naming\n"
    "the step and the option, exit status 2.\n";

}  // namespace

const std::vector<ActionEntry>& actions() {
    // A function-local static, so the table is built on the first call and every later call
    // returns the same vector.
    static const std::vector<ActionEntry> table = [] {
        std::vector<ActionEntry> rows = {
            {"list",
             {{"projects", ArgKind::Required, "DIR  the projects folder (default: capcut_path of config.json, else "
                                              "CapCut's own)"}},
             false,
             action_list},
        };
        // Appends the dry-run options after the action's own, so they come last in each option
        // list.
        const auto with_dry_run = [](std::vector<OptionEntry> options) {
            for (OptionEntry& option : dry_run_options()) options.push_back(std::move(option));
            return options;
        };
        for (const ButtonEntry& button : buttons()) {
            // Buttons with no prepare function get no row; every button row shares action_button
            // and takes projects.
            if (button.prepare) rows.push_back({button.action, with_dry_run(button.options), true, action_button});
        }
        // learn, show and check take projects; backups, undo, recipe and apply do not.
        rows.push_back({"learn", {}, true, action_learn});
        rows.push_back(
            {"show",
             {{"svg", ArgKind::Required,
               "FILE  also draw each timeline as SVG; with several projects FILE is a folder that gets one "
               "<project folder>.svg per project"},
              {"before", ArgKind::Required,
               "BATCH  also the document that backup batch kept (its name, or a beginning only it has), drawn above "
               "the current one"}},
             true,
             action_show,
             nullptr,
             "Prints each project's timeline, one line per track (segments, length, muted clips, keyframes, "
             "transitions, effects, animations); changes nothing."});
        // Its description is the button's (batches/buttons.cpp).
        rows.push_back({"check", {{"json", ArgKind::None, "the report as JSON: one object per project"}}, true, action_check});
        // backups names an optional BATCH operand and takes no projects; its limit is given in
        // megabytes.
        rows.push_back(
            {"backups",
             {{"limit", ArgKind::Required, "MB  size limit of the backups (2048); deletes the oldest batches now"},
              {"verify", ArgKind::None,
               "instead of the list: what became of each document the newest batch (or BATCH) saved: as saved, "
               "rewritten with the edit kept (CapCut re-saved it), or overwritten (the edit is gone)"}},
             false,
             action_backups,
             "BATCH",
             "Lists the backup batches, newest first: batch, time, action, state, files kept and their size, "
             "projects."});
        // undo takes an optional BATCH operand, and the dry-run options besides --force.
        rows.push_back({"undo",
                        with_dry_run({{"force", ArgKind::None, "also put back documents changed since that batch"}}),
                        false,
                        action_undo,
                        "BATCH",
                        "Puts back the documents of the newest batch not yet undone, or of BATCH, byte for byte."});
        // recipe supplies its own usage line, so its handler reads its operands rather than having
        // them checked as one operand plus projects.
        rows.push_back({"recipe",
                        with_dry_run({{"from", ArgKind::Required, "FILE  with save: the recipe to check and keep under NAME"}}),
                        false,
                        action_recipe,
                        nullptr,
                        "Named lists of actions with their options, run over projects as one batch.",
                        "recipe list | show NAME | run NAME PROJECT_DIR... | save NAME --from FILE",
                        kRecipeDetails});
        // apply is the only row that sets operand_required, so NAME must be given; it has no
        // summary, only details.
        rows.push_back({"apply",
                        {},
                        false,
                        action_apply,
                        "NAME",
                        nullptr,
                        nullptr,
                        "\nWrites exactly what `ACTION --dry-run --keep NAME` held (the same random draws, the same\n"
                        "new ids) into its projects through the normal save: backup, lost-update check, rename, one\n"
                        "undo. A project whose document changed since the dry run is named on standard error and\n"
                        "left as it is (exit status 1). Held results are dropped once applied, and after a day.\n",
                        true});
        return rows;
    }();
    return table;
}

}  // namespace splicora::cli
