/*
 * Builds the two Transitions-tab buttons: each checks that projects are chosen, reads its fields
 * into options, and hands the batch machinery a frame of log lines and a per-project edit. Adding
 * transitions first turns the ticked names into library records and the duration text into
 * seconds, and refuses when either is unusable; removing needs no fields. Both frames end the
 * batch at the first failing project.
 */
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

// Walks the library's map rather than the ticked set, so the result follows the library's order:
// ticked {"b","a"} against a map ordered a, b, c gives the records of a then b. With no
// Transitions shelf the result is empty, which prepare refuses.
std::vector<json::Value> chosen_transitions(const json::Value& library, const std::set<std::string>& ticked) {
    std::vector<json::Value> chosen;
    const json::Value* map = find_shelf(library, Shelf::Transitions);
    if (!map) return chosen;
    for (const json::Member& entry : map->members()) {
        if (ticked.contains(std::string(entry.name()))) chosen.push_back(entry.value);
    }
    return chosen;
}

// Text that does not parse gives 0.5, and numbers above 5 are cut to 5 ("7" gives 5.0); zero and
// negatives pass through unchanged, for prepare to refuse.
double read_duration(std::string_view text) {
    const auto value = fields::parse_real(text);
    if (!value) return kDefaultDuration;
    return std::min(*value, kMaxDuration);
}

std::vector<ButtonEntry> rows() {
    using enum ArgKind;
    // Shared by both buttons, so a run with no projects is refused before the library is read.
    const auto no_project = [](const Projects& projects) -> std::optional<Refusal> {
        if (projects.empty()) return Refusal{tr(kNoProjectLine)};
        return std::nullopt;
    };
    return {
        {.action = "add-transitions", .label = "Áp dụng lặp lại", .tab = kTabTransitions,
         .does = "Puts the ticked learned transitions between the clips, in turn.",
         .options = {{"name", Required, "NAME  a learned transition (repeatable; used in the library's order)"},
                     {"duration", Required, "S  length of every transition, at most 5 (0.5)"}},
         .prepare = [no_project](const Projects& projects, const GivenOptions& given,
                                 const LibraryView& library) -> Checked<PreparedButton> {
             if (auto refusal = no_project(projects)) return *refusal;
             const json::Value& lib = library();
             const std::set<std::string> ticked =
                 ticked_names(given, lib, Shelf::Transitions, "transition", "the library");
             std::vector<json::Value> chosen = chosen_transitions(lib, ticked);
             if (chosen.empty()) return Refusal{tr(kNothingTickedLine)};
             // With no --duration, the default text "0.5" goes through the same parsing and clamp.
             const double duration = read_duration(given.value("duration").value_or("0.5"));
             // A transition of no or negative length is no transition at all.
             if (duration <= 0.0) return Refusal{tr(kBadDurationLine)};
             return button_batch_with(
                 operations::TransitionOptions{std::move(chosen), duration},
                 [](const operations::TransitionOptions& o) -> FrameFor {
                     // The start line is built once per batch and counts the chosen records, not
                     // the ticked names.
                     return [start = tr("--- Bắt đầu chèn Transitions (Vòng lặp ") +
                                     tr_count(o.records.size(), " hiệu ứng) ---")](const Log& log) {
                         BatchFrame frame;
                         frame.start_line = start;
                         frame.after = log_success(log, tr("Thành công: "));
                         frame.failure_ends_batch = true;
                         return frame;
                     };
                 },
                 [](const operations::TransitionOptions& o) -> step::Edit {
                     // The edit captures the options by reference, so it relies on the options
                     // object held by button_batch_with outliving every project's edit.
                     return {kTransitionsRow, [&o](json::Value& data, const LogFunc& log) {
                                 return operations::add_transitions(data, o, log);
                             }};
                 });
         }},
        {.action = "remove-transitions", .label = "Xóa Transitions", .tab = kTabTransitions,
         .does = "Removes every transition; clips that overlapped under one now meet end to end, and nothing moves.",
         .prepare = [no_project](const Projects& projects, const GivenOptions&, const LibraryView&) -> Checked<PreparedButton> {
             if (auto refusal = no_project(projects)) return *refusal;
             FrameFor frame = [](const Log& log) {
                 BatchFrame f;
                 f.start_line = tr("--- Bắt đầu XÓA Transitions ---");
                 f.after = log_success(log, tr("Đã xóa thành công: "));
                 f.failure_ends_batch = true;
                 return f;
             };
             return button_batch(std::move(frame), {kTransitionsRow, operations::remove_transitions});
         }},
    };
}

}  // namespace splicora::transitions_tab
