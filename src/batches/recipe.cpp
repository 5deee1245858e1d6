/*
 * Loads, checks, saves and runs recipes. Text is parsed as JSON and checked for shape by
 * read_recipe and read_step, whose ShapeError parse turns into one refusal line. check() then
 * passes each step's options through its button's argument parser and prepare against a one-entry
 * placeholder selection, keeping the resulting PreparedButton edits; on a refusal,
 * options_at_fault reruns prepare with each given option left out to name the one at fault. run()
 * folds every prepared edit into one step::Edit, so each project is read once, edited by every
 * step in order, and handed to step::run once. Names pass check_name before any path is built from
 * them.
 */
#include "batches/recipe.h"
#include "base/texts.h"

#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <variant>

namespace splicora::recipe {
namespace {

// Counted in bytes, not characters: a 40-letter name whose letters each take 3 bytes in UTF-8 is
// 120 bytes and is refused.
constexpr std::size_t kMaxNameBytes = 100;

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

// The tab's line without its own "⚠️ " and "Lỗi: ", to follow ours.
std::string tab_reason(std::string line) {
    // The prefixes are stripped in this order, so "⚠️ Lỗi: x" becomes "x", while "Lỗi: ⚠️ x" only
    // loses "Lỗi: ".
    for (const std::string prefix : {"⚠️ ", tr("Lỗi: ")}) {
        if (line.rfind(prefix, 0) == 0) line.erase(0, prefix.size());
    }
    return line;
}

bool reserved_on_windows(std::string_view name) {
    // The stem ends at the first dot and loses trailing blanks before it is uppercased, so
    // "nul.txt" and "com3 .json" both match. "COM0" and "COM10" do not, because the digit must be
    // 1 to 9 and the stem exactly four characters.
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::array<const char*, 4> kDevices = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end()) return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

// Whether the bytes are UTF-8 as the reader takes them (the reader's one
// checker): the name goes into a file name and into the file.
bool valid_text(std::string_view text) {
    // Encodes the bytes as a JSON string and parses the result back; a ParseError means the reader
    // would refuse them. Any other exception is not caught here.
    try {
        json::parse(json::to_text(json::Value(text)));
        return true;
    } catch (const json::ParseError&) {
        return false;
    }
}

// ---- the file's shape ----

struct ShapeError {
    std::string where;  // "\"steps\"", "bước 2, \"action\"", ...
    std::string what;
};

// Numbers steps from 1: index 1 with the action "split" gives "bước 2 (split)".
std::string step_place(std::size_t index, const std::string& action = {}) {
    return tr("bước ") + std::to_string(index + 1) + (action.empty() ? "" : " (" + action + ")");
}

// Throws on the first member whose name is not in known, and lists every known name in the
// message, for example (chỉ có "action", "options").
void refuse_unknown_members(const json::Value& object, std::initializer_list<std::string_view> known,
                            const std::string& where) {
    for (const json::Member& member : object.members()) {
        if (std::find(known.begin(), known.end(), member.name()) != known.end()) continue;
        std::string names;
        for (std::string_view name : known) names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        throw ShapeError{where, tr("trường \"") + std::string(member.name()) + tr("\" không có trong công thức (chỉ có ") +
                                    names + ")"};
    }
}

// A step must be an object with no members besides action and options. The action must be a
// non-empty string, and options, when present, must be an array of strings, copied in order. A
// missing options member gives an empty list.
Step read_step(const json::Value& value, std::size_t index) {
    if (!value.is_object()) {
        throw ShapeError{step_place(index), tr("phải là {\"action\": ..., \"options\": [...]}, không phải ") +
                                                std::string(json::kind_name(value.kind()))};
    }
    refuse_unknown_members(value, {"action", "options"}, step_place(index));
    const json::Value* action = value.find("action");
    if (!action || !action->is_string() || action->as_string().empty()) {
        throw ShapeError{step_place(index) + ", \"action\"", tr("phải là tên một thao tác (xem splicora-cli --help)")};
    }
    Step step{action->str(), {}};
    const json::Value* options = value.find("options");
    if (!options) return step;  // a step without options
    const std::string where = step_place(index, step.action) + ", \"options\"";
    if (!options->is_array()) throw ShapeError{where, tr("phải là danh sách các chuỗi như trên dòng lệnh")};
    for (std::size_t i = 0; i < options->size(); ++i) {
        const json::Value& option = (*options)[i];
        if (!option.is_string()) {
            throw ShapeError{where + "[" + std::to_string(i) + "]",
                             tr("phải là chuỗi, không phải ") + std::string(json::kind_name(option.kind()))};
        }
        step.options.push_back(option.str());
    }
    return step;
}

// The name is optional here; load replaces it with the file's name anyway. The steps must be
// present, an array and not empty.
Recipe read_recipe(const json::Value& root) {
    if (!root.is_object()) throw ShapeError{"", tr("phải là {\"name\": ..., \"steps\": [...]}")};
    refuse_unknown_members(root, {"name", "steps"}, "");
    Recipe recipe;
    if (const json::Value* name = root.find("name")) {
        if (!name->is_string()) throw ShapeError{"\"name\"", tr("phải là chuỗi")};
        recipe.name = name->str();
    }
    const json::Value* steps = root.find("steps");
    if (!steps || !steps->is_array()) throw ShapeError{"\"steps\"", tr("phải là danh sách các bước")};
    if (steps->empty()) throw ShapeError{"\"steps\"", tr("không có bước nào")};
    for (std::size_t i = 0; i < steps->size(); ++i) recipe.steps.push_back(read_step((*steps)[i], i));
    return recipe;
}

// ---- the steps' options ----

const Projects& placeholder_projects() {
    // The projects are checked when the recipe runs; a step is read as its
    // tab reads it with projects ticked.
    static const Projects projects{ProjectEntry{"", "", ""}};
    return projects;
}

// The options the refusal is about: those whose leaving out lets the
// button accept the step; failing that (a field that is refused whatever
// else is given), those whose leaving out changes the refusal. "\"options\""
// when none is: an option is missing.
std::string options_at_fault(const ButtonEntry& button, const GivenOptions& given, const std::string& line,
                             const LibraryView& library) {
    // Reruns prepare once for each given option with that option left out. Example: with --zoom-in
    // and --length abc given, leaving out --length is accepted, so "--length" is named. When no
    // single omission is accepted, the options whose omission changes the refusal line or raises a
    // UsageError are named instead; when there are none, "\"options\"" is returned.
    std::vector<std::string> accepted_without, changed_without;
    for (const OptionEntry& option : button.options) {
        if (!given.has(option.name)) continue;
        GivenOptions without = given;
        without.values.erase(option.name);
        const std::string name = "--" + std::string(option.name);
        try {
            // The placeholder selection keeps a no-project refusal from hiding the option refusal
            // being traced.
            const auto checked = button.prepare(placeholder_projects(), without, library);
            const auto* refusal = std::get_if<Refusal>(&checked);
            if (!refusal) {
                accepted_without.push_back(name);
            } else if (refusal->line != line) {
                changed_without.push_back(name);
            }
        } catch (const UsageError&) {
            changed_without.push_back(name);
        }
    }
    const std::vector<std::string>& names = accepted_without.empty() ? changed_without : accepted_without;
    if (names.empty()) return "\"options\"";
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string missing_template_reason(const std::string& name, Shelf shelf) {
    return tr("thư viện mẫu không còn \"") + name + "\" (" + shelf_name(shelf) +
           tr("); hãy quét lại dự án có mẫu này hoặc bỏ nó khỏi bước");
}

// The step read by its button, or the reason (after "{place}, ") it is refused.
std::variant<PreparedButton, std::string> check_step(const Step& step, const LibraryView& library) {
    // A null button means the action names no editing button, so the reason is about the "action"
    // member rather than the options.
    const ButtonEntry* button = editing_button(step.action);
    if (!button) {
        return std::string("\"action\": \"") + step.action +
               tr("\" không phải là thao tác sửa dự án nào (xem splicora-cli --help)");
    }
    try {
        const Arguments arguments = parse_arguments(step.action, button->options, step.options);
        // Operands are words not taken by any option; on the command line they would be project
        // folders, which a recipe does not take.
        if (!arguments.operands.empty()) {
            return "\"options\": \"" + arguments.operands.front() +
                   tr("\" không phải là tùy chọn (công thức không nhận thư mục dự án)");
        }
        auto checked = button->prepare(placeholder_projects(), arguments.options, library);
        if (const auto* refusal = std::get_if<Refusal>(&checked)) {
            return options_at_fault(*button, arguments.options, refusal->line, library) + ": " +
                   tab_reason(refusal->line);
        }
        PreparedButton prepared = std::get<PreparedButton>(std::move(checked));
        // Only the first unknown template is reported, under --name and on the effects shelf.
        if (!prepared.unknown_templates.empty()) {
            return "--name: " + missing_template_reason(prepared.unknown_templates.front(), Shelf::Effects);
        }
        return prepared;
    } catch (const MissingTemplate& missing) {
        return missing.option + ": " + missing_template_reason(missing.name, missing.shelf);
    } catch (const UsageError& usage) {
        return (usage.option.empty() ? std::string("\"options\"") : usage.option) + ": " + usage.message;
    }
}

std::string shown_token(const std::string& token) {
    if (!token.empty() && token.find_first_of(" \t\"'") == std::string::npos) return token;
    std::string text = "\"";
    for (const char c : token) {
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return text + "\"";
}

}  // namespace

std::string folder() { return data_folder::data_file(kFolder); }

// The checks run in this order, and the first that fails gives the reason: empty, too long, dot
// names, forbidden bytes, trailing dot or blank, device names, UTF-8. Bytes from 0x80 up pass the
// character test and are judged only by valid_text.
std::optional<Refusal> check_name(std::string_view name) {
    const auto refuse = [&](const std::string& why) {
        return Refusal{tr("Lỗi: Tên công thức \"") + std::string(name) + tr("\" không dùng được: ") + why + "."};
    };
    if (name.empty()) return refuse(tr("tên trống"));
    if (name.size() > kMaxNameBytes) return refuse(tr("dài quá ") + std::to_string(kMaxNameBytes) + tr(" byte"));
    if (name == "." || name == "..") return refuse(tr("\".\" và \"..\" là tên thư mục"));
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) {
            return refuse(tr("có ký tự không dùng được trong tên tệp (/ \\ : * ? \" < > | hoặc ký tự điều khiển)"));
        }
    }
    if (name.back() == '.' || name.back() == ' ') return refuse(tr("tên tệp không được kết thúc bằng dấu chấm hay khoảng trắng"));
    if (reserved_on_windows(name)) return refuse(tr("Windows dành tên này cho thiết bị (CON, PRN, AUX, NUL, COM1-9, LPT1-9)"));
    if (!valid_text(name)) return refuse(tr("không phải văn bản UTF-8"));
    return std::nullopt;
}

std::string file_of(std::string_view name) { return join_path(folder(), std::string(name) + ".json"); }

// Directory errors go into ec instead of throwing, so a missing folder gives an empty list. Only
// regular files with the exact extension ".json" and a stem that passes check_name are listed.
std::vector<std::string> list() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_from_utf8(folder()), ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".json") continue;
        std::string name;
        try {
            name = utf8_from_path(entry.path().stem());
        } catch (...) {
            continue;  // a file name that is no text cannot be a recipe's
        }
        if (!check_name(name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A shape error at the root (empty where) reads "head: what"; any other reads "head, where: what".
// JSON syntax errors and other exceptions are worded by describe.
Checked<Recipe> parse(std::string_view text, const std::string& source) {
    const std::string head = tr("Lỗi: Công thức \"") + source + "\"";
    try {
        return read_recipe(json::parse(text));
    } catch (const ShapeError& shape) {
        return Refusal{head + (shape.where.empty() ? "" : ", " + shape.where) + ": " + shape.what};
    } catch (const std::exception& e) {
        return Refusal{head + ": " + splicora::describe(e)};
    }
}

Checked<Recipe> load_file(const std::string& path) {
    // A missing path is refused before any read is tried, with its own message.
    if (!is_regular_file(path)) return Refusal{tr("Lỗi: Không có tệp công thức \"") + path + "\"."};
    std::string text;
    try {
        text = read_file(path);
    } catch (const std::exception& e) {
        return Refusal{tr("Lỗi: Công thức \"") + path + "\": " + splicora::describe(e)};
    }
    return parse(text, path);
}

// The name is checked before file_of is called, which keeps file_of's precondition.
Checked<Recipe> load(std::string_view name) {
    if (auto refusal = check_name(name)) return *refusal;
    const std::string path = file_of(name);
    if (!is_regular_file(path)) return Refusal{tr("Lỗi: Không có công thức ") + in_quotes(name) + " (" + path + ")."};
    Checked<Recipe> loaded = load_file(path);
    // The file's name is the recipe's.
    if (auto* recipe = std::get_if<Recipe>(&loaded)) recipe->name = std::string(name);
    return loaded;
}

// Both members of each step are always written, even an empty options list, so a saved recipe
// reads back through parse into an equal Recipe.
std::string to_text(const Recipe& recipe) {
    json::Value steps = json::Value::array();
    for (const Step& step : recipe.steps) {
        json::Value options = json::Value::array();
        for (const std::string& option : step.options) options.push_back(json::Value(option));
        json::Value entry = json::Value::object();
        entry.set("action", json::Value(step.action));
        entry.set("options", std::move(options));
        steps.push_back(std::move(entry));
    }
    json::Value root = json::Value::object();
    root.set("name", json::Value(recipe.name));
    root.set("steps", std::move(steps));
    return json::to_text(root, json::Layout::Ascii);
}

std::string save(const Recipe& recipe) {
    // A bad name throws instead of returning a refusal, so no file is ever written under a name
    // that list() would not show.
    if (auto refusal = check_name(recipe.name)) throw InvalidInput(refusal->line);
    std::error_code ec;
    // Errors from creating the folders are only kept for the message; the is_directory test below
    // decides, so an existing folder passes.
    std::filesystem::create_directories(path_from_utf8(folder()), ec);
    if (!is_directory(folder())) {
        throw IoError(folder() + ": cannot make the recipes folder" + (ec ? ": " + ec.message() : std::string()));
    }
    const std::string path = file_of(recipe.name);
    write_file_atomic(path, to_text(recipe));
    // The window's data folder is its working directory: say where that is.
    if (!path_from_utf8(path).is_relative()) return path;
    std::error_code absolute_ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path_from_utf8(path), absolute_ec);
    // When the path cannot be made absolute, the relative path is returned rather than failing a
    // save that has already been written.
    return absolute_ec ? path : utf8_from_path(absolute);
}

std::string describe(const Step& step) {
    std::string text = step.action;
    for (const std::string& option : step.options) text += " " + shown_token(option);
    return text;
}

// Stops at the first refused step. The place names the action only when it is an editing button,
// because the reason for an unknown action already quotes it. Example: "Lỗi: Công thức 'viral',
// bước 2 (add-keyframes), --length: ...".
Checked<Ready> check(const Recipe& recipe, const LibraryView& library) {
    const std::string head = tr("Lỗi: Công thức ") + in_quotes(recipe.name);
    if (recipe.steps.empty()) return Refusal{head + tr(": không có bước nào")};
    Ready ready{recipe, {}};
    for (std::size_t i = 0; i < recipe.steps.size(); ++i) {
        auto checked = check_step(recipe.steps[i], library);
        if (auto* reason = std::get_if<std::string>(&checked)) {
            const bool known = editing_button(recipe.steps[i].action) != nullptr;
            return Refusal{head + ", " + step_place(i, known ? recipe.steps[i].action : "") + ", " + *reason};
        }
        ready.steps.push_back(std::get<PreparedButton>(std::move(checked)));
    }
    return ready;
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    return std::nullopt;
}

std::string batch_action(const std::string& name) { return "recipe " + name; }

// With no project selected, the refusal goes to the log and an empty BatchResult comes back
// without running the frame.
BatchResult run(const Projects& projects, const Ready& ready, BatchContext& ctx) {
    if (auto refusal = check_selection(projects)) {
        ctx.log(refusal->line);
        return BatchResult{};
    }
    const Recipe& recipe = ready.recipe;
    const std::size_t count = recipe.steps.size();
    // Gives "2/3 (split)" for the second of three steps.
    const auto step_name = [&](std::size_t i) {
        return std::to_string(i + 1) + "/" + std::to_string(count) + " (" + recipe.steps[i].action + ")";
    };
    BatchFrame frame;
    frame.start_line = tr("--- Bắt đầu công thức ") + in_quotes(recipe.name) + " (" + tr_count(count, " bước) ---");
    frame.before = [](const ProjectEntry& project) { return tr("   Đang xử lý: ") + project.name + "..."; };
    // Only successes get a line here; failures are logged by the step lambda below.
    frame.after = [&](const ProjectEntry&, const ProjectOutcome& outcome) {
        if (is_success(outcome)) ctx.log(tr("   ✅ Thành công!"));
    };
    frame.closing = [&](const BatchResult& result) -> std::optional<std::string> {
        return tr("--- HOÀN TẤT CÔNG THỨC ") + in_quotes(recipe.name) + " (" + std::to_string(result.succeeded) + "/" +
               std::to_string(result.total) + ") ---";
    };
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& step_ctx) {
        // Every step on the one document in memory; the step in hand when
        // one throws is the one that failed, and nothing is saved.
        std::optional<std::size_t> failing;
        // The combined edit reports a change when any one step changed the document; each step
        // writes its own header line before it runs.
        const step::Edit all_steps{step::Row{}, [&](json::Value& data, const LogFunc& log) {
                                         bool changed = false;
                                         for (std::size_t i = 0; i < count; ++i) {
                                             const step::Edit& edit = ready.steps[i].edit;
                                             const ButtonEntry* button = editing_button(recipe.steps[i].action);
                                             log(tr("   ▶ Bước ") + std::to_string(i + 1) + "/" + std::to_string(count) +
                                                 " (" + (button ? button->label : "") +
                                                 "): " + describe(recipe.steps[i]));
                                             // failing is set before each step's operate and reset
                                             // after it, so when operate throws it still holds
                                             // that step's index. A failure once every step has
                                             // run, such as the save, leaves it empty.
                                             failing = i;
                                             const bool step_changed = edit.operate(data, log);
                                             failing.reset();
                                             // Each step that changed nothing writes its button's
                                             // own "no change" line, as it would when run from its
                                             // tab.
                                             if (!step_changed && edit.row.no_change_line) log(edit.row.no_change_line);
                                             changed = changed || step_changed;
                                         }
                                         return changed;
                                     }};
        ProjectOutcome outcome = step::run(project, step_ctx, all_steps);
        // failing tells a step that threw apart from a save that failed; only a step failure
        // rewrites the outcome's reason to name the step.
        if (outcome.kind == OutcomeKind::Failed) {
            if (failing) {
                step_ctx.log(tr("   ❌ Bước ") + step_name(*failing) + tr(" lỗi, dự án giữ nguyên: ") + outcome.error);
                outcome.reason = tr("bước ") + step_name(*failing) + ": " + outcome.error;
            } else {
                step_ctx.log(tr("   ❌ Không lưu được: ") + outcome.error);
            }
        }
        return outcome;
    });
}

}  // namespace splicora::recipe
