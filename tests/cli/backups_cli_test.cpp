/*
 * Runs the command-line tool through test::run_cli for the backups and undo commands, checking
 * exit status, standard output and standard error together. A batch command such as random-cut,
 * split or mute leaves a batch in the data folder. `backups` lists batches one per line as
 * tab-separated fields, starting with the id, and `undo` restores the newest batch or a named one.
 * Exit 0 means done, 1 means something was left for the user, and 2 means the input was refused
 * with nothing on standard output. Each test picks its data folder with test::ScopedDataDir or
 * --data-dir.
 */
#include "cli/cli.h"
#include "cli_runner.h"
#include "store/backups.h"
#include "store/draft_store.h"
#include "store/rename_journal.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <map>
#include <sstream>

namespace splicora::cli {
namespace {

namespace fs = std::filesystem;

using Result = test::CliResult;
using test::run_cli;


// Splits on '\n'. A trailing newline adds no empty last line, and an empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(CliBackups, UndoPutsBackABatchOfRealDraftsByteForByte) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    test::ScopedDataDir data;
    test::TempDir work;
    std::vector<std::string> args = {"--no-time", "random-cut"};
    for (const std::string& name : test::readable_fixture_names()) {
        test::copy_tree(join_path(fixtures, name), work / name);
        args.push_back(work / name);
    }
    const auto before = test::snapshot_folder(work.path());
    const Result cut = run_cli(args);
    ASSERT_EQ(cut.status, 1);  // two drafts have no video to cut
    std::size_t skipped = 0;
    // One standard-error line ends with the no-video reason for each project the random cut
    // skipped.
    for (const std::string& line : lines_of(cut.err)) skipped += line.ends_with("): không có video để cắt");
    ASSERT_EQ(skipped, 2u) << cut.err;
    ASSERT_NE(test::snapshot_folder(work.path()), before);
    std::string cut_count;  // "--- HOÀN TẤT (10/12) ---", before the counts of the projects not cut
    for (const std::string& line : lines_of(cut.out)) {
        if (line.rfind("--- HOÀN TẤT (", 0) == 0) cut_count = line;
    }
    ASSERT_FALSE(cut_count.empty()) << cut.out;
    // Takes the text between '(' and '/'. For "(10/12)" it is "10", the count of projects actually
    // cut, which the undo footer must repeat on both sides.
    const std::string changed = cut_count.substr(cut_count.find('(') + 1, cut_count.find('/') - cut_count.find('(') - 1);

