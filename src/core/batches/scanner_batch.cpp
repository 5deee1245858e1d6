/*
 * Runs the learn batch. For each selected project it reads the project's document, collects its
 * effects, animations and transitions, and adds them to the template library through
 * LibraryManager, counting the new templates. Output goes to a ScanLog that is cleared first and
 * then written in pieces, so a project's read line and its result share one line. The walk runs in
 * for_each_project under the action name "learn". When anything new was learned, the redraw
 * callback refreshes the lists.
 */
#include "core/batches/scanner_batch.h"

#include "core/diagnostics.h"
#include "core/draft_manager.h"
#include "core/library_manager.h"
#include "json/error.h"
#include "scanner/scanner.h"
#include "utils/fs_util.h"

namespace splicora::scanner_batch {
namespace {

void clear(const ScanLog& log) {
    // The clear callback is optional; an unset one is skipped.
    if (log.clear) log.clear();
}

}  // namespace

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{kNoProjectText};
    return std::nullopt;
}

ScanResult run_import_from_project(const Projects& projects, const ScanLog& log,
                                   const std::function<void()>& redraw_lists, BatchControl* control) {
    ScanResult result;
    result.total = projects.size();
    // write adds no newline; callers add their own, which lets a project's read line and its
    // result join.
    const auto write = [&log](const std::string& text) { log.write(text); };
    if (projects.empty()) {
        clear(log);
        write(std::string(kNoProjectText) + "\n");
        return result;
    }
    clear(log);
    write("🚀 Đang quét " + std::to_string(projects.size()) + " project...\n");

    try {
        // This log function appends a newline, so the stop line from for_each_project stands on
        // its own line; "learn" names the backup batch.
        BatchContext ctx{[&write](const std::string& line) { write(line + "\n"); }, control, "learn"};
        std::size_t number = 0;
        for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
            // The displayed index counts from 1 and advances even for a project that has no
            // document.
            ++number;
            const std::string json_path = join_path(project.path, DraftManager::kDocumentName);
            std::string reading = "[";
            reading += std::to_string(number);
            reading += "] Đọc: ";
            reading += project.name;
            reading += "... ";
            write(reading);
            // A project without a document is logged but counted as neither succeeded nor failed.
            if (!path_exists(json_path)) {
                write("❌ (Không có file)\n");
                return;
            }
            try {
                const ProjectAssets assets = get_project_assets(json_path);
                const std::size_t count =
                    LibraryManager::update_data(assets.effects, assets.animations, assets.transitions);
                // Only the count of new templates is added, so a project that adds nothing new
                // still counts as succeeded.
                result.learned += count;
                ++result.succeeded;
                if (count > 0) {
                    write("✅ Thêm " + std::to_string(count) + " mẫu.\n");
                } else {
                    write("⚪ (Không có mới)\n");
                }
            } catch (const std::exception& e) {
                const std::string error = describe(e);
                ++result.failed;
                result.errors.push_back(project.name + ": " + error);
                write("\n");
                write("   ❌ LỖI KHI QUÉT: " + error + "\n");
                diagnostic("DEBUG ERROR: " + error);
            }
        });

        write("\n" + std::string(35, '-') + "\n");
        write("🎉 TỔNG CỘNG: " + std::to_string(result.learned) + " MẪU MỚI\n");
        // Redraw only when something was learned; redraw_lists may be empty.
        if (result.learned > 0) {
            write("🔄 Đang làm mới giao diện...\n");
            if (redraw_lists) redraw_lists();
            write("✅ Đã cập nhật xong! Bạn có thể dùng ngay.");
        } else {
            write("Dữ liệu không đổi, không cần làm mới.");
        }
    } catch (const std::exception& e) {
        const std::string error = describe(e);
        ++result.failed;
        result.errors.push_back(error);
        write("\n");
        write("❌ LỖI HỆ THỐNG: " + error + "\n");
    }
    return result;
}

}  // namespace splicora::scanner_batch
