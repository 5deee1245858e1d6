// The table of actions: name, the button it mirrors, its options, its
// handler. The buttons that edit documents come from the buttons' table
// (core/batches/buttons.h) and share one handler; the command line's own
// actions (list, learn, backups, undo, recipe) have handlers of their own.
#pragma once

#include "cli/invocation.h"
#include "core/batches/buttons.h"
#include "core/batches/command_options.h"

#include <vector>

namespace splicora::cli {

struct ActionEntry {
    const char* name;
    const char* mirrors;  // the button's text; nullptr for actions of the command line's own
    std::vector<OptionEntry> options;
    bool takes_projects;
    int (*handler)(Invocation&);
    // For an action that takes no projects: the name of its one optional
    // operand ("BATCH"), and what the action does, for the help.
    const char* operand = nullptr;
    const char* summary = nullptr;
    // For an action that reads its operands itself (recipe): its usage
    // line after "splicora-cli ", and no operand or project check.
    const char* usage = nullptr;
    // More of the help, after the summary.
    const char* details = nullptr;
};

const std::vector<ActionEntry>& actions();

// Every button of the buttons' table: its options read as its tab reads
// its fields, then its batch over the projects.
int action_button(Invocation& inv);
int action_list(Invocation& inv);
int action_learn(Invocation& inv);
int action_recipe(Invocation& inv);

// Points the template library at --library FILE (or the default file) and
// loads it; every action that reads the library calls this first.
void open_library(const Invocation& inv);
// The library for the buttons' prepare(): opened at the first use only.
buttons::LibraryView library_on_demand(const Invocation& inv);
int action_backups(Invocation& inv);
int action_undo(Invocation& inv);

}  // namespace splicora::cli
