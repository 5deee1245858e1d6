/*
 * Holds the helpers the tests share: scratch folders, environment variables, the fixture and
 * sample folders, folder snapshots, and the preparing and running of one editing button as the
 * window and the command line do it. Two namespace-scope objects do their work when the test
 * program loads: one switches the CapCut look off, and g_test_process zeroes the rename pause and
 * points both the data folder and SPLICORA_DATA_DIR at a private temporary folder. ScopedDataDir
 * swaps that folder for a fresh one and puts both settings back when it ends. prepare_button is
 * the common path: button, refusal_of and run_button each call it and differ only in what they do
 * with a Refusal.
 */
#include "support/test_support.h"

#include "support/stand_in_capcut.h"

#include "store/draft_store.h"
#include "json/reader.h"
#include "library/scan.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace splicora::test {

namespace fs = std::filesystem;

namespace {
// No test sees a CapCut unless it asks to (support/stand_in_capcut.h).
[[maybe_unused]] const bool capcut_look_off = (look_for_capcut_in_tests_only_when_asked(), true);
}  // namespace

// Delegates to the other constructor, with the system's temporary folder as UTF-8 text.
TempDir::TempDir() : TempDir(utf8_from_path(fs::temp_directory_path())) {}

TempDir::TempDir(const std::string& under) {
    // The counter is shared by every TempDir in the process, so two folders made in one process
    // differ even if the random number repeats; the random number keeps apart processes whose
    // counters both start at 0. With device() giving 42 and the counter at 3, the folder is
    // splicora-test-42-3.
    static std::atomic<int> counter{0};
    std::random_device device;
    const fs::path base = path_from_utf8(under) / ("splicora-test-" + std::to_string(device()) + "-" +
                                                  std::to_string(counter++));
    // This overload throws on failure, and it also makes any missing folders of `under`.
    fs::create_directories(base);
    path_ = utf8_from_path(base);
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind without a word.
    std::error_code ec;
    fs::remove_all(path_from_utf8(path_), ec);
}

// Only builds the path text: nothing is created.
std::string TempDir::operator/(const std::string& name) const { return join_path(path_, name); }

void set_environment_variable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    const std::wstring wide_name = wide_from_utf8(name);
    // The wide temporary lives to the end of the full expression, so its c_str() is still valid
    // during the call; a null value removes the variable.
    SetEnvironmentVariableW(wide_name.c_str(), value ? wide_from_utf8(*value).c_str() : nullptr);
#else
    // The overwrite flag 1 replaces a value that is already set.
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
#endif
}

// Both previous values are read here, before the body points the data folder and the variable at
// dir_.
ScopedDataDir::ScopedDataDir()
    : previous_(data_folder::data_dir()), previous_env_(environment_variable("SPLICORA_DATA_DIR")) {
    data_folder::set_data_dir(dir_.path());
    set_environment_variable("SPLICORA_DATA_DIR", dir_.path());
}

// A previous_env_ of nullopt removes the variable again, as it was unset before. dir_ is destroyed
// after this body, so its folder is removed only once nothing points at it.
ScopedDataDir::~ScopedDataDir() {
    data_folder::set_data_dir(previous_);
    set_environment_variable("SPLICORA_DATA_DIR", previous_env_);
}

// SPLICORA_FIXTURES, when set, replaces the built-in path; either way a path that is not a folder
// gives nullopt, and SPLICORA_REQUIRE_FIXTURES then skips the test.
std::optional<std::string> real_fixtures_dir() {
    std::string dir = SPLICORA_TEST_SHARED_DIR "/fixtures/real";
    if (auto env = environment_variable("SPLICORA_FIXTURES")) dir = *env;
    if (!is_directory(dir)) return std::nullopt;
    return dir;
}

// Only regular files count, so an empty subfolder leaves no trace. The map is sorted by relative
// path, so two snapshots compare with ==. A missing folder makes the iterator throw.
std::map<std::string, std::string> snapshot_folder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(path_from_utf8(folder))) {
        if (!entry.is_regular_file()) continue;
        files[utf8_from_path(fs::relative(entry.path(), path_from_utf8(folder)))] = read_file(utf8_from_path(entry.path()));
    }
    return files;
}

// The variable wins without any check that its folder exists.
std::string samples_dir() {
    if (auto env = environment_variable("SPLICORA_SAMPLES")) return *env;
    return SPLICORA_TEST_SAMPLES_DIR;
}

// Only subfolders are names, "lv-encrypted" is left out, and the sort makes the order independent
// of directory iteration; with no fixtures the list is empty.
std::vector<std::string> readable_fixture_names() {
    std::vector<std::string> names;
    auto dir = real_fixtures_dir();
    if (!dir) return names;
    for (const auto& entry : fs::directory_iterator(path_from_utf8(*dir))) {
        if (!entry.is_directory()) continue;
        const std::string name = utf8_from_path(entry.path().filename());
        if (name != "lv-encrypted") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// An empty library, for the buttons that draw on one.
const json::Value& empty_library() {
    // Parsed once, on the first call, and shared by every later call.
    static const json::Value empty =
        json::parse(R"({"Effects": {}, "Transitions": {}, "Animation": {"In": {}, "Out": {}, "Combo": {}}})");
    return empty;
}

}  // namespace

// An unknown action is a test mistake and throws, unlike a refusal, which comes back in the
// Checked. The getter returns the reference held in lib, which is either the caller's library or
// the static empty one.
Checked<PreparedButton> prepare_button(const std::string& action, const std::vector<std::string>& options,
                                       const Projects& projects, const json::Value* library) {
    const ButtonEntry* row = editing_button(action);
    if (!row) throw std::invalid_argument("no editing button runs " + action);
    const json::Value& lib = library ? *library : empty_library();
    return row->prepare(projects, parse_arguments(action, row->options, options).options,
                        [&lib]() -> const json::Value& { return lib; });
}

PreparedButton button(const std::string& action, const std::vector<std::string>& options, const json::Value* library) {
    Checked<PreparedButton> checked = prepare_button(action, options, {ProjectEntry{"p", "p", "p"}}, library);
    // ADD_FAILURE marks the test failed but lets it go on with a default PreparedButton.
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        ADD_FAILURE() << action << " refused: " << refusal->line;
        return PreparedButton{};
    }
    return std::get<PreparedButton>(std::move(checked));
}

