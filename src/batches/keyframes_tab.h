// The buttons of the "KeyFrames" tab: their rows of the button table
// (batches/buttons.h), and the form the tab's widgets hold.
//
//   add-keyframes     "THÊM KEYFRAMES"          "--- Thêm KF ({range}) ---", then per project
//                                               "   Xử lý: {name}...", "--- Hoàn tất {count} dự án ---"
//   clear-keyframes   "Xóa Tất Cả Keyframes"    (question first) "--- Bắt đầu dọn dẹp Keyframes ---",
//                                               "Đang dọn dẹp dự án: {name}",
//                                               "--- Hoàn tất! Đã dọn sạch {count}/{selected} dự án ---"
//
// An error in a project's operation or save ends the batch at that project
// ("❌ Lỗi hệ thống, đã dừng: ..."), without the closing line. The tab
// turns its form into the button's options (arguments()); the row reads
// them back in the tab's order and refuses a field that is not a number,
// naming it: "Lỗi: Ô 'Đến giây' không phải là số: "abc"", or with its
// card: "Lỗi: Ô 'End(%)' của 'Zoom In (Phóng to)' không phải là số: "abc"".
#pragma once

#include "batches/button_row.h"
#include "operations/keyframes.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace splicora::keyframes_tab {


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

// The command-line options that give the form: every ticked card with its
// fields' texts, the range, the length, --full, --alternate.
std::vector<std::string> arguments(const Form& form);

// "TOÀN BỘ VIDEO", or "Từ 0.0s đến 12.5s".
std::string range_text(const operations::KeyframeOptions& options);

// The tab's rows, in the order of the command line's help.
std::vector<ButtonEntry> rows();

}  // namespace splicora::keyframes_tab
