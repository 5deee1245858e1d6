/*
 * Runs the learn batch over throwaway project folders and checks the exact text it writes to the
 * scan box, its counts, and the library it saves. ScanBox stands in for the tab's log box. Its
 * sink() empties the box, adds text pieces to it and keeps every other kind apart as diagnostics.
 * Its redraw() counts refreshes and copies what the box held at each one. project() writes a
 * document into a folder under a TempDir and returns the entry the batch reads. Each test loads
 * the library from an AppFilesGuard before scanning, and fault hooks make library saves fail when
 * a test needs them to.
 */
#include "base/texts.h"
#include "support/app_files_guard.h"
#include "batches/learn.h"
#include "store/draft_store.h"
#include "json/writer.h"
#include "platform/fault_points.h"
#include "platform/file_system.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace splicora {
namespace {

using test::AppFilesGuard;
using test::TempDir;
using test::write_text;

// The tab's scan log box.
struct ScanBox {
    // Starts with the welcome text so the tests can see sink() clear it: every expected text
    // begins at the scan's first line.
    std::string text = std::string(learn::kWelcomeText) + "\n";
    int redraws = 0;
    std::string text_at_redraw;
    std::vector<std::string> diagnostics;
    // Emptied as the tab empties it before a scan; texts go in, the rest
    // is kept apart.
    Log sink() {
        text.clear();
        // The sink captures this, so the box must outlive the log it hands out; Text pieces build
        // the visible log and every other kind lands in diagnostics.
        return Log(Log::Sink([this](LogKind kind, std::string_view piece) {
            if (kind == LogKind::Text) {
                text += piece;
            } else {
                diagnostics.emplace_back(piece);
            }
        }));
    }
    std::function<void()> redraw() {
        // Counting refreshes and copying the text at that moment shows where in the log the
        // refresh happens.
        return [this] {
            ++redraws;
            text_at_redraw = text;
        };
    }
};

// Two video effects and one "in" animation give three templates, as the "Thêm 3 mẫu" lines expect.
constexpr const char* kDecorated = R"({"materials": {
    "video_effects": [{"name": "Lật Zoom", "effect_id": "1"}, {"name": "Lắc lư", "effect_id": "2"}],
    "material_animations": [{"animations": [{"name": "Vào", "id": "3", "type": "in"}]}]}})";

ProjectEntry project(const TempDir& base, const std::string& name, const char* document,
                     const std::string& where = "draft_content.json") {
    const std::string folder = base / name;
    // A null document leaves the folder unwritten; where lets a test put the document deeper, as
    // project E does under its timeline folder.
    if (document) write_text(join_path(folder, where), document);
    return ProjectEntry{name, name, folder};
}

