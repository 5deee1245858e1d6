#include "batches/captions_sync_tab.h"
#include "base/texts.h"

#include "base/fields.h"
#include "operations/cut_subs.h"
#include "operations/length_sync.h"
#include "store/step.h"
#include "json/error.h"

#include <functional>

namespace splicora::captions_sync_tab {
namespace {

constexpr step::Row kMuteRow{nullptr, nullptr, "Lỗi khi tắt âm thanh: "};
// A project without video to cut is a skip the operation tells itself.
constexpr step::Row kRandomCutRow{"Lỗi: Không đọc được dữ liệu dự án.", nullptr, "Lỗi hệ thống khi cắt random: "};
constexpr step::Row kSplitRow{nullptr, "Không có thay đổi nào.", "Lỗi hệ thống khi chia nhỏ: "};
constexpr step::Row kShuffleRow{nullptr, nullptr, "Lỗi khi xáo trộn: "};
constexpr step::Row kSyncRow{"Lỗi: Không đọc được file tại {project_path}", nullptr, nullptr};

// The four clip utilities share one frame; only the start line and the
// edit differ.
BatchResult run_clip_batch(const Projects& projects, BatchContext& ctx, const std::string& start_line,
                           const step::Edit& edit) {
    if (projects.empty()) {
        ctx.log(tr(kNoProjectLine));
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = start_line;
    frame.before = [](const ProjectEntry& project) { return tr("   Đang xử lý: ") + project.name + "..."; };
    frame.after = [&](const ProjectEntry&, const ProjectOutcome& outcome) {
        if (is_success(outcome)) ctx.log(tr("   ✅ Thành công!"));
    };
    frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
        return tr("--- HOÀN TẤT (") + std::to_string(result.succeeded) + "/" + std::to_string(result.total) + ") ---";
    };
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, edit);
    });
}

constexpr step::Row kCutSubsRow{"   ❌ Lỗi đọc dữ liệu.", "   ⚠️ Không có thay đổi.", "   ❌ Lỗi hệ thống: "};

}  // namespace

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    return std::nullopt;
}

Checked<operations::RandomCutOptions> check_random_cut(const Projects& projects, std::string_view from_text,
                                           std::string_view to_text) {
    if (auto refusal = check_selection(projects)) return *refusal;
    const auto from = fields::parse_whole(from_text);
    const auto to = fields::parse_whole(to_text);
    if (!from || !to) return Refusal{tr("Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!")};
    if (*from < 0 || *to < 0) return Refusal{tr("Lỗi: Số phần xóa không được âm!")};
    if (*from > *to) return Refusal{tr("Lỗi: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!")};
    return operations::RandomCutOptions{*from, *to};
}

std::string random_cut_question(const operations::RandomCutOptions& options) {
    return fill(tr("Sẽ giữ 5-7s và XÓA ngẫu nhiên từ {min} đến {max} phần tiếp theo.\nTiếp tục?"),
                {{"min", std::to_string(options.min_skip)}, {"max", std::to_string(options.max_skip)}});
}

step::Edit mute_edit() {
    return {kMuteRow, [](json::Value& data, const LogFunc& log) { return operations::mute(data, log); }};
}

step::Edit random_cut_edit(const operations::RandomCutOptions& options) {
    return {kRandomCutRow,
            [&options](json::Value& data, const LogFunc& log) { return operations::random_cut(data, options, log); }};
}

step::Edit split_edit() {
    return {kSplitRow, [](json::Value& data, const LogFunc& log) { return operations::split(data, log); }};
}

step::Edit shuffle_edit() {
    return {kShuffleRow, [](json::Value& data, const LogFunc& log) { return operations::shuffle(data, log); }};
}

step::Edit sync_edit(operations::SyncMode mode) {
    return {kSyncRow, [mode](json::Value& data, const LogFunc& log) { return operations::sync(data, mode, log); }};
}

BatchResult run_mute(const Projects& projects, BatchContext& ctx) {
    return run_clip_batch(projects, ctx, tr("🔇 ĐANG TẮT ÂM THANH VIDEO GỐC..."), mute_edit());
}

BatchResult run_random_cut(const Projects& projects, const operations::RandomCutOptions& options, BatchContext& ctx) {
    return run_clip_batch(projects, ctx,
                          tr("✂️ BẮT ĐẦU CẮT RANDOM (Xóa ") + std::to_string(options.min_skip) + "-" +
                              std::to_string(options.max_skip) + tr(" phần)..."),
                          random_cut_edit(options));
}

BatchResult run_split(const Projects& projects, BatchContext& ctx) {
    return run_clip_batch(projects, ctx, tr("🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)..."), split_edit());
}

BatchResult run_shuffle(const Projects& projects, BatchContext& ctx) {
    return run_clip_batch(projects, ctx, tr("🔀 BẮT ĐẦU XÁO TRỘN VỊ TRÍ VIDEO..."), shuffle_edit());
}

BatchResult run_cut_subs(const Projects& projects, std::string_view mode, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(tr(kNoProjectLine));
        return BatchResult{};
    }
    const std::string mode_text = mode == operations::kCutModeNormal ? tr("BÌNH THƯỜNG (Giữ hết)") : tr("GỘP (Xóa thừa)");
    BatchFrame frame;
    frame.start_line = tr("✂️ BẮT ĐẦU CẮT VIDEO THEO SUB - CHẾ ĐỘ: ") + mode_text;
    frame.before = [](const ProjectEntry& project) { return tr("   Đang xử lý: ") + project.name + "..."; };
    frame.after = [&](const ProjectEntry&, const ProjectOutcome& outcome) {
        if (is_success(outcome)) ctx.log(tr("   ✅ Thành công!"));
        if (outcome.kind == OutcomeKind::Stranded) ctx.log(tr("   ❌ Lỗi lưu file."));
    };
    frame.closing = [](const BatchResult&) -> std::optional<std::string> { return tr("--- HOÀN TẤT ---"); };
    const step::Edit edit = cut_subs_edit(mode);
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, edit);
    });
}

step::Edit cut_subs_edit(std::string_view mode) {
    return {kCutSubsRow, [mode = std::string(mode)](json::Value& data, const LogFunc& log) {
                return operations::cut_subs(data, mode, log);
            }};
}

Checked<SyncOptions> check_sync(const Projects& projects, std::string_view mode_text) {
    if (projects.empty()) return Refusal{tr(kSyncNoProjectLine)};
    return SyncOptions{std::string(mode_text), operations::select_sync_mode(mode_text)};
}

BatchResult run_sync(const Projects& projects, const SyncOptions& options, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(tr(kSyncNoProjectLine));
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = tr("Bắt đầu đồng bộ âm thanh (") + options.mode_text + ")...";
    frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
        return tr("Hoàn tất! Đã xử lý thành công ") + std::to_string(result.succeeded) + "/" +
               tr_count(result.total, " dự án.");
    };
    frame.failure_ends_batch = true;
    const step::Edit edit = sync_edit(options.mode);
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, edit);
    });
}

}  // namespace splicora::captions_sync_tab
