// Every text the window shows or logs by itself, in one place. Batch lines
// (start lines, per-project lines, closing lines, refusals) come from the
// core batches, already in the chosen language (base/texts.h).
//
// All texts are UTF-8 and Vietnamese; ui(...) makes a QString of one in the
// chosen language. The Vietnamese ones are marked QT_TRANSLATE_NOOP in the
// context "splicora": lupdate collects them into translations/splicora_en.ts,
// the build compiles that into the program (lrelease), and in English the
// installed translator gives each its English. A text of the core shown by
// the window (a button's label, a tab's title) is looked up in the core's
// table instead.
#pragma once

#include "base/texts.h"
#include "batches/buttons.h"

#include <QCoreApplication>
#include <QString>

namespace splicora::gui::text {

// The context of the window's texts in the translation files.
inline constexpr const char* kContext = "splicora";

inline QString ui(const char* utf8) {
    if (splicora::language() != Language::English) return QString::fromUtf8(utf8);
    const QString source = QString::fromUtf8(utf8);
    const QString translated = QCoreApplication::translate(kContext, utf8);
    return translated != source ? translated : QString::fromUtf8(splicora::tr(utf8));
}
// A count and what it counts ("{n} dự án"), the count filled in: in
// English the translation's singular or plural, as n asks (the .ts holds
// both forms of each text marked QT_TRANSLATE_N_NOOP); Vietnamese has one.
inline QString count(const char* utf8, long long n) {
    QString text = QString::fromUtf8(utf8);
    if (splicora::language() == Language::English)
        text = QCoreApplication::translate(kContext, utf8, nullptr, static_cast<int>(n));
    return text.replace(QLatin1String("{n}"), QString::number(n));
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
inline constexpr const char* kNameColumn = QT_TRANSLATE_NOOP("splicora", "Tên dự án");
inline constexpr const char* kStatusColumn = QT_TRANSLATE_NOOP("splicora", "Trạng thái");
inline constexpr const char* kReadyStatus = "+ Ready";
inline constexpr const char* kSelectAllButton = QT_TRANSLATE_NOOP("splicora", "Chọn tất cả");
inline constexpr const char* kSelectNoneButton = QT_TRANSLATE_NOOP("splicora", "Bỏ chọn tất cả");
// The name's tool tip: the draft name over the folder's path.
inline constexpr const char* kProjectTip = "{name}\n{path}";
// Under it, the CapCut that last saved the project, when its document says.
inline constexpr const char* kProjectSavedByTip = QT_TRANSLATE_NOOP("splicora", "Lưu lần cuối bởi CapCut {version}");

// The status of a project: "+ Ready" after a refresh, then the outcome of
// the last batch that went through it; the reason is in the tool tip.
inline constexpr const char* kNoDocumentStatus = QT_TRANSLATE_NOOP("splicora", "⚠ Không có file");
inline constexpr const char* kNoDocumentTip = QT_TRANSLATE_NOOP("splicora", "Thư mục không có draft_content.json (cả trong Timelines): các nút sẽ bỏ qua dự án này.");
inline constexpr const char* kDoneStatus = QT_TRANSLATE_NOOP("splicora", "✅ Xong");
// Done, with something to look at (a newer CapCut saved it); the tool tip says what.
inline constexpr const char* kDoneWarnedStatus = QT_TRANSLATE_NOOP("splicora", "⚠ Xong");
// After a batch, what CapCut did with a project it saved (the window
// watches for ten minutes).
inline constexpr const char* kOverwrittenStatus = QT_TRANSLATE_NOOP("splicora", "⚠ CapCut đã ghi đè");
inline constexpr const char* kOverwrittenTip = QT_TRANSLATE_NOOP("splicora", "CapCut đã lưu đè lên thay đổi của Splicora. Đóng dự án trong CapCut, rồi bấm chuột phải → \"Chạy lại\".");
inline constexpr const char* kOverwrittenLine = QT_TRANSLATE_NOOP("splicora", "⚠ CapCut đã ghi đè {name}: thay đổi của Splicora đã mất. Đóng dự án trong CapCut, rồi bấm chuột phải vào trạng thái → \"Chạy lại\".");
inline constexpr const char* kReloadedStatus = QT_TRANSLATE_NOOP("splicora", "✔ CapCut đã nạp thay đổi");
inline constexpr const char* kReloadedTip = QT_TRANSLATE_NOOP("splicora", "CapCut đã nạp và lưu lại dự án, thay đổi của Splicora vẫn còn.");
inline constexpr const char* kRunAgainAction = QT_TRANSLATE_NOOP("splicora", "Chạy lại");
// "Kiểm tra" on the project list, and what the status then says.
inline constexpr const char* kCheckTip = QT_TRANSLATE_NOOP("splicora", "Đọc các dự án đã tích và chỉ ra lỗi trong tài liệu của chúng; không ghi gì.");
inline constexpr const char* kCheckCleanStatus = QT_TRANSLATE_NOOP("splicora", "✔ Không có lỗi");
inline constexpr const char* kCheckProblemsStatus = QT_TRANSLATE_NOOP("splicora", "⚠ Có lỗi");
inline constexpr const char* kDoneTip = QT_TRANSLATE_NOOP("splicora", "Đã ghi; CapCut sẽ nạp lại dự án.");
// After "↩ Hoàn tác": a project put back as it was before the batch.
inline constexpr const char* kUndoneStatus = QT_TRANSLATE_NOOP("splicora", "↩ Đã hoàn tác");
inline constexpr const char* kUndoneTip = QT_TRANSLATE_NOOP("splicora", "Đã khôi phục dự án về như trước lô vừa hoàn tác; CapCut sẽ nạp lại dự án.");
inline constexpr const char* kLearnedTip = QT_TRANSLATE_NOOP("splicora", "Đã quét mẫu từ dự án; dự án không bị sửa.");
inline constexpr const char* kStrandedStatus = QT_TRANSLATE_NOOP("splicora", "❌ Chưa nạp lại");
inline constexpr const char* kStrandedTip = QT_TRANSLATE_NOOP("splicora", "Đã ghi, nhưng thư mục chưa đổi lại được tên: {folder}");
inline constexpr const char* kNoChangeStatus = QT_TRANSLATE_NOOP("splicora", "— Không đổi");
inline constexpr const char* kNoChangeTip = QT_TRANSLATE_NOOP("splicora", "Không có gì để thay đổi; không ghi gì.");
inline constexpr const char* kSkippedStatus = QT_TRANSLATE_NOOP("splicora", "⏭ Bỏ qua");
inline constexpr const char* kFailedStatus = QT_TRANSLATE_NOOP("splicora", "❌ Lỗi");

// After a refresh: one line per folder that is not listed or looks odd.
inline constexpr const char* kFolderMissingLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Thư mục dự án không tồn tại: {path}");
inline constexpr const char* kFolderNotAFolderLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Đường dẫn dự án không phải thư mục: {path}");
inline constexpr const char* kFolderUnlistableLine = QT_TRANSLATE_NOOP("splicora", "❌ Không đọc được thư mục dự án: {path} ({error})");
inline constexpr const char* kNoMetaInfoLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Không liệt kê thư mục \"{folder}\": không có draft_meta_info.json.");
inline constexpr const char* kMetaUnreadableLine =
    QT_TRANSLATE_NOOP("splicora", "⚠️ Thư mục \"{folder}\": draft_meta_info.json không đọc được ({error}); dự án hiện theo tên thư mục.");
inline constexpr const char* kNoDocumentLine =
    QT_TRANSLATE_NOOP("splicora", "⚠️ Dự án \"{name}\" (thư mục \"{folder}\"): không có draft_content.json; các nút sẽ bỏ qua dự án này.");
inline constexpr const char* kSystemLogsTitle = "System Logs";

// ---- the language menu (menu bar) ----
// The menu and the restart question read the same in both languages, so
// that a user who cannot read the one on show still finds the way back.
inline constexpr const char* kLanguageMenu = "Ngôn ngữ / Language";
inline constexpr const char* kLanguageVietnamese = "Tiếng Việt";
inline constexpr const char* kLanguageEnglish = "English";
inline constexpr const char* kLanguageRestartTitle = "Ngôn ngữ / Language";
inline constexpr const char* kLanguageRestartQuestion =
    "Ngôn ngữ mới có hiệu lực sau khi khởi động lại. Khởi động lại Splicora ngay?\n\n"
    "The new language takes effect after a restart. Restart Splicora now?";
inline constexpr const char* kLanguageRestartNow = "Khởi động lại ngay / Restart now";
inline constexpr const char* kLanguageRestartLater = "Để sau / Later";
inline constexpr const char* kLanguageSavedLine = QT_TRANSLATE_NOOP("splicora", "Đã lưu ngôn ngữ vào config.json: {language}");
inline constexpr const char* kClearLogButton = "Clear Log";
// Beside the log's title: the developer's lines ("--- [DEBUG] ...") shown or not.
inline constexpr const char* kLogDetailsSwitch = QT_TRANSLATE_NOOP("splicora", "Chi tiết");
inline constexpr const char* kLogDetailsTip =
    QT_TRANSLATE_NOOP("splicora", "Bật: hiện cả các dòng chẩn đoán cho nhà phát triển ([SYSTEM], [DEBUG], ...). Lỗi và cảnh báo luôn hiện.");

// The seven tabs, in the order of the tab bar.
inline constexpr const char* kTabScanner = splicora::kTabScanner;
inline constexpr const char* kTabAnimation = splicora::kTabAnimation;
inline constexpr const char* kTabEffect = splicora::kTabEffect;
inline constexpr const char* kTabTransitions = splicora::kTabTransitions;
inline constexpr const char* kTabKeyframes = splicora::kTabKeyframes;
inline constexpr const char* kTabSync = splicora::kTabSync;
inline constexpr const char* kTabAuto = splicora::kTabAuto;

// Lines of the frame; {count} and {path} are filled in.
inline constexpr const char* kProjectsLoadedLine = QT_TRANSLATE_NOOP("splicora", "Đã nạp {count} dự án.");
inline constexpr const char* kCapcutPathChangedLine = QT_TRANSLATE_NOOP("splicora", "Đã đổi đường dẫn CapCut: {path}");
inline constexpr const char* kConfigSavedTitle = QT_TRANSLATE_NOOP("splicora", "Thành công");
inline constexpr const char* kConfigSavedText = QT_TRANSLATE_NOOP("splicora", "Đã lưu cấu hình!");
inline constexpr const char* kConfigSavedLine = QT_TRANSLATE_NOOP("splicora", "Đã lưu cấu hình vào config.json");
inline constexpr const char* kChooseCapcutFolder = QT_TRANSLATE_NOOP("splicora", "Chọn thư mục dự án CapCut");
inline constexpr const char* kChooseExportFolder = QT_TRANSLATE_NOOP("splicora", "Chọn thư mục xuất");

// ---- what the window remembers (window.json) ----
inline constexpr const char* kWindowStateDamagedLine =
    QT_TRANSLATE_NOOP("splicora", "⚠️ Không đọc được {path} ({error}); đã đổi tên thành {aside}, cửa sổ mở như lần đầu.");
inline constexpr const char* kWindowStateStuckLine =
    QT_TRANSLATE_NOOP("splicora", "⚠️ Không đọc được {path} ({error}), cũng không đổi tên được thành {aside} ({why}); cửa sổ mở như lần đầu.");
inline constexpr const char* kWindowStateUnsavedLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Không lưu được trạng thái cửa sổ vào {path}: {error}");

// ---- batches on the worker thread ----
inline constexpr const char* kStopButton = QT_TRANSLATE_NOOP("splicora", "Dừng");
inline constexpr const char* kStopTip = QT_TRANSLATE_NOOP("splicora", "Dừng lô sau dự án đang xử lý");
// An error that ends a batch (or a handler): the rest is not processed.
inline constexpr const char* kBatchErrorLine = QT_TRANSLATE_NOOP("splicora", "❌ Lỗi hệ thống, đã dừng: {error}");
inline constexpr const char* kProgressFormat = "%v / %m";
// The last line of a batch that changed a project.
inline constexpr const char* kUndoHintLine = QT_TRANSLATE_NOOP("splicora", "↩ Có thể hoàn tác lô này bằng nút \"↩ Hoàn tác\".");
// "Chạy thử" beside the progress bar: every button that edits projects
// runs dry; "Áp dụng" then writes exactly what the dry run showed.
inline constexpr const char* kDryRunSwitch = QT_TRANSLATE_NOOP("splicora", "Chạy thử");
inline constexpr const char* kDryRunTip =
    QT_TRANSLATE_NOOP("splicora", "Bật: mọi nút chỉ chạy thử trong bộ nhớ, không ghi gì vào dự án; cột trạng thái và khung xem trước cho thấy kết quả.");
inline constexpr const char* kApplyTip =
    QT_TRANSLATE_NOOP("splicora", "Ghi đúng kết quả lần chạy thử vừa rồi (cùng các lần bốc ngẫu nhiên) vào các dự án còn được tích.");
inline constexpr const char* kDryRunDoneLine =
    QT_TRANSLATE_NOOP("splicora", "👁 Chạy thử xong: xem cột trạng thái và khung xem trước; bấm \"Áp dụng\" để ghi đúng kết quả này vào các dự án còn được tích.");
inline constexpr const char* kDryUndoDoneLine =
    QT_TRANSLATE_NOOP("splicora", "👁 Chạy thử hoàn tác xong; để hoàn tác thật, hãy tắt \"Chạy thử\" rồi bấm \"↩ Hoàn tác\".");
inline constexpr const char* kApplyStaleLine =
    QT_TRANSLATE_NOOP("splicora", "⚠️ Kết quả chạy thử đã quá một ngày nên không còn áp dụng được; hãy chạy thử lại.");
inline constexpr const char* kApplyNothingTickedLine =
    QT_TRANSLATE_NOOP("splicora", "⚠️ Không dự án nào đang được tích có trong kết quả chạy thử.");
inline constexpr const char* kDryStatusTip = QT_TRANSLATE_NOOP("splicora", "Chạy thử: chưa ghi gì. {summary}");

// ---- a running CapCut, before a batch that writes projects ----
// The box shows the core's line (kCapcutRunningLine) above the question;
// "Không" ends the batch before it starts, with the cancelled line.
inline constexpr const char* kCapcutRunningTitle = QT_TRANSLATE_NOOP("splicora", "CapCut đang chạy");
inline constexpr const char* kCapcutRunningQuestion = QT_TRANSLATE_NOOP("splicora", "{line}\n\nVẫn tiếp tục?");
inline constexpr const char* kCapcutRunningCancelledLine = QT_TRANSLATE_NOOP("splicora", "⏹️ Đã hủy: CapCut đang chạy.");

// ---- number fields ----
// A field whose value the batch would change is set to what the batch
// uses, before it runs, with one of these lines.
inline constexpr const char* kFieldDefaultedLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Ô \"{field}\": \"{text}\" không phải số hợp lệ, dùng {value}.");
inline constexpr const char* kFieldEmptyLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Ô \"{field}\" để trống, dùng {value}.");
inline constexpr const char* kFieldClampedLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Ô \"{field}\": {text} vượt giới hạn, dùng {value}.");
// The fields as those lines name them.
inline constexpr const char* kTransitionDurationField = QT_TRANSLATE_NOOP("splicora", "Thời lượng (s)");
inline constexpr const char* kEffectTimeField = QT_TRANSLATE_NOOP("splicora", "Thời gian (%)");
inline constexpr const char* kAnimationTimeField = QT_TRANSLATE_NOOP("splicora", "Thời gian (%)");
inline constexpr const char* kIntervalField = QT_TRANSLATE_NOOP("splicora", "Cách nhau");
inline constexpr const char* kKfFromField = QT_TRANSLATE_NOOP("splicora", "Từ giây");
inline constexpr const char* kKfToField = QT_TRANSLATE_NOOP("splicora", "Đến giây");
inline constexpr const char* kKfDurationField = QT_TRANSLATE_NOOP("splicora", "Hoặc chỉ chạy trong (s)");
inline constexpr const char* kKfCardField = "{card} · {field}";

