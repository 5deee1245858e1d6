// Helpers for the tests: scratch folders, the real drafts and the samples.
#pragma once

#include "base/log.h"

#include "json/value.h"
#include "batches/buttons.h"
#include "store/step.h"

#include <gtest/gtest.h>

#include <optional>
#include <map>
#include <string>
#include <vector>

namespace splicora::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    // Under another folder than the system's temporary folder.
    explicit TempDir(const std::string& under);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const;

private:
    std::string path_;
};

// Sets (or, given nothing, removes) an environment variable of the process.
void set_environment_variable(const char* name, const std::optional<std::string>& value);

// Points the data folder (backups, rename journal) at a fresh folder for
// the lifetime of the object, then back where it was; SPLICORA_DATA_DIR
// names it too, so that the command line run in process uses it.
class ScopedDataDir {
public:
    ScopedDataDir();
    ~ScopedDataDir();
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::string previous_;
    std::optional<std::string> previous_env_;
};

// ../shared/fixtures/real, or nothing when the shared folder is absent.
std::optional<std::string> real_fixtures_dir();
// The bundled sample projects.
std::string samples_dir();
// Names of the readable real drafts (every fixture but the encrypted one).
std::vector<std::string> readable_fixture_names();

// The template library the scanner learns from every readable real draft
// in `fixtures` (effects, transitions, and animations by kind).
json::Value library_learned_from(const std::string& fixtures);

// Every file under `folder`, by its path relative to it ("a/b.json"), with
// its bytes: compare two to show what a batch or an undo changed.
std::map<std::string, std::string> snapshot_folder(const std::string& folder);

// Copies a folder tree (a fixture or a sample project) to `to`.
void copy_tree(const std::string& from, const std::string& to);

std::string read_text(const std::string& path);
void write_text(const std::string& path, const std::string& bytes);
json::Value parse_text(const std::string& text);
json::Value read_json(const std::string& path);

// A project folder as the command line names one without
// draft_meta_info.json: id and name are the folder's name.
ProjectEntry project_at(const std::string& folder);
// One button's edit on one project folder, as its batch runs it (the
// per-project step, with a backup batch of its own).
ProjectOutcome run_edit(const std::string& folder, const step::Edit& edit, const LogFunc& log);

// One button of the table, prepared as the window and the command line
// prepare it: `action` with `options` as the command line writes them, for
// `projects`, with `library` (an empty one when none is given).
Checked<PreparedButton> prepare_button(const std::string& action, const std::vector<std::string>& options,
                                       const Projects& projects, const json::Value* library = nullptr);
// The same for one stand-in project, when the test needs it accepted (a
// test failure, and a button that does nothing, otherwise): its edit is
// the button's step on one project.
PreparedButton button(const std::string& action, const std::vector<std::string>& options = {},
                      const json::Value* library = nullptr);
// The refusal line, or "" when the button is accepted.
std::string refusal_of(const std::string& action, const std::vector<std::string>& options, const Projects& projects,
                       const json::Value* library = nullptr);
// Runs `action`'s batch over `projects`, as the window's press does: a
// refusal is logged on ctx.log and nothing runs.
BatchResult run_button(const std::string& action, const std::vector<std::string>& options, const Projects& projects,
                       BatchContext& ctx, const json::Value* library = nullptr);

// Collects what a Log is told, kind by kind (texts with the lines).
// Warnings are lines too, and also kept apart.
struct LogLines {
    std::vector<std::string> lines;
    std::vector<std::string> warnings;
    std::vector<std::string> diagnostics;
    std::vector<std::string> errors;
    Log func() {
        return Log(Log::Sink([this](LogKind kind, std::string_view text) {
            auto& to = kind == LogKind::Diagnostic ? diagnostics : kind == LogKind::Error ? errors : lines;
            to.emplace_back(text);
            if (kind == LogKind::Warning) warnings.emplace_back(text);
        }));
    }
};

}  // namespace splicora::test

namespace splicora::json {
// Failure messages show values as JSON text.
void PrintTo(const Value& value, std::ostream* os);
}  // namespace splicora::json

// Skips the current test with a clear message when the real drafts are absent.
#define SPLICORA_REQUIRE_FIXTURES(var)                                                            \
    auto var##_opt = ::splicora::test::real_fixtures_dir();                                      \
    if (!var##_opt) GTEST_SKIP() << "../shared/fixtures/real is absent: real-draft test skipped"; \
    const std::string var = *var##_opt
