/*
 * Runs the clip buttons through the command-line tool on copies of the bundled samples and of the
 * real draft fixtures. Each test checks the progress log on standard output, the per-project
 * reasons on standard error and the exit status. Exit 0 means every project was handled or had
 * nothing to change, 1 means a project was skipped or failed and the user must act, and 2 means
 * the input was refused and the document stayed as it was. The last test reads each saved document
 * back through DraftStore and checks each button's effect on segments of the main tracks.
 */
#include "cli/cli.h"
#include "cli_runner.h"
#include "store/draft_store.h"
#include "base/random.h"
#include "json/reader.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace splicora::cli {
namespace {

using test::read_text;
using test::TempDir;

using Result = test::CliResult;
using test::run_cli;


// Splits on '\n', with no empty last line after a trailing newline.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The bundled samples, copied; returns the project folders in name order.
std::vector<std::string> copy_samples(const TempDir& tmp) {
    const std::string into = tmp / "samples";
    test::copy_tree(join_path(test::samples_dir(), "projects"), into);
    std::vector<std::string> folders;
    for (const auto& e : std::filesystem::directory_iterator(path_from_utf8(into))) {
        folders.push_back(utf8_from_path(e.path()));
    }
    // directory_iterator order is unspecified, so sorting makes folders[0] and folders[3] the same
    // sample on every platform.
    std::sort(folders.begin(), folders.end());
    return folders;
}

TEST(CliClipActions, SplitTheSamplesWithTheTabsLines) {
    TempDir tmp;
    std::vector<std::string> args = {"split", "--no-time"};
    const auto folders = copy_samples(tmp);
    args.insert(args.end(), folders.begin(), folders.end());
    const Result r = run_cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto out = lines(r.out);
    ASSERT_FALSE(out.empty());
    // Header first, then one processing line per project starting with the first sample, and a
    // footer counting 4 of 4.
    EXPECT_EQ(out.front(), "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...");
    EXPECT_EQ(out[1], "   Đang xử lý: Ghép theo số...");
    EXPECT_EQ(out.back(), "--- HOÀN TẤT (4/4) ---");
    // The Timelines sample is changed in its main timeline, and the root
    // copy, which held the same bytes, with it.
    const std::string timelines = join_path(folders[3], "Timelines");
    const std::string root_copy = read_text(join_path(folders[3], "draft_content.json"));
    // The root copy still holds CRLF line endings, and each timeline document must equal it byte
    // for byte.
    EXPECT_NE(root_copy.find("\r\n"), std::string::npos);
    for (const auto& e : std::filesystem::directory_iterator(path_from_utf8(timelines))) {
        if (e.is_directory()) {
            EXPECT_EQ(read_text(utf8_from_path(e.path() / "draft_content.json")), root_copy);
        }
    }
    // With the stamp: "[HH:MM:SS] " before every line.
    const Result stamped = run_cli({"mute", folders[0]});
    for (const std::string& line : lines(stamped.out)) {
        // "[HH:MM:SS] " is 11 characters: '[' at 0, eight for the time, and "] " at positions 9
        // and 10.
        ASSERT_GE(line.size(), 11u);
        EXPECT_EQ(line[0], '[');
        EXPECT_EQ(line.substr(9, 2), "] ");
    }
}

TEST(CliClipActions, RefusedInputChangesNothingAndExitsWithTwo) {
    TempDir tmp;
    const auto folders = copy_samples(tmp);
    const std::string before = read_text(join_path(folders[0], "draft_content.json"));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each case is refused with its exact standard-error text, status 2 and no standard output.
    // "--to=-2" tests the "=" form.
    const Case cases[] = {
        {{"random-cut", "--from", "3", "--to", "1", folders[0]}, "Lỗi: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!\n"},
        {{"random-cut", "--from", "x", folders[0]}, "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!\n"},
        {{"random-cut", "--to=-2", folders[0]}, "Lỗi: Số phần xóa không được âm!\n"},
        {{"shuffle"}, "⚠️ Lỗi: Vui lòng tích chọn Project!\n"},
        {{"mute", tmp / "no-such-folder"}, "splicora-cli: not a project folder: " + (tmp / "no-such-folder") + "\n"},
        {{"split", "--from", "1", folders[0]}, "splicora-cli: unknown option '--from' for 'split'\n"},
        {{"random-cut", folders[0], "--from"}, "splicora-cli: option '--from' needs a value\n"},
    };
    for (const Case& c : cases) {
        const Result r = run_cli(c.args);
        EXPECT_EQ(r.status, 2) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // After every refused run, the document is byte for byte as before.
    EXPECT_EQ(read_text(join_path(folders[0], "draft_content.json")), before);
}

// A ticked folder without a document is named, on standard output and on
// standard error, and the exit status says the user has to act.
TEST(CliClipActions, AFolderWithoutADocumentIsNamedAndExitsWithOne) {
    TempDir tmp;
    const auto folders = copy_samples(tmp);
    const std::string empty = tmp / "Dự án trống";
    std::filesystem::create_directories(path_from_utf8(empty));
    // The empty folder is ticked first, so its lines come right after the header.
    const Result r = run_cli({"split", "--no-time", empty, folders[0]});
    EXPECT_EQ(r.status, 1);
    const std::string reason = "không có draft_content.json trong thư mục \"" + empty + "\"";
    const auto out = lines(r.out);
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[1], "   Đang xử lý: Dự án trống...");
    EXPECT_EQ(out[2], "   ⚠️ Bỏ qua: " + reason + ".");
    // The last three lines are the footer with 1 of 2, the counts, and one reason line per skipped
    // project.
    EXPECT_EQ(std::vector<std::string>(out.end() - 3, out.end()),
              (std::vector<std::string>{"--- HOÀN TẤT (1/2) ---", "1 thành công, 0 lỗi, 1 bỏ qua",
                                        "   ⚠️ Dự án trống: " + reason}));
    // Standard error names the project as "name (path): reason".
    EXPECT_EQ(r.err, "Dự án trống (" + empty + "): " + reason + "\n");
    // A project with nothing to change is no reason to act.
    run_cli({"remove-transitions", folders[0]});
    const Result nothing = run_cli({"remove-transitions", "--no-time", folders[0]});
    EXPECT_EQ(nothing.status, 0) << nothing.err;
    // Counted as skipped, yet the exit is 0 with nothing on standard error.
    EXPECT_EQ(lines(nothing.out).back(), "0 thành công, 0 lỗi, 1 bỏ qua");
    EXPECT_EQ(nothing.err, "");
}

TEST(CliClipActions, ACaughtErrorIsLoggedPrintedAndExitsWithOne) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    TempDir tmp;
    test::copy_tree(join_path(fixtures, "lv-encrypted"), tmp / "encrypted");
    const auto folders = copy_samples(tmp);
    const std::string encrypted_doc = join_path(tmp / "encrypted", "draft_content.json");
    const std::string before = read_text(encrypted_doc);
    const Result r = run_cli({"mute", "--no-time", tmp / "encrypted", folders[0]});
    EXPECT_EQ(r.status, 1);
    const auto out = lines(r.out);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out[1], "   Đang xử lý: encrypted...");
    // rfind at position 0 equal to 0 means the line starts with the message for the encrypted
    // document.
    EXPECT_EQ(out[2].rfind("Lỗi khi tắt âm thanh: " + encrypted_doc + ": tài liệu đã bị mã hóa hoặc không phải JSON", 0), 0u)
        << out[2];
    EXPECT_EQ(out[out.size() - 3], "--- HOÀN TẤT (1/2) ---");  // the batch went on
    EXPECT_EQ(out[out.size() - 2], "1 thành công, 0 lỗi, 1 bỏ qua");
    const std::string reason =
        "tài liệu đã bị mã hóa (CapCut/JianYing bản mới) hoặc không phải JSON nên được giữ nguyên";
    // The summary gives the encrypted project a longer reason than the error line, ending with the
    // fact that the document was kept.
    EXPECT_EQ(out.back(), "   ⚠️ encrypted: " + reason);
    EXPECT_EQ(r.err, "encrypted (" + (tmp / "encrypted") + "): " + reason + "\n");
    // The encrypted document is never written.
    EXPECT_EQ(read_text(encrypted_doc), before);
}

