// The button behind each batch. A batch carries the name of its action
// ("split", "add-keyframes", ...): the backups record it, the command line
// calls the action by it, and the window names the batch by its button's
// label, so that the user reads what they pressed.
//
//   "split"          "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"
//   "add-animations" "ÁP DỤNG LIỀN MẠCH / CHÈN CÁCH KHOẢNG"   (either button)
//
// The buttons that edit documents also have their command-line options
// here, and one function that reads those options as the tab reads its
// fields:
//
//   options as on the command line ─ prepare() ─> PreparedButton ─ run    the button's batch
//                                        │                         └ edit   one step of a recipe
//                                        └> Refusal (the tab's own line)
//
// splicora-cli runs these buttons through prepare(); a recipe checks each
// of its steps with the same prepare() before anything runs.
#pragma once

#include "batches/batch.h"
#include "batches/command_options.h"
#include "batches/keyframes_tab.h"
#include "json/value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace splicora {

// A button's settings, checked.
struct PreparedButton {
    // The button's batch over the projects.
    std::function<BatchResult(const Projects&, BatchContext&)> run;
    // The same operation with the lines it writes for a project, apart from
    // any project: a recipe's step.
    step::Edit edit;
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

// The options read in the tab's order: the tab's refusal, or the prepared
// button. Throws UsageError for an option the tab could not hold
// (MissingTemplate for a name it could not tick).
using PrepareButton = Checked<PreparedButton> (*)(const Projects&, const GivenOptions&, const LibraryView&);

// The window's tabs, by the titles it shows.
inline constexpr const char* kTabScanner = "Quét CapCut";
inline constexpr const char* kTabAnimation = "Animation";
inline constexpr const char* kTabEffect = "Effect";
inline constexpr const char* kTabTransitions = "Transitions";
inline constexpr const char* kTabKeyframes = "KeyFrames";
inline constexpr const char* kTabSync = "Captions & Sync";
inline constexpr const char* kTabAuto = "Auto (Ghép)";
// The project list beside the tabs.
inline constexpr const char* kProjectList = "project list";

struct ButtonEntry {
    const char* action;
    // The button's text as the window shows it. Where the window has two
    // buttons for one action (add-animations), their texts joined by " / ".
    const char* label;
    const char* tab;   // where the button is: a tab's title, or kProjectList
    const char* does;  // what it does, in one sentence for the user
    // For the buttons that edit documents: their command-line options and
    // prepare(). "list" and "learn" have neither (their options are the
    // command line's own).
    std::vector<OptionEntry> options = {};
    PrepareButton prepare = nullptr;
    // A button without options of its own that writes documents ("Áp dụng").
    bool writes = false;

    // The buttons that edit documents are the ones "↩ Hoàn tác" undoes.
    bool undoable() const { return prepare != nullptr || writes; }
};

// Every action that a button of the main window runs, in the order of the
// command line's help.
const std::vector<ButtonEntry>& buttons();

// The label of the button that runs `action`, or nullptr for an action no
// button runs ("undo" has a button of its own, "save" none).
const char* button_label(std::string_view action);
// The text of each of the window's buttons that run `action`: the label,
// or its parts where two buttons share the action. Throws std::out_of_range
// for an action no button runs.
const std::vector<std::string>& button_faces(std::string_view action);

// The README's table of buttons (Markdown): tab, label, command-line
// action, what it does, whether an undo takes it back.
std::string buttons_table();

// The button that runs `action` and edits documents (it has prepare()), or
// nullptr.
const ButtonEntry* editing_button(std::string_view action);

// The command-line options that give the keyframe tab's form: every ticked
// card with its fields' texts, the range, the length, --full, --alternate.
std::vector<std::string> keyframe_arguments(const keyframes_tab::Form& form);

}  // namespace splicora
