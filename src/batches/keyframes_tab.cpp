/*
 * Builds the Keyframes tab's two rows. The add-keyframes row fills a Form from the defaults and
 * the command-line options, reads it into KeyframeOptions and runs add_keyframes on each project.
 * The clear-keyframes row attaches a confirmation question and runs clear_keyframes. A Form works
 * in both directions: tick_cards turns options such as --zoom-in=START,END into ticked cards with
 * replaced texts, and arguments() writes a Form back as such options, escaping commas so that
 * split_commas reads them back unchanged. read_form checks the fields in the tab's order and
 * refuses at the first one that is not a number, naming the field and, for cards, the card.
 */
#include "batches/keyframes_tab.h"
#include "base/texts.h"

#include "base/fields.h"
#include "json/error.h"
#include "json/writer.h"

namespace splicora::keyframes_tab {
namespace {

constexpr const char* kNoProjectLine = "⚠️ Lỗi: Chưa chọn project nào!";
constexpr const char* kNoCardLine = "⚠️ Bạn chưa tích chọn loại hiệu ứng nào (Zoom/Move)!";
constexpr const char* kNoProjectToClearLine = "Lỗi: Vui lòng chọn ít nhất một dự án để xóa Keyframes!";

constexpr const char* kConfirmTitle = "Xác nhận";
constexpr const char* kClearQuestion = "Bạn có chắc chắn muốn xóa TẤT CẢ Keyframes của các dự án đã chọn?";

constexpr step::Row kAddKeyframesRow{"Lỗi: Không tìm thấy draft_content.json",
                                     "Thông báo: Không có thay đổi nào được thực hiện.", nullptr};
constexpr step::Row kClearKeyframesRow{"Lỗi: Không tìm thấy draft_content.json", nullptr, nullptr};

// "Lỗi: Ô 'End(%)' của 'Zoom In (Phóng to)' không phải là số: "abc"".
std::string bad_field_line(const std::string& key, const std::string& field, const std::string& text) {
    // A key missing from cards() is shown as the key itself; otherwise the table's translated name
    // is used.
    std::string card = key;
    for (const CardEntry& entry : cards()) {
        if (key == entry.key) card = tr(entry.text);
    }
    return fill(tr("Lỗi: Ô '{field}' của '{card}' không phải là số: \"{text}\""),
                {{"field", field}, {"card", card}, {"text", text}});
}

// "Lỗi: Ô 'Đến giây' không phải là số: "abc"".
std::string bad_range_line(const std::string& field, std::string_view text) {
    return fill(tr("Lỗi: Ô '{field}' không phải là số: \"{text}\""), {{"field", field}, {"text", std::string(text)}});
}

// A field must hold a number: an empty one is refused as letters are.
std::optional<double> read_field(std::string_view text) {
    return fields::parse_real(text);
}

// Reads the form in the tab's order.
Checked<operations::KeyframeOptions> read_form(const Projects& projects, const Form& form) {
    // The project check comes first, so with no projects that line is given even when some fields
    // are bad.
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    const auto range_min = read_field(form.global_min);
    // From is checked before To, so when both are bad only "Từ giây" is named.
    if (!range_min) return Refusal{bad_range_line(tr("Từ giây"), form.global_min)};
    const auto range_max = read_field(form.global_max);
    if (!range_max) return Refusal{bad_range_line(tr("Đến giây"), form.global_max)};

    operations::KeyframeOptions options;
    options.from_s = *range_min;
    options.to_s = *range_max;
    options.full_clip = form.full_duration;
    // A length that does not parse becomes 2.0 seconds instead of being refused, unlike the range
    // and card fields.
    options.anim_duration = fields::parse_real(form.anim_duration).value_or(2.0);
    options.alternate = form.alternate;
    options.main_track_only = form.main_track_only;
    for (const Card& card : form.cards) {
        // Unticked cards are skipped before their fields are read, so a bad text on an unticked
        // card never refuses the form.
        if (!card.ticked) continue;
        operations::KeyframeFields values;
        for (const auto& [name, text] : card.fields) {
            const auto value = read_field(text);
            if (!value) return Refusal{bad_field_line(card.key, name, text)};
            // Values are keyed by the field's shown name, such as "Start(%)" or "X1".
            values[name] = *value;
        }
        options.options[card.key] = std::move(values);
    }
    // Checked only after every ticked card has parsed, so a bad field is reported ahead of the
    // no-card line.
    if (options.options.empty()) return Refusal{tr(kNoCardLine)};
    return options;
}

// A card's values, split at commas; a backslash before a comma or a
// backslash keeps it in the value (arguments() writes a field typed with a comma so).
std::vector<std::string> split_commas(const std::string& text) {
    // Starts with one empty part, so "" gives [""] and "a," gives ["a", ""]. A backslash before
    // any other character stays as text. For example, 1\,5,2 gives ["1,5", "2"].
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == ',' || text[i + 1] == '\\')) {
            parts.back() += text[++i];
        } else if (text[i] == ',') {
            parts.emplace_back();
        } else {
            parts.back() += text[i];
        }
    }
    return parts;
}

