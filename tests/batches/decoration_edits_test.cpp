// The per-project step of the keyframe, transition, effect and animation
// buttons: their lines, outcomes and which of them catch.
#include "base/texts.h"
#include "batches/animation_tab.h"
#include "batches/effects_tab.h"
#include "batches/keyframes_tab.h"
#include "batches/transitions_tab.h"
#include "json/error.h"
#include "json/reader.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace splicora {
namespace {

using json::Value;

// Two 3-second clips fill the 6-second duration. A carries refs to the transition T1 and the
// effect E1, which exist in materials, and one keyframe, so each button's edit has something to
// change (the Stranded test relies on this).
constexpr const char* kDocument = R"({"duration": 6000000, "tracks": [{"type": "video", "segments": [
    {"id": "A", "target_timerange": {"start": 0, "duration": 3000000}, "extra_material_refs": ["T1", "E1"],
     "common_keyframes": [{"id": "k"}]},
    {"id": "B", "target_timerange": {"start": 3000000, "duration": 3000000}, "extra_material_refs": []}]}],
    "materials": {"transitions": [{"id": "T1"}], "video_effects": [{"id": "E1"}], "material_animations": []}})";

// One button's per-project step, together with what the tests expect of it.
struct Entry {
    const char* name;
    // Whether the step catches an operation's error and logs it as a line itself, rather than
    // returning Failed with nothing logged.
    bool catches;
    const char* unreadable_line;  // "{path}" stands for the project path; "" for none
    // The lines for the document {"tracks": []}, where nothing changes (the
    // operation's own, then the entry's); nothing for the entries whose
    // operation needs more of the document.
    std::optional<std::vector<std::string>> nothing_lines;
    // Runs the step on a project folder with a log function and returns its outcome.
    std::function<ProjectOutcome(const std::string&, const LogFunc&)> run;
};

// The library is built here and handed to test::button by pointer for the buttons that draw on it.
std::vector<Entry> entries() {
    // The buttons' edits as the button table makes them, from this library.
    const json::Value library = json::parse(R"({
        "Transitions": {"T": {"name": "T", "effect_id": "1", "resource_id": "2", "path": "p"}},
        "Effects": {"Glow": {"name": "Glow", "effect_id": "9"}},
        "Animation": {"In": {"A": {"name": "A", "effect_id": "1", "path": "p"}}, "Out": {}, "Combo": {}}})");
    // `library` is captured by value, and the inner lambda keeps its own copy. So the pointer
    // passed to test::button points into the lambda, not at a local of entries() that is gone once
    // it returns.
    const auto edit = [library](const char* action, std::vector<std::string> options) {
        return [=](auto& p, auto& l) { return test::run_edit(p, test::button(action, options, &library).edit, l); };
    };
    return {
        {"add_keyframes", false, "Lỗi: Không tìm thấy draft_content.json",
         std::vector<std::string>{"Không tìm thấy clip nào trong phạm vi thời gian đã chọn.",
                                  "Thông báo: Không có thay đổi nào được thực hiện."},
         edit("add-keyframes", {"--zoom-in=100,150"})},
        {"delete_all_keyframes", false, "Lỗi: Không tìm thấy draft_content.json", std::vector<std::string>{},
         [](auto& p, auto& l) { return test::run_edit(p, test::button("clear-keyframes").edit, l); }},
        {"apply_transitions", false, "", std::vector<std::string>{},
         edit("add-transitions", {"--name", "T", "--duration", "0.5"})},
        {"remove_transitions", false, "",
         std::vector<std::string>{"Không tìm thấy mục materials, không có gì để xóa."},
         [](auto& p, auto& l) { return test::run_edit(p, test::button("remove-transitions").edit, l); }},
        {"apply_video_effects", true, "Lỗi: Không thể đọc file JSON tại {path}", std::nullopt,
         edit("add-effects", {"--name", "Glow"})},
        {"clear_video_effects", true, "", std::vector<std::string>{"Không tìm thấy hiệu ứng video nào để xóa."},
         [](auto& p, auto& l) { return test::run_edit(p, test::button("clear-effects").edit, l); }},
        {"apply_animations_multi", false, "", std::nullopt,
         edit("add-animations", {"--kind", "in", "--name", "A"})},
        {"clear_animations", false, "", std::vector<std::string>{},
         [](auto& p, auto& l) { return test::run_edit(p, test::button("clear-animations").edit, l); }},
    };
}

class DecorationSteps : public ::testing::Test {
protected:
    // Each test gets a fresh project folder whose name contains a space, created before any
    // document is written into it.
    void SetUp() override {
        project_ = dir_ / "My Project";
        std::filesystem::create_directories(path_from_utf8(project_));
    }

    void write_document(const std::string& text) { test::write_text(join_path(project_, "draft_content.json"), text); }
    std::string document() { return test::read_text(join_path(project_, "draft_content.json")); }

    test::TempDir dir_;
    std::string project_;
};

// Replaces the first "{path}" (six characters) with `path`. A line without it is returned
// unchanged.
std::string with_path(std::string line, const std::string& path) {
    if (auto at = line.find("{path}"); at != std::string::npos) line.replace(at, 6, path);
    return line;
}

