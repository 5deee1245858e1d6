// The batches of the "Captions & Sync" tab.
//
//   mute         "TẮT HẾT ÂM THANH GỐC"            (question first)
//   random cut   "THỰC HIỆN CẮT & XÓA"             (counts checked, question)
//   split        "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"
//   shuffle      "XÁO TRỘN VỊ TRÍ VIDEO"
//
// Each logs its start line, "   Đang xử lý: {name}..." and "   ✅ Thành công!"
// per project, and "--- HOÀN TẤT ({success_count}/{total}) ---".
//
//   cut along subtitles  "THỰC HIỆN CẮT"      the step with the tab's own lines;
//                                            an error is logged and counted
//                                            per project
//   sync                 "Đồng bộ âm thanh"  an error ends the batch
#pragma once

#include "batches/batch.h"
#include "operations/clips.h"
#include "operations/length_sync.h"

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

// Cut along subtitles; `mode` is the radio buttons' value, "normal" or
// "merge". The no-project refusal is check_selection's.
BatchResult run_cut_subs(const Projects& projects, std::string_view mode, BatchContext& ctx);
// The cut along subtitles with its lines, apart from any project.
runner::Edit cut_subs_edit(std::string_view mode);

inline constexpr const char* kSyncNoProjectLine = "Lỗi: Bạn chưa chọn Project nào để xử lý!";
// The text the sync combo box shows until the user picks or types another.
inline constexpr const char* kSyncInitialMode = "Cắt Video";
// The entries of the sync combo box, in order.
inline constexpr const char* kSyncModes[] = {"Cắt Video/ảnh dài hơn âm thanh", "Tăng tốc Video/ảnh dài hơn âm thanh",
                                             "Loop Audio", "Auto Loop Video(nếu video ngắn hơn)"};

// The combo box's text as shown, and the mode it selects (select_sync_mode;
// a text that selects none changes no project).
struct SyncOptions {
    std::string mode_text;
    SyncMode mode = SyncMode::None;
};
Checked<SyncOptions> check_sync(const Projects& projects, std::string_view mode_text);
// An error while a project's operation runs, or while it is written, ends
// the batch at that project: the rest of the batch is not processed.
BatchResult run_sync(const Projects& projects, const SyncOptions& options, BatchContext& ctx);

}  // namespace splicora::captions_sync
