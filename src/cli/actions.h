// The table of actions: name, its options, its handler. The button an
// action mirrors is the window's (button_label, core/batches/buttons.h).
// Each area of the window has its own file of handlers.
#pragma once

#include "cli/invocation.h"

#include <vector>

namespace splicora::cli {

enum class ArgKind { None, Required, Optional };  // Optional: only as --name=VALUE

struct OptionEntry {
    const char* name;  // without the leading "--"
    ArgKind arg;
    const char* help;
};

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
};

const std::vector<ActionEntry>& actions();

// Handlers, by area.
int action_mute(Invocation& inv);
int action_random_cut(Invocation& inv);
int action_split(Invocation& inv);
int action_shuffle(Invocation& inv);
int action_cut_subs(Invocation& inv);
int action_sync(Invocation& inv);
int action_sort_by_number(Invocation& inv);
int action_fit_video_to_audio(Invocation& inv);
int action_fit_subs_to_audio(Invocation& inv);
int action_fit_video_to_subs(Invocation& inv);
int action_list(Invocation& inv);
int action_learn(Invocation& inv);
int action_add_keyframes(Invocation& inv);
int action_clear_keyframes(Invocation& inv);
int action_add_transitions(Invocation& inv);
int action_remove_transitions(Invocation& inv);
int action_add_effects(Invocation& inv);
int action_clear_effects(Invocation& inv);
int action_add_animations(Invocation& inv);
int action_clear_animations(Invocation& inv);

// Points the template library at --library FILE (or the default file) and
// loads it; every action that reads the library calls this first.
void open_library(const Invocation& inv);
int action_backups(Invocation& inv);
int action_show(Invocation& inv);
int action_undo(Invocation& inv);

}  // namespace splicora::cli
