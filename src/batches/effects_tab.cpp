#include "batches/effects_tab.h"
#include "base/texts.h"

#include "base/fields.h"

#include <algorithm>

namespace splicora::effects_tab {
namespace {

constexpr const char* kNoProjectLine = "Lỗi: Chưa chọn project!";
constexpr const char* kEmptyQueueLine = "Lỗi: Danh sách hiệu ứng trống. Hãy chọn từ kho bên trái!";
constexpr const char* kBadPercentLine = "Lỗi: Thời gian (%) phải lớn hơn 0!";

constexpr step::Row kAddEffectsRow{"Lỗi: Không thể đọc file JSON tại {project_path}", nullptr,
                                   "Lỗi hệ thống khi áp dụng Effect: "};
constexpr step::Row kClearEffectsRow{nullptr, nullptr, "Lỗi hệ thống khi xóa Effect: "};

}  // namespace

bool queue_effect(std::vector<std::string>& queue, const std::string& name) {
    if (std::find(queue.begin(), queue.end(), name) != queue.end()) return false;
    queue.push_back(name);
    return true;
}

std::int64_t read_percent(std::string_view text) {
    return fields::parse_whole(text).value_or(100);
}

Checked<operations::EffectOptions> check_add_effects(const Projects& projects, const std::vector<std::string>& queue,
                                           std::string_view percent_text, bool each_clip,
                                           const json::Value& library) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    if (queue.empty()) return Refusal{tr(kEmptyQueueLine)};
    const std::int64_t percent = read_percent(percent_text);
    // Over the whole timeline an effect of no or negative length is no effect.
    if (!each_clip && percent <= 0) return Refusal{tr(kBadPercentLine)};
    const json::Value* effects = library.is_object() ? library.find("Effects") : nullptr;
    return operations::EffectOptions{queue, each_clip, static_cast<double>(percent),
                         operations::effect_records(effects ? *effects : json::Value(), queue)};
}

step::Edit add_effects_edit(const operations::EffectOptions& options) {
    return {kAddEffectsRow,
            [&options](json::Value& data, const LogFunc& log) { return operations::add_effects(data, options, log); }};
}

step::Edit clear_effects_edit() {
    return {kClearEffectsRow, [](json::Value& data, const LogFunc& log) { return operations::clear_effects(data, log); }};
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    return std::nullopt;
}

BatchResult run_add_effects(const Projects& projects, const operations::EffectOptions& options, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(tr(kNoProjectLine));
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = tr("--- Bắt đầu thêm ") + tr_count(options.names.size(), " hiệu ứng ---");
    frame.after = log_success(ctx.log, tr(" + Thành công: "));
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, add_effects_edit(options));
    });
}

BatchResult run_clear_effects(const Projects& projects, BatchContext& ctx) {
    if (auto refusal = check_selection(projects)) {
        ctx.log(refusal->line);
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = tr("--- Bắt đầu XÓA sạch toàn bộ hiệu ứng ---");
    frame.after = log_success(ctx.log, tr(" + Đã dọn dẹp xong: "));
    const step::Edit edit = clear_effects_edit();
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, edit);
    });
}

}  // namespace splicora::effects_tab