// ---- dialogs ----
inline constexpr const char* kYesButton = QT_TRANSLATE_NOOP("splicora", "Có");
inline constexpr const char* kNoButton = QT_TRANSLATE_NOOP("splicora", "Không");
inline constexpr const char* kOkButton = "OK";
inline constexpr const char* kChooseButton = QT_TRANSLATE_NOOP("splicora", "Chọn");
inline constexpr const char* kCancelButton = QT_TRANSLATE_NOOP("splicora", "Hủy");

// ---- undo: the newest batch put back ----
inline constexpr const char* kUndoButton = QT_TRANSLATE_NOOP("splicora", "↩ Hoàn tác");
inline constexpr const char* kProjectCount = QT_TRANSLATE_N_NOOP("splicora", "{n} dự án");
// {button} is the label of the button that made the batch.
// {projects} is kProjectCount.
inline constexpr const char* kUndoTip = QT_TRANSLATE_NOOP("splicora", "Hoàn tác lô gần nhất: '{button}' ({time}, {projects})");
inline constexpr const char* kUndoNothingTip = QT_TRANSLATE_NOOP("splicora", "Chưa có lô nào để hoàn tác");
inline constexpr const char* kUndoTitle = QT_TRANSLATE_NOOP("splicora", "Xác nhận hoàn tác");
inline constexpr const char* kUndoQuestion =
    QT_TRANSLATE_NOOP("splicora", "Hoàn tác lô '{button}' ({time})?\n"
    "{projects} sẽ được khôi phục về như trước lô này.\n"
    "Dự án nào đã được sửa tiếp sau lô này sẽ được giữ nguyên.");

