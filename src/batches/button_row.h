// A row of the button table (batches/buttons.h) and what each tab's rows
// are made with: the prepared button a row's prepare() returns, the batch
// it runs, the names a tab can tick.
#pragma once

#include "batches/batch.h"
#include "batches/command_options.h"
#include "json/value.h"
#include "library/shelves.h"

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
    Shelf shelf = Shelf::Effects;  // where the library would hold it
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

// The names given with --name, each of which the library's `shelf` must
// hold: the tab can only tick learned names (MissingTemplate otherwise).
// `kind` is "transition" or "animation", `where` the shelf as the message
// names it ("the library").
std::set<std::string> ticked_names(const GivenOptions& given, const json::Value& library, Shelf shelf,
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
