// The batch of the "Quét CapCut" tab: "CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN".
//
//   for each selected project:  <project>/draft_content.json
//       -> scan_templates -> TemplateLibrary::enter_findings (saves the file)
//   then, when anything was learned, the tabs redraw their lists.
//
// It reports in the tab's own scan log, without time stamps: texts
// (LogKind::Text) written exactly as the tab shows them; a text without a
// line break is continued by the next one on the same line:
//
//   🚀 Đang quét 2 project...
//   [1] Đọc: Dự án A... ✅ Thêm 3 mẫu.
//   [2] Đọc: Dự án B... ❌ (Không có file)
//
//   -----------------------------------
//   🎉 TỔNG CỘNG: 3 MẪU MỚI
//   🔄 Đang làm mới giao diện...
//   ✅ Đã cập nhật xong! Bạn có thể dùng ngay.
//
// The library must have been loaded (the window does it at start, the
// command line before the batch). Whoever shows the scan log empties it
// before the batch.
#pragma once

#include "batches/batch.h"
#include "base/log.h"
#include "library/library.h"

#include <functional>
#include <optional>
#include <string>

namespace splicora::learn {

inline constexpr const char* kNoProjectText = "⚠️ CHƯA CHỌN PROJECT!";
// What the scan log holds before the first scan (with a line break).
inline constexpr const char* kWelcomeText = "Vui lòng chọn project và nhấn nút...";

struct ScanResult : BatchResult {
    std::size_t learned = 0;  // the total the log reports: records offered to the library
};

// The refusal when no project is ticked.
std::optional<Refusal> check_selection(const Projects& projects);

// Scans the projects in order and merges what they hold into the library.
// Each project's document is read as every batch reads it (the main
// timeline's in a Timelines project): a project without one shows "❌ (Không
// có file)", an unreadable or encrypted one its reason; both are skips. A
// project whose scan or merge fails is reported in the log (and as the
// diagnostic "DEBUG ERROR: ...") and fails; the others go on. When the
// library file cannot be written, the project says so, and unless a later
// save wrote it after all, the scan ends with a "❌" line instead of "✅":
// what was learned is in memory only. redraw_lists (optional) is called
// once, after the line "🔄 Đang làm mới giao diện...", when anything was
// learned. Any other error ends the batch with "❌ LỖI HỆ THỐNG: ..."
// (`ended_by`). When anything was not a success, the counts follow.
// Without projects the log shows the refusal text. The scan log's texts
// go to `log` as LogKind::Text, its other kinds (the developer's lines of
// the reading and of the library) as they come.
ScanResult run_learn(const Projects& projects, TemplateLibrary& library, const Log& log,
                     const std::function<void()>& redraw_lists = {}, BatchControl* control = nullptr);

}  // namespace splicora::learn