// ---- the timeline preview of the highlighted project ----
inline constexpr const char* kPreviewHint = QT_TRANSLATE_NOOP("splicora", "Bấm vào tên một dự án để xem timeline của nó.");
inline constexpr const char* kPreviewLoading = QT_TRANSLATE_NOOP("splicora", "Đang đọc {name}…");
inline constexpr const char* kPreviewBefore = QT_TRANSLATE_NOOP("splicora", "Trước");
inline constexpr const char* kPreviewAfter = QT_TRANSLATE_NOOP("splicora", "Sau");
// {duration}, {tracks} (kPreviewTrackCount), {segments} (kPreviewSegmentCount)
inline constexpr const char* kPreviewStats = "{duration} · {tracks} · {segments}";
inline constexpr const char* kPreviewTrackCount = QT_TRANSLATE_N_NOOP("splicora", "{n} track");
inline constexpr const char* kPreviewSegmentCount = QT_TRANSLATE_N_NOOP("splicora", "{n} đoạn");
inline constexpr const char* kPreviewLeftOut = QT_TRANSLATE_N_NOOP("splicora", " · {n} chỗ không vẽ được (xem log)");
inline constexpr const char* kPreviewNoTracks = QT_TRANSLATE_NOOP("splicora", "(không có track nào)");
inline constexpr const char* kPreviewMoreTracks = QT_TRANSLATE_N_NOOP("splicora", "+{n} track nữa");
inline constexpr const char* kPreviewNoDocument = QT_TRANSLATE_NOOP("splicora", "Không có draft_content.json trong {path}");
inline constexpr const char* kPreviewUnreadable = QT_TRANSLATE_NOOP("splicora", "Không đọc được timeline: {error}");
inline constexpr const char* kPreviewNoKept = QT_TRANSLATE_NOOP("splicora", "lô {batch} không giữ tài liệu nào của dự án này");
// Log lines: {name} is the project, {text} what could not be shown.
inline constexpr const char* kPreviewProblemLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Xem trước '{name}': {text}");
inline constexpr const char* kPreviewMoreProblemsLine = QT_TRANSLATE_NOOP("splicora", "⚠️ Xem trước '{name}': còn {count} chỗ như vậy");
// Tool tip of a segment: {name}, {start}, {end}, then one line per detail.
inline constexpr const char* kPreviewTip = "{name}\n{start} – {end}";
inline constexpr const char* kPreviewTipSpeed = QT_TRANSLATE_NOOP("splicora", "Tốc độ ×{speed}");
inline constexpr const char* kPreviewTipMuted = QT_TRANSLATE_NOOP("splicora", "Tắt tiếng");
inline constexpr const char* kPreviewTipKeyframes = "{count} keyframe";
inline constexpr const char* kPreviewTipIn = QT_TRANSLATE_NOOP("splicora", "Animation vào: {name}");
inline constexpr const char* kPreviewTipOut = QT_TRANSLATE_NOOP("splicora", "Animation ra: {name}");
inline constexpr const char* kPreviewTipCombo = "Animation: {name}";
inline constexpr const char* kPreviewTipEffect = QT_TRANSLATE_NOOP("splicora", "Hiệu ứng: {name}");
inline constexpr const char* kPreviewTipTransition = QT_TRANSLATE_NOOP("splicora", "Chuyển cảnh sang clip sau: {name}");

