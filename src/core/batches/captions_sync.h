// The batches of the "Captions & Sync" tab.
//
//   mute         "TẮT HẾT ÂM THANH GỐC"            (question first)
//   random cut   "THỰC HIỆN CẮT & XÓA"             (counts checked, question)
//   split        "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"
//   shuffle      "XÁO TRỘN VỊ TRÍ VIDEO"
//
// Each logs its start line, "   Đang xử lý: {name}..." and "   ✅ Thành công!"
// per project, and "--- HOÀN TẤT ({success_count}/{total}) ---".
#pragma once

#include "core/batches/batch.h"
#include "core/chucnang/cat_ngau_nhien.h"

#include <optional>
#include <string_view>

namespace splicora::captions_sync {

inline constexpr const char* kNoProjectLine = "⚠️ Lỗi: Vui lòng tích chọn Project!";
inline constexpr const char* kConfirmTitle = "Xác nhận";
inline constexpr const char* kMuteQuestion = "Bạn có chắc chắn muốn TẮT HẾT âm thanh của video gốc?";

// The refusal when no project is ticked (the four runner actions).
std::optional<Refusal> check_selection(const Projects& projects);

// The two count fields of the random cut, read and checked in the tab's order.
Checked<RandomCutOptions> check_random_cut(const Projects& projects, std::string_view from_text,
                                           std::string_view to_text);
// "Sẽ giữ 5-7s và XÓA ngẫu nhiên từ {min} đến {max} phần tiếp theo.\nTiếp tục?"
std::string random_cut_question(const RandomCutOptions& options);

BatchResult run_mute(const Projects& projects, BatchContext& ctx);
BatchResult run_random_cut(const Projects& projects, const RandomCutOptions& options, BatchContext& ctx);
BatchResult run_split(const Projects& projects, BatchContext& ctx);
BatchResult run_shuffle(const Projects& projects, BatchContext& ctx);

}  // namespace splicora::captions_sync