    const Result listed = run_cli({"backups"});
    EXPECT_EQ(listed.status, 0);
    const auto rows = lines_of(listed.out);
    ASSERT_EQ(rows.size(), 1u);
    // The id is the first tab-separated field.
    const std::string id = rows[0].substr(0, rows[0].find('\t'));
    // The field after the action is "-" while the batch is not undone and "undone" afterwards, as
    // the later rows show.
    EXPECT_NE(rows[0].find("\trandom-cut\t-\t"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("仿写央视"), std::string::npos) << "project names as the list shows them";

    const Result undone = run_cli({"--no-time", "undo"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    const auto log = lines_of(undone.out);
    ASSERT_FALSE(log.empty());
    // The undo log begins with the id and the action of the batch it restores.
    EXPECT_EQ(log.front().rfind("↩️ BẮT ĐẦU HOÀN TÁC LÔ " + id + " (random-cut, ", 0), 0u) << log.front();
    EXPECT_EQ(log.back(), "--- HOÀN TẤT HOÀN TÁC (" + changed + "/" + changed + ") ---");
    EXPECT_EQ(test::snapshot_folder(work.path()), before);

    // The list shows the undo first and the batch as undone.
    const auto after = lines_of(run_cli({"backups"}).out);
    // The newest batch is listed first: the undo, and then the original batch, now marked undone.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0].find("\tundo\t-\t"), std::string::npos);
    EXPECT_EQ(after[1].rfind(id + "\t", 0), 0u);
    EXPECT_NE(after[1].find("\trandom-cut\tundone\t"), std::string::npos);
}

TEST(CliBackups, ExitStatusesAndRefusals) {
    test::ScopedDataDir data;
    test::TempDir work;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    // Each refused case must give its exact standard-error text, its status and no standard
    // output. Plain `backups` with no batches prints nothing and exits 0.
    const Case refused[] = {
        {{"undo"}, 2, "⚠️ Không có lô nào để hoàn tác.\n"},
        {{"undo", "2020-01-01"}, 2, "⚠️ Lỗi: Không tìm thấy lô sao lưu \"2020-01-01\".\n"},
        {{"undo", "a", "b"}, 2, "splicora-cli: 'undo' takes one BATCH\n"},
        {{"backups", "x"}, 2, "splicora-cli: 'backups' takes no project folders\n"},
        {{"backups", "--limit", "lots"}, 2, "splicora-cli: option '--limit' needs a whole number of megabytes\n"},
        {{"backups"}, 0, ""},
    };
    for (const Case& c : refused) {
        const Result r = run_cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }

    // A document changed since its batch: left alone (exit 1) unless forced.
    const std::string project = work / "p";
    test::copy_tree(join_path(test::samples_dir(), "projects/sample-numbered"), project);
    const std::string document = join_path(project, "draft_content.json");
    const std::string original = read_file(document);
    ASSERT_EQ(run_cli({"split", project}).status, 0);
    // Overwrites the split's output after the batch, so the undo must leave it alone.
    test::write_text(document, R"({"edited":"in CapCut"})");
    Result r = run_cli({"--no-time", "undo"});
    // Exit 1, the skip line on standard output, and a hint naming --force on standard error.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("   ⚠️ Bỏ qua: tài liệu đã bị sửa sau lô này nên được giữ nguyên.\n"), std::string::npos);
    EXPECT_NE(r.err.find("--force"), std::string::npos);
    EXPECT_EQ(read_file(document), R"({"edited":"in CapCut"})");
    r = run_cli({"undo", "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(document), original);

    // With a limit of 0, only the newest batch stays listed, and size_limit_mb reads back 0
    // afterwards.
    const Result limited = run_cli({"backups", "--limit", "0"});
    EXPECT_EQ(limited.status, 0);
    EXPECT_EQ(lines_of(limited.out).size(), 1u);  // only the newest batch stays
    EXPECT_EQ(backups::size_limit_mb(Log{}), 0u);
}

// Runs in `folder` as the working directory, then goes back.
class InFolder {
public:
    // Saves the current directory before changing it. The UTF-8 folder name is turned into a path
    // with path_from_utf8.
    explicit InFolder(const std::string& folder) : previous_(fs::current_path()) {
        fs::current_path(path_from_utf8(folder));
    }
    // Restoring in the destructor means a failing ASSERT inside the scope still returns to the
    // previous directory for later tests.
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// The data folder: --data-dir, else SPLICORA_DATA_DIR (else the per-user
// folder), never the working directory: a batch made from one folder is
// undone from another.
TEST(CliBackups, TheDataFolderIsChosenOnceNotByTheWorkingDirectory) {
    test::ScopedDataDir env_data;  // SPLICORA_DATA_DIR
    test::TempDir work;
    const std::string project = work / "p";
    test::copy_tree(join_path(test::samples_dir(), "projects/sample-numbered"), project);
    const std::string document = join_path(project, "draft_content.json");
    const std::string original = read_file(document);
    const std::string here = work / "here", there = work / "there";
    fs::create_directories(path_from_utf8(here));
    fs::create_directories(path_from_utf8(there));

    {
        InFolder in(here);
        // The working directory is restored at the end of this block, before the checks below.
        ASSERT_EQ(run_cli({"split", project}).status, 0);
    }
    EXPECT_TRUE(fs::is_empty(path_from_utf8(here)));  // no backups, no journal in the working directory
    EXPECT_EQ(backups::list_batches().size(), 1u);    // in SPLICORA_DATA_DIR
    {
        InFolder in(there);
        // Run from another folder, the undo still finds the batch made from "here".
        const Result undone = run_cli({"--no-time", "undo"});
        EXPECT_EQ(undone.status, 0) << undone.err;
    }
    EXPECT_EQ(read_file(document), original);
    // The undo leaves nothing in its working directory either.
    EXPECT_TRUE(fs::is_empty(path_from_utf8(there)));

    // --data-dir wins over the variable; the folder is made when missing.
    const std::string chosen = work / "chọn/dữ liệu";
    // --data-dir given before the command; the folder does not exist yet.
    ASSERT_EQ(run_cli({"--data-dir", chosen, "split", project}).status, 0);
    // The "=" form works too, and that folder holds only this split.
    EXPECT_EQ(lines_of(run_cli({"--data-dir=" + chosen, "backups"}).out).size(), 1u);
    // The SPLICORA_DATA_DIR folder still holds its own two batches and nothing from the run above.
    EXPECT_EQ(lines_of(run_cli({"backups"}).out).size(), 2u);  // the split and its undo, from before
    // --data-dir given after the command is also accepted.
    EXPECT_EQ(run_cli({"undo", "--data-dir", chosen}).status, 0);
    EXPECT_EQ(read_file(document), original);

    EXPECT_EQ(run_cli({"backups", "--data-dir"}).err, "splicora-cli: option '--data-dir' needs a DIR\n");
    test::write_text(work / "a-file", "x");
    // A path below a regular file cannot be made a folder, so the run is refused with status 2.
    const Result not_a_folder = run_cli({"--data-dir", join_path(work / "a-file", "below"), "backups"});
    EXPECT_EQ(not_a_folder.status, 2);
    EXPECT_EQ(not_a_folder.err.rfind("splicora-cli: cannot use the data folder ", 0), 0u) << not_a_folder.err;
}

TEST(CliBackups, EveryStartRenamesBackFoldersLeftAwayByACrash) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string original = work / "Dự án";
    // The project content exists only under the "_sync" name, as if a save stopped between
    // renames.
    test::write_text(join_path(original + "_sync", "draft_content.json"), "{}");
    // Records in the rename journal that the project folder went to its "_sync" name, along with
    // the document path.
    rename_journal::Record(original, original + "_sync", join_path(original, "draft_content.json"));

    // Even `backups`, which touches no project, first renames the folder back and reports it on
    // standard error only.
    const Result r = run_cli({"--no-time", "backups"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "♻️ Đã đổi tên thư mục dự án \"" + original + "_sync\" trở lại \"Dự án\" (lần lưu trước bị gián đoạn).\n");
    EXPECT_TRUE(is_directory(original));
}

}  // namespace
}  // namespace splicora::cli

namespace splicora::cli {
namespace {

// `backups --verify`: one line per project of the batch, and exit 1 when
// an edit is gone.
TEST(CliBackups, VerifyTellsWhatBecameOfEachDocument) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string kept = work / "kept", lost = work / "lost";
    test::copy_tree(join_path(test::samples_dir(), "projects/sample-numbered"), kept);
    test::copy_tree(join_path(test::samples_dir(), "projects/sample-numbered"), lost);
    // content_path gives the document's path; Log::discard keeps this lookup silent.
    const std::string lost_document = DraftStore(lost, Log::discard()).content_path();
    const std::string original = test::read_text(lost_document);
    // One mute batch covers both projects.
    ASSERT_EQ(run_cli({"mute", kept, lost}).status, 0);

    // Without a batch name, --verify checks the newest batch, giving one row per project with its
    // state and document path.
    Result verified = run_cli({"backups", "--verify"});
    EXPECT_EQ(verified.status, 0) << verified.err;
    auto rows = lines_of(verified.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("\tas saved\t"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("\tas saved\t" + lost_document), std::string::npos) << rows[1];

    // CapCut saves its older state over the edit of one of them.
    test::write_text(lost_document, original);
    verified = run_cli({"backups", "--verify"});
    // One overwritten document is enough for exit 1, while the other still reads as saved.
    EXPECT_EQ(verified.status, 1);
    rows = lines_of(verified.out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("\tas saved\t"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("\toverwritten\t"), std::string::npos) << rows[1];

    // By name, and a name no batch has.
    const std::string id = lines_of(run_cli({"backups"}).out).at(0).substr(0, 19);
    EXPECT_EQ(run_cli({"backups", "--verify", id}).status, 1);
    const Result unknown = run_cli({"backups", "--verify", "1999-01-01"});
    // An unknown name is refused with status 2, like undo.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "⚠️ Lỗi: Không tìm thấy lô sao lưu \"1999-01-01\".\n");
}

}  // namespace
}  // namespace splicora::cli