// ---- Captions & Sync ----
inline constexpr const char* kCutSubsHeading = QT_TRANSLATE_NOOP("splicora", "CẮT VIDEO THEO SUB");
inline constexpr const char* kCutModeNormalText = QT_TRANSLATE_NOOP("splicora", "Cắt bình thường (Giữ tất cả)");
inline constexpr const char* kCutModeMergeText = QT_TRANSLATE_NOOP("splicora", "Cắt gộp (Xóa đoạn không Sub)");
inline constexpr const char* kUtilitiesHeading = QT_TRANSLATE_NOOP("splicora", "TIỆN ÍCH VIDEO (RANDOM/MUTE/SHUFFLE)");
inline constexpr const char* kRandomCutHeading = QT_TRANSLATE_NOOP("splicora", "CẮT RANDOM (GIỮ 5-7s)");
inline constexpr const char* kRandomFromLabel = QT_TRANSLATE_NOOP("splicora", "Xóa ngẫu nhiên từ:");
inline constexpr const char* kRandomToLabel = QT_TRANSLATE_NOOP("splicora", "đến");
inline constexpr const char* kRandomPartsLabel = QT_TRANSLATE_NOOP("splicora", "phần");
inline constexpr const char* kSyncTitle = QT_TRANSLATE_NOOP("splicora", "Đồng bộ âm thanh");
inline constexpr const char* kSyncLabel = QT_TRANSLATE_NOOP("splicora", "Xử lý Âm Thanh Và Video:");

