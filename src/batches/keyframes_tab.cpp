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

constexpr step::Row kAddKeyframesRow{"Lỗi: Không tìm thấy draft_content.json",
                                     "Thông báo: Không có thay đổi nào được thực hiện.", nullptr};
constexpr step::Row kClearKeyframesRow{"Lỗi: Không tìm thấy draft_content.json", nullptr, nullptr};

// "Lỗi: Ô 'End(%)' của 'Zoom In (Phóng to)' không phải là số: "abc"".
std::string bad_field_line(const std::string& key, const std::string& field, const std::string& text) {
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

}  // namespace

const std::vector<CardEntry>& cards() {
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
        Card card{entry.key, false, {}};
        for (const auto& [name, text] : entry.fields) card.fields.emplace_back(name, text);
        form.cards.push_back(std::move(card));
    }
    return form;
}

Checked<operations::KeyframeOptions> check_add_keyframes(const Projects& projects, const Form& form) {
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    const auto range_min = read_field(form.global_min);
    if (!range_min) return Refusal{bad_range_line(tr("Từ giây"), form.global_min)};
    const auto range_max = read_field(form.global_max);
    if (!range_max) return Refusal{bad_range_line(tr("Đến giây"), form.global_max)};

    operations::KeyframeOptions options;
    options.from_s = *range_min;
    options.to_s = *range_max;
    options.full_clip = form.full_duration;
    options.anim_duration = fields::parse_real(form.anim_duration).value_or(2.0);
    options.alternate = form.alternate;
    options.main_track_only = form.main_track_only;
    for (const Card& card : form.cards) {
        if (!card.ticked) continue;
        operations::KeyframeFields values;
        for (const auto& [name, text] : card.fields) {
            const auto value = read_field(text);
            if (!value) return Refusal{bad_field_line(card.key, name, text)};
            values[name] = *value;
        }
        options.options[card.key] = std::move(values);
    }
    if (options.options.empty()) return Refusal{tr(kNoCardLine)};
    return options;
}

step::Edit add_keyframes_edit(const operations::KeyframeOptions& options) {
    return {kAddKeyframesRow, [&options](json::Value& data, const LogFunc& log) {
                return operations::add_keyframes(data, options, log);
            }};
}

step::Edit clear_keyframes_edit() {
    return {kClearKeyframesRow,
            [](json::Value& data, const LogFunc& log) { return operations::clear_keyframes(data, log); }};
}

std::optional<Refusal> check_clear_keyframes(const Projects& projects) {
    if (projects.empty()) return Refusal{tr(kNoProjectToClearLine)};
    return std::nullopt;
}

std::string range_text(const operations::KeyframeOptions& options) {
    if (options.to_s == 0.0) return tr("TOÀN BỘ VIDEO");
    return tr("Từ ") + json::format_real(options.from_s) + tr("s đến ") + json::format_real(options.to_s) + "s";
}

BatchResult run_add_keyframes(const Projects& projects, const operations::KeyframeOptions& options, BatchContext& ctx) {
    if (projects.empty()) {
        ctx.log(tr(kNoProjectLine));
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = tr("--- Thêm KF (") + range_text(options) + ") ---";
    frame.before = [](const ProjectEntry& project) { return tr("   Xử lý: ") + project.name + "..."; };
    frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
        return tr("--- Hoàn tất ") + tr_count(result.succeeded, " dự án ---");
    };
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, add_keyframes_edit(options));
    });
}

BatchResult run_clear_keyframes(const Projects& projects, BatchContext& ctx) {
    if (auto refusal = check_clear_keyframes(projects)) {
        ctx.log(refusal->line);
        return BatchResult{};
    }
    BatchFrame frame;
    frame.start_line = tr("--- Bắt đầu dọn dẹp Keyframes ---");
    frame.before = [](const ProjectEntry& project) { return tr("Đang dọn dẹp dự án: ") + project.name; };
    frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
        return tr("--- Hoàn tất! Đã dọn sạch ") + std::to_string(result.succeeded) + "/" +
               tr_count(result.total, " dự án ---");
    };
    frame.failure_ends_batch = true;
    return run_batch(projects, ctx, frame, [](const ProjectEntry& project, const step::Context& context) {
        return step::run(project, context, clear_keyframes_edit());
    });
}

}  // namespace splicora::keyframes_tab