TEST(ScannerBatch, LearnsFromEachProjectAndReportsEachOutcome) {
    AppFilesGuard files;
    files.library.load();
    TempDir base;
    // Traced: A learns three and E learns one from its timeline's document, four in all; B has a
    // folder but no document and D cannot be read, so both are skipped; C's materials is a list,
    // the one error.
    const Projects projects = {
        project(base, "Dự án A", kDecorated),
        project(base, "B", nullptr),
        project(base, "C", R"({"materials": []})"),
        project(base, "D", "not json"),
        // Read where every batch reads it: the timeline's document.
        project(base, "E", R"({"materials": {"video_effects": [{"name": "Mờ", "effect_id": "5"}]}})",
                "Timelines/0A/draft_content.json"),
    };
    // B's folder exists, so its skip reason names that folder rather than a missing path.
    std::filesystem::create_directories(path_from_utf8(base / "B"));
    const std::string c_error = join_path(base / "C", "draft_content.json") +
                                ": mục 'materials' là một danh sách, cần một đối tượng";
    std::string d_error;
    // D's error is taken from the store itself, so the expected line follows whatever description
    // the reader gives for this text.
    try {
        DraftStore(base / "D", Log{}).read_content();
    } catch (const Error& e) {
        d_error = "không đọc được tài liệu (" + describe(e) + ")";
    }
    const std::string b_reason = "không có draft_content.json trong thư mục \"" + (base / "B") + "\"";
    // Per-project lines come first, then the total, the refresh lines and the summary, with one
    // indented line per skipped or failed project.
    const std::string expected =
        "🚀 Đang quét 5 project...\n"
        "[1] Đọc: Dự án A... ✅ Thêm 3 mẫu.\n"
        "[2] Đọc: B... ❌ (Không có file)\n"
        "[3] Đọc: C... \n"
        "   ❌ LỖI KHI QUÉT: " + c_error + "\n"
        "[4] Đọc: D... ❌ " + d_error + "\n"
        "[5] Đọc: E... ✅ Thêm 1 mẫu.\n"
        "\n-----------------------------------\n"
        "🎉 TỔNG CỘNG: 4 MẪU MỚI\n"
        "🔄 Đang làm mới giao diện...\n"
        "✅ Đã cập nhật xong! Bạn có thể dùng ngay.\n"
        "2 thành công, 1 lỗi, 2 bỏ qua\n"
        "   ⚠️ B: " + b_reason + "\n"
        "   ❌ C: " + c_error + "\n"
        "   ⚠️ D: " + d_error + "\n";

    // Each round uses a new box, while the library keeps what the first round learned.
    for (int round = 1; round <= 2; ++round) {  // the same counts again the second time
        SCOPED_TRACE(round);
        ScanBox box;
        const learn::ScanResult result =
            learn::run_learn(projects, files.library, box.sink(), box.redraw());
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.redraws, 1);
        // The redraw comes after the refresh line and before the final confirmation line.
        EXPECT_EQ(box.text_at_redraw, expected.substr(0, expected.find("✅ Đã cập nhật")));
        EXPECT_EQ(result.learned, 4u);
        EXPECT_EQ(result.failed, 1u);
        EXPECT_EQ(result.skipped, 2u);
        // C's error also reaches the diagnostics, prefixed "DEBUG ERROR: ".
        EXPECT_NE(std::find(box.diagnostics.begin(), box.diagnostics.end(), "DEBUG ERROR: " + c_error),
                  box.diagnostics.end());
    }
    const json::Value& lib = files.library.data();
    EXPECT_EQ(lib.at("Effects").size(), 3u);  // two from A, one from the timeline of E
    EXPECT_TRUE(lib.at("Animation").at("In").contains("Vào"));
    // The library file on disk holds exactly the library in memory, in json::to_text's layout.
    EXPECT_EQ(test::read_text(files.library_file()), json::to_text(lib));
}

TEST(ScannerBatch, NothingLearnedLeavesTheListsAlone) {
    AppFilesGuard files;
    files.library.load();
    TempDir base;
    const Projects projects = {project(base, "a", R"({"materials": {}})"), project(base, "b", R"({"materials": {"effects": []}})"),
                               project(base, "c", R"({"materials": {"transitions": [{"name": "x", "effect_id": "1"}]}})")};
    ScanBox box;
    const auto result = learn::run_learn(projects, files.library, box.sink(), box.redraw());
    // With nothing new, the scan ends with a line saying no refresh is needed, without a trailing
    // newline, and makes no redraw.
    EXPECT_EQ(box.text,
              "🚀 Đang quét 3 project...\n[1] Đọc: a... ⚪ (Không có mới)\n[2] Đọc: b... ⚪ (Không có mới)\n"
              "[3] Đọc: c... ⚪ (Không có mới)\n\n-----------------------------------\n🎉 TỔNG CỘNG: 0 MẪU MỚI\n"
              "Dữ liệu không đổi, không cần làm mới.");
    EXPECT_EQ(box.redraws, 0);
    EXPECT_EQ(result.failed, 0u);
}

TEST(ScannerBatch, NoProjectSelected) {
    AppFilesGuard files;
    files.library.load();
    ScanBox box;
    // With no project selected the box holds only the warning line, and check_selection returns
    // that same line for a caller to show before any scan.
    learn::run_learn({}, files.library, box.sink(), box.redraw());
    EXPECT_EQ(box.text, "⚠️ CHƯA CHỌN PROJECT!\n");
    EXPECT_EQ(box.redraws, 0);
    ASSERT_TRUE(learn::check_selection({}).has_value());
    EXPECT_EQ(learn::check_selection({}).value().line, "⚠️ CHƯA CHỌN PROJECT!");
}

TEST(ScannerBatch, AnErrorOutsideOneProjectsScanEndsTheBatch) {
    AppFilesGuard files;
    files.library.load();
    TempDir base;
    ScanBox box;
    // The redraw callback throws after the total; its message ends the batch with a system error
    // line and is kept in ended_by.
    const auto result = learn::run_learn(
        {project(base, "a", kDecorated)}, files.library, box.sink(), [] { throw std::runtime_error("list gone"); });
    EXPECT_EQ(box.text,
              "🚀 Đang quét 1 project...\n[1] Đọc: a... ✅ Thêm 3 mẫu.\n\n-----------------------------------\n"
              "🎉 TỔNG CỘNG: 3 MẪU MỚI\n🔄 Đang làm mới giao diện...\n\n❌ LỖI HỆ THỐNG: list gone\n");
    EXPECT_EQ(result.ended_by, "list gone");
    EXPECT_TRUE(result.needs_action());
}

