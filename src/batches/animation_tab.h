// The buttons of the "Animation" tab: their rows of the button table
// (batches/buttons.h).
//
//   add-animations     "ÁP DỤNG LIỀN MẠCH" (every clip) / "CHÈN CÁCH KHOẢNG" (--gap G: G clips left out between)
//                      "--- Đang áp dụng ({mode}) {count} hiệu ứng {category} ---",
//                      " + Thành công: {name}" per project that changed
//   clear-animations   "Xóa Animation"   "--- Đang XÓA sạch Animations ---",
//                                        " + Đã dọn dẹp: {name}" per project that changed
//
// The chosen records are the ticked names of the animation shelf on show
// (library/shelves.h), in the library's order (chosen_animations). An error
// in a project's operation or save ends the batch at that project ("❌ Lỗi
// hệ thống, đã dừng: ..."); an unreadable document is skipped with a line.
#pragma once

#include "batches/button_row.h"
#include "library/shelves.h"
#include "operations/animations.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::animation_tab {

// The records of `ticked` on an animation shelf of the library, in its
// order; names it lacks are passed over.
std::vector<json::Value> chosen_animations(const json::Value& library, Shelf shelf,
                                           const std::set<std::string>& ticked);

// "LIỀN MẠCH" for step 1, else "CÁCH {step - 1} BỎ 1".
std::string mode_text(std::int64_t step);

// What the add button's batch runs: the operation's options and the
// shelf on show.
struct AnimationBatch {
    operations::AnimationOptions options;
    Shelf shelf = Shelf::AnimationIn;
};

// The tab's rows, in the order of the command line's help.
std::vector<ButtonEntry> rows();

}  // namespace splicora::animation_tab
