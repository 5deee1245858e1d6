/*
 * Tests the list and learn actions through run_cli. Each test holds an AppFilesGuard whose file
 * and library_file name the config.json and library the command line reads and writes. list prints
 * the projects of a folder newest first, taken from --projects or config.json's capcut_path; learn
 * reads drafts into the library, writing to --library when given, and reports skipped or failed
 * drafts both in its closing lines and on standard error.
 */
#include "cli/cli.h"
#include "cli_runner.h"
#include "support/app_files_guard.h"
#include "support/folder_time.h"
#include "json/writer.h"
#include "platform/file_system.h"

#include <filesystem>
#include <sstream>

namespace splicora::cli {
namespace {

namespace fs = std::filesystem;
using test::AppFilesGuard;
using test::TempDir;

using Result = test::CliResult;
using test::run_cli;


void set_time(const std::string& path, int seconds) { test::set_folder_time(path, seconds); }

TEST(CliList, ListsTheSamplesNewestFirst) {
    AppFilesGuard files;
    TempDir projects;
    test::copy_tree(test::samples_dir() + "/projects", projects.path());
    // Expected order by descending seconds: subtitles 40, numbered 30, timelines 20, overlay 10.
    const std::vector<std::pair<std::string, int>> times = {
        {"sample-numbered", 30}, {"sample-overlay", 10}, {"sample-subtitles", 40}, {"sample-timelines", 20}};
    for (const auto& [name, seconds] : times) set_time(projects / name, seconds);
    // Each listed line is the folder name, the project's own name and its full path,
    // tab-separated.
    const auto line = [&](const std::string& id, const std::string& name) {
        return id + "\t" + name + "\t" + join_path(projects.path(), id) + "\n";
    };
    const std::string expected = line("sample-subtitles", "Phụ đề mẫu") + line("sample-numbered", "Ghép theo số") +
                                 line("sample-timelines", "Nhiều timeline") +
                                 line("sample-overlay", "Lớp phủ & hiệu ứng");

    const Result given = run_cli({"list", "--projects", projects.path()});
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(given.out, expected);

    // Without --projects: capcut_path of config.json.
    test::write_text(files.file("config.json"), "{\"capcut_path\": " + json::to_text(json::Value(projects.path())) + "}");
    const Result configured = run_cli({"list"});
    EXPECT_EQ(configured.status, 0) << configured.err;
    EXPECT_EQ(configured.out, expected);
}

TEST(CliList, UsableMessagesForWhatCannotBeListed) {
    AppFilesGuard files;
    TempDir empty;
    // A folder that does not exist is a usage error; an existing empty one lists nothing and
    // succeeds.
    const Result missing = run_cli({"list", "--projects", empty / "missing"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "splicora-cli: not a projects folder: " + (empty / "missing") + "\n");
    const Result none = run_cli({"list", "--projects", empty.path()});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    // Project folders given without --projects are refused too.
    EXPECT_EQ(run_cli({"list", empty.path()}).status, 2);  // no project folders for list

    // An empty capcut_path counts as unset, and the error says to give --projects.
    test::write_text(files.file("config.json"), R"({"capcut_path": ""})");
    const Result unset = run_cli({"list"});
    EXPECT_EQ(unset.status, 2);
    EXPECT_NE(unset.err.find("give --projects DIR"), std::string::npos) << unset.err;
}

TEST(CliLearn, FillsTheLibraryFromCopiesOfTheRealDrafts) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    AppFilesGuard files;
    TempDir copies;
    std::vector<std::string> args = {"learn"};
    // Copies, so learn never touches the fixtures themselves.
    for (const std::string& name : test::readable_fixture_names()) {
        test::copy_tree(join_path(fixtures, name), copies / name);
        args.push_back(copies / name);
    }
    const Result learned = run_cli(args);
    EXPECT_EQ(learned.status, 0) << learned.err;
    EXPECT_NE(learned.out.find("[11] Đọc: 仿写央视... ✅ Thêm 1 mẫu.\n"), std::string::npos) << learned.out;
    EXPECT_NE(learned.out.find("🎉 TỔNG CỘNG: 43 MẪU MỚI\n"), std::string::npos) << learned.out;

    const json::Value lib = test::read_json(files.library_file());
    EXPECT_EQ(lib.at("Effects").size(), 33u);
    EXPECT_EQ(lib.at("Transitions").size(), 9u);
    EXPECT_EQ(lib.at("Animation").at("Out").size(), 1u);
    EXPECT_TRUE(lib.at("Animation").at("In").empty());
    EXPECT_TRUE(lib.at("Transitions").contains("Tín hiệu trục trặc 2"));
    // The library file holds exactly what json::to_text writes for its own content.
    EXPECT_EQ(test::read_text(files.library_file()), json::to_text(lib));
}

TEST(CliLearn, PrintsTheScanLogAndUsesTheLibraryGivenWithLibrary) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    AppFilesGuard files;
    TempDir copies;
    for (const char* name : {"cc580-win-transitions", "lv550-win-photo-audio", "lv-encrypted"}) {
        test::copy_tree(join_path(fixtures, name), copies / name);
    }
    // --library may stand between the project paths; the templates go to this file and the default
    // library is never made.
    const std::string library = copies / "mine.json";
    const Result learned = run_cli({"learn", copies / "cc580-win-transitions", "--library", library,
                                    copies / "lv550-win-photo-audio", copies / "lv-encrypted"});
    // The encrypted draft is skipped and named: the user has to act (exit 1).
    const std::string reason =
        "tài liệu đã bị mã hóa (CapCut/JianYing bản mới) hoặc không phải JSON nên được giữ nguyên";
    // 6 templates plus 1 make the 7 new ones; with one draft skipped the run exits 1.
    EXPECT_EQ(learned.status, 1) << learned.err;
    EXPECT_EQ(learned.out,
              "🚀 Đang quét 3 project...\n"
              "[1] Đọc: cc580-win-transitions... ✅ Thêm 6 mẫu.\n"
              "[2] Đọc: 仿写央视... ✅ Thêm 1 mẫu.\n"
              "[3] Đọc: lv-encrypted... ❌ " + reason + "\n"
              "\n-----------------------------------\n"
              "🎉 TỔNG CỘNG: 7 MẪU MỚI\n"
              "🔄 Đang làm mới giao diện...\n"
              "✅ Đã cập nhật xong! Bạn có thể dùng ngay.\n"
              "2 thành công, 0 lỗi, 1 bỏ qua\n"
              "   ⚠️ lv-encrypted: " + reason + "\n");
    // Standard error names the skipped draft with its full path and the same reason as standard
    // output.
    EXPECT_EQ(learned.err, "[SYSTEM] Tạo file dữ liệu lần đầu...\nlv-encrypted (" + (copies / "lv-encrypted") +
                               "): " + reason + "\n");
    EXPECT_EQ(test::read_json(library).at("Transitions").size(), 6u);
    EXPECT_FALSE(path_exists(files.library_file()));
    // The encrypted draft is left as it was.
    EXPECT_EQ(test::read_text(join_path(copies / "lv-encrypted", "draft_content.json")),
              test::read_text(join_path(join_path(fixtures, "lv-encrypted"), "draft_content.json")));
}

TEST(CliLearn, RefusalsAndFailures) {
    AppFilesGuard files;
    // With no project the run stops before the library is created.
    const Result none = run_cli({"learn"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "⚠️ CHƯA CHỌN PROJECT!\n");
    EXPECT_FALSE(path_exists(files.library_file()));

    TempDir base;
    // "effects": 5 is a number where a list is wanted; the good draft is still learned, but the
    // run exits 1.
    test::write_text(join_path(base / "bad", "draft_content.json"), R"({"materials": {"effects": 5}})");
    test::write_text(join_path(base / "good", "draft_content.json"),
                     R"({"materials": {"effects": [{"name": "E", "effect_id": "1"}]}})");
    const Result failed = run_cli({"learn", "--no-time", base / "bad", base / "good"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find("[2] Đọc: good... ✅ Thêm 1 mẫu.\n"), std::string::npos) << failed.out;
    // The error names the draft's draft_content.json and the member at fault.
    EXPECT_NE(failed.err.find("DEBUG ERROR: " + join_path(base / "bad", "draft_content.json") +
                              ": materials: mục 'effects' là một số nguyên, cần một danh sách\n"),
              std::string::npos)
        << failed.err;
    EXPECT_TRUE(test::read_json(files.library_file()).at("Effects").contains("E"));
}

}  // namespace
}  // namespace splicora::cli
