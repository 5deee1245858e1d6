// A running CapCut, looked for before every batch that writes projects'
// documents. CapCut keeps the timeline of the project it has open in
// memory and writes it back when it saves, over whatever was written to
// the document meanwhile; the user is told so before the batch starts.
//
//   a batch that writes ─ capcut_running() ─ no ──────────────────────────> the batch
//                                           └ yes: kCapcutRunningLine ─┬─> the batch      (command line)
//                                                                      └─> "Có" / "Không" (window)
//
// The command line prints the line on standard error and goes on; the
// window writes it to its log pane and asks whether to go on.
#pragma once

#include "base/log.h"

#include <string_view>

namespace splicora {

inline constexpr const char* kCapcutRunningLine =
    "⚠️ CapCut đang chạy: hãy đóng dự án đang mở trong CapCut trước khi sửa, nếu không CapCut có thể ghi đè "
    "khi lưu.";

// Set to anything but "" or "0", this environment variable switches the
// look off: for tests that must not see a CapCut of the machine's.
inline constexpr const char* kNoCapcutCheckVariable = "SPLICORA_NO_CAPCUT_CHECK";

// Whether the batch of `action` writes projects' documents: every batch
// but the scan ("learn"), which only reads them.
bool writes_projects(std::string_view action);

// True when a CapCut other than this process runs now and the look is not
// switched off. A look that fails is one "[SYSTEM] ..." diagnostic on `log`
// and counts as no CapCut found.
bool capcut_running(const Log& log);

}  // namespace splicora
