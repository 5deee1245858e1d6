#include "batches/transitions_tab.h"

#include "base/fields.h"
#include "batches/edits.h"

#include <algorithm>

namespace splicora::transitions_tab {
namespace {

constexpr const char* kNoProjectLine = "Lỗi: Chưa chọn project!";
constexpr const char* kNothingTickedLine = "Lỗi: Hãy chọn ít nhất 1 hiệu ứng!";
constexpr const char* kBadDurationLine = "Lỗi: Thời lượng Transition phải lớn hơn 0!";

}  // namespace

std::vector<json::Value> chosen_transitions(const json::Value& library, const std::set<std::string>& ticked) {
    std::vector<json::Value> chosen;
    const json::Value* map = library.is_object() ? library.find("Transitions") : nullptr;
    if (!map || !map->is_object()) return chosen;
    for (const json::Member& entry : map->members()) {
        if (ticked.contains(std::string(entry.name()))) chosen.push_back(entry.value);
    }
    return chosen;
}

double read_duration(std::string_view text) {
    const auto value = fields::parse_real(text);
    if (!value) return kDefaultDuration;
    return std::min(*value, kMaxDuration);
}

Checked<TransitionOptions> check_apply_transitions(const Projects& projects, std::vector<json::Value> chosen,
                                                   std::string_view duration_text) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    if (chosen.empty()) return Refusal{kNothingTickedLine};
    const double duration = read_duration(duration_text);
    // A transition of no or negative length is no transition at all.
    if (duration <= 0.0) return Refusal{kBadDurationLine};
    return TransitionOptions{std::move(chosen), duration};
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    return std::nullopt;
}

BatchResult run_apply_transitions(const Projects& projects, const TransitionOptions& options, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line =
        "--- Bắt đầu chèn Transitions (Vòng lặp " + std::to_string(options.effects_data.size()) + " hiệu ứng) ---";
    frame.after = log_success(ctx.log, "Thành công: ");
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const runner::StepContext& step) {
        return entry::apply_transitions(project, options, step);
    });
}

BatchResult run_remove_transitions(const Projects& projects, BatchContext& ctx) {
    if (auto refusal = check_selection(projects)) {
        ctx.log(refusal->line);
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = "--- Bắt đầu XÓA Transitions ---";
    frame.after = log_success(ctx.log, "Đã xóa thành công: ");
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [](const ProjectEntry& project, const runner::StepContext& step) {
        return entry::remove_transitions(project, step);
    });
}

}  // namespace splicora::transitions_tab