// ---- Auto ----
inline constexpr const char* kAutoHeading = QT_TRANSLATE_NOOP("splicora", "AUTO SẮP XẾP & ĐỒNG BỘ");

// ---- KeyFrames ----
inline constexpr const char* kKfChooseHeading = QT_TRANSLATE_NOOP("splicora", "1. CHỌN HIỆU ỨNG KEYFRAME");
inline constexpr const char* kKfRangeHeading = QT_TRANSLATE_NOOP("splicora", "2. PHẠM VI ÁP DỤNG (Timeline)");
inline constexpr const char* kKfRangeNote = QT_TRANSLATE_NOOP("splicora", "(Chỉ thêm KF cho clip nằm trong khoảng này)");
inline constexpr const char* kKfFromLabel = QT_TRANSLATE_NOOP("splicora", "Từ giây:");
inline constexpr const char* kKfToLabel = QT_TRANSLATE_NOOP("splicora", "Đến giây:");
inline constexpr const char* kKfRangeHint = QT_TRANSLATE_NOOP("splicora", "*Nhập 0 ở ô 'Đến' = Áp dụng hết video");
inline constexpr const char* kKfMainTrackOnly = QT_TRANSLATE_NOOP("splicora", "Chỉ xử lý Track Chính (Main)");
inline constexpr const char* kKfSpeedHeading = QT_TRANSLATE_NOOP("splicora", "3. TỐC ĐỘ HIỆU ỨNG (Từng Clip)");
inline constexpr const char* kKfFullDuration = QT_TRANSLATE_NOOP("splicora", "Mượt mà (Full Clip)");
inline constexpr const char* kKfDurationLabel = QT_TRANSLATE_NOOP("splicora", "Hoặc chỉ chạy trong (s):");
inline constexpr const char* kKfAlternate = QT_TRANSLATE_NOOP("splicora", "Xoay vòng các hiệu ứng đã chọn");

