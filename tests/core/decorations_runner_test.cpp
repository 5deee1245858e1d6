// The runner entry points of keyframes, transitions, effects and
// animations: their lines, results and which of them catch.
#include "core/library_manager.h"
#include "core/processor.h"
#include "json/error.h"
#include "json/reader.h"
#include "support/test_support.h"
#include "utils/fs_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace splicora {
namespace {

using json::Value;

// Two back-to-back segments fill the 6000000 duration. A covers 0 to 3000000 and refers to
// transition T1, effect E1 and one common keyframe. B covers 3000000 to 6000000 and refers to
// nothing. The result is that every entry below, adding or removing, finds something to change.
constexpr const char* kDocument = R"({"duration": 6000000, "tracks": [{"type": "video", "segments": [
    {"id": "A", "target_timerange": {"start": 0, "duration": 3000000}, "extra_material_refs": ["T1", "E1"],
     "common_keyframes": [{"id": "k"}]},
    {"id": "B", "target_timerange": {"start": 3000000, "duration": 3000000}, "extra_material_refs": []}]}],
    "materials": {"transitions": [{"id": "T1"}], "video_effects": [{"id": "E1"}], "material_animations": []}})";

// One row per runner entry point. Each of the three tests reads its expectation for that entry
// from the row: whether errors are caught, the result after a change, the line for an unreadable
// document, and the lines when nothing changes.
struct Entry {
    const char* name;
    // True when a parse failure of the document is turned into one logged line, a false result and
    // report.error. False when json::ParseError is left to reach the caller.
    bool catches;
    // When the project folder cannot be renamed, the document is still written, but the save
    // reports false; the rows with false here return that false.
    bool changed_gives_true;      // else the save result
    const char* unreadable_line;  // "{path}" stands for the project path; "" for none
    // The lines for the document {"tracks": []}, where nothing changes (the
    // operation's own, then the entry's); nothing for the entries whose
    // operation needs more of the document.
    std::optional<std::vector<std::string>> nothing_lines;
    // Calls the entry point with its options already bound. It takes the project path, the log
    // function and a report pointer, which may be nullptr, as two of the tests pass.
    std::function<bool(const std::string&, const LogFunc&, RunReport*)> run;
};

// The options are built once and captured by value ([=]), so each lambda keeps its own copy after
// this function returns.
std::vector<Entry> entries() {
    KeyframeOptions keyframes;
    // One preset with a start and end value, so add_keyframes has something to apply to segment A.
    keyframes.options["zoom_in"] = {{"Start(%)", 100.0}, {"End(%)", 150.0}};
    TransitionOptions transitions{{json::parse(R"({"name": "T", "effect_id": "1", "resource_id": "2", "path": "p"})")},
                                  0.5};
    // "Glow" must be in the library's Effects for the apply to find it; SetUp puts it there.
    EffectOptions effects{{"Glow"}, false, 100};
    AnimationOptions animations{{json::parse(R"({"name": "A", "effect_id": "1", "path": "p"})")}, 100.0, "in", 1};
    return {
        {"add_keyframes", false, true, "Lỗi: Không tìm thấy draft_content.json",
         std::vector<std::string>{"Không tìm thấy clip nào trong phạm vi thời gian đã chọn.",
                                  "Thông báo: Không có thay đổi nào được thực hiện."},
         [=](auto& p, auto& l, auto* r) { return VideoProcessor::add_keyframes(p, keyframes, l, r); }},
        {"delete_all_keyframes", false, true, "Lỗi: Không tìm thấy draft_content.json", std::vector<std::string>{},
         [](auto& p, auto& l, auto* r) { return VideoProcessor::delete_all_keyframes(p, l, r); }},
        {"apply_transitions", false, true, "", std::vector<std::string>{},
         [=](auto& p, auto& l, auto* r) { return VideoProcessor::apply_transitions(p, transitions, l, r); }},
        {"remove_transitions", false, true, "",
         std::vector<std::string>{"Không tìm thấy mục materials, không có gì để xóa."},
         [](auto& p, auto& l, auto* r) { return VideoProcessor::remove_transitions(p, l, r); }},
        {"apply_video_effects", true, false, "Lỗi: Không thể đọc file JSON tại {path}", std::nullopt,
         [=](auto& p, auto& l, auto* r) { return VideoProcessor::apply_video_effects(p, effects, l, r); }},
        {"clear_video_effects", true, false, "", std::vector<std::string>{"Không tìm thấy hiệu ứng video nào để xóa."},
         [](auto& p, auto& l, auto* r) { return VideoProcessor::clear_video_effects(p, l, r); }},
        {"apply_animations_multi", false, false, "", std::nullopt,
         [=](auto& p, auto& l, auto* r) { return VideoProcessor::apply_animations_multi(p, animations, l, r); }},
        {"clear_animations", false, false, "", std::vector<std::string>{},
         [](auto& p, auto& l, auto* r) { return VideoProcessor::clear_animations(p, l, r); }},
    };
}

