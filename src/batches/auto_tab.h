// The buttons of the "Auto (Ghép)" tab: their rows of the button table
// (batches/buttons.h). The four share one frame:
//
//   sort-by-number       "1. TỰ ĐỘNG SẮP XẾP VIDEO & AUDIO THEO SỐ"              SẮP XẾP
//   fit-video-to-audio   "2. CHUẨN HÓA VIDEO THEO MP3 (Tốc độ Video khớp MP3)"   CHUẨN HÓA VIDEO THEO MP3
//   fit-subs-to-audio    "3. CHUẨN HÓA SUB THEO MP3 (Kéo Sub khớp MP3)"          CHUẨN HÓA SUB THEO MP3
//   fit-video-to-subs    "4. CHUẨN HÓA VIDEO THEO SUB (Tốc độ Video khớp Sub)"   CHUẨN HÓA VIDEO THEO SUB
//
// "⚡ BẮT ĐẦU {name}...", then per project "Đang xử lý: {name}..." and the
// operation's own lines (a project without a document gets the skip line
// naming its folder, an error gets "❌ Lỗi: {error}" and the batch goes
// on), then "--- HOÀN TẤT {name} ---" and, when anything was not a
// success, the counts.
#pragma once

#include "batches/button_row.h"

#include <vector>

namespace splicora::auto_tab {

inline constexpr const char* kNoProjectLine = "⚠️ Lỗi: Vui lòng tích chọn Project!";

// The tab's rows, in the order of the command line's help.
std::vector<ButtonEntry> rows();

}  // namespace splicora::auto_tab
