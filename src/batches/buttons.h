// The button table: the one route from every button to its operation.
//
// Each action ("split", "add-keyframes", ...) has one row: the button's
// label as the window shows it, its tab, what it does, and, for the buttons
// that edit documents, their command-line options and prepare(). A window
// button, a command-line action and a recipe step all reach an operation
// the same way:
//
//   options as the command line writes them   (the window's tab turns its
//        │                                      widgets into them)
//   row.prepare(projects, options, library)
//        ├─> Refusal          the tab's own line: nothing runs
//        └─> PreparedButton   question?  the tab's yes/no question (the window asks it)
//                             run        the button's batch over the projects
//                             edit       the same operation as one step of a recipe
//
// Each tab's rows live in its file in batches/ (captions_sync_tab.cpp, ...),
// with the frame of its batches (start line, a line per project, the
// closing line); this file joins them in the order of the command line's
// help. The backups record the action, the window's undo names a batch by
// its button's label, and the command line's help lists the rows.
#pragma once

#include "base/texts.h"

#include "batches/batch.h"
#include "batches/command_options.h"
#include "json/value.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace splicora {

// A yes/no question a button asks before its batch, in the chosen language.
struct Question {
    std::string title;
    std::string text;
};

// A button's settings, checked.
struct PreparedButton {
    // The button's batch over the projects.
    std::function<BatchResult(const Projects&, BatchContext&)> run;
    // The same operation with the lines it writes for a project, apart from
    // any project: a recipe's step.
    step::Edit edit;
    // The checked options that `run` and `edit` refer to; options_as()
    // reads them (the window shows the values used in its fields).
    std::shared_ptr<const std::any> options;
    template <class Options>
    const Options* options_as() const {
        return options ? std::any_cast<Options>(options.get()) : nullptr;
    }
    // Asked by the window before the batch; the command line does not ask
    // (typing the command is the answer).
    std::optional<Question> question;
    // Effect names passed on although the library does not hold them (the
    // operation warns about each and skips it).
    std::vector<std::string> unknown_templates;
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
using PrepareButton = std::function<Checked<PreparedButton>(const Projects&, const GivenOptions&, const LibraryView&)>;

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
// command line's help: the project list's, then each tab's rows.
const std::vector<ButtonEntry>& buttons();

// The row of the button that runs `action`, or nullptr.
const ButtonEntry* button_row(std::string_view action);
// The label of the button that runs `action`, or nullptr for an action no
// button runs ("undo" has a button of its own, "save" none).
const char* button_label(std::string_view action);
// The text of each of the window's buttons that run `action`, in the chosen
// language: the label, or its parts where two buttons share the action
// ("ÁP DỤNG LIỀN MẠCH / CHÈN CÁCH KHOẢNG"). Throws std::out_of_range
// for an action no button runs.
const std::vector<std::string>& button_faces(std::string_view action);
// The same in `language`, whichever is chosen.
const std::vector<std::string>& button_faces_in(Language language, std::string_view action);

// The button that runs `action` and edits documents (it has prepare()), or
// nullptr.
const ButtonEntry* editing_button(std::string_view action);

// ---- for the tabs' rows ----

// The names given with --name, each of which `names` (a library map) must
// hold: the tab can only tick learned names (MissingTemplate otherwise).
// `kind` is "transition" or "animation", `where` the library map as the
// message names it ("the library").
std::set<std::string> ticked_names(const GivenOptions& given, const json::Value& names, const std::string& category,
                                   const std::string& kind, const std::string& where);

// The frame of a button's batch, made for the batch's log (the lines the
// frame writes after each project go there).
using FrameFor = std::function<BatchFrame(const Log& log)>;

// A prepared button whose batch walks the projects through `edit` in the
// frame `frame` makes; the edit is also its recipe step. `held` keeps
// alive the options the edit refers to (the batch and the edit keep it).
PreparedButton button_batch(FrameFor frame, step::Edit edit, std::shared_ptr<const std::any> held = {});

// The same for a button with checked options: `frame(options)` and
// `edit(options)` refer to one copy of them, which the button keeps.
template <class Options, class MakeFrame, class MakeEdit>
PreparedButton button_batch_with(Options options, MakeFrame frame, MakeEdit edit) {
    auto held = std::make_shared<const std::any>(std::move(options));
    const Options& kept = *std::any_cast<Options>(held.get());
    return button_batch(frame(kept), edit(kept), held);
}

}  // namespace splicora