// SetUp snapshots the library data before adding Glow, and TearDown puts the snapshot back, so the
// added effect does not reach other tests. Each test gets a fresh temporary folder holding "My
// Project".
class DecorationsRunner : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = LibraryManager::data();
        LibraryManager::data().at("Effects").set("Glow", json::parse(R"({"name": "Glow", "effect_id": "9"})"));
        // The name has a space in it, and the rename test builds its blocking "_sync" sibling from
        // this same path.
        project_ = dir_ / "My Project";
        std::filesystem::create_directories(path_from_utf8(project_));
    }
    void TearDown() override { LibraryManager::data() = saved_; }

    void write_document(const std::string& text) { test::write_text(join_path(project_, "draft_content.json"), text); }
    std::string document() { return test::read_text(join_path(project_, "draft_content.json")); }

    test::TempDir dir_;
    std::string project_;
    Value saved_;
};

// Replaces only the first "{path}"; 6 is that marker's length. For example, "X {path}" with "/t/My
// Project" becomes "X /t/My Project".
std::string with_path(std::string line, const std::string& path) {
    if (auto at = line.find("{path}"); at != std::string::npos) line.replace(at, 6, path);
    return line;
}

// The document is cut off after "[", so every parse fails. Only the two effect entries catch the
// error, and each logs exactly one line naming draft_content.json. The rest throw with nothing
// logged, and the broken file is never rewritten.
TEST_F(DecorationsRunner, ErrorsAreCaughtOnlyByTheEffectEntries) {
    write_document("{\"tracks\": [");
    for (const Entry& e : entries()) {
        test::LogLines log;
        RunReport report;
        if (e.catches) {
            EXPECT_FALSE(e.run(project_, log.func(), &report)) << e.name;
            ASSERT_EQ(log.lines.size(), 1u) << e.name;
            // Only the two catching entries reach this branch, so any name other than
            // apply_video_effects here is clear_video_effects.
            const std::string prefix = std::string(e.name) == "apply_video_effects"
                                           ? "Lỗi hệ thống khi áp dụng Effect: "
                                           : "Lỗi hệ thống khi xóa Effect: ";
            // rfind with position 0 can only match at the start, so a result of 0 means the line
            // begins with the prefix.
            EXPECT_EQ(log.lines[0].rfind(prefix, 0), 0u) << log.lines[0];
            EXPECT_NE(log.lines[0].find("draft_content.json"), std::string::npos) << log.lines[0];
            EXPECT_TRUE(report.error) << e.name;
        } else {
            EXPECT_THROW(e.run(project_, log.func(), &report), json::ParseError) << e.name;
            EXPECT_TRUE(log.lines.empty()) << e.name;
        }
    }
    EXPECT_EQ(document(), "{\"tracks\": [");
}

// "{}", "null" and "[]" all count as unreadable. Each entry returns false and logs either its one
// unreadable line, with the project path put in, or nothing.
TEST_F(DecorationsRunner, UnreadableAndNoChangeLines) {
    for (const Entry& e : entries()) {
        for (const char* empty : {"{}", "null", "[]"}) {
            write_document(empty);
            test::LogLines log;
            EXPECT_FALSE(e.run(project_, log.func(), nullptr)) << e.name;
            // Testing the first character tells "" (no line expected) from a real line.
            const std::vector<std::string> expected =
                *e.unreadable_line ? std::vector<std::string>{with_path(e.unreadable_line, project_)}
                                   : std::vector<std::string>{};
            EXPECT_EQ(log.lines, expected) << e.name << " on " << empty;
        }
    }
    // A document without anything to change: nothing written.
    const std::string nothing = R"({"tracks": []})";
    // Rows with nothing_lines unset are skipped, because their operation needs more of the
    // document than an empty track list. The others must return false, log exactly their lines and
    // leave the file byte for byte.
    for (const Entry& e : entries()) {
        if (!e.nothing_lines) continue;
        write_document(nothing);
        test::LogLines log;
        EXPECT_FALSE(e.run(project_, log.func(), nullptr)) << e.name;
        EXPECT_EQ(log.lines, *e.nothing_lines) << e.name;
        EXPECT_EQ(document(), nothing) << e.name;
    }
    // With no keyframe presets at all, only the no-change line is logged, not the line about the
    // time range that the zoom_in run adds. The call also leaves out the report argument.
    write_document(nothing);
    test::LogLines log;
    EXPECT_FALSE(VideoProcessor::add_keyframes(project_, KeyframeOptions{}, log.func()));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Thông báo: Không có thay đổi nào được thực hiện."});
}

// The blocking folder makes every save report false even though the document is written. This
// shows what each entry returns in that case. Once the folder is removed, every entry returns
// true.
TEST_F(DecorationsRunner, ResultAfterAChangeWhenTheFolderCannotBeRenamed) {
    // A folder named like the project plus "_sync" blocks the renames.
    std::filesystem::create_directories(path_from_utf8(project_ + "_sync"));
    for (const Entry& e : entries()) {
        // Rewritten on each pass because the previous entry changed the file.
        write_document(kDocument);
        test::LogLines log;
        RunReport report;
        EXPECT_EQ(e.run(project_, log.func(), &report), e.changed_gives_true) << e.name;
        EXPECT_TRUE(report.saved) << e.name;
        EXPECT_NE(document(), kDocument) << e.name;
        EXPECT_FALSE(report.error) << e.name;
    }
    // Without the sibling folder, the rename succeeds and every entry's change yields true,
    // whatever its changed_gives_true.
    std::filesystem::remove(path_from_utf8(project_ + "_sync"));
    for (const Entry& e : entries()) {
        write_document(kDocument);
        test::LogLines log;
        EXPECT_TRUE(e.run(project_, log.func(), nullptr)) << e.name;
    }
}

}  // namespace
}  // namespace splicora
