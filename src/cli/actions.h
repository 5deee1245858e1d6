// The table of actions: name, its options, its handler. The button an
// action mirrors is the window's (button_label, batches/buttons.h);
// the buttons that edit documents take their options from that table too
// and share one handler. The command line's own actions (list, learn,
// backups, undo, recipe) have handlers of their own.
#pragma once

#include "cli/invocation.h"
#include "batches/buttons.h"
#include "batches/command_options.h"

#include <vector>

namespace splicora::cli {

struct ActionEntry {
    const char* name;
    std::vector<OptionEntry> options;
    bool takes_projects;
    int (*handler)(Invocation&);
    // For an action of the command line's own (no button runs it): the
    // name of its one optional operand ("BATCH"), and what it does, for the
    // help.
    const char* operand = nullptr;
    const char* summary = nullptr;
    // For an action that reads its operands itself (recipe): its usage
    // line after "splicora-cli ", and no operand or project check.
    const char* usage = nullptr;
    // More of the help, after the summary.
    const char* details = nullptr;
    // The operand must be given (apply NAME), rather than may (undo [BATCH]).
    bool operand_required = false;
};

const std::vector<ActionEntry>& actions();

// Every button that edits documents: its options read as its tab reads its
// fields (the buttons' prepare()), then its batch over the projects.
int action_button(Invocation& inv);
int action_list(Invocation& inv);
int action_learn(Invocation& inv);
int action_recipe(Invocation& inv);

// The template library of --library FILE (or the default file), loaded at
// the first call; every action that reads the library calls this first.
TemplateLibrary& open_library(Invocation& inv);
// The library for the buttons' prepare(): opened at the first use only.
LibraryView library_on_demand(Invocation& inv);
int action_backups(Invocation& inv);
int action_show(Invocation& inv);
int action_check(Invocation& inv);
int action_undo(Invocation& inv);
int action_apply(Invocation& inv);

// Where each project's picture goes: FILE for one project; with several,
// or with `folder`, FILE is a folder (made when missing) and each picture is
// named after its project folder.
std::vector<std::string> svg_files(const std::string& target, const Projects& projects, bool folder = false);

// --dry-run and what goes with it (--svg DIR, --keep NAME), for the
// actions that edit documents, `recipe run` and `undo`.
std::vector<OptionEntry> dry_run_options();
struct DryRunRequest {
    std::optional<std::string> svg_folder;
    std::optional<std::string> keep;
};
// Nothing without --dry-run; a UsageError for --svg or --keep without it,
// or a --keep name that could not be kept.
std::optional<DryRunRequest> dry_run_request(const Invocation& inv);
// Runs `batch` dry, then writes its pictures and keeps its results as the
// request asks; the exit status is the one the real batch would have had.
int run_dry(Invocation& inv, const DryRunRequest& request, BatchContext& ctx,
            const std::function<BatchResult(BatchContext&)>& batch);

}  // namespace splicora::cli
