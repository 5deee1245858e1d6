// The batches of the "Transitions" tab.
//
//   apply    "Áp dụng lặp lại"   "--- Bắt đầu chèn Transitions (Vòng lặp {count} hiệu ứng) ---",
//                                "Thành công: {name}" per project that changed
//   remove   "Xóa Transitions"   "--- Bắt đầu XÓA Transitions ---",
//                                "Đã xóa thành công: {name}" per project that changed
//
// The chosen records are the library's "Transitions" records of the ticked
// names, in the library's order (chosen_transitions). An error in a
// project's operation or save ends the batch at that project ("❌ Lỗi hệ
// thống, đã dừng: ..."); an unreadable document is skipped with a line.
#pragma once

#include "batches/batch.h"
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

// Projects, then records, then the duration (zero or below is refused).
Checked<operations::TransitionOptions> check_add_transitions(const Projects& projects, std::vector<json::Value> chosen,
                                                   std::string_view duration_text);
// The refusal when no project is ticked (both buttons).
std::optional<Refusal> check_selection(const Projects& projects);

BatchResult run_add_transitions(const Projects& projects, const operations::TransitionOptions& options, BatchContext& ctx);
BatchResult run_remove_transitions(const Projects& projects, BatchContext& ctx);

// The button's operation with the lines it writes for a project, apart from
// any project: what its batch runs on every project, and one step of a
// recipe. An edit refers to the options it is given: they must outlive it.
step::Edit add_transitions_edit(const operations::TransitionOptions& options);
step::Edit remove_transitions_edit();

}  // namespace splicora::transitions_tab
