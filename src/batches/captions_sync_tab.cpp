/*
 * Builds the rows of the captions and sync tab's button table. Each row pairs an action name,
 * label, help text and options with a prepare function. That function checks the ticked projects
 * and the given options, then returns either a Refusal or a PreparedButton. The button comes from
 * button_batch or button_batch_with and joins a frame factory, which writes the log lines around
 * each project, with an edit step: its texts plus the operation run on the document. The four clip
 * utilities share clip_frame, while cut-subs and sync build their own frames. A sync --mode key is
 * turned into its shown text by sync_mode_text before operations::select_sync_mode reads it.
 */
#include "batches/captions_sync_tab.h"
#include "base/texts.h"

#include "base/fields.h"
#include "operations/cut_subs.h"
#include "operations/length_sync.h"
#include "operations/mute.h"
#include "operations/random_cut.h"
#include "operations/shuffle.h"
#include "operations/split.h"

namespace splicora::captions_sync_tab {
namespace {

using enum ArgKind;

// The refusal when no project is ticked (every button but the sync).
std::optional<Refusal> check_selection(const Projects& projects) {
    // Every row but sync refuses through this line; sync tests projects.empty() itself and shows
    // kSyncNoProjectLine instead.
    if (projects.empty()) return Refusal{tr(kNoProjectLine)};
    return std::nullopt;
}

// The clip utilities share one frame; only the start line differs.
FrameFor clip_frame(std::string start_line) {
    // The start line is moved into the returned lambda so it outlives this call; each call of the
    // FrameFor with a Log builds a fresh BatchFrame.
    return [start_line = std::move(start_line)](const Log& log) {
        BatchFrame frame;
        frame.start_line = start_line;
        frame.before = [](const ProjectEntry& project) { return tr("   Đang xử lý: ") + project.name + "..."; };
        // The log is captured by value so the frame can outlive the caller's Log; a project whose
        // outcome is not a success gets no line here.
        frame.after = [log](const ProjectEntry&, const ProjectOutcome& outcome) {
            if (is_success(outcome)) log(tr("   ✅ Thành công!"));
        };
        // The closing line counts successes over all projects, e.g. 3 of 5 gives "--- HOÀN TẤT
        // (3/5) ---".
        frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
            return tr("--- HOÀN TẤT (") + std::to_string(result.succeeded) + "/" + std::to_string(result.total) + ") ---";
        };
        return frame;
    };
}

// Every question of this tab carries the same title, kConfirmTitle, with the given text as its
// body.
Question confirm(std::string text) { return {tr(kConfirmTitle), std::move(text)}; }

// The two count fields of the random cut, read and checked in the tab's order.
Checked<operations::RandomCutOptions> read_counts(const Projects& projects, std::string_view from_text,
                                                  std::string_view to_text) {
    // The selection is checked before the fields, so with no project ticked the no-project refusal
    // wins even when the counts are not numbers.
    if (auto refusal = check_selection(projects)) return *refusal;
    // Both fields are parsed before either is judged; if either gives nothing, the single integer
    // refusal covers both.
    const auto from = fields::parse_whole(from_text);
    const auto to = fields::parse_whole(to_text);
    if (!from || !to) return Refusal{tr("Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!")};
    // Negativity is checked before order: from=-1, to=3 is refused as negative, while from=4, to=2
    // is refused as out of order. Equal counts such as 2 and 2 pass.
    if (*from < 0 || *to < 0) return Refusal{tr("Lỗi: Số phần xóa không được âm!")};
    if (*from > *to) return Refusal{tr("Lỗi: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!")};
    return operations::RandomCutOptions{*from, *to};
}

// The combo box's text as shown, and the mode it selects (operations::select_sync_mode;
// a text that selects none changes no project).
struct SyncOptions {
    // The text as the start line shows it, e.g. the shown words of "loop-audio" rather than the
    // key.
    std::string mode_text;
    // Stays None unless select_sync_mode recognises the text.
    operations::SyncMode mode = operations::SyncMode::None;
};

}  // namespace

// The index must be below std::size(kSyncModes) and is not checked. Index 0 shows kSyncInitialMode
// rather than kSyncModes[0]; every other index shows its own entry, translated by tr.
const char* sync_mode_shown(std::size_t index) { return tr(index == 0 ? kSyncInitialMode : kSyncModes[index]); }

std::string sync_mode_text(const std::string& given) {
    // Keys are compared exactly, so "cut" becomes the shown text of index 0 and "loop-audio" that
    // of index 2, while "Cut" matches no key.
    for (std::size_t i = 0; i < std::size(kSyncModeKeys); ++i) {
        if (given == kSyncModeKeys[i]) return sync_mode_shown(i);
    }
    // Any other text, including a full box entry typed by the user, passes through unchanged for
    // select_sync_mode to read.
    return given;
}