// ---- the template tabs: Quét CapCut, Transitions, Effect, Animation ----
inline constexpr const char* kSettingsTitle = QT_TRANSLATE_NOOP("splicora", "THIẾT LẬP");

// Quét CapCut
inline constexpr const char* kScannerHeading = QT_TRANSLATE_NOOP("splicora", "QUÉT HIỆU ỨNG TỪ PROJECT ĐÃ CHỌN");
inline constexpr const char* kScannerGuide =
    QT_TRANSLATE_NOOP("splicora", "Cách dùng:\n"
    "1. Trong danh sách dự án bên phải (Project List), tích chọn các dự án mẫu.\n"
    "2. Nhấn nút bên dưới để Tool tự động học các hiệu ứng trong đó.");
inline constexpr const char* kScanDetailsCaption = QT_TRANSLATE_NOOP("splicora", "Chi tiết quét:");

// Transitions
inline constexpr const char* kTransitionsHeading = QT_TRANSLATE_NOOP("splicora", "Kho Hiệu Ứng Chuyển Cảnh");
inline constexpr const char* kTransitionSearchPlaceholder = QT_TRANSLATE_NOOP("splicora", "Tìm transition...");
inline constexpr const char* kTransitionListCaption = QT_TRANSLATE_NOOP("splicora", "Chọn danh sách hiệu ứng để xoay vòng:");
inline constexpr const char* kTransitionDurationLabel = QT_TRANSLATE_NOOP("splicora", "Thời lượng (s):");
inline constexpr const char* kTransitionDurationValue = "0.5";
inline constexpr const char* kTransitionDurationNote = "(Max 5s)";

