/*
 * Checks and runs the batch actions that insert or remove transitions across the selected
 * projects. chosen_transitions picks the ticked records out of the library's "Transitions" map,
 * and read_duration turns the typed duration into a number. check_apply_transitions combines both
 * into TransitionOptions, or returns a Refusal carrying the log line to show.
 * run_apply_transitions and run_remove_transitions log that same no-project line and return with
 * nothing done when the selection is empty. Otherwise they hand each project to VideoProcessor
 * through for_each_project and count one success per true result.
 */
#include "core/batches/transitions_tab.h"

#include "core/batches/fields.h"
#include "core/processor.h"

#include <algorithm>

namespace splicora::transitions_tab {
namespace {

constexpr const char* kNoProjectLine = "Lỗi: Chưa chọn project!";
constexpr const char* kNothingTickedLine = "Lỗi: Hãy chọn ít nhất 1 hiệu ứng!";
constexpr const char* kBadDurationLine = "Lỗi: Thời lượng Transition phải lớn hơn 0!";

}  // namespace

// The result follows library order, not tick order, and ticked names missing from the map are
// dropped without a word. For example, ticked {"B","A"} against a map ordered A, B, C gives [A,
// B]. A library that is not an object, or that has no object under "Transitions", gives an empty
// vector, which the check below refuses.
std::vector<json::Value> chosen_transitions(const json::Value& library, const std::set<std::string>& ticked) {
    std::vector<json::Value> chosen;
    const json::Value* map = library.is_object() ? library.find("Transitions") : nullptr;
    if (!map || !map->is_object()) return chosen;
    for (const json::Member& entry : map->members()) {
        // The set uses the default, non-transparent comparison, so the name view is turned into a
        // std::string before the lookup.
        if (ticked.contains(std::string(entry.name()))) chosen.push_back(entry.value);
    }
    return chosen;
}

// Empty or unparseable text falls back to kDefaultDuration. A parsed value is capped at
// kMaxDuration but has no lower bound, so "-2" comes back as -2 and check_apply_transitions
// refuses it.
double read_duration(std::string_view text) {
    const auto value = fields::parse_real(text);
    if (!value) return kDefaultDuration;
    return std::min(*value, kMaxDuration);
}

Checked<TransitionOptions> check_apply_transitions(const Projects& projects, std::vector<json::Value> chosen,
                                                   std::string_view duration_text) {
    // The checks run in a fixed order: projects, then ticks, then duration. When several fail, the
    // refusal is the first one's line.
    if (projects.empty()) return Refusal{kNoProjectLine};
    if (chosen.empty()) return Refusal{kNothingTickedLine};
    const double duration = read_duration(duration_text);
    // A transition of no or negative length is no transition at all.
    if (duration <= 0.0) return Refusal{kBadDurationLine};
    // The vector was taken by value so that it can be moved into the options rather than copied
    // again.
    return TransitionOptions{std::move(chosen), duration};
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    return std::nullopt;
}

BatchResult run_apply_transitions(const Projects& projects, const TransitionOptions& options, BatchContext& ctx) {
    BatchResult result;
    result.total = projects.size();
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return result;
    }
    ctx.log("--- Bắt đầu chèn Transitions (Vòng lặp " + std::to_string(options.effects_data.size()) + " hiệu ứng) ---");
    // Only a true return from apply_transitions counts as a success here. It is called without a
    // report argument, so that parameter has a default.
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        if (VideoProcessor::apply_transitions(project.path, options, ctx.log)) {
            ++result.succeeded;
            ctx.log("Thành công: " + project.name);
        }
    });
    return result;
}

BatchResult run_remove_transitions(const Projects& projects, BatchContext& ctx) {
    BatchResult result;
    result.total = projects.size();
    // Uses the same empty-selection rule as the apply path and logs the same refusal line.
    if (auto refusal = check_selection(projects)) {
        ctx.log(refusal->line);
        return result;
    }
    ctx.log("--- Bắt đầu XÓA Transitions ---");
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        if (VideoProcessor::remove_transitions(project.path, ctx.log)) {
            ++result.succeeded;
            ctx.log("Đã xóa thành công: " + project.name);
        }
    });
    return result;
}

}  // namespace splicora::transitions_tab
