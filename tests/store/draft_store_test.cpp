/*
 * Tests DraftStore: which document of a project it reads, how it reports a document it cannot
 * parse, and how a save replaces that document. A save writes the document with CRLF line ends and
 * four-space indentation, deletes the cache side files beside it, and moves the project folder to
 * a name ending in "_sync" and back. The tests check that the folder ends up under its own name,
 * or, when the way back stays blocked, that the step reports Stranded with the "_sync" path. In a
 * Timelines project the main timeline is edited. The folder's own copy is rewritten only when it
 * held the same bytes, and one backup and one undo cover both copies. A failed write or a clash
 * with the temporary name is checked to leave the files as they were.
 */
#include "base/texts.h"
#include "store/backups.h"
#include "batches/undo.h"
#include "store/draft_store.h"
#include "platform/fault_points.h"
#include "batches/captions_sync_tab.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::TempDir;
using test::write_text;

// The non-ASCII name comes out as raw UTF-8 in the saved text, as the expected layout in the save
// test shows.
const char* kDoc = R"({"tracks":[],"name":"Dự án"})";

// The names are sorted so that comparisons do not depend on the directory's iteration order, and
// they go through utf8_from_path so they compare with UTF-8 literals.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_from_utf8(folder))) names.push_back(utf8_from_path(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Each case writes a root document holding "where":"root", adds its files, and checks which
// document read_content chose. A main_timeline_id in Timelines/project.json counts only when it
// names an existing subfolder by plain name. Otherwise, or when the index is not JSON, the first
// subfolder by name wins. A chosen timeline folder without draft_content.json falls back to the
// root document, not to another timeline.
TEST(DraftStore, TheTimelineIsTheMainOneElseTheFirstByName) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // path in the project -> content
        std::string expected;                                     // "where" of the document read
    };
    const std::string two = R"({"main_timeline_id": "B"})";
    const Case cases[] = {
        {"no Timelines folder", {}, "root"},
        {"Timelines holds only files", {{"Timelines/project.json", "{}"}}, "root"},
        {"main_timeline_id names the second by name",
         {{"Timelines/project.json", two}, {"Timelines/B/draft_content.json", R"({"where":"B"})"},
          {"Timelines/A/draft_content.json", R"({"where":"A"})"}},
         "B"},
        {"no index: the first by name",
         {{"Timelines/B/draft_content.json", R"({"where":"B"})"}, {"Timelines/A/draft_content.json", R"({"where":"A"})"}},
         "A"},
        {"the index names a folder that is not there",
         {{"Timelines/project.json", R"({"main_timeline_id": "Z"})"},
          {"Timelines/B/draft_content.json", R"({"where":"B"})"}, {"Timelines/A/draft_content.json", R"({"where":"A"})"}},
         "A"},
        {"the index names a path, not a folder name",
         {{"Timelines/project.json", R"({"main_timeline_id": "../A"})"},
          {"Timelines/B/draft_content.json", R"({"where":"B"})"}},
         "B"},
        {"an index that is not JSON",
         {{"Timelines/project.json", "{"}, {"Timelines/B/draft_content.json", R"({"where":"B"})"},
          {"Timelines/A/draft_content.json", R"({"where":"A"})"}},
         "A"},
        {"the timeline has no document: the project's own, even though another has one",
         {{"Timelines/A/keep", ""}, {"Timelines/B/draft_content.json", R"({"where":"B"})"}},
         "root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const std::string project = tmp / "p";
        write_text(join_path(project, "draft_content.json"), R"({"where":"root"})");
        for (const auto& [path, content] : c.files) write_text(join_path(project, path), content);
        EXPECT_EQ(DraftStore(project, Log{}).read_content()->string_at("where"), c.expected);
    }
}

