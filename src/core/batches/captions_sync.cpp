/*
 * Carries out the Captions & Sync tab's batches. Mute, random cut, split and shuffle share
 * run_entry_batch, which logs a start line, walks the projects and calls one VideoProcessor entry
 * per project. That loop counts a true return as a success and a RunReport error as a failure.
 * Cut-by-subtitles goes through runner::run_steps with its own line per outcome, and sync calls
 * sync_audio_video directly. The check_ functions run first and return either the tab's refusal or
 * the checked options that the matching run_ function takes.
 */
#include "core/batches/captions_sync.h"

#include "core/batches/fields.h"
#include "core/chucnang/cat_video.h"
#include "core/processor.h"
#include "core/runner.h"
#include "json/error.h"

#include <functional>

namespace splicora::captions_sync {
namespace {

using Entry = std::function<bool(const std::string& path, const LogFunc& log, RunReport* report)>;

// The four runner actions share one loop; only the start line and the
// entry point differ.
BatchResult run_entry_batch(const Projects& projects, BatchContext& ctx, const std::string& start_line,
                            const Entry& entry) {
    BatchResult result;
    result.total = projects.size();
    // An empty selection logs the refusal and returns before for_each_project, so no backup batch
    // is opened.
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return result;
    }
    ctx.log(start_line);
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        ctx.log("   Đang xử lý: " + project.name + "...");
        RunReport report;
        // Success and failure are counted independently: an entry that returns false without
        // setting report.error counts as neither.
        if (entry(project.path, ctx.log, &report)) {
            ++result.succeeded;
            ctx.log("   ✅ Thành công!");
        }
        if (report.error) {
            ++result.failed;
            result.errors.push_back(project.name + ": " + report.error_text);
        }
    });
    // Shows succeeded over total; for example, 3 successes among 5 selected gives (3/5), and after
    // a stop the projects not reached are still in the total.
    ctx.log("--- HOÀN TẤT (" + std::to_string(result.succeeded) + "/" + std::to_string(result.total) + ") ---");
    return result;
}

}  // namespace

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    return std::nullopt;
}

Checked<RandomCutOptions> check_random_cut(const Projects& projects, std::string_view from_text,
                                           std::string_view to_text) {
    // The selection is checked before the fields, so with no project ticked no field error is ever
    // shown.
    if (auto refusal = check_selection(projects)) return *refusal;
    const auto from = fields::parse_whole(from_text);
    const auto to = fields::parse_whole(to_text);
    if (!from || !to) return Refusal{"Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!"};
    if (*from < 0 || *to < 0) return Refusal{"Lỗi: Số phần xóa không được âm!"};
    // The checks run in order: unparsable, then negative, then from above to. From 4 and to 2
    // parse and are non-negative, so they are refused here; from equal to to is allowed.
    if (*from > *to) return Refusal{"Lỗi: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!"};
    return RandomCutOptions{*from, *to};
}

std::string random_cut_question(const RandomCutOptions& options) {
    return "Sẽ giữ 5-7s và XÓA ngẫu nhiên từ " + std::to_string(options.min_skip) + " đến " +
           std::to_string(options.max_skip) + " phần tiếp theo.\nTiếp tục?";
}

BatchResult run_mute(const Projects& projects, BatchContext& ctx) {
    return run_entry_batch(projects, ctx, "🔇 ĐANG TẮT ÂM THANH VIDEO GỐC...",
                           [](const std::string& path, const LogFunc& log, RunReport* report) {
                               return VideoProcessor::mute_video_segments(path, log, report);
                           });
}

BatchResult run_random_cut(const Projects& projects, const RandomCutOptions& options, BatchContext& ctx) {
    // The start line carries the range; for example, min_skip 2 and max_skip 4 give "(Xóa 2-4
    // phần)".
    return run_entry_batch(projects, ctx,
                           "✂️ BẮT ĐẦU CẮT RANDOM (Xóa " + std::to_string(options.min_skip) + "-" +
                               std::to_string(options.max_skip) + " phần)...",
                           [&](const std::string& path, const LogFunc& log, RunReport* report) {
                               return VideoProcessor::random_cut_video(path, options, log, report);
                           });
}

