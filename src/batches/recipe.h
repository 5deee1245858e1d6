// Recipes: a named, ordered list of button actions with their options, run
// over the ticked projects as one batch.
//
// A recipe is a file recipes/<name>.json in the data folder, in the ASCII
// layout, each step an action of the buttons' table (batches/buttons.h)
// with its options written exactly as on the command line:
//
//   {
//       "name": "viral",
//       "steps": [
//           {
//               "action": "split",
//               "options": []
//           },
//           {
//               "action": "add-keyframes",
//               "options": [
//                   "--zoom-in",
//                   "--length",
//                   "1.5"
//               ]
//           }
//       ]
//   }
//
// check() reads every step's options as its button does, before anything
// runs; one bad step refuses the whole recipe with one line that names the
// step and the option (or the file's member) at fault.
//
// run() is one batch, so one backup batch and one undo; per project:
//
//   read ─ step 1 ─ step 2 ─ ... ─ step n ─ save once (one rename and pause)
//            │ a step that fails ends the project's recipe: nothing is
//            └ saved, and the batch goes on with the next project
//
// Each step writes the lines its button writes for a project (its
// operation's lines and its "no change" line) under a line naming the step.
// Random steps draw afresh for every project.
#pragma once

#include "batches/batch.h"
#include "batches/buttons.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::recipe {

struct Step {
    std::string action;
    std::vector<std::string> options;  // as on the command line
    bool operator==(const Step&) const = default;
};

struct Recipe {
    std::string name;
    std::vector<Step> steps;
    bool operator==(const Recipe&) const = default;
};

inline constexpr const char* kFolder = "recipes";
inline constexpr const char* kNoProjectLine = "Lỗi: Chưa chọn project!";

// The data folder's recipes/ (not made here).
std::string folder();
// The refusal of a name that cannot be a file of its own in the folder:
// empty, a path separator or a character Windows refuses in file names,
// "." or "..", a name Windows keeps for devices (CON, NUL, COM1, ...),
// a trailing dot or blank, more than 100 bytes.
std::optional<Refusal> check_name(std::string_view name);
// recipes/<name>.json; the name must have passed check_name.
std::string file_of(std::string_view name);
// The names of the recipes in the folder, in byte order.
std::vector<std::string> list();

// The recipe in `text`; `source` names it in a refusal (the file's path).
// The shape is checked here, the steps' options by check().
Checked<Recipe> parse(std::string_view text, const std::string& source);
// recipes/<name>.json, or the refusal of a bad name, a missing or
// unreadable file or a bad shape.
Checked<Recipe> load(std::string_view name);
// Any file (save --from FILE).
Checked<Recipe> load_file(const std::string& path);
// The file's text, in the ASCII layout.
std::string to_text(const Recipe& recipe);
// Writes recipes/<name>.json whole (made when missing) and gives its path,
// made absolute.
// IoError when it cannot be written.
std::string save(const Recipe& recipe);

// "add-keyframes --zoom-in --length 1.5"; an option with blanks is quoted.
std::string describe(const Step& step);

// A recipe whose every step has been read by its button.
struct Ready {
    Recipe recipe;
    std::vector<PreparedButton> steps;  // one per step, in order
};

// Reads every step's options as its button would read them from its tab:
// the first step that its button refuses (or whose action is no button,
// whose options cannot be read, that names a template the library no longer
// holds) refuses the recipe. `library` is asked for only by steps that use
// templates.
Checked<Ready> check(const Recipe& recipe, const LibraryView& library);
std::optional<Refusal> check_selection(const Projects& projects);

// The backup batch's action: "recipe {name}".
std::string batch_action(const std::string& name);

BatchResult run(const Projects& projects, const Ready& ready, BatchContext& ctx);

}  // namespace splicora::recipe
