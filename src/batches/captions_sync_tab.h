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
#include "operations/mute.h"
#include "operations/random_cut.h"
#include "operations/shuffle.h"
#include "operations/split.h"
#include "operations/length_sync.h"

#include <optional>
#include <string_view>

namespace splicora::captions_sync_tab {

inline constexpr const char* kNoProjectLine = "⚠️ Lỗi: Vui lòng tích chọn Project!";
inline constexpr const char* kConfirmTitle = "Xác nhận";
inline constexpr const char* kMuteQuestion = "Bạn có chắc chắn muốn TẮT HẾT âm thanh của video gốc?";

// The refusal when no project is ticked (the four clip utilities).
std::optional<Refusal> check_selection(const Projects& projects);

// The two count fields of the random cut, read and checked in the tab's order.
Checked<operations::RandomCutOptions> check_random_cut(const Projects& projects, std::string_view from_text,
                                           std::string_view to_text);
// "Sẽ giữ 5-7s và XÓA ngẫu nhiên từ {min} đến {max} phần tiếp theo.\nTiếp tục?"
std::string random_cut_question(const operations::RandomCutOptions& options);

BatchResult run_mute(const Projects& projects, BatchContext& ctx);
BatchResult run_random_cut(const Projects& projects, const operations::RandomCutOptions& options, BatchContext& ctx);
BatchResult run_split(const Projects& projects, BatchContext& ctx);
BatchResult run_shuffle(const Projects& projects, BatchContext& ctx);

// Each button's operation with the lines it writes for a project, apart
// from any project: what its batch runs on every project, and one step of
// a recipe. An edit refers to the options it is given: they must outlive it.
// The four clip utilities catch a project's error and log it, the sync
// does not (its batch ends there).
step::Edit mute_edit();
step::Edit random_cut_edit(const operations::RandomCutOptions& options);
step::Edit split_edit();
step::Edit shuffle_edit();
step::Edit sync_edit(operations::SyncMode mode);

// Cut along subtitles; `mode` is the radio buttons' value, "normal" or
// "merge". The no-project refusal is check_selection's.
BatchResult run_cut_subs(const Projects& projects, std::string_view mode, BatchContext& ctx);
// The cut along subtitles with its lines, apart from any project.
step::Edit cut_subs_edit(std::string_view mode);

inline constexpr const char* kSyncNoProjectLine = "Lỗi: Bạn chưa chọn Project nào để xử lý!";
// The text the sync combo box shows until the user picks or types another.
inline constexpr const char* kSyncInitialMode = "Cắt Video";
// The entries of the sync combo box, in order.
inline constexpr const char* kSyncModes[] = {"Cắt Video/ảnh dài hơn âm thanh", "Tăng tốc Video/ảnh dài hơn âm thanh",
                                             "Loop Audio", "Auto Loop Video(nếu video ngắn hơn)"};

// The combo box's text as shown, and the mode it selects (operations::select_sync_mode;
// a text that selects none changes no project).
struct SyncOptions {
    std::string mode_text;
    operations::SyncMode mode = operations::SyncMode::None;
};
Checked<SyncOptions> check_sync(const Projects& projects, std::string_view mode_text);
// An error while a project's operation runs, or while it is written, ends
// the batch at that project: the rest of the batch is not processed.
BatchResult run_sync(const Projects& projects, const SyncOptions& options, BatchContext& ctx);

}  // namespace splicora::captions_sync_tab
