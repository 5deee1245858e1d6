#include "batches/transitions_tab.h"
#include "base/texts.h"

#include "base/fields.h"

#include <algorithm>

namespace splicora::transitions_tab {
namespace {

constexpr const char* kNoProjectLine = "Lỗi: Chưa chọn project!";
constexpr const char* kNothingTickedLine = "Lỗi: Hãy chọn ít nhất 1 hiệu ứng!";
constexpr const char* kBadDurationLine = "Lỗi: Thời lượng Transition phải lớn hơn 0!";

constexpr step::Row kTransitionsRow{nullptr, nullptr, nullptr};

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

Checked<operations::TransitionOptions> check_add_transitions(const Projects& projects, std::vector<json::Value> chosen,
                                                   std::string_view duration_text) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    if (chosen.empty()) return Refusal{tr(kNothingTickedLine)};
    const double duration = read_duration(duration_text);
    // A transition of no or negative length is no transition at all.
    if (duration <= 0.0) return Refusal{tr(kBadDurationLine)};
    return operations::TransitionOptions{std::move(chosen), duration};
}

step::Edit add_transitions_edit(const operations::TransitionOptions& options) {
    return {kTransitionsRow, [&options](json::Value& data, const LogFunc& log) {
                return operations::add_transitions(data, options, log);
            }};
}

step::Edit remove_transitions_edit() {
    return {kTransitionsRow,
            [](json::Value& data, const LogFunc& log) { return operations::remove_transitions(data, log); }};
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    return std::nullopt;
}

BatchResult run_add_transitions(const Projects& projects, const operations::TransitionOptions& options, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(tr(kNoProjectLine));
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line =
        tr("--- Bắt đầu chèn Transitions (Vòng lặp ") + tr_count(options.records.size(), " hiệu ứng) ---");
    frame.after = log_success(ctx.log, tr("Thành công: "));
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, add_transitions_edit(options));
    });
}

BatchResult run_remove_transitions(const Projects& projects, BatchContext& ctx) {
    if (auto refusal = check_selection(projects)) {
        ctx.log(refusal->line);
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = tr("--- Bắt đầu XÓA Transitions ---");
    frame.after = log_success(ctx.log, tr("Đã xóa thành công: "));
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, remove_transitions_edit());
    });
}

}  // namespace splicora::transitions_tab