// A library that cannot be saved is an error in the scan log (and a
// diagnostic, which the window shows in its log pane); the scan does not end
// with "✅" unless a later save wrote the library after all.
TEST(ScannerBatch, ALibraryThatCannotBeSavedIsAnErrorNotASuccess) {
    AppFilesGuard files;
    files.library.load();
    TempDir base;
    const std::string library = files.library.file();
    for (const bool later_save_works : {false, true}) {
        SCOPED_TRACE(later_save_works ? "the second save works" : "no save works");
        int saves = 0;
        // Fails only replacements of the library file: every one when later_save_works is false,
        // otherwise just the first. So the save after project a fails and the save after b writes
        // what both learned.
        fault::ScopedHook full_disk([&](fault::Point point, std::string_view subject) {
            if (point != fault::Point::Replace || subject != library) return false;
            return ++saves == 1 || !later_save_works;
        });
        ScanBox box;
        const auto result = learn::run_learn(
            {project(base, "a", kDecorated), project(base, "b", R"({"materials": {"video_effects": [{"name": "Mờ", "effect_id": "5"}]}})")},
            files.library, box.sink(), box.redraw());
        EXPECT_EQ(box.redraws, 1);
        // The failed save is reported right after project a's line and names the library file it
        // could not replace.
        EXPECT_NE(box.text.find("[1] Đọc: a... ✅ Thêm 3 mẫu.\n   ❌ Không lưu được thư viện mẫu: không thay được " + library),
                  std::string::npos)
            << box.text;
        EXPECT_TRUE(std::any_of(files.diagnostics.begin(), files.diagnostics.end(), [](const std::string& d) {
            return d.rfind("[ERROR] Không lưu được file data: ", 0) == 0;
        }));
        // When the second save works, both projects count as succeeded, and the file holds "Mờ"
        // from b.
        if (later_save_works) {
            EXPECT_NE(box.text.find("✅ Đã cập nhật xong! Bạn có thể dùng ngay."), std::string::npos) << box.text;
            EXPECT_EQ(result.succeeded, 2u);
            EXPECT_FALSE(result.needs_action());
            EXPECT_NE(test::read_text(library).find("Mờ"), std::string::npos);
        } else {
            EXPECT_EQ(box.text.find("✅ Đã cập nhật"), std::string::npos) << box.text;
            EXPECT_NE(box.text.find("❌ Chưa lưu được thư viện mẫu vào " + library), std::string::npos) << box.text;
            // When no save works, both projects count as failures although each was read, and each
            // reason says its templates were not saved.
            EXPECT_NE(box.text.find("0 thành công, 2 lỗi, 0 bỏ qua\n   ❌ a: các mẫu học được chưa lưu vào thư viện ("),
                      std::string::npos)
                << box.text;
            EXPECT_EQ(result.failed, 2u);
            EXPECT_TRUE(result.needs_action());
        }
        // The guard's diagnostics persist across rounds, so they are cleared before the next one.
        files.diagnostics.clear();
    }
}

TEST(ScannerBatch, AStopRequestEndsTheWalkButNotTheReport) {
    AppFilesGuard files;
    files.library.load();
    TempDir base;
    struct StopAfterFirst : BatchControl {
        // done counts finished projects; the stop asked for after the first still lets the second
        // run.
        void on_progress(std::size_t done, std::size_t) override {
            if (done == 1) request_stop();
        }
    } control;
    // The stop is asked for before the second project starts and is seen after it.
    ScanBox box;
    const auto result = learn::run_learn(
        {project(base, "a", kDecorated), project(base, "b", R"({"materials": {}})"), project(base, "c", kDecorated)}, files.library, box.sink(),
        box.redraw(), &control);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.processed, 2u);
    // The stop line follows b's line, and the total still follows it; c is never read.
    EXPECT_NE(box.text.find("[2] Đọc: b... ⚪ (Không có mới)\n" + stop_line(2, 3) + "\n\n---"), std::string::npos)
        << box.text;
    EXPECT_EQ(box.text.find("[3]"), std::string::npos);
    // One redraw, because a learned templates before the stop.
    EXPECT_EQ(box.redraws, 1);
}

}  // namespace
}  // namespace splicora