std::string refusal_of(const std::string& action, const std::vector<std::string>& options, const Projects& projects,
                       const json::Value* library) {
    const Checked<PreparedButton> checked = prepare_button(action, options, projects, library);
    const auto* refusal = std::get_if<Refusal>(&checked);
    // Empty on acceptance, so a test can expect "" for an accepted button.
    return refusal ? refusal->line : std::string();
}

BatchResult run_button(const std::string& action, const std::vector<std::string>& options, const Projects& projects,
                       BatchContext& ctx, const json::Value* library) {
    Checked<PreparedButton> checked = prepare_button(action, options, projects, library);
    // As with the window's press, a refusal is only logged, and an empty BatchResult says that
    // nothing ran.
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        ctx.log(refusal->line);
        return BatchResult{};
    }
    return std::get<PreparedButton>(checked).run(projects, ctx);
}

json::Value library_learned_from(const std::string& fixtures) {
    using json::Value;
    // The same skeleton as empty_library, built up and then filled.
    Value library = Value::object();
    library.set("Effects", Value::object());
    Value animation = Value::object();
    for (const char* category : {"In", "Out", "Combo"}) animation.set(category, Value::object());
    library.set("Animation", std::move(animation));
    library.set("Transitions", Value::object());
    // Draft names come from readable_fixture_names in sorted order; each is read as
    // <fixtures>/<name>/draft_content.json.
    for (const std::string& name : readable_fixture_names()) {
        const ProjectAssets assets = scan_templates(read_json(join_path(fixtures, name + "/draft_content.json")));
        for (const json::Member& m : assets.effects.members()) library.at("Effects").set(m.name(), m.value);
        for (const json::Member& m : assets.transitions.members()) library.at("Transitions").set(m.name(), m.value);
        // Animations are nested one level deeper, by kind, and each kind's name picks the object
        // under "Animation".
        for (const json::Member& kind : assets.animations.members()) {
            for (const json::Member& m : kind.value.members()) library.at("Animation").at(kind.name()).set(m.name(), m.value);
        }
    }
    return library;
}

void copy_tree(const std::string& from, const std::string& to) {
    fs::create_directories(path_from_utf8(to));
    // overwrite_existing lets a copy land on a tree left by an earlier copy.
    fs::copy(path_from_utf8(from), path_from_utf8(to), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Fixtures are read-only; the copies must be writable.
    for (const auto& entry : fs::recursive_directory_iterator(path_from_utf8(to))) {
        std::error_code ec;
        // Each entry has its own error_code, so one failure does not stop the rest, and failures
        // are ignored.
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    std::error_code ec;
    // The recursive iterator does not visit `to` itself, so its own write permission is added
    // here.
    fs::permissions(path_from_utf8(to), fs::perms::owner_write, fs::perm_options::add, ec);
}

std::string read_text(const std::string& path) { return read_file(path); }

void write_text(const std::string& path, const std::string& bytes) {
    // Missing parent folders are made first, so the atomic write has a folder to land in.
    fs::create_directories(path_from_utf8(parent_path(path)));
    write_file_atomic(path, bytes);
}

json::Value parse_text(const std::string& text) { return json::parse(text); }

json::Value read_json(const std::string& path) { return json::parse(read_file(path)); }

namespace {

// Every test program runs its saves without the 0.3 s pause, and keeps its
// backups and rename journal in a data folder of its own, never in the
// working directory nor in the user's own data folder (the command line
// run in process takes it from SPLICORA_DATA_DIR).
struct TestProcess {
    // Removed when g_test_process is destroyed at program exit.
    TempDir data;
    TestProcess() {
        // A pause of zero keeps the saves from waiting between steps.
        DraftStore::set_rename_pause(std::chrono::milliseconds(0));
        data_folder::set_data_dir(data.path());
        set_environment_variable("SPLICORA_DATA_DIR", data.path());
    }
} g_test_process;

}  // namespace

ProjectEntry project_at(const std::string& folder) {
    // Both the id and the name are the folder's last name, for example "a" for ".../a".
    return ProjectEntry{file_name(folder), file_name(folder), folder};
}

ProjectOutcome run_edit(const std::string& folder, const step::Edit& edit, const LogFunc& log) {
    // The step gets the caller's log and a null second member in its context.
    return step::run(project_at(folder), step::Context{log, nullptr}, edit);
}

}  // namespace splicora::test

namespace splicora::json {

// GoogleTest finds PrintTo by argument-dependent lookup, since it sits in the namespace of Value.
void PrintTo(const Value& value, std::ostream* os) { *os << to_text(value); }

}  // namespace splicora::json
