/*
 * Carries one project folder through an operation: run_steps makes a DraftManager, reads the
 * document, runs the operation and saves only when it reports a change, and run adds the row's
 * catching and turns the Steps into the entry point's boolean. report_save fills the RunReport
 * after each save and logs where a folder was left under its temporary name.
 */
#include "core/runner.h"

#include "json/error.h"
#include "utils/fs_util.h"

namespace splicora::runner {
namespace {

// Only the first "{project_path}" is replaced; e.g. "Cannot read {project_path}" with "/p/a" gives
// "Cannot read /p/a".
std::string with_path(const char* line, const std::string& project_path) {
    std::string text = line;
    const std::string key = "{project_path}";
    if (const auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), project_path);
    return text;
}

}  // namespace

void report_save(const DraftManager::SaveResult& result, const LogFunc& log, RunReport* report) {
    if (report) report->saved = true;
    if (result.stranded_folder.empty()) return;
    if (report) report->stranded_folder = result.stranded_folder;
    // The original path is the stranded one minus kSyncSuffix, so the line can name the folder the
    // user should rename it back to.
    const std::string original = result.stranded_folder.substr(
        0, result.stranded_folder.size() - std::char_traits<char>::length(DraftManager::kSyncSuffix));
    log("⚠️ Không đổi lại được tên thư mục dự án: dự án đang nằm ở \"" + result.stranded_folder +
        "\". Hãy đóng CapCut rồi đổi tên thư mục lại thành \"" + file_name(original) + "\".");
}

Steps run_steps(const std::string& project_path, const LogFunc& log, const Row& row, const Operation& op,
                RunReport* report) {
    DraftManager store(project_path);
    std::optional<json::Value> document = store.read_content();
    if (!document || !document->truthy()) {
        if (row.unreadable_line) log(with_path(row.unreadable_line, project_path));
        return {Outcome::Unreadable, false};
    }
    bool modified = false;
    try {
        modified = op(*document);
    } catch (Error& e) {
        e.add_context(store.content_path());
        throw;
    }
    if (!modified) {
        if (row.no_change_line) log(with_path(row.no_change_line, project_path));
        return {Outcome::NoChange, false};
    }
    const DraftManager::SaveResult saved = store.save(*document);
    report_save(saved, log, report);
    return {Outcome::Changed, saved.renamed};
}

bool run(const std::string& project_path, const LogFunc& log, const Row& row, const Operation& op,
         RunReport* report) {
    auto result_of = [&](const Steps& steps) {
        if (steps.outcome != Outcome::Changed) return false;
        return row.changed_gives_save_result ? steps.save_result : true;
    };
    if (!row.error_prefix) return result_of(run_steps(project_path, log, row, op, report));
    try {
        return result_of(run_steps(project_path, log, row, op, report));
    } catch (...) {
        const std::string description = describe_current_exception();
        log(std::string(row.error_prefix) + description);
        if (report) {
            report->error = true;
            report->error_text = description;
        }
        return false;
    }
}

}  // namespace splicora::runner