// A missing project gives an empty optional rather than an exception. A document that fails to
// parse throws json::ParseError whose message starts with the document's path and a 1-based line
// and column.
TEST(DraftStore, ReadingReportsWhatIsWrongAndWhere) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    TempDir tmp;
    EXPECT_FALSE(DraftStore(tmp / "missing", Log{}).read_content().has_value());

    const std::string project = tmp / "p";
    const std::string doc = join_path(project, "draft_content.json");
    write_text(doc, "\xEF\xBB\xBF{}");
    try {
        DraftStore(project, Log{}).read_content();
        FAIL() << "no error";
    } catch (const json::ParseError& e) {
        EXPECT_EQ(std::string(e.what()), doc + ": line 1, column 1: the text begins with a byte-order mark");
    }
    write_text(doc, "{\"a\":\n  [1,2,,3]}");
    try {
        DraftStore(project, Log{}).read_content();
        FAIL() << "no error";
    } catch (const json::ParseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(doc + ": line 2, column 8:", 0), 0u) << e.what();
    }
}

// An encrypted fixture must give a one-line ParseError saying so, and the file's bytes must be
// unchanged after the failed read.
TEST(DraftStore, AnEncryptedDocumentIsNamedSoAndLeftUntouched) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    TempDir tmp;
    test::copy_tree(join_path(fixtures, "lv-encrypted"), tmp / "enc");
    const std::string doc = join_path(tmp / "enc", "draft_content.json");
    const std::string before = read_text(doc);
    try {
        DraftStore(tmp / "enc", Log{}).read_content();
        FAIL() << "no error";
    } catch (const json::ParseError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("the document is encrypted or is not JSON; it was left untouched"), std::string::npos)
            << what;
        EXPECT_EQ(what.find('\n'), std::string::npos);
    }
    EXPECT_EQ(read_text(doc), before);
}

TEST(DraftStore, SavingWritesTheLayoutDeletesSideFilesAndRenamesAwayAndBack) {
    TempDir tmp;
    const std::string project = tmp / "Dự án 1";
    write_text(join_path(project, "draft_content.json"), "{}");
    // These three cache files are expected to be deleted by the save, while draft_meta_info.json
    // and the draft_settings folder stay.
    for (const char* side : {"draft_content.json.bak", "template.tmp", "template-2.tmp"}) {
        write_text(join_path(project, side), "cached");
    }
    fs::create_directories(path_from_utf8(join_path(project, "draft_settings")));  // a folder: left alone
    write_text(join_path(project, "draft_meta_info.json"), "{}");

    DraftStore store(project, Log{});
    // save_content returns true here. The test with a folder already named "p_sync" shows it
    // returns false when the move to the temporary name is blocked, even though the document is
    // written.
    EXPECT_TRUE(store.save_content(json::parse(kDoc)));
    EXPECT_EQ(read_text(join_path(project, "draft_content.json")),
              "{\r\n    \"tracks\": [],\r\n    \"name\": \"Dự án\"\r\n}");
    EXPECT_EQ(entries(project), (std::vector<std::string>{"draft_content.json", "draft_meta_info.json", "draft_settings"}));
    EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"Dự án 1"}));  // back under its name, no _sync left
}

// The root copy differs from the timeline, so the save writes only the timeline. It deletes
// template.tmp in the timeline's folder but leaves the root's cache and document as they were.
TEST(DraftStore, SavingInATimelineFolderDeletesItsSideFilesThere) {
    TempDir tmp;
    const std::string project = tmp / "p";
    write_text(join_path(project, "draft_content.json"), R"({"older":true})");  // not in step: left alone
    write_text(join_path(project, "template.tmp"), "root cache");
    write_text(join_path(project, "Timelines/T1/draft_content.json"), "{}");
    write_text(join_path(project, "Timelines/T1/template.tmp"), "timeline cache");
    DraftStore store(project, Log{});
    EXPECT_EQ(store.top_level_state(), DraftStore::TopLevel::Differs);
    const DraftStore::SaveResult saved = store.save(json::parse(kDoc));
    EXPECT_TRUE(saved.renamed);
    EXPECT_FALSE(saved.top_level_written);
    EXPECT_TRUE(path_exists(join_path(project, "template.tmp")));
    EXPECT_FALSE(path_exists(join_path(project, "Timelines/T1/template.tmp")));
    EXPECT_EQ(read_text(join_path(project, "draft_content.json")), R"({"older":true})");
}

