// The buttons behind the batches' action names: one table of every button
// that edits documents, with its command-line options, and one function per
// button that reads those options as the tab reads its fields.
//
//   options as on the command line ─ prepare() ─> Prepared ─ run    the button's batch
//                                        │                   └ edit   one step of a recipe
//                                        └> Refusal (the tab's own line)
//
// splicora-cli lists these actions in its help and runs them; a recipe
// checks each of its steps with the same prepare() before anything runs.
#pragma once

#include "core/batches/batch.h"
#include "core/batches/command_options.h"
#include "core/batches/keyframes_tab.h"
#include "json/value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::buttons {

// A button's settings, checked.
struct Prepared {
    // The button's batch over the projects.
    std::function<BatchResult(const Projects&, BatchContext&)> run;
    // The same operation with the lines it writes for a project, apart from
    // any project: a recipe's step.
    runner::Edit edit;
    // Effect names passed on although the library does not hold them (the
    // operation warns about each and skips it).
    std::vector<std::string> unknown_templates;
    // The checked options that `run` and `edit` refer to.
    std::shared_ptr<const void> options;
};

// A template named by --name that the library does not hold, for a button
// whose tab can only tick learned names.
struct MissingTemplate : UsageError {
    std::string category;  // "Transitions", "Animation/In", ...
    std::string name;
};

// The whole template library, asked for only by the buttons that use it.
using LibraryView = std::function<const json::Value&()>;

using Prepare = Checked<Prepared> (*)(const Projects&, const GivenOptions&, const LibraryView&);

struct Button {
    const char* action;
    const char* mirrors;  // the button's text
    std::vector<OptionEntry> options;
    // The options read in the tab's order: the tab's refusal, or the
    // prepared button. Throws UsageError for an option the tab could not
    // hold (MissingTemplate for a name it could not tick).
    Prepare prepare;
};

// In the order of the command line's help.
const std::vector<Button>& table();
// nullptr for an action that is no button of this table.
const Button* find(std::string_view action);

// The command-line options that give the keyframe tab's form: every ticked
// card with its fields' texts, the range, the length, --full, --alternate.
std::vector<std::string> keyframe_arguments(const keyframes_tab::Form& form);

}  // namespace splicora::buttons
