// One outcome is told one way: the table of the outcomes a project can
// have after a button, and how each shows in every place that tells it.
// The command line's test and the window's test both run it.
//
//   outcome             counted as  exit  standard error  status              its lines  closing line
//   done                success     0     -               ✅ Xong   green     plain      -
//   done, to look at    success     0     -               ⚠ Xong   amber     warning    -
//   nothing to change   skipped     0     -               — Không đổi  grey   plain      -
//   cannot do           skipped     1     named           ⏭ Bỏ qua  amber     warning    ⚠️ name: reason
//   unreadable          skipped     1     named           ⏭ Bỏ qua  amber     warning    ⚠️ name: reason
//   failed              failed      1     named           ❌ Lỗi    red       error      ❌ name: reason
//   not reloaded        failed      1     named           ❌ Chưa nạp lại red  error      ❌ name: reason
//
// (docs/window.md, "What a batch tells", has the same table for users.)
#pragma once

#include <string>
#include <vector>

namespace splicora::test {

enum class Tone { Plain, Warning, Error };
enum class Counted { Success, Failed, Skipped };

struct OutcomeCase {
    const char* name;         // the project's folder and name
    const char* document;     // its draft_content.json
    std::vector<std::string> action;  // the button, as the command line names it, and its options
    bool fail_rename = false;  // the folder cannot be renamed away (a fault of the disk)

    Counted counted;
    int exit_status;
    bool named_on_standard_error;
    const char* status;        // the project list's status column
    const char* status_colour;
    Tone tone;                 // the most severe of the project's own lines
    const char* closing_mark;  // before "name: reason" in the batch's closing lines; nullptr: none
};

// A video and an audio clip with their materials: every button works on it.
inline const char* const kSound =
    R"({"duration":4000000,"materials":{"videos":[{"id":"M","type":"video","duration":9000000}],"audios":[{"id":"A","type":"music","duration":9000000}]},)"
    R"("tracks":[{"id":"V","type":"video","segments":[{"id":"S","material_id":"M","volume":1.0,)"
    R"("source_timerange":{"start":0,"duration":4000000},"target_timerange":{"start":0,"duration":4000000}}]},)"
    R"({"id":"U","type":"audio","segments":[{"id":"T","material_id":"A","volume":1.0,)"
    R"("source_timerange":{"start":0,"duration":4000000},"target_timerange":{"start":0,"duration":4000000}}]}]})";

inline std::vector<OutcomeCase> outcome_cases() {
    // Last saved by a CapCut newer than any checked: done, and said so first.
    static const std::string newer =
        std::string(kSound).insert(1, R"("last_modified_platform":{"app_version":"99.0.0"},)");
    return {
        {"done", kSound, {"mute"}, false, Counted::Success, 0, false, "✅ Xong", "#2ecc71", Tone::Plain, nullptr},
        {"newer", newer.c_str(), {"mute"}, false, Counted::Success, 0, false, "⚠ Xong", "#f39c12", Tone::Warning,
         nullptr},
        {"unchanged", kSound, {"remove-transitions"}, false, Counted::Skipped, 0, false, "— Không đổi", "#95a5a6",
         Tone::Plain, nullptr},
        {"silent", R"({"duration":4000000,"materials":{},"tracks":[{"id":"V","type":"video","segments":[]}]})",
         {"sync", "--mode", "Cắt Video"}, false, Counted::Skipped, 1, true, "⏭ Bỏ qua", "#f39c12", Tone::Warning,
         "   ⚠️ "},
        {"unreadable", "[1,", {"mute"}, false, Counted::Skipped, 1, true, "⏭ Bỏ qua", "#f39c12", Tone::Warning,
         "   ⚠️ "},
        {"broken", R"({"tracks":[{"type":"video","segments":[7]}]})", {"mute"}, false, Counted::Failed, 1, true,
         "❌ Lỗi", "#e74c3c", Tone::Error, "   ❌ "},
        {"stuck", kSound, {"mute"}, true, Counted::Failed, 1, true, "❌ Chưa nạp lại", "#e74c3c", Tone::Error,
         "   ❌ "},
    };
}

}  // namespace splicora::test
