// The batches of the "Animation" tab.
//
//   apply   "ÁP DỤNG LIỀN MẠCH" (step 1) / "CHÈN CÁCH KHOẢNG" (step = gap + 1)
//           "--- Đang áp dụng ({mode}) {count} hiệu ứng {category} ---",
//           " + Thành công: {name}" per project that changed
//   clear   "Xóa Animation"   "--- Đang XÓA sạch Animations ---",
//                             " + Đã dọn dẹp: {name}" per project that changed
//
// The chosen records are the ticked names of the category on show ("In",
// "Out" or "Combo"), in the library's order (chosen_animations). An error
// in a project's operation or save ends the batch at that project ("❌ Lỗi
// hệ thống, đã dừng: ..."); an unreadable document is skipped with a line.
#pragma once

#include "batches/batch.h"
#include "operations/animations.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::animation_tab {

// The sub-tabs, in order.
inline constexpr const char* kCategories[] = {"In", "Out", "Combo"};

// "In" → "in", "Out" → "out", "Combo" → "group".
std::string kind_of(std::string_view category);

// The records of `ticked` in the library's "Animation" sub-category, in its
// order; names it lacks are passed over.
std::vector<json::Value> chosen_animations(const json::Value& library, std::string_view category,
                                           const std::set<std::string>& ticked);

// The gap field of "CHÈN CÁCH KHOẢNG" → step (gap + 1; a negative gap
// counts as 0). Read before anything else: not a whole number is refused.
Checked<std::int64_t> check_interval(std::string_view gap_text);

// The percent field: a real, anything else gives 100.0.
double read_percent(std::string_view text);

struct AnimationBatch {
    operations::AnimationOptions options;
    std::string category;
};

// Projects, then the ticks of the category on show, then the percent (zero
// or below is refused).
Checked<AnimationBatch> check_add_animations(const Projects& projects, std::string_view category,
                                               std::vector<json::Value> chosen, std::string_view percent_text,
                                               std::int64_t step);
// The refusal when no project is ticked (both buttons).
std::optional<Refusal> check_selection(const Projects& projects);

// "LIỀN MẠCH" for step 1, else "CÁCH {step - 1} BỎ 1".
std::string mode_text(std::int64_t step);

BatchResult run_add_animations(const Projects& projects, const AnimationBatch& batch, BatchContext& ctx);
BatchResult run_clear_animations(const Projects& projects, BatchContext& ctx);

// The button's operation with the lines it writes for a project, apart from
// any project: what its batch runs on every project, and one step of a
// recipe. An edit refers to the options it is given: they must outlive it.
step::Edit add_animations_edit(const operations::AnimationOptions& options);
step::Edit clear_animations_edit();

}  // namespace splicora::animation_tab
