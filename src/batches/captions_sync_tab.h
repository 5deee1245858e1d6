// The buttons of the "Captions & Sync" tab: their rows of the button table
// (batches/buttons.h) and the frames of their batches.
//
//   mute         "TẮT HẾT ÂM THANH GỐC"            (question first)
//   random-cut   "THỰC HIỆN CẮT & XÓA"             (counts checked, question)
//   split        "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"
//   shuffle      "XÁO TRỘN VỊ TRÍ VIDEO"
//
// The clip utilities log their start line, "   Đang xử lý: {name}..." and
// "   ✅ Thành công!" per project, and "--- HOÀN TẤT ({success_count}/{total}) ---";
// they catch a project's error, log it and go on.
//
//   cut-subs   "THỰC HIỆN CẮT"      the tab's own lines; an error is logged
//                                  and counted per project
//   sync       "Đồng bộ âm thanh"  an error ends the batch
#pragma once

#include "batches/button_row.h"

#include <iterator>
#include <string>
#include <vector>

namespace splicora::captions_sync_tab {

inline constexpr const char* kNoProjectLine = "⚠️ Lỗi: Vui lòng tích chọn Project!";
inline constexpr const char* kConfirmTitle = "Xác nhận";
inline constexpr const char* kMuteQuestion = "Bạn có chắc chắn muốn TẮT HẾT âm thanh của video gốc?";
inline constexpr const char* kSyncNoProjectLine = "Lỗi: Bạn chưa chọn Project nào để xử lý!";
// The text the sync combo box shows until the user picks or types another.
inline constexpr const char* kSyncInitialMode = "Cắt Video";
// The entries of the sync combo box, in order, and the key of each: what
// --mode, recipes and window.json hold, the same in either language.
inline constexpr const char* kSyncModes[] = {"Cắt Video/ảnh dài hơn âm thanh", "Tăng tốc Video/ảnh dài hơn âm thanh",
                                             "Loop Audio", "Auto Loop Video(nếu video ngắn hơn)"};
inline constexpr const char* kSyncModeKeys[] = {"cut", "speed-up", "loop-audio", "loop-video"};
static_assert(std::size(kSyncModes) == std::size(kSyncModeKeys));

// How the mode of `index` reads in the batch's start line, in the chosen
// language: kSyncInitialMode for the first, else its entry.
const char* sync_mode_shown(std::size_t index);
// The text a --mode value is read as: a key's own words (sync_mode_shown),
// else the value itself, read as the box reads a typed text.
std::string sync_mode_text(const std::string& given);

// The tab's rows, in the order of the command line's help.
std::vector<ButtonEntry> rows();

}  // namespace splicora::captions_sync_tab