// Effect
inline constexpr const char* kEffectsHeading = QT_TRANSLATE_NOOP("splicora", "KHO HIỆU ỨNG");
inline constexpr const char* kEffectSearchPlaceholder = QT_TRANSLATE_NOOP("splicora", "Tìm hiệu ứng...");
inline constexpr const char* kEffectListCaption = QT_TRANSLATE_NOOP("splicora", "Danh sách mẫu");
inline constexpr const char* kEffectButtonLabel = "[+] {name}";
inline constexpr const char* kEffectQueueCaption = QT_TRANSLATE_NOOP("splicora", "Hiệu ứng sẽ áp dụng:");
inline constexpr const char* kEffectTimeLabel = QT_TRANSLATE_NOOP("splicora", "Thời gian (%)");
inline constexpr const char* kEffectTimeValue = "100";
inline constexpr const char* kEachClipCheck = QT_TRANSLATE_NOOP("splicora", "Chèn Effect vào từng clip");

// Animation (the sub-tabs are the library's categories "In", "Out", "Combo")
inline constexpr const char* kAnimationsHeading = QT_TRANSLATE_NOOP("splicora", "KHO ANIMATION");
inline constexpr const char* kAnimationSearchPlaceholder = QT_TRANSLATE_NOOP("splicora", "Tìm kiếm hiệu ứng...");
inline constexpr const char* kAnimationListCaption = QT_TRANSLATE_NOOP("splicora", "Chọn Animation để áp dụng:");
inline constexpr const char* kAnimationTimeLabel = QT_TRANSLATE_NOOP("splicora", "Thời gian (%):");
inline constexpr const char* kAnimationTimeValue = "100";
inline constexpr const char* kNormalModeLabel = QT_TRANSLATE_NOOP("splicora", "Chế độ thường:");
inline constexpr const char* kIntervalModeLabel = QT_TRANSLATE_NOOP("splicora", "Chế độ cách quãng:");
inline constexpr const char* kIntervalBeforeLabel = QT_TRANSLATE_NOOP("splicora", "Cách nhau");
inline constexpr const char* kIntervalValue = "1";
inline constexpr const char* kIntervalAfterLabel = "video";