TEST(CliClipActions, EveryActionOnCopiesOfTheRealDrafts) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    // Seeded once before the loop, so each action draws after the previous ones and the results
    // depend on the action order.
    seed_random_engine(99);
    for (const char* action : {"mute", "split", "shuffle", "random-cut"}) {
        TempDir tmp;
        std::vector<std::string> args = {action, "--no-time"};
        for (const std::string& name : test::readable_fixture_names()) {
            test::copy_tree(join_path(fixtures, name), tmp / name);
            args.push_back(tmp / name);
        }
        const Result r = run_cli(args);
        // Two drafts have no video on their main track: the random cut
        // cannot cut them, names them on standard error and exits with 1;
        // the other buttons find nothing to change there.
        const bool skips = std::string(action) == "random-cut";
        EXPECT_EQ(r.status, skips ? 1 : 0) << action << ": " << r.err;
        std::size_t named = 0;
        // Apart from the no-video lines, standard error may carry only lines beginning "---
        // [DEBUG] ".
        for (const std::string& line : lines(r.err)) {
            if (line.ends_with("): không có video để cắt")) {
                ++named;
                continue;
            }
            EXPECT_EQ(line.rfind("--- [DEBUG] ", 0), 0u) << action << ": " << line;  // only diagnostics
        }
        EXPECT_EQ(named, skips ? 2u : 0u) << action;
        for (const std::string& name : test::readable_fixture_names()) {
            const json::Value doc = *DraftStore(tmp / name, Log{}).read_content();
            for (const json::Value& track : doc.array_at("tracks").items()) {
                // A track counts as main when its "flag" is 0 or missing.
                const bool main = track.int_or("flag", 0) == 0;
                const std::string_view type = track.string_at("type");
                for (const json::Value& seg : track.array_at("segments").items()) {
                    // Mute sets volume to 0.0 on every segment of the main video and audio tracks.
                    if (std::string(action) == "mute" && main && (type == "video" || type == "audio")) {
                        EXPECT_EQ(seg.at("volume").as_real(), 0.0) << name;
                    }
                    if (std::string(action) == "split" && main && type == "video") {
                        // After split, every main video segment lasts less than 10000000.
                        EXPECT_LT(seg.int_at("target_timerange", "duration"), 10000000) << name;
                    }
                    if (std::string(action) == "random-cut" && main && type == "video") {
                        // After the random cut, every main video segment lasts at most 7000000 and
                        // has no common keyframes.
                        EXPECT_LE(seg.int_at("target_timerange", "duration"), 7000000) << name;
                        EXPECT_TRUE(seg.array_at("common_keyframes").empty()) << name;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace splicora::cli
