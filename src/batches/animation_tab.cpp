/*
 * Builds the two button rows of the Animation tab. Each row's prepare checks the options and
 * projects, and returns a Refusal carrying a translated line on bad input. Otherwise it packs the
 * work into a prepared batch: a FrameFor that makes the start line and the per-project success
 * logging, and a step::Edit that runs the operation on each project's document. The add button
 * reads shelf, gap, project, ticked names and percent in that order, so a bad gap is refused
 * before a missing project is.
 */
#include "batches/animation_tab.h"
#include "base/texts.h"

#include "base/fields.h"
#include "json/error.h"

#include <algorithm>
#include <limits>

namespace splicora::animation_tab {
namespace {

// These are kept as Vietnamese keys and passed through tr() only when a refusal is made, so they
// follow the language chosen at that time.
constexpr const char* kNoProjectLine = "Lỗi: Chưa chọn project!";
constexpr const char* kBadGapLine = "Lỗi: Số lượng video cách nhau phải là số nguyên!";
constexpr const char* kBadPercentLine = "Lỗi: Thời gian (%) phải lớn hơn 0!";

// The edits of both buttons use this same all-null row.
constexpr step::Row kAnimationsRow{nullptr, nullptr, nullptr};

}  // namespace

std::vector<json::Value> chosen_animations(const json::Value& library, Shelf shelf,
                                           const std::set<std::string>& ticked) {
    std::vector<json::Value> chosen;
    const json::Value* map = find_shelf(library, shelf);
    if (!map) return chosen;
    // The loop walks the library's members rather than the set, so the result keeps library order.
    // A ticked name missing from the shelf adds nothing.
    for (const json::Member& entry : map->members()) {
        if (ticked.contains(std::string(entry.name()))) chosen.push_back(entry.value);
    }
    return chosen;
}

// --kind in|out|combo → the sub-tab on show; the first one by default.
Shelf shelf_of(const GivenOptions& given) {
    const std::string kind = given.value("kind").value_or("in");
    if (const auto shelf = animation_shelf_of_option(kind)) return *shelf;
    // A kind outside in, out and combo throws UsageError instead of returning a Refusal.
    throw UsageError{"option '--kind' takes in, out or combo, not '" + kind + "'", "--kind"};
}

// The percent field: a real, anything else gives 100.0.
double read_percent(std::string_view text) {
    // For example, "abc" or "" gives 100.0, while a negative real passes through here and is
    // refused by the caller.
    return fields::parse_real(text).value_or(100.0);
}

std::string mode_text(std::int64_t step) {
    // A step of 0 or below also reads as seamless; step 3 reads "CÁCH 2 BỎ 1".
    if (step <= 1) return tr("LIỀN MẠCH");
    return fill(tr("CÁCH {gap} BỎ 1"), {{"gap", std::to_string(step - 1)}});
}

std::vector<ButtonEntry> rows() {
    using enum ArgKind;
    const auto no_project = [](const Projects& projects) -> std::optional<Refusal> {
        if (projects.empty()) return Refusal{tr(kNoProjectLine)};
        return std::nullopt;
    };
    return {
        {.action = "add-animations", .label = "ÁP DỤNG LIỀN MẠCH / CHÈN CÁCH KHOẢNG", .tab = kTabAnimation,
         .does = "Gives the clips the ticked learned animations, every clip or with a gap of clips between.",
         .options = {{"kind", Required, "in|out|combo  the sub-tab (in)"},
                     {"name", Required, "NAME  a learned animation of that kind (repeatable; library order)"},
                     {"percent", Required, "P  length in percent of each clip (100)"},
                     {"gap", Required, "G  clips left out between two animated ones (0: every clip)"}},
         .prepare = [no_project](const Projects& projects, const GivenOptions& given,
                                 const LibraryView& library) -> Checked<PreparedButton> {
             const Shelf shelf = shelf_of(given);
             const std::string category = shelf_key(shelf);
             // With --gap this is "CHÈN CÁCH KHOẢNG", which reads its gap first.
             std::int64_t step = 1;
             if (auto gap = given.value("gap")) {
                 const auto whole = fields::parse_whole(*gap);
                 if (!whole) return Refusal{tr(kBadGapLine)};
                 // With --gap 2, step becomes 3 (two clips left out between animated ones). A
                 // negative gap clamps to 0, giving step 1, and the upper bound of max-1 keeps the
                 // +1 from overflowing.
                 step = std::clamp<std::int64_t>(*whole, 0, std::numeric_limits<std::int64_t>::max() - 1) + 1;
             }
             if (auto refusal = no_project(projects)) return *refusal;
             const json::Value& lib = library();
             const std::set<std::string> ticked = ticked_names(given, lib, shelf, "animation",
                                                               "the library's \"" + category + "\"");
             std::vector<json::Value> chosen = chosen_animations(lib, shelf, ticked);
             // The category is appended as the shelf key, untranslated.
             if (chosen.empty()) return Refusal{tr("Lỗi: Hãy tích chọn hiệu ứng trong tab ") + category + "!"};
             const double percent = read_percent(given.value("percent").value_or("100"));
             // An animation of no or negative length is no animation.
             if (percent <= 0.0) return Refusal{tr(kBadPercentLine)};
             AnimationBatch batch;
             batch.options.records = std::move(chosen);
             // Beyond 100 % every animation takes its whole clip, as at 100 %.
             batch.options.percent = std::min(percent, 100.0);
             batch.options.type = animation_type(shelf);
             // Step is already at least 1 from the clamp above; max keeps that same floor when no
             // gap is given.
             batch.options.step = std::max<std::int64_t>(1, step);
             batch.shelf = shelf;
             return button_batch_with(
                 std::move(batch),
                 [](const AnimationBatch& b) -> FrameFor {
                     // The start line is filled when this lambda runs, in the language chosen
                     // then, and captured by value so that every frame made from it reuses the
                     // text.
                     return [start = fill(tr("--- Đang áp dụng ({mode}) {count} hiệu ứng {category} ---"),
                                          {{"mode", mode_text(b.options.step)},
                                           {"count", std::to_string(b.options.records.size())},
                                           {"category", shelf_key(b.shelf)}})](const Log& log) {
                         BatchFrame frame;
                         frame.start_line = start;
                         frame.after = log_success(log, tr(" + Thành công: "));
                         // An error in a project's operation or save stops the whole batch rather
                         // than moving on to the next project.
                         frame.failure_ends_batch = true;
                         return frame;
                     };
                 },
                 [](const AnimationBatch& b) -> step::Edit {
                     // The edit refers to the batch's options instead of copying them, so the
                     // AnimationBatch given to this lambda must outlive the edit.
                     return {kAnimationsRow, [&o = b.options](json::Value& data, const LogFunc& log) {
                                 return operations::add_animations(data, o, log);
                             }};
                 });
         }},
        {.action = "clear-animations", .label = "Xóa Animation", .tab = kTabAnimation,
         .does = "Removes the animations of the video clips; those of texts, stickers, audio and effect clips stay.",
         .prepare = [no_project](const Projects& projects, const GivenOptions&, const LibraryView&) -> Checked<PreparedButton> {
             // The clear button takes no options; it refuses only when no project is chosen.
             if (auto refusal = no_project(projects)) return *refusal;
             FrameFor frame = [](const Log& log) {
                 BatchFrame f;
                 f.start_line = tr("--- Đang XÓA sạch Animations ---");
                 f.after = log_success(log, tr(" + Đã dọn dẹp: "));
                 f.failure_ends_batch = true;
                 return f;
             };
             // The operation is passed straight in as the edit function, with nothing wrapped
             // around it.
             return button_batch(std::move(frame), {kAnimationsRow, operations::clear_animations});
         }},
    };
}

}  // namespace splicora::animation_tab
