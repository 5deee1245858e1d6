/*
 * Builds and checks the keyframe tab's form and runs its add and clear batches. cards() is the
 * fixed list of effect cards with default field texts, and default_form copies it into a form
 * where every card is unticked. check_add_keyframes reads the range, the length and every ticked
 * card's fields into KeyframeOptions. It refuses when no project or no card is ticked or the range
 * is bad, and it throws InvalidInput for a non-numeric card field. The run functions log a header,
 * walk the projects with VideoProcessor and count a true return as a success.
 */
#include "core/batches/keyframes_tab.h"

#include "core/batches/fields.h"
#include "core/processor.h"
#include "json/error.h"
#include "json/writer.h"

namespace splicora::keyframes_tab {
namespace {

constexpr const char* kNoProjectLine = "⚠️ Lỗi: Chưa chọn project nào!";
constexpr const char* kBadRangeLine = "Lỗi: Thời gian nhập vào không hợp lệ!";
constexpr const char* kNoCardLine = "⚠️ Bạn chưa tích chọn loại hiệu ứng nào (Zoom/Move)!";
constexpr const char* kNoProjectToClearLine = "Lỗi: Vui lòng chọn ít nhất một dự án để xóa Keyframes!";

// An empty field counts as `empty_value`; anything else must be a number.
std::optional<double> read_field(std::string_view text, double empty_value) {
    // Empty text returns the fallback before any parsing, so a blank field never fails; non-empty
    // text fails when parse_real yields nothing.
    if (text.empty()) return empty_value;
    return fields::parse_real(text);
}

}  // namespace

const std::vector<CardEntry>& cards() {
    // A static table built once; its order sets the order of form.cards.
    static const std::vector<CardEntry> table = {
        {"zoom_in", "Zoom In (Phóng to)", {{"Start(%)", "100"}, {"End(%)", "150"}}},
        {"zoom_out", "Zoom Out (Thu nhỏ)", {{"Start(%)", "150"}, {"End(%)", "100"}}},
        {"move_x", "Di chuyển Ngang (X)", {{"Start(%)", "150"}, {"X1", "0"}, {"X2", "500"}}},
        {"move_y", "Di chuyển Dọc (Y)", {{"Start(%)", "150"}, {"Y1", "0"}, {"Y2", "500"}}},
    };
    return table;
}

Form default_form() {
    Form form;
    for (const CardEntry& entry : cards()) {
        // Each card starts unticked, and its fields are copied as name and text pairs in table
        // order.
        Card card{entry.key, false, {}};
        for (const auto& [name, text] : entry.fields) card.fields.emplace_back(name, text);
        form.cards.push_back(std::move(card));
    }
    return form;
}

Checked<KeyframeOptions> check_add_keyframes(const Projects& projects, const Form& form) {
    if (projects.empty()) return Refusal{kNoProjectLine};
    // Both range fields read as 0 when blank; a maximum of 0 is what range_text shows as the whole
    // video.
    const auto range_min = read_field(form.global_min, 0.0);
    const auto range_max = read_field(form.global_max, 0.0);
    if (!range_min || !range_max) return Refusal{kBadRangeLine};

    KeyframeOptions options;
    options.global_min_s = *range_min;
    options.global_max_s = *range_max;
    options.is_full_dur = form.full_duration;
    // Unlike the range fields, a blank or unparsable length falls back to 2.0 instead of refusing.
    options.anim_duration = fields::parse_real(form.anim_duration).value_or(2.0);
    options.alternate_mode = form.alternate;
    options.main_track_only = form.main_track_only;
    // Unticked cards are skipped, so their fields are never parsed, even when they are not
    // numbers.
    for (const Card& card : form.cards) {
        if (!card.ticked) continue;
        KeyframeFields values;
        for (const auto& [name, text] : card.fields) {
            const auto value = read_field(text, 0.0);
            // A bad card field throws instead of refusing, and the message names both the field
            // and the card, for example X2 of move_x.
            if (!value) {
                throw InvalidInput("field '" + name + "' of the keyframe option '" + card.key +
                                   "' is not a number: \"" + text + "\"");
            }
            // Keyed by field name, so if a card repeats a name, its last value wins.
            values[name] = *value;
        }
        options.options[card.key] = std::move(values);
    }
    // The map stays empty only when no card is ticked, since each ticked card that parses adds one
    // entry.
    if (options.options.empty()) return Refusal{kNoCardLine};
    return options;
}

std::optional<Refusal> check_clear_keyframes(const Projects& projects) {
    if (projects.empty()) return Refusal{kNoProjectToClearLine};
    return std::nullopt;
}

std::string range_text(const KeyframeOptions& options) {
    // A maximum of exactly 0 means the whole video whatever the minimum is; otherwise both bounds
    // are printed with json::format_real.
    if (options.global_max_s == 0.0) return "TOÀN BỘ VIDEO";
    return "Từ " + json::format_real(options.global_min_s) + "s đến " + json::format_real(options.global_max_s) + "s";
}

BatchResult run_add_keyframes(const Projects& projects, const KeyframeOptions& options, BatchContext& ctx) {
    BatchResult result;
    result.total = projects.size();
    if (projects.empty()) {
        ctx.log(kNoProjectLine);
        return result;
    }
    ctx.log("--- Thêm KF (" + range_text(options) + ") ---");
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        ctx.log("   Xử lý: " + project.name + "...");
        // Exceptions from add_keyframes are not caught here, so one ends the walk and reaches the
        // caller.
        if (VideoProcessor::add_keyframes(project.path, options, ctx.log)) ++result.succeeded;
    });
    ctx.log("--- Hoàn tất " + std::to_string(result.succeeded) + " dự án ---");
    return result;
}

BatchResult run_clear_keyframes(const Projects& projects, BatchContext& ctx) {
    BatchResult result;
    result.total = projects.size();
    // Refuses through check_clear_keyframes, so the logged line matches the tab's refusal.
    if (auto refusal = check_clear_keyframes(projects)) {
        ctx.log(refusal->line);
        return result;
    }
    ctx.log("--- Bắt đầu dọn dẹp Keyframes ---");
    for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
        ctx.log("Đang dọn dẹp dự án: " + project.name);
        if (VideoProcessor::delete_all_keyframes(project.path, ctx.log)) ++result.succeeded;
    });
    // The summary shows successes over the selection, including projects not reached after a stop.
    ctx.log("--- Hoàn tất! Đã dọn sạch " + std::to_string(result.succeeded) + "/" + std::to_string(result.total) +
            " dự án ---");
    return result;
}

}  // namespace splicora::keyframes_tab