// Two timelines, the main one not first by name; the project folder's own
// copy holds the main one's bytes: the save writes both, in one safe save,
// and one undo puts both back.
TEST(DraftStore, TheTopLevelCopyIsKeptInStepWithTheMainTimeline) {
    test::ScopedDataDir data;
    TempDir tmp;
    const std::string project = tmp / "p";
    const std::string main_doc = R"({"tracks":[],"name":"main"})";
    // B2 is second by name, so only the index makes it the main timeline.
    write_text(join_path(project, "Timelines/project.json"), R"({"main_timeline_id":"B2","timelines":[{"id":"A1"},{"id":"B2"}]})");
    write_text(join_path(project, "Timelines/A1/draft_content.json"), R"({"tracks":[],"name":"other"})");
    write_text(join_path(project, "Timelines/B2/draft_content.json"), main_doc);
    write_text(join_path(project, "draft_content.json"), main_doc);
    // This .bak of the top-level copy is expected in the batch's backup under "001/top-level" and
    // gone from the project.
    write_text(join_path(project, "draft_content.json.bak"), "capcut's backup of the top-level copy");
    write_text(join_path(project, "template.tmp"), "root cache");

    DraftStore store(project, Log{});
    // content_path names the main timeline's document, not the one in the project folder.
    EXPECT_EQ(store.content_path(), join_path(join_path(join_path(project, "Timelines"), "B2"), "draft_content.json"));
    json::Value doc = *store.read_content();
    EXPECT_EQ(store.top_level_state(), DraftStore::TopLevel::InStep);
    doc.set("name", "edited");
    const DraftStore::SaveResult saved = store.save(doc);
    EXPECT_TRUE(saved.renamed);
    EXPECT_TRUE(saved.top_level_written);
    const std::string written = read_text(join_path(project, "Timelines/B2/draft_content.json"));
    EXPECT_NE(written.find("edited"), std::string::npos);
    EXPECT_EQ(read_text(join_path(project, "draft_content.json")), written);
    EXPECT_EQ(read_text(join_path(project, "Timelines/A1/draft_content.json")), R"({"tracks":[],"name":"other"})");
    EXPECT_FALSE(path_exists(join_path(project, "template.tmp")));  // the top-level copy's cache went too

    const auto batches = backups::list_batches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].projects.size(), 1u);
    // The backup holds the bytes as read before the edit. The mirror is the top-level copy,
    // compared with equivalent so that differently spelled paths to the same file still match.
    EXPECT_EQ(read_text(batches[0].projects[0].backup), main_doc);
    EXPECT_TRUE(std::filesystem::equivalent(path_from_utf8(batches[0].projects[0].mirror),
                                            path_from_utf8(join_path(project, "draft_content.json"))));
    EXPECT_EQ(read_text(join_path(batches[0].folder, "001/top-level/draft_content.json.bak")),
              "capcut's backup of the top-level copy");

    BatchContext ctx{[](const std::string&) {}, nullptr, "undo"};
    // The undo puts back both copies and counts them as one restored project.
    const undo::UndoResult undone = undo::run_undo(batches[0], undo::UndoOptions{}, ctx);
    EXPECT_EQ(undone.restored, 1u);
    EXPECT_EQ(read_text(join_path(project, "Timelines/B2/draft_content.json")), main_doc);
    EXPECT_EQ(read_text(join_path(project, "draft_content.json")), main_doc);
}

// An empty folder already holds the temporary name. The save still writes the document and deletes
// the side files, then returns false. The empty "p_sync" folder is left as it was, so the project
// was never moved over it.
TEST(DraftStore, AFolderNamedLikeTheTemporaryNameMakesTheSaveReportFalse) {
    TempDir tmp;
    const std::string project = tmp / "p";
    write_text(join_path(project, "draft_content.json"), "{}");
    write_text(join_path(project, "template.tmp"), "cached");
    fs::create_directories(path_from_utf8(tmp / "p_sync"));  // empty: rename(2) alone would replace it
    EXPECT_FALSE(DraftStore(project, Log{}).save_content(json::parse(kDoc)));
    EXPECT_NE(read_text(join_path(project, "draft_content.json")), "{}");  // written
    EXPECT_FALSE(path_exists(join_path(project, "template.tmp")));        // side files gone
    EXPECT_TRUE(is_directory(tmp / "p_sync"));
    EXPECT_TRUE(entries(tmp / "p_sync").empty());
}

