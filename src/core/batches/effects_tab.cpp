/*
 * Checks and runs the effects tab. Effects are queued by name without duplicates, and
 * check_apply_effects turns the selection, the queue and the percent field into EffectOptions or a
 * refusal. The run functions walk the projects and call VideoProcessor to apply or clear effects.
 * A project counts as succeeded when the call returns true, and as failed when its RunReport
 * records an error; the two are counted independently.
 */
#include "core/batches/effects_tab.h"

#include "core/batches/fields.h"
#include "core/processor.h"

#include <algorithm>

namespace splicora::effects_tab {
namespace {

constexpr const char* kNoProjectLine = "Lỗi: Chưa chọn project!";
constexpr const char* kEmptyQueueLine = "Lỗi: Danh sách hiệu ứng trống. Hãy chọn từ kho bên trái!";
constexpr const char* kBadPercentLine = "Lỗi: Thời gian (%) phải lớn hơn 0!";

}  // namespace

// Returns false and leaves the queue unchanged when the name is already queued, so each effect
// appears once, in the order it was first added.
bool queue_effect(std::vector<std::string>& queue, const std::string& name) {
    if (std::find(queue.begin(), queue.end(), name) != queue.end()) return false;
    queue.push_back(name);
    return true;
}

std::int64_t read_percent(std::string_view text) {
    // Text that does not parse as a whole number reads as 100.
    return fields::parse_whole(text).value_or(100);
}

Checked<EffectOptions> check_apply_effects(const Projects& projects, const std::vector<std::string>& queue,
                                           std::string_view percent_text, bool each_clip) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    if (queue.empty()) return Refusal{kEmptyQueueLine};
    const std::int64_t percent = read_percent(percent_text);
    // Over the whole timeline an effect of no or negative length is no effect.
    if (!each_clip && percent <= 0) return Refusal{kBadPercentLine};
    // In per-clip mode a zero or negative percent passes through unchanged; the percent is widened
    // to double for EffectOptions.
    return EffectOptions{queue, each_clip, static_cast<double>(percent)};
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    return std::nullopt;
}

BatchResult run_apply_effects(const Projects& projects, const EffectOptions& options, BatchContext& ctx) {
    BatchResult result;
    result.total = projects.size();
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return result;
    }
    // The start line counts the queued effects, not the projects.
    ctx.log("--- Bắt đầu thêm " + std::to_string(options.selected_effects.size()) + " hiệu ứng ---");
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        RunReport report;
        if (VideoProcessor::apply_video_effects(project.path, options, ctx.log, &report)) {
            ++result.succeeded;
            ctx.log(" + Thành công: " + project.name);
        }
        if (report.error) {
            ++result.failed;
            result.errors.push_back(project.name + ": " + report.error_text);
        }
    });
    // This batch logs no closing summary line, unlike the keyframe and captions batches.
    return result;
}

BatchResult run_clear_effects(const Projects& projects, BatchContext& ctx) {
    BatchResult result;
    result.total = projects.size();
    // Refuses through check_selection, so the logged line is the same one the tab shows.
    if (auto refusal = check_selection(projects)) {
        ctx.log(refusal->line);
        return result;
    }
    ctx.log("--- Bắt đầu XÓA sạch toàn bộ hiệu ứng ---");
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        RunReport report;
        if (VideoProcessor::clear_video_effects(project.path, ctx.log, &report)) {
            ++result.succeeded;
            ctx.log(" + Đã dọn dẹp xong: " + project.name);
        }
        if (report.error) {
            ++result.failed;
            result.errors.push_back(project.name + ": " + report.error_text);
        }
    });
    return result;
}

}  // namespace splicora::effects_tab
