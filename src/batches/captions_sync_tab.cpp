#include "batches/captions_sync_tab.h"

#include "base/fields.h"
#include "operations/cut_subs.h"
#include "batches/edits.h"
#include "operations/length_sync.h"
#include "store/step.h"
#include "json/error.h"

#include <functional>

namespace splicora::captions_sync {
namespace {

using Entry = std::function<ProjectOutcome(const ProjectEntry&, const runner::StepContext&)>;

// The four clip utilities share one frame; only the start line and the
// entry point differ.
BatchResult run_entry_batch(const Projects& projects, BatchContext& ctx, const std::string& start_line,
                            const Entry& step) {
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = start_line;
    frame.before = [](const ProjectEntry& project) { return "   Đang xử lý: " + project.name + "..."; };
    frame.after = [&](const ProjectEntry&, const ProjectOutcome& outcome) {
        if (is_success(outcome)) ctx.log("   ✅ Thành công!");
    };
    frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
        return "--- HOÀN TẤT (" + std::to_string(result.succeeded) + "/" + std::to_string(result.total) + ") ---";
    };
    return run_batch(projects, ctx, frame, step);
}

constexpr runner::Row kCutSubsRow{"   ❌ Lỗi đọc dữ liệu.", "   ⚠️ Không có thay đổi.", "   ❌ Lỗi hệ thống: "};

}  // namespace

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    return std::nullopt;
}

Checked<RandomCutOptions> check_random_cut(const Projects& projects, std::string_view from_text,
                                           std::string_view to_text) {
    if (auto refusal = check_selection(projects)) return *refusal;
    const auto from = fields::parse_whole(from_text);
    const auto to = fields::parse_whole(to_text);
    if (!from || !to) return Refusal{"Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!"};
    if (*from < 0 || *to < 0) return Refusal{"Lỗi: Số phần xóa không được âm!"};
    if (*from > *to) return Refusal{"Lỗi: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!"};
    return RandomCutOptions{*from, *to};
}

std::string random_cut_question(const RandomCutOptions& options) {
    return "Sẽ giữ 5-7s và XÓA ngẫu nhiên từ " + std::to_string(options.min_skip) + " đến " +
           std::to_string(options.max_skip) + " phần tiếp theo.\nTiếp tục?";
}

BatchResult run_mute(const Projects& projects, BatchContext& ctx) {
    return run_entry_batch(projects, ctx, "🔇 ĐANG TẮT ÂM THANH VIDEO GỐC...",
                           entry::mute_video_segments);
}

BatchResult run_random_cut(const Projects& projects, const RandomCutOptions& options, BatchContext& ctx) {
    return run_entry_batch(projects, ctx,
                           "✂️ BẮT ĐẦU CẮT RANDOM (Xóa " + std::to_string(options.min_skip) + "-" +
                               std::to_string(options.max_skip) + " phần)...",
                           [&](const ProjectEntry& project, const runner::StepContext& step) {
                               return entry::random_cut_video(project, options, step);
                           });
}

BatchResult run_split(const Projects& projects, BatchContext& ctx) {
    return run_entry_batch(projects, ctx, "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...",
                           entry::split_video_only);
}

BatchResult run_shuffle(const Projects& projects, BatchContext& ctx) {
    return run_entry_batch(projects, ctx, "🔀 BẮT ĐẦU XÁO TRỘN VỊ TRÍ VIDEO...",
                           entry::shuffle_video_segments);
}

BatchResult run_cut_subs(const Projects& projects, std::string_view mode, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return BatchResult{};
    }
    const std::string mode_text = mode == kCutModeNormal ? "BÌNH THƯỜNG (Giữ hết)" : "GỘP (Xóa thừa)";
    BatchFrame frame;
    frame.start_line = "✂️ BẮT ĐẦU CẮT VIDEO THEO SUB - CHẾ ĐỘ: " + mode_text;
    frame.before = [](const ProjectEntry& project) { return "   Đang xử lý: " + project.name + "..."; };
    frame.after = [&](const ProjectEntry&, const ProjectOutcome& outcome) {
        if (is_success(outcome)) ctx.log("   ✅ Thành công!");
        if (outcome.kind == OutcomeKind::Stranded) ctx.log("   ❌ Lỗi lưu file.");
    };
    frame.closing = [](const BatchResult&) -> std::optional<std::string> { return "--- HOÀN TẤT ---"; };
    const runner::Edit edit = cut_subs_edit(mode);
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const runner::StepContext& step) {
        return runner::run(project, step, edit);
    });
}

runner::Edit cut_subs_edit(std::string_view mode) {
    return {kCutSubsRow, [mode = std::string(mode)](json::Value& data, const LogFunc& log) {
                return xu_ly_cat_video_theo_sub_co_san(data, mode, log);
            }};
}

Checked<SyncOptions> check_sync(const Projects& projects, std::string_view mode_text) {
    if (projects.empty()) return Refusal{kSyncNoProjectLine};
    return SyncOptions{std::string(mode_text), select_sync_mode(mode_text)};
}

BatchResult run_sync(const Projects& projects, const SyncOptions& options, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(kSyncNoProjectLine);
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = "Bắt đầu đồng bộ âm thanh (" + options.mode_text + ")...";
    frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
        return "Hoàn tất! Đã xử lý thành công " + std::to_string(result.succeeded) + "/" +
               std::to_string(result.total) + " dự án.";
    };
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const runner::StepContext& step) {
        return entry::sync_audio_video(project, options.mode, step);
    });
}

}  // namespace splicora::captions_sync
