/*
 * Builds the Auto tab's four button rows, each pairing an action, a label and a description with a
 * prepare function that wraps one operation from operations/number_order.h. prepare captures the
 * operation and a display name. When called, it refuses an empty project list with the tab's
 * no-project line. Otherwise it returns a button batch whose frame logs the start, per-project and
 * closing lines carrying the translated name.
 */
#include "batches/auto_tab.h"
#include "base/texts.h"

#include "operations/number_order.h"

namespace splicora::auto_tab {
namespace {

// One of the four buttons: its name in the batch's lines and its operation.
PrepareButton prepare(const char* name, bool (*operation)(json::Value&, const LogFunc&)) {
    return [name, operation](const Projects& projects, const GivenOptions&, const LibraryView&) -> Checked<PreparedButton> {
        if (projects.empty()) return Refusal{tr(kNoProjectLine)};
        // The name is translated each time the button is prepared, not when the table is built, so
        // the lines follow the language chosen at that moment.
        const std::string shown = tr(name);
        FrameFor frame = [shown](const Log&) {
            BatchFrame f;
            f.start_line = tr("⚡ BẮT ĐẦU ") + shown + "...";
            f.before = [](const ProjectEntry& project) { return tr("Đang xử lý: ") + project.name + "..."; };
            // The closing line ignores the counts; the lines for projects that did not succeed
            // come from run_batch's summary.
            f.closing = [shown](const BatchResult&) -> std::optional<std::string> {
                return tr("--- HOÀN TẤT ") + shown + " ---";
            };
            return f;
        };
        return button_batch(std::move(frame), {{nullptr, nullptr, "❌ Lỗi: "}, operation});
    };
}

}  // namespace

std::vector<ButtonEntry> rows() {
    return {
        {.action = "sort-by-number", .label = "1. TỰ ĐỘNG SẮP XẾP VIDEO & AUDIO THEO SỐ", .tab = kTabAuto,
         .does = "Orders the main-track clips and the audio by the numbers in their file names.",
         .prepare = prepare("SẮP XẾP", operations::sort_by_number)},
        {.action = "fit-video-to-audio", .label = "2. CHUẨN HÓA VIDEO THEO MP3 (Tốc độ Video khớp MP3)",
         .tab = kTabAuto, .does = "Gives each video clip the length of the audio clip with its number.",
         .prepare = prepare("CHUẨN HÓA VIDEO THEO MP3", operations::fit_video_to_audio)},
        {.action = "fit-subs-to-audio", .label = "3. CHUẨN HÓA SUB THEO MP3 (Kéo Sub khớp MP3)", .tab = kTabAuto,
         .does = "Gives the n-th subtitle the start and length of the n-th audio clip.",
         .prepare = prepare("CHUẨN HÓA SUB THEO MP3", operations::fit_subs_to_audio)},
        {.action = "fit-video-to-subs", .label = "4. CHUẨN HÓA VIDEO THEO SUB (Tốc độ Video khớp Sub)",
         .tab = kTabAuto, .does = "Gives the n-th video clip the length of the n-th subtitle, packing both from 0.",
         .prepare = prepare("CHUẨN HÓA VIDEO THEO SUB", operations::fit_video_to_subs)},
    };
}

}  // namespace splicora::auto_tab
