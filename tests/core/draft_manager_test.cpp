/*
 * Tests how DraftManager chooses between the project's own draft_content.json and the one in the
 * first Timelines sub-folder, and how it reports read errors with path, line and column. The
 * saving tests check the CRLF, four-space layout it writes, the deleting of .bak and .tmp side
 * files in the document's folder, and the project folder being renamed to "<name>_sync" and back.
 * Failures are covered too: a blocking "_sync" folder makes save_content return false after
 * writing, and a failed write makes save throw IoError with nothing changed.
 */
#include "core/draft_manager.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "utils/fs_util.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::TempDir;
using test::write_text;

// The non-ASCII name checks that UTF-8 text is written back unchanged. The member order, "tracks"
// before "name", must survive the save.
const char* kDoc = R"({"tracks":[],"name":"Dự án"})";

// Sorted, so that comparisons do not depend on the order in which the file system lists a folder.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_from_utf8(folder))) names.push_back(utf8_from_path(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DraftManager, FindsTheDocumentInTheFirstTimelineFolderOnly) {
    TempDir tmp;
    const std::string project = tmp / "p";
    write_text(join_path(project, "draft_content.json"), "{\"where\":\"root\"}");

    // No Timelines folder, or one holding only files: the project's own document.
    EXPECT_EQ(DraftManager(project).content_path(), join_path(project, "draft_content.json"));
    // A Timelines folder holding only a file does not count; the root document is still used.
    write_text(join_path(project, "Timelines/project.json"), "{}");
    EXPECT_EQ(DraftManager(project).content_path(), join_path(project, "draft_content.json"));

    // A single sub-folder with a document wins.
    write_text(join_path(project, "Timelines/A/draft_content.json"), "{\"where\":\"A\"}");
    EXPECT_EQ(DraftManager(project).read_content()->string_at("where"), "A");

    // Several: only the first the file system lists counts.
    write_text(join_path(project, "Timelines/B/draft_content.json"), "{\"where\":\"B\"}");
    // Takes the first directory in listing order, the same walk the expectation below relies on
    // DraftManager making. The root and the other folder's documents are ignored.
    std::string first;
    for (const auto& e : fs::directory_iterator(path_from_utf8(join_path(project, "Timelines")))) {
        if (e.is_directory()) {
            first = utf8_from_path(e.path().filename());
            break;
        }
    }
    EXPECT_EQ(DraftManager(project).read_content()->string_at("where"), first);

    // The first sub-folder has no document: back to the project's own, even
    // though a later one has a document.
    fs::remove(path_from_utf8(join_path(project, "Timelines/" + first + "/draft_content.json")));
    EXPECT_EQ(DraftManager(project).read_content()->string_at("where"), "root");
}

TEST(DraftManager, ReadingReportsWhatIsWrongAndWhere) {
    TempDir tmp;
    // A project with no document gives an empty optional rather than an exception.
    EXPECT_FALSE(DraftManager(tmp / "missing").read_content().has_value());

    const std::string project = tmp / "p";
    const std::string doc = join_path(project, "draft_content.json");
    // A leading byte-order mark is refused, and the message starts with the full document path.
    write_text(doc, "\xEF\xBB\xBF{}");
    try {
        DraftManager(project).read_content();
        FAIL() << "no error";
    } catch (const json::ParseError& e) {
        EXPECT_EQ(std::string(e.what()), doc + ": line 1, column 1: the text begins with a byte-order mark");
    }
    write_text(doc, "{\"a\":\n  [1,2,,3]}");
    try {
        DraftManager(project).read_content();
        FAIL() << "no error";
    } catch (const json::ParseError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(doc + ": line 2, column 8:", 0), 0u) << e.what();
    }
}

// The error must be one line, with no '\n' in it, and the file must keep its exact bytes.
TEST(DraftManager, AnEncryptedDocumentIsNamedSoAndLeftUntouched) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    TempDir tmp;
    test::copy_tree(join_path(fixtures, "lv-encrypted"), tmp / "enc");
    const std::string doc = join_path(tmp / "enc", "draft_content.json");
    const std::string before = read_text(doc);
    try {
        DraftManager(tmp / "enc").read_content();
        FAIL() << "no error";
    } catch (const json::ParseError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("the document is encrypted or is not JSON; it was left untouched"), std::string::npos)
            << what;
        EXPECT_EQ(what.find('\n'), std::string::npos);
    }
    EXPECT_EQ(read_text(doc), before);
}