// ---- Công thức: a recipe of the other tabs' buttons ----
inline constexpr const char* kTabRecipe = QT_TRANSLATE_NOOP("splicora", "Công thức");
inline constexpr const char* kRecipeHeading = QT_TRANSLATE_NOOP("splicora", "CÔNG THỨC: NHIỀU BƯỚC, MỘT LẦN BẤM");
inline constexpr const char* kRecipeSourceLabel = QT_TRANSLATE_NOOP("splicora", "Nút:");
// "{tab}" is the tab of the button chosen in the box beside.
inline constexpr const char* kRecipeAddButton = QT_TRANSLATE_NOOP("splicora", "Thêm bước từ tab {tab}");
inline constexpr const char* kRecipeSourceEntry = "{tab} › {button}";
inline constexpr const char* kRecipeStepsCaption = QT_TRANSLATE_NOOP("splicora", "Các bước (chạy lần lượt trên từng dự án, lưu một lần):");
inline constexpr const char* kRecipeStepEntry = "{n}. {button} — {step}";
inline constexpr const char* kRecipeUpButton = QT_TRANSLATE_NOOP("splicora", "▲ Lên");
inline constexpr const char* kRecipeDownButton = QT_TRANSLATE_NOOP("splicora", "▼ Xuống");
inline constexpr const char* kRecipeRemoveButton = QT_TRANSLATE_NOOP("splicora", "Xóa bước");
inline constexpr const char* kRecipeNameLabel = QT_TRANSLATE_NOOP("splicora", "Tên công thức:");
inline constexpr const char* kRecipeNamePlaceholder = QT_TRANSLATE_NOOP("splicora", "vd: viral");
inline constexpr const char* kRecipeSaveButton = QT_TRANSLATE_NOOP("splicora", "Lưu");
inline constexpr const char* kRecipeSavedLabel = QT_TRANSLATE_NOOP("splicora", "Đã lưu:");
inline constexpr const char* kRecipeLoadButton = QT_TRANSLATE_NOOP("splicora", "Mở");
inline constexpr const char* kRecipeRunButton = QT_TRANSLATE_NOOP("splicora", "▶ CHẠY CÔNG THỨC");
inline constexpr const char* kRecipeUnnamed = QT_TRANSLATE_NOOP("splicora", "chưa đặt tên");
inline constexpr const char* kRecipeNoStepLine = QT_TRANSLATE_NOOP("splicora", "Lỗi: Công thức chưa có bước nào. Hãy thêm bước từ các tab!");
inline constexpr const char* kRecipeNoSelectionLine = QT_TRANSLATE_NOOP("splicora", "Lỗi: Hãy chọn một bước trong danh sách!");
inline constexpr const char* kRecipeNothingSavedLine = QT_TRANSLATE_NOOP("splicora", "Lỗi: Chưa có công thức nào được lưu.");
inline constexpr const char* kRecipeAddedLine = QT_TRANSLATE_NOOP("splicora", "➕ Công thức: bước {n} từ tab {tab}: {step}");
// {steps} is kStepCount.
inline constexpr const char* kRecipeSavedLine = QT_TRANSLATE_NOOP("splicora", "💾 Đã lưu công thức '{name}' ({steps}): {path}");
inline constexpr const char* kRecipeLoadedLine = QT_TRANSLATE_NOOP("splicora", "📂 Đã mở công thức '{name}' ({steps}).");
inline constexpr const char* kRecipeConfirmTitle = QT_TRANSLATE_NOOP("splicora", "Xác nhận");
// {count} is kStepCount, {projects} kProjectCount, {steps} the list of steps.
inline constexpr const char* kRecipeRunQuestion = QT_TRANSLATE_NOOP("splicora", "Chạy công thức '{name}' ({count}) cho {projects}?\n{steps}");
inline constexpr const char* kStepCount = QT_TRANSLATE_N_NOOP("splicora", "{n} bước");
inline constexpr const char* kRecipeOverwriteQuestion = QT_TRANSLATE_NOOP("splicora", "Công thức '{name}' đã có. Ghi đè?");

// Replaces "{key}" by value.
inline QString fill(QString text, const char* key, const QString& value) {
    return text.replace(QString::fromUtf8(key), value);
}
inline QString fill(const char* utf8, const char* key, const QString& value) {
    return fill(ui(utf8), key, value);
}

}  // namespace splicora::gui::text