// A folder stands where the document goes, so the replace fails with an IoError naming the
// document's path. The test then checks that the folder's contents, the cache file and the
// project's own name all remain, with no temporary file or "_sync" folder left.
TEST(DraftStore, AFailedWriteChangesNothing) {
    // The document cannot be replaced: a folder stands where it should be.
    TempDir tmp;
    const std::string project = tmp / "p";
    write_text(join_path(project, "draft_content.json/keep"), "user data");
    write_text(join_path(project, "template.tmp"), "cached");
    try {
        DraftStore(project, Log{}).save(json::parse(kDoc));
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(join_path(project, "draft_content.json")), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_text(join_path(project, "draft_content.json/keep")), "user data");
    EXPECT_TRUE(path_exists(join_path(project, "template.tmp")));
    EXPECT_EQ(entries(project), (std::vector<std::string>{"draft_content.json", "template.tmp"}));  // no temporary file
    EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"p"}));
}

// A folder takes the project's name for 700 ms while the project is away. The save must still
// return true with the document written, so the rename back is retried. A second folder that never
// leaves makes step::run return Stranded, with the project left under its "_sync" name.
TEST(DraftStoreRenames, ARenameBackThatFailsIsRetriedThenReported) {
    test::TempDir tmp;
    const std::string project = tmp / "p";
    test::write_text(join_path(project, "draft_content.json"), R"({"tracks":[{"type":"video","segments":[{"volume":1.0}]}]})");
    DraftStore::set_rename_pause(std::chrono::milliseconds(300));
    // The squatters below start when the save is about to rename the folder
    // away (backups and journal come first, and take their time on a slow disk).
    std::atomic<bool> renaming{false};
    // The hook only records that the save reached RenameAway, and it returns false every time.
    fault::ScopedHook hook([&](fault::Point point, std::string_view) {
        if (point == fault::Point::RenameAway) renaming = true;
        return false;
    });
    // The lambda waits for the RenameAway flag and clears it, so the second thread waits for the
    // second save's rename and not the first. It then waits another 100 ms before the caller acts.
    const auto when_away = [&] {
        while (!renaming) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        renaming = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };

    // Something takes the project's own name while it is away, for a moment.
    std::thread squatter([&] {
        when_away();
        std::filesystem::create_directory(path_from_utf8(project));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // The name is freed again 700 ms after it was taken, while the save is still retrying the
        // rename back.
        std::filesystem::remove(path_from_utf8(project));
    });
    EXPECT_TRUE(DraftStore(project, Log{}).save_content(json::parse("{}")));
    squatter.join();
    EXPECT_EQ(test::read_text(join_path(project, "draft_content.json")), "{}");

    // It stays: the project is left under its temporary name and the step says so.
    test::write_text(join_path(project, "draft_content.json"), R"({"tracks":[{"type":"video","segments":[{"volume":1.0}]}]})");
    std::thread stays([&] {
        when_away();
        // This folder is never removed, so every retry of the rename back fails.
        std::filesystem::create_directory(path_from_utf8(project));
    });
    test::LogLines log;
    const ProjectOutcome outcome = step::run({"p", "p", project}, step::Context{log.func(), nullptr}, test::button("mute").edit);
    stays.join();
    // The rename pause is reset to zero so later tests run without it.
    DraftStore::set_rename_pause(std::chrono::milliseconds(0));
    EXPECT_EQ(outcome.kind, OutcomeKind::Stranded);
    EXPECT_EQ(outcome.stranded_folder, project + "_sync");
    // The step logs exactly two lines, and the second tells the user the "_sync" path and the
    // plain name "p" to rename the folder back to.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], "❌ Không đổi lại được tên thư mục dự án: dự án đang nằm ở \"" + project +
                                "_sync\". Hãy đóng CapCut rồi đổi tên thư mục lại thành \"p\".");
    EXPECT_TRUE(path_exists(join_path(project + "_sync", "draft_content.json")));
}

}  // namespace
}  // namespace splicora
