// The buttons of the "Effect" tab: their rows of the button table
// (batches/buttons.h).
//
//   add-effects     "THÊM EFFECTS"        "--- Bắt đầu thêm {count} hiệu ứng ---",
//                                         " + Thành công: {name}" per project that changed
//   clear-effects   "Xóa tất cả Effect"   "--- Bắt đầu XÓA sạch toàn bộ hiệu ứng ---",
//                                         " + Đã dọn dẹp xong: {name}" per project that changed
//
// The queue holds effect names in click order, each once (queue_effect);
// the row takes their records from the library, so that the operation gets
// them in its options; a name the library lacks is passed on, so that the
// operation's own warning appears. After every apply batch that started
// (whatever its outcome) the tab empties its queue. The buttons' steps
// catch every error of a project, log it and go on with the next; such
// projects are counted in `failed`.
#pragma once

#include "batches/button_row.h"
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

// The tab's rows, in the order of the command line's help.
std::vector<ButtonEntry> rows();

}  // namespace splicora::effects_tab