// The same broken document is reused for every entry. It is never rewritten, so each entry sees it
// as written.
TEST_F(DecorationSteps, ErrorsAreCaughtOnlyByTheEffectEntries) {
    // An operation's error: caught and logged by the effect buttons; the
    // others log nothing of it (their batch ends with it). The document
    // stays as it was either way.
    const std::string broken =
        R"({"materials": {"transitions": [{"id": "T1"}], "video_effects": 5, "material_animations": 5}, "tracks": 5})";
    // tracks, video_effects and material_animations are numbers where the operations expect lists,
    // so each operation hits an error rather than a parse failure.
    write_document(broken);
    for (const Entry& e : entries()) {
        test::LogLines log;
        if (e.catches) {
            EXPECT_EQ(e.run(project_, log.func()).kind, OutcomeKind::Failed) << e.name;
            ASSERT_EQ(log.lines.size(), 1u) << e.name;
            // The two effect entries differ only in the verb of their error line: applying versus
            // clearing.
            const std::string prefix = std::string(e.name) == "apply_video_effects"
                                           ? "Lỗi hệ thống khi áp dụng Effect: "
                                           : "Lỗi hệ thống khi xóa Effect: ";
            EXPECT_EQ(log.lines[0].rfind(prefix, 0), 0u) << log.lines[0];
            EXPECT_NE(log.lines[0].find("draft_content.json"), std::string::npos) << log.lines[0];
        } else {
            EXPECT_EQ(e.run(project_, log.func()).kind, OutcomeKind::Failed) << e.name;
            EXPECT_TRUE(log.lines.empty()) << e.name;
        }
    }
    // No entry wrote anything, whether it caught the error or not.
    EXPECT_EQ(document(), broken);

    // A document that is not JSON is skipped by every button, with a line,
    // and is no failure.
    write_document("{\"tracks\": [");
    for (const Entry& e : entries()) {
        test::LogLines log;
        EXPECT_EQ(e.run(project_, log.func()).kind, OutcomeKind::Skipped) << e.name;
        ASSERT_EQ(log.lines.size(), 1u) << e.name;
        // Non-catching entries log the common skip line. The effect entries log their own error
        // line instead, yet still return Skipped, not Failed.
        const std::string expected = !e.catches                                         ? "   ⚠️ Bỏ qua: không đọc được tài liệu ("
                                     : std::string(e.name) == "apply_video_effects" ? "Lỗi hệ thống khi áp dụng Effect: "
                                                                                       : "Lỗi hệ thống khi xóa Effect: ";
        EXPECT_EQ(log.lines[0].rfind(expected, 0), 0u) << log.lines[0];
        EXPECT_NE(log.lines[0].find("dòng 1, cột 13"), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(document(), "{\"tracks\": [");
}

TEST_F(DecorationSteps, UnreadableAndNoChangeLines) {
    for (const Entry& e : entries()) {
        // Three parseable documents with no content. Each is skipped with the empty-document line,
        // preceded by the entry's own unreadable line when it has a non-empty one.
        for (const char* empty : {"{}", "null", "[]"}) {
            write_document(empty);
            test::LogLines log;
            EXPECT_EQ(e.run(project_, log.func()).kind, OutcomeKind::Skipped) << e.name;
            std::vector<std::string> expected;
            if (*e.unreadable_line) expected.push_back(with_path(e.unreadable_line, project_));
            expected.push_back("   ⚠️ Bỏ qua: \"" + join_path(project_, "draft_content.json") +
                               "\" không có dữ liệu (tài liệu rỗng).");
            EXPECT_EQ(log.lines, expected) << e.name << " on " << empty;
        }
    }
    // A document without anything to change: nothing written.
    const std::string nothing = R"({"tracks": []})";
    for (const Entry& e : entries()) {
        // Entries with no nothing_lines need more of the document than {"tracks": []} gives, so
        // they are not run on it.
        if (!e.nothing_lines) continue;
        write_document(nothing);
        test::LogLines log;
        // NoChange is expected, and the file must still read exactly as written.
        EXPECT_EQ(e.run(project_, log.func()).kind, OutcomeKind::NoChange) << e.name;
        EXPECT_EQ(log.lines, *e.nothing_lines) << e.name;
        EXPECT_EQ(document(), nothing) << e.name;
    }
}

TEST_F(DecorationSteps, AChangeWhoseFolderCannotBeRenamedIsNoSuccess) {
    // A folder named like the project plus "_sync" blocks the renames: the
    // document is written, every button's outcome is Stranded, and a line
    // says why.
    std::filesystem::create_directories(path_from_utf8(project_ + "_sync"));
    for (const Entry& e : entries()) {
        write_document(kDocument);
        test::LogLines log;
        EXPECT_EQ(e.run(project_, log.func()).kind, OutcomeKind::Stranded) << e.name;
        // The edit itself was written even though the rename failed; Stranded marks that CapCut
        // has not reloaded it.
        EXPECT_NE(document(), kDocument) << e.name;
        ASSERT_FALSE(log.lines.empty()) << e.name;
        EXPECT_EQ(log.lines.back(),
                  "   ❌ Đã ghi nhưng không đổi tên được thư mục dự án, nên CapCut chưa tải lại; hãy mở lại dự án "
                  "trong CapCut.")
            << e.name;
    }
    // With the blocker gone, the same edit on the same document gives Done for every entry.
    std::filesystem::remove(path_from_utf8(project_ + "_sync"));
    for (const Entry& e : entries()) {
        write_document(kDocument);
        test::LogLines log;
        EXPECT_EQ(e.run(project_, log.func()).kind, OutcomeKind::Done) << e.name;
    }
}

}  // namespace
}  // namespace splicora
