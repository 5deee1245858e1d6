// The batches of the "Effect" tab.
//
//   apply   "THÊM EFFECTS"        "--- Bắt đầu thêm {count} hiệu ứng ---",
//                                 " + Thành công: {name}" per project that changed
//   clear   "Xóa tất cả Effect"   "--- Bắt đầu XÓA sạch toàn bộ hiệu ứng ---",
//                                 " + Đã dọn dẹp xong: {name}" per project that changed
//
// The queue holds effect names in click order, each once (queue_effect);
// check_add_effects takes their records from the library, so that the
// operation gets them in its options. After every apply batch that started
// (whatever its outcome) the tab empties its queue. The buttons' steps catch
// every error of a project, log it and go on with the next; such projects
// are counted in `failed`.
#pragma once

#include "batches/batch.h"
#include "operations/effects.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::effects_tab {

// Appends `name` unless the queue holds it already; true when appended.
bool queue_effect(std::vector<std::string>& queue, const std::string& name);

// The percent field: a whole number, anything else gives 100.
std::int64_t read_percent(std::string_view text);

// Projects, then the queue, then the percent (zero or below is refused
// when it is used, over the whole timeline). The records of the queued
// names come from `library` (the whole library; read it under its lock).
Checked<operations::EffectOptions> check_add_effects(const Projects& projects, const std::vector<std::string>& queue,
                                           std::string_view percent_text, bool each_clip,
                                           const json::Value& library);
// The refusal when no project is ticked (both buttons).
std::optional<Refusal> check_selection(const Projects& projects);

BatchResult run_add_effects(const Projects& projects, const operations::EffectOptions& options, BatchContext& ctx);
BatchResult run_clear_effects(const Projects& projects, BatchContext& ctx);

// The button's operation with the lines it writes for a project, apart from
// any project: what its batch runs on every project, and one step of a
// recipe. An edit refers to the options it is given: they must outlive it.
step::Edit add_effects_edit(const operations::EffectOptions& options);
step::Edit clear_effects_edit();

}  // namespace splicora::effects_tab
