// The batches of the "KeyFrames" tab.
//
//   add     "THÊM KEYFRAMES"          "--- Thêm KF ({range}) ---", then per project
//                                     "   Xử lý: {name}...", "--- Hoàn tất {count} dự án ---"
//   clear   "Xóa Tất Cả Keyframes"    (question first) "--- Bắt đầu dọn dẹp Keyframes ---",
//                                     "Đang dọn dẹp dự án: {name}",
//                                     "--- Hoàn tất! Đã dọn sạch {count}/{selected} dự án ---"
//
// An error in a project's operation or save ends the batch at that project
// ("❌ Lỗi hệ thống, đã dừng: ..."), without the closing line.
#pragma once

#include "batches/batch.h"
#include "operations/keyframes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace splicora::keyframes_tab {

inline constexpr const char* kConfirmTitle = "Xác nhận";
inline constexpr const char* kClearQuestion = "Bạn có chắc chắn muốn xóa TẤT CẢ Keyframes của các dự án đã chọn?";

// One option card: its key, the check box text and its fields with the
// texts they are pre-filled with.
struct CardEntry {
    const char* key;
    const char* text;
    std::vector<std::pair<const char*, const char*>> fields;
};
// zoom_in, zoom_out, move_x, move_y, in the order the tab shows them.
const std::vector<CardEntry>& cards();

// What the tab's widgets hold.
struct Card {
    std::string key;
    bool ticked = false;
    std::vector<std::pair<std::string, std::string>> fields;  // field name → text, in display order
};
struct Form {
    std::vector<Card> cards;  // in card order
    std::string global_min = "0";
    std::string global_max = "0";
    bool full_duration = false;
    std::string anim_duration = "2.0";
    bool alternate = false;
    bool main_track_only = true;
};
// The form as the tab starts: no card ticked, every field at its default.
Form default_form();

// Reads the form in the tab's order. A range field that is not a number
// (empty or blank included) is refused naming it: "Lỗi: Ô 'Đến giây' không
// phải là số: "abc""; so is a field of a ticked card, with its card:
// "Lỗi: Ô 'End(%)' của 'Zoom In (Phóng to)' không phải là số: "abc"".
Checked<operations::KeyframeOptions> check_add_keyframes(const Projects& projects, const Form& form);
std::optional<Refusal> check_clear_keyframes(const Projects& projects);

// "TOÀN BỘ VIDEO", or "Từ 0.0s đến 12.5s".
std::string range_text(const operations::KeyframeOptions& options);

BatchResult run_add_keyframes(const Projects& projects, const operations::KeyframeOptions& options, BatchContext& ctx);
BatchResult run_clear_keyframes(const Projects& projects, BatchContext& ctx);

// The button's operation with the lines it writes for a project, apart from
// any project: what its batch runs on every project, and one step of a
// recipe. An edit refers to the options it is given: they must outlive it.
step::Edit add_keyframes_edit(const operations::KeyframeOptions& options);
step::Edit clear_keyframes_edit();

}  // namespace splicora::keyframes_tab
