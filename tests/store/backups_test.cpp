#include "store/backups.h"
#include "batches/batch.h"
#include "store/draft_store.h"
#include "json/error.h"
#include "json/reader.h"
#include "platform/data_folder.h"
#include "platform/fault_points.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::write_text;

// A project folder holding a minified document, as CapCut writes it.
std::string make_project(const test::TempDir& work, const std::string& name, const std::string& document) {
    const std::string folder = work / name;
    write_text(join_path(folder, DraftStore::kDocumentName), document);
    return folder;
}

json::Value changed(const std::string& document, int mark) {
    json::Value data = json::parse(document);
    data.set("mark", mark);
    return data;
}

constexpr const char* kDocA = R"({"tracks":[],"materials":{},"name":"A é"})";
constexpr const char* kDocB = R"({"tracks":[{"type":"video","segments":[]}],"duration":5})";

// The digest of a document written in pieces (as a save writes it) is the
// digest of its bytes whole, wherever the pieces break; one byte more, less
// or changed gives another. Digests recorded by earlier versions (FNV-1a)
// still match their bytes, so an undo of an older batch still knows them.
TEST(Backups, DigestsDoNotDependOnThePiecesAndOldOnesStillMatch) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(i * 7919 % 251);
    const std::string whole = backups::digest(bytes);
    for (const std::size_t piece : {1u, 3u, 31u, 32u, 33u, 4096u}) {
        backups::Digester digester;
        for (std::size_t at = 0; at < bytes.size(); at += piece) digester.add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(digester.result(), whole) << piece;
    }
    std::string changed_byte = bytes;
    changed_byte[4321] ^= 1;
    for (const std::string& other : {changed_byte, bytes.substr(1), bytes + " "}) {
        EXPECT_NE(backups::digest(other), whole);
        EXPECT_FALSE(backups::matches(other, whole));
    }
    EXPECT_TRUE(backups::matches(bytes, whole));
    const std::string earlier = "13:fc3b8ad2bd60c733";  // FNV-1a of {"tracks":[]}
    EXPECT_TRUE(backups::matches(R"({"tracks":[]})", earlier));
    EXPECT_FALSE(backups::matches(R"({"tracks":{}})", earlier));
}

TEST(Backups, OneBatchPerButtonPressKeepsTheReplacedBytes) {
    // Every test program keeps its backups in a folder of its own, set while
    // the program starts: never in the working directory.
    EXPECT_FALSE(data_folder::data_dir().empty());
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string a = make_project(work, "Dự án A", kDocA);
    const std::string b = make_project(work, "b", kDocB);
    write_text(join_path(a, "draft_content.json.bak"), "capcut's own backup");

    Projects projects = {{"Dự án A", "Tên A", a}, {"b", "Tên B", b}};
    BatchContext ctx{[](const std::string&) {}, nullptr, "random-cut"};
    const BatchResult result = run_batch(projects, ctx, BatchFrame{}, [&](const ProjectEntry& project, const step::Context& step) {
        DraftStore store(project.path, Log{});
        EXPECT_TRUE(store.save(changed(read_text(store.content_path()), 1), step.backup).renamed);
        // A second save of the same document in the batch keeps the first backup.
        EXPECT_TRUE(store.save(changed(read_text(store.content_path()), 2), step.backup).renamed);
        ProjectOutcome outcome = step::outcome_for(project);
        outcome.kind = OutcomeKind::Done;
        return outcome;
    });

    const auto batches = backups::list_batches();
    ASSERT_EQ(batches.size(), 1u);
    const backups::BatchInfo& batch = batches[0];
    EXPECT_EQ(batch.action, "random-cut");
    EXPECT_NE(batch.id.find("random-cut"), std::string::npos);
    EXPECT_EQ(result.backup_batch, batch.id);  // what the window's preview reads the "before" from
    EXPECT_TRUE(batch.complete);
    EXPECT_FALSE(batch.undone);
    ASSERT_EQ(batch.projects.size(), 2u);
    EXPECT_EQ(batch.projects[0].name, "Tên A");
    EXPECT_EQ(batch.projects[1].name, "Tên B");
    EXPECT_EQ(read_text(batch.projects[0].backup), kDocA);
    EXPECT_EQ(read_text(batch.projects[1].backup), kDocB);
    EXPECT_EQ(read_text(join_path(batch.folder, "001/draft_content.json.bak")), "capcut's own backup");
    EXPECT_FALSE(path_exists(join_path(a, "draft_content.json.bak")));
    // The document now holds what the last save wrote, and the record knows it.
    const std::string now = read_text(join_path(b, DraftStore::kDocumentName));
    EXPECT_EQ(batch.projects[1].after.back(), backups::digest(now));
    EXPECT_TRUE(fs::equivalent(path_from_utf8(batch.projects[1].document),
                               path_from_utf8(join_path(b, DraftStore::kDocumentName))));
    // Nothing of the backups lands in the project folders.
    EXPECT_EQ(batch.folder.find(work.path()), std::string::npos);
}