// One field's text as a card value.
std::string escape_commas(const std::string& text) {
    // The inverse of split_commas: "1,5" becomes 1\,5, so joining escaped fields with plain commas
    // splits back into the same fields.
    std::string escaped;
    for (char c : text) {
        if (c == ',' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// "zoom_in" → "zoom-in".
std::string card_option(const std::string& key) {
    std::string option = key;
    for (char& c : option) {
        if (c == '_') c = '-';
    }
    return option;
}

// --zoom-in[=START,END] and the like tick a card; values replace its
// fields in order, a motion without values keeps the tab's defaults.
void tick_cards(const GivenOptions& given, Form& form) {
    for (Card& card : form.cards) {
        const std::string option = card_option(card.key);
        if (!given.has(option)) continue;
        card.ticked = true;
        // A bare option or an empty value only ticks the card and keeps its default texts.
        const std::string values_given = given.value(option).value_or("");
        if (values_given.empty()) continue;
        const std::vector<std::string> values = split_commas(values_given);
        // A count that differs from the card's fields is a usage error; for example,
        // --move-x=150,0 gives "takes 3 values (Start(%),X1,X2), got '150,0'".
        if (values.size() != card.fields.size()) {
            std::string names;
            for (const auto& field : card.fields) names += (names.empty() ? "" : ",") + field.first;
            throw UsageError{"option '--" + option + "' takes " + std::to_string(card.fields.size()) + " values (" +
                                 names + "), got '" + values_given + "'",
                             "--" + option};
        }
        // Values replace the fields by position; read_form checks later whether they are numbers.
        for (std::size_t i = 0; i < values.size(); ++i) card.fields[i].second = values[i];
    }
}

}  // namespace

const std::vector<CardEntry>& cards() {
    // Built on the first call; each entry gives a key, a shown name and its fields with their
    // default texts, in order.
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
        // Every card starts unticked with the table's texts; the range, length and flags are left
        // as Form sets them.
        Card card{entry.key, false, {}};
        for (const auto& [name, text] : entry.fields) card.fields.emplace_back(name, text);
        form.cards.push_back(std::move(card));
    }
    return form;
}

// Writes the Form as options that the add-keyframes row reads back: each ticked card always with
// its values, unticked cards not at all.
std::vector<std::string> arguments(const Form& form) {
    std::vector<std::string> arguments;
    for (const Card& card : form.cards) {
        if (!card.ticked) continue;
        std::string values;
        for (std::size_t i = 0; i < card.fields.size(); ++i) {
            values += (i == 0 ? "" : ",") + escape_commas(card.fields[i].second);
        }
        arguments.push_back("--" + card_option(card.key) + "=" + values);
    }
    // The range and length always follow as separate tokens, as in "--from", "0", "--to", "0",
    // whatever the form holds.
    for (const std::string& argument : {std::string("--from"), form.global_min, std::string("--to"), form.global_max,
                                        std::string("--length"), form.anim_duration}) {
        arguments.push_back(argument);
    }
    if (form.full_duration) arguments.push_back("--full");
    if (form.alternate) arguments.push_back("--alternate");
    return arguments;
}

std::string range_text(const operations::KeyframeOptions& options) {
    // A To of exactly 0 means the whole video, matching --to's help, and From is then not shown;
    // the start line becomes "--- Thêm KF (TOÀN BỘ VIDEO) ---".
    if (options.to_s == 0.0) return tr("TOÀN BỘ VIDEO");
    return tr("Từ ") + json::format_real(options.from_s) + tr("s đến ") + json::format_real(options.to_s) + "s";
}

std::vector<ButtonEntry> rows() {
    using enum ArgKind;
    return {
        {.action = "add-keyframes", .label = "THÊM KEYFRAMES", .tab = kTabKeyframes,
         .does = "Gives the main-track clips in a stretch of the timeline a zoom or pan made of keyframes.",
         .options = {{"zoom-in", Optional, "START,END  zoom in, percent of the clip's size (100,150)"},
                     {"zoom-out", Optional, "START,END  zoom out, percent of the clip's size (150,100)"},
                     {"move-x", Optional, "START,X1,X2  horizontal move; START: scale in percent (150,0,500)"},
                     {"move-y", Optional, "START,Y1,Y2  vertical move; START: scale in percent (150,0,500)"},
                     {"from", Required, "S  start of the range on the timeline, seconds (0)"},
                     {"to", Required, "S  end of the range, seconds; 0: to the end (0)"},
                     {"full", None, "   the motion runs over the whole clip"},
                     {"length", Required, "S  else the motion runs this many seconds (2.0)"},
                     {"alternate", None, "   one motion per clip, taken in turn"}},
         .prepare = [](const Projects& projects, const GivenOptions& given, const LibraryView&) -> Checked<PreparedButton> {
             Form form = default_form();
             // Cards are ticked first, then the range, length and flags overwrite the defaults
             // only where given, before one read_form checks everything.
             tick_cards(given, form);
             if (auto from = given.value("from")) form.global_min = *from;
             if (auto to = given.value("to")) form.global_max = *to;
             if (auto length = given.value("length")) form.anim_duration = *length;
             form.full_duration = given.has("full");
             form.alternate = given.has("alternate");
             auto checked = read_form(projects, form);
             // A refusal goes straight back; otherwise the variant holds the options, which are
             // moved into the batch.
             if (const auto* refusal = std::get_if<Refusal>(&checked)) return *refusal;
             return button_batch_with(
                 std::get<operations::KeyframeOptions>(std::move(checked)),
                 [](const operations::KeyframeOptions& o) -> FrameFor {
                     return [start = tr("--- Thêm KF (") + range_text(o) + ") ---"](const Log&) {
                         BatchFrame frame;
                         frame.start_line = start;
                         frame.before = [](const ProjectEntry& project) { return tr("   Xử lý: ") + project.name + "..."; };
                         frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
                             // Only succeeded projects are counted in this closing line.
                             return tr("--- Hoàn tất ") + tr_count(result.succeeded, " dự án ---");
                         };
                         frame.failure_ends_batch = true;
                         return frame;
                     };
                 },
                 [](const operations::KeyframeOptions& o) -> step::Edit {
                     // The edit holds o by reference, so it relies on button_batch_with keeping
                     // the options alive for as long as the edit runs.
                     return {kAddKeyframesRow, [&o](json::Value& data, const LogFunc& log) {
                                 return operations::add_keyframes(data, o, log);
                             }};
                 });
         }},
        {.action = "clear-keyframes", .label = "Xóa Tất Cả Keyframes", .tab = kTabKeyframes,
         .does = "Removes every keyframe from the video tracks.",
         .prepare = [](const Projects& projects, const GivenOptions&, const LibraryView&) -> Checked<PreparedButton> {
             if (projects.empty()) return Refusal{tr(kNoProjectToClearLine)};
             FrameFor frame = [](const Log&) {
                 BatchFrame f;
                 f.start_line = tr("--- Bắt đầu dọn dẹp Keyframes ---");
                 f.before = [](const ProjectEntry& project) { return tr("Đang dọn dẹp dự án: ") + project.name; };
                 f.closing = [](const BatchResult& result) -> std::optional<std::string> {
                     // Shows succeeded over total, so projects that failed show as the difference.
                     return tr("--- Hoàn tất! Đã dọn sạch ") + std::to_string(result.succeeded) + "/" +
                            tr_count(result.total, " dự án ---");
                 };
                 f.failure_ends_batch = true;
                 return f;
             };
             PreparedButton button = button_batch(std::move(frame), {kClearKeyframesRow, operations::clear_keyframes});
             // Only this row carries a question; add-keyframes runs without one.
             button.question = Question{tr(kConfirmTitle), tr(kClearQuestion)};
             return button;
         }},
    };
}

}  // namespace splicora::keyframes_tab
