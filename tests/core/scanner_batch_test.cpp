/*
 * Tests scanner_batch::run_import_from_project. It walks the chosen projects, learns effect and
 * animation templates into LibraryManager, and writes progress to a ScanLog that is cleared first
 * and then appended to. A project whose scan throws is logged and counted as failed, and the walk
 * goes on. An error outside one project's scan ends the batch, and a stop request ends the walk
 * but still writes the totals. The redraw callback runs once, only when something was learned, and
 * before the final line. Each test holds an AppFilesGuard and loads the library before scanning.
 */
#include "core/app_files_guard.h"
#include "core/batches/scanner_batch.h"
#include "json/writer.h"
#include "utils/fs_util.h"

#include <stdexcept>

namespace splicora {
namespace {

using test::AppFilesGuard;
using test::TempDir;
using test::write_text;

// The tab's scan log box.
struct ScanBox {
    // Starts with the welcome text, so the expectations show that the scan clears the box before
    // writing.
    std::string text = std::string(scanner_batch::kWelcomeText) + "\n";
    int redraws = 0;
    std::string text_at_redraw;
    // The first callable clears the box and the second appends a piece.
    scanner_batch::ScanLog sink() {
        return {[this] { text.clear(); }, [this](const std::string& piece) { text += piece; }};
    }
    // Records how often the redraw ran and what the box held at that moment.
    std::function<void()> redraw() {
        return [this] {
            ++redraws;
            text_at_redraw = text;
        };
    }
};

// Two video effects and one "in" animation: three templates to learn.
constexpr const char* kDecorated = R"({"materials": {
    "video_effects": [{"name": "Lật Zoom", "effect_id": "1"}, {"name": "Lắc lư", "effect_id": "2"}],
    "material_animations": [{"animations": [{"name": "Vào", "id": "3", "type": "in"}]}]}})";

// A null document leaves the folder without a file. "where" lets the document sit deeper, for
// example under Timelines.
ProjectEntry project(const TempDir& base, const std::string& name, const char* document,
                     const std::string& where = "draft_content.json") {
    const std::string folder = base / name;
    if (document) write_text(join_path(folder, where), document);
    return ProjectEntry{name, name, folder};
}

TEST(ScannerBatch, LearnsFromEachProjectAndReportsEachOutcome) {
    AppFilesGuard files;
    LibraryManager::load();
    TempDir base;
    // The four outcomes. A learns 3 templates. B gets the no-file line, because its only document
    // is in a Timelines sub-folder. C's array "materials" throws, is logged with path and message,
    // and is counted as failed. D's text that is not JSON gets the nothing-new line and is not
    // counted as failed.
    const Projects projects = {
        project(base, "Dự án A", kDecorated),
        project(base, "B", kDecorated, "Timelines/0A/draft_content.json"),  // none in the folder itself
        project(base, "C", R"({"materials": []})"),
        project(base, "D", "not json"),
    };
    const std::string c_error = join_path(base / "C", "draft_content.json") +
                                ": member 'materials' is an array, expected an object";
    const std::string expected =
        "🚀 Đang quét 4 project...\n"
        "[1] Đọc: Dự án A... ✅ Thêm 3 mẫu.\n"
        "[2] Đọc: B... ❌ (Không có file)\n"
        "[3] Đọc: C... \n"
        "   ❌ LỖI KHI QUÉT: " + c_error + "\n"
        "[4] Đọc: D... ⚪ (Không có mới)\n"
        "\n-----------------------------------\n"
        "🎉 TỔNG CỘNG: 3 MẪU MỚI\n"
        "🔄 Đang làm mới giao diện...\n"
        "✅ Đã cập nhật xong! Bạn có thể dùng ngay.";

    // Scanning the same projects again reports 3 learned again, yet the library still holds only 2
    // effects, as checked after the loop.
    for (int round = 1; round <= 2; ++round) {  // the same counts again the second time
        SCOPED_TRACE(round);
        ScanBox box;
        const scanner_batch::ScanResult result =
            scanner_batch::run_import_from_project(projects, box.sink(), box.redraw());
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.redraws, 1);
        // The redraw happened after the "refreshing" line and before the final success line.
        EXPECT_EQ(box.text_at_redraw, expected.substr(0, expected.find("✅ Đã cập nhật")));
        EXPECT_EQ(result.learned, 3u);
        EXPECT_EQ(result.failed, 1u);
        // The scan error also goes to the diagnostics with the "DEBUG ERROR: " prefix.
        EXPECT_EQ(files.diagnostics.back(), "DEBUG ERROR: " + c_error);
    }
    const json::Value& lib = LibraryManager::data();
    EXPECT_EQ(lib.at("Effects").size(), 2u);
    EXPECT_TRUE(lib.at("Animation").at("In").contains("Vào"));
    // The library file on disk must equal the in-memory data as to_text writes it.
    EXPECT_EQ(test::read_text(files.library_file()), json::to_text(lib));
}