BatchResult run_split(const Projects& projects, BatchContext& ctx) {
    return run_entry_batch(projects, ctx, "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...",
                           [](const std::string& path, const LogFunc& log, RunReport* report) {
                               return VideoProcessor::split_video_only(path, log, report);
                           });
}

BatchResult run_shuffle(const Projects& projects, BatchContext& ctx) {
    return run_entry_batch(projects, ctx, "🔀 BẮT ĐẦU XÁO TRỘN VỊ TRÍ VIDEO...",
                           [](const std::string& path, const LogFunc& log, RunReport* report) {
                               return VideoProcessor::shuffle_video_segments(path, log, report);
                           });
}

BatchResult run_cut_subs(const Projects& projects, std::string_view mode, BatchContext& ctx) {
    BatchResult result;
    result.total = projects.size();
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return result;
    }
    // Any mode other than kCutModeNormal gets the merge label in the log, but the operation still
    // receives the raw mode.
    const std::string mode_text = mode == kCutModeNormal ? "BÌNH THƯỜNG (Giữ hết)" : "GỘP (Xóa thừa)";
    ctx.log("✂️ BẮT ĐẦU CẮT VIDEO THEO SUB - CHẾ ĐỘ: " + mode_text);
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        ctx.log("   Đang xử lý: " + project.name + "...");
        try {
            const runner::Steps steps = runner::run_steps(
                project.path, ctx.log, runner::Row{},
                [&](json::Value& data) { return xu_ly_cat_video_theo_sub_co_san(data, mode, ctx.log); }, nullptr);
            // Each outcome logs its own line. Only Changed with a successful save counts as
            // succeeded; Unreadable or a failed save is logged but not counted as failed.
            switch (steps.outcome) {
                case runner::Outcome::Unreadable:
                    ctx.log("   ❌ Lỗi đọc dữ liệu.");
                    break;
                case runner::Outcome::NoChange:
                    ctx.log("   ⚠️ Không có thay đổi.");
                    break;
                case runner::Outcome::Changed:
                    if (steps.save_result) {
                        ++result.succeeded;
                        ctx.log("   ✅ Thành công!");
                    } else {
                        ctx.log("   ❌ Lỗi lưu file.");
                    }
                    break;
            }
        } catch (...) {
            // Only exceptions count as failures here and are added to errors.
            const std::string description = describe_current_exception();
            ++result.failed;
            result.errors.push_back(project.name + ": " + description);
            ctx.log("   ❌ Lỗi hệ thống: " + description);
        }
    });
    ctx.log("--- HOÀN TẤT ---");
    return result;
}

std::optional<Refusal> check_sync(const Projects& projects) {
    // Sync refuses with its own line, kSyncNoProjectLine.
    if (projects.empty()) return Refusal{kSyncNoProjectLine};
    return std::nullopt;
}

BatchResult run_sync(const Projects& projects, const std::string& mode, BatchContext& ctx) {
    BatchResult result;
    result.total = projects.size();
    if (projects.empty()) {
        ctx.log(kSyncNoProjectLine);
        return result;
    }
    ctx.log("Bắt đầu đồng bộ âm thanh (" + mode + ")...");
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        // Only the first member of the returned pair decides success. Nothing is caught here, so
        // an exception ends the walk and reaches the caller, as for_each_project allows.
        if (VideoProcessor::sync_audio_video(project.path, mode, ctx.log).first) ++result.succeeded;
    });
    // The summary counts successes over the selection, including projects not reached after a
    // stop.
    ctx.log("Hoàn tất! Đã xử lý thành công " + std::to_string(result.succeeded) + "/" + std::to_string(result.total) +
            " dự án.");
    return result;
}

}  // namespace splicora::captions_sync
