// The buttons of the "Transitions" tab: their rows of the button table
// (batches/buttons.h).
//
//   add-transitions      "Áp dụng lặp lại"   "--- Bắt đầu chèn Transitions (Vòng lặp {count} hiệu ứng) ---",
//                                            "Thành công: {name}" per project that changed
//   remove-transitions   "Xóa Transitions"   "--- Bắt đầu XÓA Transitions ---",
//                                            "Đã xóa thành công: {name}" per project that changed
//
// The chosen records are the library's "Transitions" records of the ticked
// names, in the library's order (chosen_transitions). An error in a
// project's operation or save ends the batch at that project ("❌ Lỗi hệ
// thống, đã dừng: ..."); an unreadable document is skipped with a line.
#pragma once

#include "batches/button_row.h"
#include "operations/transitions.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::transitions_tab {

inline constexpr double kMaxDuration = 5.0;
inline constexpr double kDefaultDuration = 0.5;

// The records of `ticked` from the library's "Transitions" map, in the
// map's order; names the map lacks are passed over.
std::vector<json::Value> chosen_transitions(const json::Value& library, const std::set<std::string>& ticked);

// The duration field: above 5 gives 5.0, not a number gives 0.5.
double read_duration(std::string_view text);

// The tab's rows, in the order of the command line's help.
std::vector<ButtonEntry> rows();

}  // namespace splicora::transitions_tab