TEST(ScannerBatch, NothingLearnedLeavesTheListsAlone) {
    AppFilesGuard files;
    LibraryManager::load();
    TempDir base;
    // "{}", an empty materials object and a transition entry each yield nothing new. With 0
    // learned, the redraw is skipped and the closing line says nothing needs refreshing.
    const Projects projects = {project(base, "a", R"({"materials": {}})"), project(base, "b", "{}"),
                               project(base, "c", R"({"materials": {"transitions": [{"name": "x", "effect_id": "1"}]}})")};
    ScanBox box;
    const auto result = scanner_batch::run_import_from_project(projects, box.sink(), box.redraw());
    EXPECT_EQ(box.text,
              "🚀 Đang quét 3 project...\n[1] Đọc: a... ⚪ (Không có mới)\n[2] Đọc: b... ⚪ (Không có mới)\n"
              "[3] Đọc: c... ⚪ (Không có mới)\n\n-----------------------------------\n🎉 TỔNG CỘNG: 0 MẪU MỚI\n"
              "Dữ liệu không đổi, không cần làm mới.");
    EXPECT_EQ(box.redraws, 0);
    EXPECT_EQ(result.failed, 0u);
}

TEST(ScannerBatch, NoProjectSelected) {
    AppFilesGuard files;
    LibraryManager::load();
    ScanBox box;
    // An empty selection logs only the warning line, with no header, totals or redraw.
    // check_selection returns that same line.
    scanner_batch::run_import_from_project({}, box.sink(), box.redraw());
    EXPECT_EQ(box.text, "⚠️ CHƯA CHỌN PROJECT!\n");
    EXPECT_EQ(box.redraws, 0);
    ASSERT_TRUE(scanner_batch::check_selection({}).has_value());
    EXPECT_EQ(scanner_batch::check_selection({}).value().line, "⚠️ CHƯA CHỌN PROJECT!");
}

// The redraw throws after the scan has finished. The log ends with the system error line, and
// failed becomes 1 although the one project scanned cleanly.
TEST(ScannerBatch, AnErrorOutsideOneProjectsScanEndsTheBatch) {
    AppFilesGuard files;
    LibraryManager::load();
    TempDir base;
    ScanBox box;
    const auto result = scanner_batch::run_import_from_project(
        {project(base, "a", kDecorated)}, box.sink(), [] { throw std::runtime_error("list gone"); });
    EXPECT_EQ(box.text,
              "🚀 Đang quét 1 project...\n[1] Đọc: a... ✅ Thêm 3 mẫu.\n\n-----------------------------------\n"
              "🎉 TỔNG CỘNG: 3 MẪU MỚI\n🔄 Đang làm mới giao diện...\n\n❌ LỖI HỆ THỐNG: list gone\n");
    EXPECT_EQ(result.failed, 1u);
}

TEST(ScannerBatch, AStopRequestEndsTheWalkButNotTheReport) {
    AppFilesGuard files;
    LibraryManager::load();
    TempDir base;
    // Asks for a stop once the first project is reported done.
    struct StopAfterFirst : BatchControl {
        void on_progress(std::size_t done, std::size_t) override {
            if (done == 1) request_stop();
        }
    } control;
    // The stop is asked for before the second project starts and is seen after it.
    ScanBox box;
    // Project b is still scanned, because the request is only checked after it. The stop line for
    // 2 of 3 follows, c never starts, and the totals and the one redraw for a's templates still
    // happen.
    const auto result = scanner_batch::run_import_from_project(
        {project(base, "a", kDecorated), project(base, "b", "{}"), project(base, "c", kDecorated)}, box.sink(),
        box.redraw(), &control);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.processed, 2u);
    EXPECT_NE(box.text.find("[2] Đọc: b... ⚪ (Không có mới)\n" + stop_line(2, 3) + "\n\n---"), std::string::npos)
        << box.text;
    EXPECT_EQ(box.text.find("[3]"), std::string::npos);
    EXPECT_EQ(box.redraws, 1);
}

}  // namespace
}  // namespace splicora