// A fresh vector is built on each call, and its order is the order the command line's help lists.
std::vector<ButtonEntry> rows() {
    return {
        {.action = "mute", .label = "TẮT HẾT ÂM THANH GỐC", .tab = kTabSync,
         .does = "Sets the volume of every clip on the main video and audio tracks to 0.",
         .prepare = [](const Projects& projects, const GivenOptions&, const LibraryView&) -> Checked<PreparedButton> {
             // The refusal comes before anything is built, so a refused button never carries a
             // question.
             if (auto refusal = check_selection(projects)) return *refusal;
             // The edit step's first brace holds its three texts; a nullptr leaves that text out.
             // operations::mute is the edit run on each project's document.
             PreparedButton button = button_batch(clip_frame(tr("🔇 ĐANG TẮT ÂM THANH VIDEO GỐC...")),
                                                  {{nullptr, nullptr, "Lỗi khi tắt âm thanh: "}, operations::mute});
             // Only mute and random-cut among these rows attach a confirmation question to their
             // button.
             button.question = confirm(tr(kMuteQuestion));
             return button;
         }},
        {.action = "random-cut", .label = "THỰC HIỆN CẮT & XÓA", .tab = kTabSync,
         .does = "Cuts the main video into pieces of 5 to 7 s and drops a random number of such stretches after each kept piece; the kept pieces are packed from 0 and reset (placement, keyframes, transitions, animations and effects go).",
         .options = {{"from", Required, "N  fewest stretches dropped after each kept piece (1)"},
                     {"to", Required, "N  most stretches dropped after each kept piece (3)"}},
         .prepare = [](const Projects& projects, const GivenOptions& given, const LibraryView&) -> Checked<PreparedButton> {
             // An absent option falls back to "1" and "3". value() returns the last value given,
             // so "--from 2 --from 4" reads 4.
             const auto checked =
                 read_counts(projects, given.value("from").value_or("1"), given.value("to").value_or("3"));
             // Checked holds either a Refusal or the options; a refusal is passed straight back.
             if (const auto* refusal = std::get_if<Refusal>(&checked)) return *refusal;
             const auto& counts = std::get<operations::RandomCutOptions>(checked);
             // The counts are handed to both factories below, so the start line and the edit see
             // the same numbers.
             PreparedButton button = button_batch_with(
                 counts,
                 [](const operations::RandomCutOptions& o) {
                     // With 1 and 3 the start line ends "(Xóa 1-3 phần)...".
                     return clip_frame(tr("✂️ BẮT ĐẦU CẮT RANDOM (Xóa ") + std::to_string(o.min_skip) + "-" +
                                       std::to_string(o.max_skip) + tr(" phần)..."));
                 },
                 [](const operations::RandomCutOptions& o) -> step::Edit {
                     // A project without video to cut is a skip the operation tells itself.
                     return {{"Lỗi: Không đọc được dữ liệu dự án.", nullptr, "Lỗi hệ thống khi cắt random: "},
                             [&o](json::Value& data, const LogFunc& log) { return operations::random_cut(data, o, log); }};
                 });
             // fill puts the counts in place of {min} and {max}, e.g. "từ 1 đến 3".
             button.question =
                 confirm(fill(tr("Sẽ giữ 5-7s và XÓA ngẫu nhiên từ {min} đến {max} phần tiếp theo.\nTiếp tục?"),
                              {{"min", std::to_string(counts.min_skip)}, {"max", std::to_string(counts.max_skip)}}));
             return button;
         }},
        {.action = "split", .label = "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)", .tab = kTabSync,
         .does = "Cuts every main-track clip longer than 5 s into equal parts of at least 5 s, each where the clip played it, at its speed; every piece is reset: its placement, keyframes, transitions, animations and effects go, its footage and timing stay.",
         .prepare = [](const Projects& projects, const GivenOptions&, const LibraryView&) -> Checked<PreparedButton> {
             // Split asks no question and, unlike mute and shuffle, gives the edit step a text for
             // a project it leaves unchanged.
             if (auto refusal = check_selection(projects)) return *refusal;
             return button_batch(clip_frame(tr("🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...")),
                                 {{nullptr, "Không có thay đổi nào.", "Lỗi hệ thống khi chia nhỏ: "}, operations::split});
         }},
        {.action = "shuffle", .label = "XÁO TRỘN VỊ TRÍ VIDEO", .tab = kTabSync,
         .does = "Puts the clips of the main video track in a random order.",
         .prepare = [](const Projects& projects, const GivenOptions&, const LibraryView&) -> Checked<PreparedButton> {
             // Shuffle follows the same path as mute, minus the question.
             if (auto refusal = check_selection(projects)) return *refusal;
             return button_batch(clip_frame(tr("🔀 BẮT ĐẦU XÁO TRỘN VỊ TRÍ VIDEO...")),
                                 {{nullptr, nullptr, "Lỗi khi xáo trộn: "}, operations::shuffle});
         }},
        {.action = "cut-subs", .label = "THỰC HIỆN CẮT", .tab = kTabSync,
         .does = "Cuts the video where each subtitle starts and ends, each piece at its clip's speed (its transitions, animations and effects go); merge keeps only what lies under text.",
         .options = {{"mode", Required, "normal|merge  keep every piece, or only what lies under text (normal)"}},
         .prepare = [](const Projects& projects, const GivenOptions& given, const LibraryView&) -> Checked<PreparedButton> {
             // Without --mode, cut-subs runs in normal mode.
             const std::string mode = given.value("mode").value_or(operations::kCutModeNormal);
             // A bad mode throws a UsageError before the selection is checked. It is reported as a
             // usage mistake, not a refusal, even when no project is ticked.
             if (mode != operations::kCutModeNormal && mode != operations::kCutModeMerge) {
                 throw UsageError{"option '--mode' of 'cut-subs' is normal or merge, not '" + mode + "'", "--mode"};
             }
             if (auto refusal = check_selection(projects)) return *refusal;
             return button_batch_with(
                 mode,
                 [](const std::string& m) -> FrameFor {
                     // Only normal or merge reach here, so any text other than normal shows the
                     // merge label.
                     const std::string mode_text =
                         m == operations::kCutModeNormal ? tr("BÌNH THƯỜNG (Giữ hết)") : tr("GỘP (Xóa thừa)");
                     return [mode_text](const Log& log) {
                         BatchFrame frame;
                         frame.start_line = tr("✂️ BẮT ĐẦU CẮT VIDEO THEO SUB - CHẾ ĐỘ: ") + mode_text;
                         frame.before = [](const ProjectEntry& project) {
                             return tr("   Đang xử lý: ") + project.name + "...";
                         };
                         // Besides the success line, a Stranded outcome gets its own save-failure
                         // line here; no other frame in this tab reports one.
                         frame.after = [log](const ProjectEntry&, const ProjectOutcome& outcome) {
                             if (is_success(outcome)) log(tr("   ✅ Thành công!"));
                             if (outcome.kind == OutcomeKind::Stranded) log(tr("   ❌ Lỗi lưu file."));
                         };
                         // Unlike clip_frame, this closing line carries no counts.
                         frame.closing = [](const BatchResult&) -> std::optional<std::string> {
                             return tr("--- HOÀN TẤT ---");
                         };
                         return frame;
                     };
                 },
                 [](const std::string& m) -> step::Edit {
                     // All three texts of the step are set, each indented to sit under the
                     // project's line.
                     return {{"   ❌ Lỗi đọc dữ liệu.", "   ⚠️ Không có thay đổi.", "   ❌ Lỗi hệ thống: "},
                             [&m](json::Value& data, const LogFunc& log) { return operations::cut_subs(data, m, log); }};
                 });
         }},
        {.action = "sync", .label = "Đồng bộ âm thanh", .tab = kTabSync,
         .does = "Fits the video to the music or the music to the video: cut, speed up, loop audio or loop video.",
         .options = {{"mode", Required,
                      "MODE  cut, speed-up, loop-audio or loop-video (cut); a text of the sync box with "
                      "Cắt, Tăng tốc, Trim, Speed up, Loop Audio or Loop Video in it is read as the box reads it"}},
         .prepare = [](const Projects& projects, const GivenOptions& given, const LibraryView&) -> Checked<PreparedButton> {
             // The text is read as the tab reads its combo box.
             if (projects.empty()) return Refusal{tr(kSyncNoProjectLine)};
             // When no mode is given, the first key, "cut", is used, and it reads as
             // kSyncInitialMode's text.
             const std::string text = sync_mode_text(given.value("mode").value_or(kSyncModeKeys[0]));
             // The text and mode are fixed once for the whole batch; a text that selects no mode
             // still runs, and each project is left unchanged.
             return button_batch_with(
                 SyncOptions{text, operations::select_sync_mode(text)},
                 [](const SyncOptions& o) -> FrameFor {
                     // The start line is built when the factory runs. The Log is unused because
                     // this frame writes no line before or after each project.
                     return [start = tr("Bắt đầu đồng bộ âm thanh (") + o.mode_text + ")..."](const Log&) {
                         BatchFrame frame;
                         frame.start_line = start;
                         frame.closing = [](const BatchResult& result) -> std::optional<std::string> {
                             // tr_count attaches the project count to its noun, e.g. "2/5 dự án.".
                             return tr("Hoàn tất! Đã xử lý thành công ") + std::to_string(result.succeeded) + "/" +
                                    tr_count(result.total, " dự án.");
                         };
                         // Sync is the only row here whose batch stops at the first failing
                         // project.
                         frame.failure_ends_batch = true;
                         return frame;
                     };
                 },
                 [](const SyncOptions& o) -> step::Edit {
                     // The read-error text keeps a {project_path} placeholder; the other two texts
                     // are left out. The mode is captured by value.
                     return {{"Lỗi: Không đọc được file tại {project_path}", nullptr, nullptr},
                             [mode = o.mode](json::Value& data, const LogFunc& log) {
                                 return operations::sync(data, mode, log);
                             }};
                 });
         }},
    };
}

}  // namespace splicora::captions_sync_tab
