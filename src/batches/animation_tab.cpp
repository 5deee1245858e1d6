#include "batches/animation_tab.h"
#include "base/texts.h"

#include "base/fields.h"
#include "json/error.h"

#include <algorithm>
#include <limits>

namespace splicora::animation_tab {
namespace {

constexpr const char* kNoProjectLine = "Lỗi: Chưa chọn project!";
constexpr const char* kBadGapLine = "Lỗi: Số lượng video cách nhau phải là số nguyên!";
constexpr const char* kBadPercentLine = "Lỗi: Thời gian (%) phải lớn hơn 0!";

constexpr step::Row kAnimationsRow{nullptr, nullptr, nullptr};

}  // namespace

std::string kind_of(std::string_view category) {
    if (category == "In") return "in";
    if (category == "Out") return "out";
    if (category == "Combo") return "group";
    throw InvalidInput("unknown animation category '" + std::string(category) + "'");
}

std::vector<json::Value> chosen_animations(const json::Value& library, std::string_view category,
                                           const std::set<std::string>& ticked) {
    std::vector<json::Value> chosen;
    const json::Value* animation = library.is_object() ? library.find("Animation") : nullptr;
    const json::Value* map = animation && animation->is_object() ? animation->find(category) : nullptr;
    if (!map || !map->is_object()) return chosen;
    for (const json::Member& entry : map->members()) {
        if (ticked.contains(std::string(entry.name()))) chosen.push_back(entry.value);
    }
    return chosen;
}

Checked<std::int64_t> check_interval(std::string_view gap_text) {
    const auto gap = fields::parse_whole(gap_text);
    if (!gap) return Refusal{tr(kBadGapLine)};
    return std::clamp<std::int64_t>(*gap, 0, std::numeric_limits<std::int64_t>::max() - 1) + 1;
}

double read_percent(std::string_view text) {
    return fields::parse_real(text).value_or(100.0);
}

Checked<AnimationBatch> check_add_animations(const Projects& projects, std::string_view category,
                                               std::vector<json::Value> chosen, std::string_view percent_text,
                                               std::int64_t step) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    const std::string kind = kind_of(category);
    if (chosen.empty()) return Refusal{tr("Lỗi: Hãy tích chọn hiệu ứng trong tab ") + std::string(category) + "!"};
    const double percent = read_percent(percent_text);
    // An animation of no or negative length is no animation.
    if (percent <= 0.0) return Refusal{tr(kBadPercentLine)};
    AnimationBatch batch;
    batch.options.records = std::move(chosen);
    batch.options.percent = percent;
    batch.options.type = kind;
    batch.options.step = std::max<std::int64_t>(1, step);
    batch.category = std::string(category);
    return batch;
}

step::Edit add_animations_edit(const operations::AnimationOptions& options) {
    return {kAnimationsRow, [&options](json::Value& data, const LogFunc& log) {
                return operations::add_animations(data, options, log);
            }};
}

step::Edit clear_animations_edit() {
    return {kAnimationsRow,
            [](json::Value& data, const LogFunc& log) { return operations::clear_animations(data, log); }};
}

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    return std::nullopt;
}

std::string mode_text(std::int64_t step) {
    if (step <= 1) return tr("LIỀN MẠCH");
    return fill(tr("CÁCH {gap} BỎ 1"), {{"gap", std::to_string(step - 1)}});
}

BatchResult run_add_animations(const Projects& projects, const AnimationBatch& batch, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(tr(kNoProjectLine));
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = fill(tr("--- Đang áp dụng ({mode}) {count} hiệu ứng {category} ---"),
                            {{"mode", mode_text(batch.options.step)},
                             {"count", std::to_string(batch.options.records.size())},
                             {"category", batch.category}});
    frame.after = log_success(ctx.log, tr(" + Thành công: "));
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, add_animations_edit(batch.options));
    });
}

BatchResult run_clear_animations(const Projects& projects, BatchContext& ctx) {
    if (auto refusal = check_selection(projects)) {
        ctx.log(refusal->line);
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = tr("--- Đang XÓA sạch Animations ---");
    frame.after = log_success(ctx.log, tr(" + Đã dọn dẹp: "));
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, clear_animations_edit());
    });
}

}  // namespace splicora::animation_tab
