// Every text the window shows or logs by itself, in one place, so that a
// translation can be added later. Batch lines (start lines, per-project
// lines, closing lines, refusals) come from the core batches.
//
// All texts are UTF-8; ui(...) makes a QString of one.
#pragma once

#include "batches/buttons.h"

#include <QString>

namespace splicora::gui::text {

inline QString ui(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// For buttons, check boxes and tab titles, which read "&" as the mark of a
// shortcut key: "Captions & Sync" is shown as written.
inline QString label(QString text) {
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}
inline QString label(const char* utf8) {
    return label(ui(utf8));
}

// ---- the frame ----
inline constexpr const char* kWindowTitle = "Splicora";
inline constexpr const char* kCapcutPathLabel = "Capcut Path:";
inline constexpr const char* kExportPathLabel = "Export Path:";
inline constexpr const char* kBrowseButton = "...";
inline constexpr const char* kSaveConfigButton = "Save Config";
inline constexpr const char* kProjectListTitle = "Project List";
inline constexpr const char* kNameColumn = "Tên dự án";
inline constexpr const char* kStatusColumn = "Trạng thái";
inline constexpr const char* kReadyStatus = "+ Ready";
inline constexpr const char* kSelectAllButton = "Chọn tất cả";
inline constexpr const char* kSelectNoneButton = "Bỏ chọn tất cả";
// The name's tool tip: the draft name over the folder's path.
inline constexpr const char* kProjectTip = "{name}\n{path}";
// Under it, the CapCut that last saved the project, when its document says.
inline constexpr const char* kProjectSavedByTip = "Lưu lần cuối bởi CapCut {version}";

// The status of a project: "+ Ready" after a refresh, then the outcome of
// the last batch that went through it; the reason is in the tool tip.
inline constexpr const char* kNoDocumentStatus = "⚠ Không có file";
inline constexpr const char* kNoDocumentTip = "Thư mục không có draft_content.json (cả trong Timelines): các nút sẽ bỏ qua dự án này.";
inline constexpr const char* kDoneStatus = "✅ Xong";
// Done, with something to look at (a newer CapCut saved it); the tool tip says what.
inline constexpr const char* kDoneWarnedStatus = "⚠ Xong";
// After a batch, what CapCut did with a project it saved (the window
// watches for ten minutes).
inline constexpr const char* kOverwrittenStatus = "⚠ CapCut đã ghi đè";
inline constexpr const char* kOverwrittenTip = "CapCut đã lưu đè lên thay đổi của Splicora. Đóng dự án trong CapCut, rồi bấm chuột phải → \"Chạy lại\".";
inline constexpr const char* kOverwrittenLine = "⚠ CapCut đã ghi đè {name}: thay đổi của Splicora đã mất. Đóng dự án trong CapCut, rồi bấm chuột phải vào trạng thái → \"Chạy lại\".";
inline constexpr const char* kReloadedStatus = "✔ CapCut đã nạp thay đổi";
inline constexpr const char* kReloadedTip = "CapCut đã nạp và lưu lại dự án, thay đổi của Splicora vẫn còn.";
inline constexpr const char* kRunAgainAction = "Chạy lại";
// "Kiểm tra" on the project list, and what the status then says.
inline constexpr const char* kCheckTip = "Đọc các dự án đã tích và chỉ ra lỗi trong tài liệu của chúng; không ghi gì.";
inline constexpr const char* kCheckCleanStatus = "✔ Không có lỗi";
inline constexpr const char* kCheckProblemsStatus = "⚠ Có lỗi";
inline constexpr const char* kDoneTip = "Đã ghi; CapCut sẽ nạp lại dự án.";
// After "↩ Hoàn tác": a project put back as it was before the batch.
inline constexpr const char* kUndoneStatus = "↩ Đã hoàn tác";
inline constexpr const char* kUndoneTip = "Đã khôi phục dự án về như trước lô vừa hoàn tác; CapCut sẽ nạp lại dự án.";
inline constexpr const char* kLearnedTip = "Đã quét mẫu từ dự án; dự án không bị sửa.";
inline constexpr const char* kStrandedStatus = "⚠ Chưa nạp lại";
inline constexpr const char* kStrandedTip = "Đã ghi, nhưng thư mục chưa đổi lại được tên: {folder}";
inline constexpr const char* kNoChangeStatus = "— Không đổi";
inline constexpr const char* kNoChangeTip = "Không có gì để thay đổi; không ghi gì.";
inline constexpr const char* kSkippedStatus = "⏭ Bỏ qua";
inline constexpr const char* kFailedStatus = "❌ Lỗi";

// After a refresh: one line per folder that is not listed or looks odd.
inline constexpr const char* kFolderMissingLine = "⚠️ Thư mục dự án không tồn tại: {path}";
inline constexpr const char* kFolderNotAFolderLine = "⚠️ Đường dẫn dự án không phải thư mục: {path}";
inline constexpr const char* kFolderUnlistableLine = "❌ Không đọc được thư mục dự án: {path} ({error})";
inline constexpr const char* kNoMetaInfoLine = "⚠️ Không liệt kê thư mục \"{folder}\": không có draft_meta_info.json.";
inline constexpr const char* kMetaUnreadableLine =
    "⚠️ Thư mục \"{folder}\": draft_meta_info.json không đọc được ({error}); dự án hiện theo tên thư mục.";
inline constexpr const char* kNoDocumentLine =
    "⚠️ Dự án \"{name}\" (thư mục \"{folder}\"): không có draft_content.json; các nút sẽ bỏ qua dự án này.";
inline constexpr const char* kSystemLogsTitle = "System Logs";
inline constexpr const char* kClearLogButton = "Clear Log";
// Beside the log's title: the developer's lines ("--- [DEBUG] ...") shown or not.
inline constexpr const char* kLogDetailsSwitch = "Chi tiết";
inline constexpr const char* kLogDetailsTip =
    "Bật: hiện cả các dòng chẩn đoán cho nhà phát triển ([SYSTEM], [DEBUG], ...). Lỗi và cảnh báo luôn hiện.";

// The seven tabs, in the order of the tab bar.
inline constexpr const char* kTabScanner = splicora::kTabScanner;
inline constexpr const char* kTabAnimation = splicora::kTabAnimation;
inline constexpr const char* kTabEffect = splicora::kTabEffect;
inline constexpr const char* kTabTransitions = splicora::kTabTransitions;
inline constexpr const char* kTabKeyframes = splicora::kTabKeyframes;
inline constexpr const char* kTabSync = splicora::kTabSync;
inline constexpr const char* kTabAuto = splicora::kTabAuto;

// Lines of the frame; {count} and {path} are filled in.
inline constexpr const char* kProjectsLoadedLine = "Đã nạp {count} dự án.";
inline constexpr const char* kCapcutPathChangedLine = "Đã đổi đường dẫn CapCut: {path}";
inline constexpr const char* kConfigSavedTitle = "Thành công";
inline constexpr const char* kConfigSavedText = "Đã lưu cấu hình!";
inline constexpr const char* kConfigSavedLine = "Đã lưu cấu hình vào config.json";
inline constexpr const char* kChooseCapcutFolder = "Chọn thư mục dự án CapCut";
inline constexpr const char* kChooseExportFolder = "Chọn thư mục xuất";

// ---- what the window remembers (window.json) ----
inline constexpr const char* kWindowStateDamagedLine =
    "⚠️ Không đọc được {path} ({error}); đã đổi tên thành {aside}, cửa sổ mở như lần đầu.";
inline constexpr const char* kWindowStateStuckLine =
    "⚠️ Không đọc được {path} ({error}), cũng không đổi tên được thành {aside} ({why}); cửa sổ mở như lần đầu.";
inline constexpr const char* kWindowStateUnsavedLine = "⚠️ Không lưu được trạng thái cửa sổ vào {path}: {error}";

// ---- batches on the worker thread ----
inline constexpr const char* kStopButton = "Dừng";
inline constexpr const char* kStopTip = "Dừng lô sau dự án đang xử lý";
// An error that ends a batch (or a handler): the rest is not processed.
inline constexpr const char* kBatchErrorLine = "❌ Lỗi hệ thống, đã dừng: {error}";
inline constexpr const char* kProgressFormat = "%v / %m";
// The last line of a batch that changed a project.
inline constexpr const char* kUndoHintLine = "↩ Có thể hoàn tác lô này bằng nút \"↩ Hoàn tác\".";
// "Chạy thử" beside the progress bar: every button that edits projects
// runs dry; "Áp dụng" then writes exactly what the dry run showed.
inline constexpr const char* kDryRunSwitch = "Chạy thử";
inline constexpr const char* kDryRunTip =
    "Bật: mọi nút chỉ chạy thử trong bộ nhớ, không ghi gì vào dự án; cột trạng thái và khung xem trước cho thấy kết quả.";
inline constexpr const char* kApplyButton = "Áp dụng";
inline constexpr const char* kApplyTip =
    "Ghi đúng kết quả lần chạy thử vừa rồi (cùng các lần bốc ngẫu nhiên) vào các dự án còn được tích.";
inline constexpr const char* kDryRunDoneLine =
    "👁 Chạy thử xong: xem cột trạng thái và khung xem trước; bấm \"Áp dụng\" để ghi đúng kết quả này vào các dự án còn được tích.";
inline constexpr const char* kDryUndoDoneLine =
    "👁 Chạy thử hoàn tác xong; để hoàn tác thật, hãy tắt \"Chạy thử\" rồi bấm \"↩ Hoàn tác\".";
inline constexpr const char* kApplyStaleLine =
    "⚠️ Kết quả chạy thử đã quá một ngày nên không còn áp dụng được; hãy chạy thử lại.";
inline constexpr const char* kApplyNothingTickedLine =
    "⚠️ Không dự án nào đang được tích có trong kết quả chạy thử.";
inline constexpr const char* kDryStatusTip = "Chạy thử: chưa ghi gì. {summary}";

// ---- a running CapCut, before a batch that writes projects ----
// The box shows the core's line (kCapcutRunningLine) above the question;
// "Không" ends the batch before it starts, with the cancelled line.
inline constexpr const char* kCapcutRunningTitle = "CapCut đang chạy";
inline constexpr const char* kCapcutRunningQuestion = "{line}\n\nVẫn tiếp tục?";
inline constexpr const char* kCapcutRunningCancelledLine = "⏹️ Đã hủy: CapCut đang chạy.";

// ---- number fields ----
// A field whose value the batch would change is set to what the batch
// uses, before it runs, with one of these lines.
inline constexpr const char* kFieldDefaultedLine = "⚠️ Ô \"{field}\": \"{text}\" không phải số hợp lệ, dùng {value}.";
inline constexpr const char* kFieldEmptyLine = "⚠️ Ô \"{field}\" để trống, dùng {value}.";
inline constexpr const char* kFieldClampedLine = "⚠️ Ô \"{field}\": {text} vượt giới hạn, dùng {value}.";
// The fields as those lines name them.
inline constexpr const char* kTransitionDurationField = "Thời lượng (s)";
inline constexpr const char* kEffectTimeField = "Thời gian (%)";
inline constexpr const char* kAnimationTimeField = "Thời gian (%)";
inline constexpr const char* kIntervalField = "Cách nhau";
inline constexpr const char* kKfFromField = "Từ giây";
inline constexpr const char* kKfToField = "Đến giây";
inline constexpr const char* kKfDurationField = "Hoặc chỉ chạy trong (s)";
inline constexpr const char* kKfCardField = "{card} · {field}";

// ---- dialogs ----
inline constexpr const char* kYesButton = "Có";
inline constexpr const char* kNoButton = "Không";
inline constexpr const char* kOkButton = "OK";
inline constexpr const char* kChooseButton = "Chọn";
inline constexpr const char* kCancelButton = "Hủy";

// ---- undo: the newest batch put back ----
inline constexpr const char* kUndoButton = "↩ Hoàn tác";
// {button} is the label of the button that made the batch.
inline constexpr const char* kUndoTip = "Hoàn tác lô gần nhất: '{button}' ({time}, {n} dự án)";
inline constexpr const char* kUndoNothingTip = "Chưa có lô nào để hoàn tác";
inline constexpr const char* kUndoTitle = "Xác nhận hoàn tác";
inline constexpr const char* kUndoQuestion =
    "Hoàn tác lô '{button}' ({time})?\n"
    "{n} dự án sẽ được khôi phục về như trước lô này.\n"
    "Dự án nào đã được sửa tiếp sau lô này sẽ được giữ nguyên.";

// ---- the timeline preview of the highlighted project ----
inline constexpr const char* kPreviewHint = "Bấm vào tên một dự án để xem timeline của nó.";
inline constexpr const char* kPreviewLoading = "Đang đọc {name}…";
inline constexpr const char* kPreviewBefore = "Trước";
inline constexpr const char* kPreviewAfter = "Sau";
// {duration}, {tracks}, {segments}
inline constexpr const char* kPreviewStats = "{duration} · {tracks} track · {segments} đoạn";
inline constexpr const char* kPreviewLeftOut = " · {count} chỗ không vẽ được (xem log)";
inline constexpr const char* kPreviewNoTracks = "(không có track nào)";
// After an overlay track's type, as the command line's summary writes it: "video flag 2".
inline constexpr const char* kPreviewTrackFlag = " flag {flag}";
inline constexpr const char* kPreviewMoreTracks = "+{count} track nữa";
inline constexpr const char* kPreviewNoDocument = "Không có draft_content.json trong {path}";
inline constexpr const char* kPreviewUnreadable = "Không đọc được timeline: {error}";
inline constexpr const char* kPreviewNoKept = "lô {batch} không giữ tài liệu nào của dự án này";
// Log lines: {name} is the project, {text} what could not be shown.
inline constexpr const char* kPreviewProblemLine = "⚠️ Xem trước '{name}': {text}";
inline constexpr const char* kPreviewMoreProblemsLine = "⚠️ Xem trước '{name}': còn {count} chỗ như vậy";
// Tool tip of a segment: {name}, {start}, {end}, then one line per detail.
inline constexpr const char* kPreviewTip = "{name}\n{start} – {end}";
inline constexpr const char* kPreviewTipSpeed = "Tốc độ ×{speed}";
inline constexpr const char* kPreviewTipMuted = "Tắt tiếng";
inline constexpr const char* kPreviewTipKeyframes = "{count} keyframe";
inline constexpr const char* kPreviewTipIn = "Animation vào: {name}";
inline constexpr const char* kPreviewTipOut = "Animation ra: {name}";
inline constexpr const char* kPreviewTipCombo = "Animation: {name}";
inline constexpr const char* kPreviewTipEffect = "Hiệu ứng: {name}";
inline constexpr const char* kPreviewTipTransition = "Chuyển cảnh sang clip sau: {name}";

// ---- Captions & Sync ----
inline constexpr const char* kCutSubsHeading = "CẮT VIDEO THEO SUB";
inline constexpr const char* kCutModeNormalText = "Cắt bình thường (Giữ tất cả)";
inline constexpr const char* kCutModeMergeText = "Cắt gộp (Xóa đoạn không Sub)";
inline constexpr const char* kUtilitiesHeading = "TIỆN ÍCH VIDEO (RANDOM/MUTE/SHUFFLE)";
inline constexpr const char* kRandomCutHeading = "CẮT RANDOM (GIỮ 5-7s)";
inline constexpr const char* kRandomFromLabel = "Xóa ngẫu nhiên từ:";
inline constexpr const char* kRandomToLabel = "đến";
inline constexpr const char* kRandomPartsLabel = "phần";
inline constexpr const char* kSyncTitle = "Đồng bộ âm thanh";
inline constexpr const char* kSyncLabel = "Xử lý Âm Thanh Và Video:";

// ---- Auto ----
inline constexpr const char* kAutoHeading = "AUTO SẮP XẾP & ĐỒNG BỘ";

// ---- KeyFrames ----
inline constexpr const char* kKfChooseHeading = "1. CHỌN HIỆU ỨNG KEYFRAME";
inline constexpr const char* kKfRangeHeading = "2. PHẠM VI ÁP DỤNG (Timeline)";
inline constexpr const char* kKfRangeNote = "(Chỉ thêm KF cho clip nằm trong khoảng này)";
inline constexpr const char* kKfFromLabel = "Từ giây:";
inline constexpr const char* kKfToLabel = "Đến giây:";
inline constexpr const char* kKfRangeHint = "*Nhập 0 ở ô 'Đến' = Áp dụng hết video";
inline constexpr const char* kKfMainTrackOnly = "Chỉ xử lý Track Chính (Main)";
inline constexpr const char* kKfSpeedHeading = "3. TỐC ĐỘ HIỆU ỨNG (Từng Clip)";
inline constexpr const char* kKfFullDuration = "Mượt mà (Full Clip)";
inline constexpr const char* kKfDurationLabel = "Hoặc chỉ chạy trong (s):";
inline constexpr const char* kKfAlternate = "Xoay vòng các hiệu ứng đã chọn";

// ---- the template tabs: Quét CapCut, Transitions, Effect, Animation ----
inline constexpr const char* kSettingsTitle = "THIẾT LẬP";

// Quét CapCut
inline constexpr const char* kScannerHeading = "QUÉT HIỆU ỨNG TỪ PROJECT ĐÃ CHỌN";
inline constexpr const char* kScannerGuide =
    "Cách dùng:\n"
    "1. Quay lại tab 'Danh sách Project' và tích chọn các dự án mẫu.\n"
    "2. Nhấn nút bên dưới để Tool tự động học các hiệu ứng trong đó.";
inline constexpr const char* kScanDetailsCaption = "Chi tiết quét:";

// Transitions
inline constexpr const char* kTransitionsHeading = "Kho Hiệu Ứng Chuyển Cảnh";
inline constexpr const char* kTransitionSearchPlaceholder = "Tìm transition...";
inline constexpr const char* kTransitionListCaption = "Chọn danh sách hiệu ứng để xoay vòng:";
inline constexpr const char* kTransitionDurationLabel = "Thời lượng (s):";
inline constexpr const char* kTransitionDurationValue = "0.5";
inline constexpr const char* kTransitionDurationNote = "(Max 5s)";

// Effect
inline constexpr const char* kEffectsHeading = "KHO HIỆU ỨNG";
inline constexpr const char* kEffectSearchPlaceholder = "Tìm hiệu ứng...";
inline constexpr const char* kEffectListCaption = "Danh sách mẫu";
inline constexpr const char* kEffectButtonLabel = "[+] {name}";
inline constexpr const char* kEffectQueueCaption = "Hiệu ứng sẽ áp dụng:";
inline constexpr const char* kEffectTimeLabel = "Thời gian (%)";
inline constexpr const char* kEffectTimeValue = "100";
inline constexpr const char* kEachClipCheck = "Chèn Effect vào từng clip";

// Animation (the sub-tabs are the library's categories "In", "Out", "Combo")
inline constexpr const char* kAnimationsHeading = "KHO ANIMATION";
inline constexpr const char* kAnimationSearchPlaceholder = "Tìm kiếm hiệu ứng...";
inline constexpr const char* kAnimationListCaption = "Chọn Animation để áp dụng:";
inline constexpr const char* kAnimationTimeLabel = "Thời gian (%):";
inline constexpr const char* kAnimationTimeValue = "100";
inline constexpr const char* kNormalModeLabel = "Chế độ thường:";
inline constexpr const char* kIntervalModeLabel = "Chế độ cách quãng:";
inline constexpr const char* kIntervalBeforeLabel = "Cách nhau";
inline constexpr const char* kIntervalValue = "1";
inline constexpr const char* kIntervalAfterLabel = "video";

// ---- Công thức: a recipe of the other tabs' buttons ----
inline constexpr const char* kTabRecipe = "Công thức";
inline constexpr const char* kRecipeHeading = "CÔNG THỨC: NHIỀU BƯỚC, MỘT LẦN BẤM";
inline constexpr const char* kRecipeSourceLabel = "Nút:";
// "{tab}" is the tab of the button chosen in the box beside.
inline constexpr const char* kRecipeAddButton = "Thêm bước từ tab {tab}";
inline constexpr const char* kRecipeSourceEntry = "{tab} › {button}";
inline constexpr const char* kRecipeStepsCaption = "Các bước (chạy lần lượt trên từng dự án, lưu một lần):";
inline constexpr const char* kRecipeStepEntry = "{n}. {button} — {step}";
inline constexpr const char* kRecipeUpButton = "▲ Lên";
inline constexpr const char* kRecipeDownButton = "▼ Xuống";
inline constexpr const char* kRecipeRemoveButton = "Xóa bước";
inline constexpr const char* kRecipeNameLabel = "Tên công thức:";
inline constexpr const char* kRecipeNamePlaceholder = "vd: viral";
inline constexpr const char* kRecipeSaveButton = "Lưu";
inline constexpr const char* kRecipeSavedLabel = "Đã lưu:";
inline constexpr const char* kRecipeLoadButton = "Mở";
inline constexpr const char* kRecipeRunButton = "▶ CHẠY CÔNG THỨC";
inline constexpr const char* kRecipeUnnamed = "chưa đặt tên";
inline constexpr const char* kRecipeNoStepLine = "Lỗi: Công thức chưa có bước nào. Hãy thêm bước từ các tab!";
inline constexpr const char* kRecipeNoSelectionLine = "Lỗi: Hãy chọn một bước trong danh sách!";
inline constexpr const char* kRecipeNothingSavedLine = "Lỗi: Chưa có công thức nào được lưu.";
inline constexpr const char* kRecipeAddedLine = "➕ Công thức: bước {n} từ tab {tab}: {step}";
inline constexpr const char* kRecipeSavedLine = "💾 Đã lưu công thức '{name}' ({n} bước): {path}";
inline constexpr const char* kRecipeLoadedLine = "📂 Đã mở công thức '{name}' ({n} bước).";
inline constexpr const char* kRecipeConfirmTitle = "Xác nhận";
inline constexpr const char* kRecipeRunQuestion = "Chạy công thức '{name}' ({k} bước) cho {n} dự án?\n{steps}";
inline constexpr const char* kRecipeOverwriteQuestion = "Công thức '{name}' đã có. Ghi đè?";

// Replaces "{key}" by value.
inline QString fill(QString text, const char* key, const QString& value) {
    return text.replace(QString::fromUtf8(key), value);
}
inline QString fill(const char* utf8, const char* key, const QString& value) {
    return fill(ui(utf8), key, value);
}

}  // namespace splicora::gui::text
