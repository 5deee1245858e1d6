/*
 * Builds the Effect tab's two button rows. The add-effects row collects the given names into a
 * queue that keeps click order without repeats. It refuses when there is no project, when the
 * queue is empty, or when the percent is not positive over the whole timeline. Otherwise it packs
 * the queue, the each-clip flag, the percent and the records found on the library's Effects shelf
 * into one options object, which the batch edit reads for every project. The clear-effects row
 * only checks for projects and runs the clear operation; both rows share the same no-project
 * check.
 */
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

// A linear search keeps the first-click order and drops repeats: calling with A, B, A leaves [A,
// B], and the third call returns false.
bool queue_effect(std::vector<std::string>& queue, const std::string& name) {
    if (std::find(queue.begin(), queue.end(), name) != queue.end()) return false;
    queue.push_back(name);
    return true;
}

// Text that parse_whole rejects, empty text included, falls back to 100, the whole timeline; any
// number it accepts, 0 included, passes through for the caller to judge.
std::int64_t read_percent(std::string_view text) {
    return fields::parse_whole(text).value_or(100);
}

std::vector<ButtonEntry> rows() {
    using enum ArgKind;
    // Shared by both rows: a refusal line when no project is selected, otherwise nothing.
    const auto no_project = [](const Projects& projects) -> std::optional<Refusal> {
        if (projects.empty()) return Refusal{tr(kNoProjectLine)};
        return std::nullopt;
    };
    return {
        {.action = "add-effects", .label = "THÊM EFFECTS", .tab = kTabEffect,
         .does = "Adds the queued learned effects over the timeline, or on every clip.",
         .options = {{"name", Required, "NAME  a learned effect (repeatable; queue order)"},
                     {"each-clip", None, "   on every clip instead of over the whole timeline"},
                     {"percent", Required, "N  length in percent of the timeline (100)"}},
         .prepare = [no_project](const Projects& projects, const GivenOptions& given,
                                 const LibraryView& library) -> Checked<PreparedButton> {
             // Names are queued as clicked, each once.
             std::vector<std::string> queue;
             // The queue is built before the project check, so a name given twice on the command
             // line counts once.
             for (const std::string& name : given.all("name")) queue_effect(queue, name);
             if (auto refusal = no_project(projects)) return *refusal;
             if (queue.empty()) return Refusal{tr(kEmptyQueueLine)};
             // With each-clip the percent is not checked here, so 0 or a negative value goes on to
             // the operation.
             const bool each_clip = given.has("each-clip");
             const std::int64_t percent = read_percent(given.value("percent").value_or("100"));
             // Over the whole timeline an effect of no or negative length is no effect.
             if (!each_clip && percent <= 0) return Refusal{tr(kBadPercentLine)};
             const json::Value& lib = library();
             // find_shelf may give null when the library has no Effects shelf; records are then
             // looked up in an empty json value instead.
             const json::Value* effects = find_shelf(lib, Shelf::Effects);
             operations::EffectOptions options{queue, each_clip, static_cast<double>(percent),
                                               operations::effect_records(effects ? *effects : json::Value(), queue)};
             // Names without a record are not refused; they are collected and handed on as
             // unknown_templates.
             std::vector<std::string> unknown;
             for (const std::string& name : queue) {
                 if (!options.records.contains(name)) unknown.push_back(name);
             }
             PreparedButton button = button_batch_with(
                 std::move(options),
                 [](const operations::EffectOptions& o) -> FrameFor {
                     // The start line's count is fixed from the queue size when the frame is
                     // built, once per batch.
                     return [start = tr("--- Bắt đầu thêm ") + tr_count(o.names.size(), " hiệu ứng ---")](const Log& log) {
                         BatchFrame frame;
                         frame.start_line = start;
                         frame.after = log_success(log, tr(" + Thành công: "));
                         return frame;
                     };
                 },
                 [](const operations::EffectOptions& o) -> step::Edit {
                     // The edit holds o by reference, so it relies on button_batch_with keeping
                     // the options alive for as long as the edit runs.
                     return {kAddEffectsRow, [&o](json::Value& data, const LogFunc& log) {
                                 return operations::add_effects(data, o, log);
                             }};
                 });
             button.unknown_templates = std::move(unknown);
             return button;
         }},
        {.action = "clear-effects", .label = "Xóa tất cả Effect", .tab = kTabEffect,
         .does = "Removes every effect.",
         .prepare = [no_project](const Projects& projects, const GivenOptions&, const LibraryView&) -> Checked<PreparedButton> {
             if (auto refusal = no_project(projects)) return *refusal;
             FrameFor frame = [](const Log& log) {
                 BatchFrame f;
                 f.start_line = tr("--- Bắt đầu XÓA sạch toàn bộ hiệu ứng ---");
                 f.after = log_success(log, tr(" + Đã dọn dẹp xong: "));
                 return f;
             };
             // This row takes no options; kClearEffectsRow gives only the prefix for system
             // errors.
             return button_batch(std::move(frame), {kClearEffectsRow, operations::clear_effects});
         }},
    };
}

}  // namespace splicora::effects_tab
