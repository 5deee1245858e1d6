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

}  // namespace splicora::cli
