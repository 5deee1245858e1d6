// The batches of the "Auto (Ghép)" tab: its four buttons share one routine.
//
//   "1. TỰ ĐỘNG SẮP XẾP VIDEO & AUDIO THEO SỐ"              SẮP XẾP
//   "2. CHUẨN HÓA VIDEO THEO MP3 (Tốc độ Video khớp MP3)"   CHUẨN HÓA VIDEO THEO MP3
//   "3. CHUẨN HÓA SUB THEO MP3 (Kéo Sub khớp MP3)"          CHUẨN HÓA SUB THEO MP3
//   "4. CHUẨN HÓA VIDEO THEO SUB (Tốc độ Video khớp Sub)"   CHUẨN HÓA VIDEO THEO SUB
//
// "⚡ BẮT ĐẦU {action_name}...", then per project "Đang xử lý: {name}..." and
// the operation's own lines (a project without a document gets the skip
// line naming its folder, an error gets "❌ Lỗi: {error}" and the batch goes
// on), then "--- HOÀN TẤT {action_name} ---" and, when anything was not a
// success, the counts.
#pragma once

#include "batches/batch.h"

#include <optional>

namespace splicora::auto_tab {

enum class AutoAction { SortByNumber, VideoToAudio, SubsToAudio, VideoToSubs };

inline constexpr const char* kNoProjectLine = "⚠️ Lỗi: Vui lòng tích chọn Project!";

// "SẮP XẾP", "CHUẨN HÓA VIDEO THEO MP3", ...
const char* action_name(AutoAction action);

std::optional<Refusal> check_selection(const Projects& projects);

BatchResult run_auto(const Projects& projects, AutoAction action, BatchContext& ctx);
// The button's operation with its lines, apart from any project.
step::Edit auto_edit(AutoAction action);

}  // namespace splicora::auto_tab