TEST(Backups, LoneSavesAndEmptyBatches) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string a = make_project(work, "a", kDocA);

    // A batch that saves nothing leaves nothing behind, and its result names no backup batch.
    {
        backups::Batch batch("split", Log{});
        EXPECT_EQ(batch.id(), "");
    }
    BatchContext ctx{[](const std::string&) {}, nullptr, "split"};
    const BatchResult result = run_batch({{"a", "a", a}}, ctx, BatchFrame{},
                                         [](const ProjectEntry& project, const step::Context&) {
                                             return step::outcome_for(project);  // no change
                                         });
    EXPECT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.backup_batch, "");
    EXPECT_TRUE(backups::list_batches().empty());

    // Each save outside any batch is a batch of its own.
    DraftStore(a, Log{}).save(changed(kDocA, 1));
    DraftStore(a, Log{}).save(changed(kDocA, 2));
    const auto batches = backups::list_batches();
    ASSERT_EQ(batches.size(), 2u);
    for (const auto& batch : batches) {
        EXPECT_EQ(batch.action, "save");
        EXPECT_TRUE(batch.complete);
        ASSERT_EQ(batch.projects.size(), 1u);
        EXPECT_EQ(batch.projects[0].name, "a");
    }
    EXPECT_NE(batches[0].id, batches[1].id);
    EXPECT_GE(batches[0].created_us, batches[1].created_us);
    EXPECT_EQ(read_text(batches[1].projects[0].backup), kDocA);  // the older one kept the first text
}

// When the backup cannot be kept, the save fails and the project is as it was.
TEST(Backups, NoBackupNoSave) {
    struct Case {
        const char* name;
        bool data_folder_is_a_file;
        bool record_fails;
    };
    const Case cases[] = {
        {"the data folder cannot hold a backups folder", true, false},
        {"the batch record cannot be written", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir data;
        test::TempDir work;
        const std::string folder = make_project(work, "p", kDocA);
        write_text(join_path(folder, "template.tmp"), "side");
        if (c.data_folder_is_a_file) write_text(backups::backups_dir(), "not a folder");
        fault::ScopedHook hook(
            [&](fault::Point p, std::string_view) { return c.record_fails && p == fault::Point::BackupWritten; });

        try {
            DraftStore(folder, Log{}).save(changed(kDocA, 1));
            ADD_FAILURE() << "the save went through without a backup";
        } catch (const IoError& e) {
            const std::string text = describe(e);
            EXPECT_NE(text.find("the backup could not be kept"), std::string::npos) << text;
            EXPECT_NE(text.find("the document was left unchanged"), std::string::npos) << text;
            EXPECT_EQ(text.find('\n'), std::string::npos);
        }
        EXPECT_EQ(read_text(join_path(folder, DraftStore::kDocumentName)), kDocA);
        EXPECT_TRUE(path_exists(join_path(folder, "template.tmp")));
        EXPECT_FALSE(path_exists(folder + DraftStore::kSyncSuffix));
        if (!c.data_folder_is_a_file) {
            EXPECT_TRUE(backups::list_batches().empty());
        }
    }
}

// Retention keeps the newest batches within the limit; the batch just made
// is kept whatever its size, and a batch another Splicora may be running is
// not touched.
TEST(Backups, PruningKeepsTheNewest) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string pad(300 * 1024, 'x');  // every backup of this document is about 300 KB
    const std::string folder = make_project(work, "p", R"({"pad":")" + pad + R"("})");

    EXPECT_EQ(backups::size_limit_mb(Log{}), backups::kDefaultSizeLimitMb);
    for (int i = 0; i < 5; ++i) DraftStore(folder, Log{}).save(changed(read_text(join_path(folder, "draft_content.json")), i));
    auto batches = backups::list_batches();
    ASSERT_EQ(batches.size(), 5u);  // far below 2 GB
    const std::string newest = batches[0].id;

    // One unfinished batch of a moment ago, one cut short two days ago.
    const auto write_unfinished = [&](const std::string& id, std::int64_t age_us) {
        write_text(join_path(join_path(backups::backups_dir(), id), "batch.json"),
                   R"({"action":"split","time":"","created_us":)" + std::to_string(batches[4].created_us - age_us) +
                       R"(,"complete":false,"projects":[]})");
        return join_path(backups::backups_dir(), id);
    };
    const std::string running = write_unfinished("running-elsewhere", 1000000);
    const std::string cut_short = write_unfinished("cut-short-long-ago", 48ll * 3600 * 1000000);

    backups::set_size_limit_mb(1);  // three batches of 300 KB fit, a fourth does not
    EXPECT_EQ(backups::prune("", Log{}), 3u);
    batches = backups::list_batches();
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].id, newest);
    EXPECT_TRUE(path_exists(running));
    EXPECT_FALSE(path_exists(cut_short));

    backups::set_size_limit_mb(0);
    DraftStore(folder, Log{}).save(changed(kDocA, 9));
    batches = backups::list_batches();
    ASSERT_EQ(batches.size(), 1u);  // the batch just made, although above the limit
    EXPECT_NE(read_text(batches[0].projects[0].backup).find(pad), std::string::npos);
    EXPECT_TRUE(path_exists(running));

    // A settings file that holds no whole number gives the default.
    write_text(join_path(backups::backups_dir(), "settings.json"), R"({"size_limit_mb":"lots"})");
    EXPECT_EQ(backups::size_limit_mb(Log{}), backups::kDefaultSizeLimitMb);
}

}  // namespace
}  // namespace splicora