// The document is written with CRLF line endings and four-space indents. Both .tmp side files and
// the .bak are deleted, while a folder and other .json files stay. The parent then holds only the
// project under its own name.
TEST(DraftManager, SavingWritesTheLayoutDeletesSideFilesAndRenamesAwayAndBack) {
    TempDir tmp;
    const std::string project = tmp / "Dự án 1";
    write_text(join_path(project, "draft_content.json"), "{}");
    for (const char* side : {"draft_content.json.bak", "template.tmp", "template-2.tmp"}) {
        write_text(join_path(project, side), "cached");
    }
    fs::create_directories(path_from_utf8(join_path(project, "draft_settings")));  // a folder: left alone
    write_text(join_path(project, "draft_meta_info.json"), "{}");

    DraftManager store(project);
    EXPECT_TRUE(store.save_content(json::parse(kDoc)));
    EXPECT_EQ(read_text(join_path(project, "draft_content.json")),
              "{\r\n    \"tracks\": [],\r\n    \"name\": \"Dự án\"\r\n}");
    EXPECT_EQ(entries(project), (std::vector<std::string>{"draft_content.json", "draft_meta_info.json", "draft_settings"}));
    EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"Dự án 1"}));  // back under its name, no _sync left
}

// Side files are deleted only beside the document that was saved, here in Timelines/T1. The root's
// template.tmp and the root document stay as they were.
TEST(DraftManager, SavingInATimelineFolderDeletesItsSideFilesThere) {
    TempDir tmp;
    const std::string project = tmp / "p";
    write_text(join_path(project, "draft_content.json"), "{}");
    write_text(join_path(project, "template.tmp"), "root cache");
    write_text(join_path(project, "Timelines/T1/draft_content.json"), "{}");
    write_text(join_path(project, "Timelines/T1/template.tmp"), "timeline cache");
    EXPECT_TRUE(DraftManager(project).save_content(json::parse(kDoc)));
    EXPECT_TRUE(path_exists(join_path(project, "template.tmp")));
    EXPECT_FALSE(path_exists(join_path(project, "Timelines/T1/template.tmp")));
    EXPECT_EQ(read_text(join_path(project, "draft_content.json")), "{}");
}

// Even with the rename blocked, the document is written and the side files are removed; only the
// result turns false. The "_sync" folder stays empty, so nothing was moved into it.
TEST(DraftManager, AFolderNamedLikeTheTemporaryNameMakesTheSaveReportFalse) {
    TempDir tmp;
    const std::string project = tmp / "p";
    write_text(join_path(project, "draft_content.json"), "{}");
    write_text(join_path(project, "template.tmp"), "cached");
    fs::create_directories(path_from_utf8(tmp / "p_sync"));  // empty: rename(2) alone would replace it
    EXPECT_FALSE(DraftManager(project).save_content(json::parse(kDoc)));
    EXPECT_NE(read_text(join_path(project, "draft_content.json")), "{}");  // written
    EXPECT_FALSE(path_exists(join_path(project, "template.tmp")));        // side files gone
    EXPECT_TRUE(is_directory(tmp / "p_sync"));
    EXPECT_TRUE(entries(tmp / "p_sync").empty());
}

// save throws rather than returning false. The message names the document path, and because the
// write fails first, the side file is kept, no temporary file is left and no "_sync" folder
// appears.
TEST(DraftManager, AFailedWriteChangesNothing) {
    // The document cannot be replaced: a folder stands where it should be.
    TempDir tmp;
    const std::string project = tmp / "p";
    // Makes draft_content.json a folder with user data inside, so it cannot be replaced by a file.
    write_text(join_path(project, "draft_content.json/keep"), "user data");
    write_text(join_path(project, "template.tmp"), "cached");
    try {
        DraftManager(project).save(json::parse(kDoc));
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(join_path(project, "draft_content.json")), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_text(join_path(project, "draft_content.json/keep")), "user data");
    EXPECT_TRUE(path_exists(join_path(project, "template.tmp")));
    EXPECT_EQ(entries(project), (std::vector<std::string>{"draft_content.json", "template.tmp"}));  // no temporary file
    EXPECT_EQ(entries(tmp.path()), (std::vector<std::string>{"p"}));
}

}  // namespace
}  // namespace splicora
