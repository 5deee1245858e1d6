/*
 * Tests how CapCut project folders are found and named. list_capcut_projects returns one entry for
 * each subfolder that holds the meta file, newest folder time first, named from the meta file's
 * draft_name. survey_capcut_projects adds a state for the base folder and notes on folders that
 * are skipped or lack a document. get_capcut_draft_path looks under LOCALAPPDATA. The helpers
 * build each project by writing the meta file first and then setting the folder's time, because
 * writing inside a folder changes that folder's time.
 */
#include "support/folder_time.h"
#include "support/test_support.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_text;

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
public:
    // The old value is read before anything is set, so the destructor can put it back. An empty
    // optional means the variable was absent, and setting it again removes the variable.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name), old_(environment_variable(name)) {
        set(value);
    }
    ~EnvVar() { set(old_); }

private:
    void set(const std::optional<std::string>& value) {
#ifdef _WIN32
        // The temporary wide string for the value lives until the end of the full expression, so
        // its c_str stays valid during the call. A null value pointer deletes the variable.
        const std::wstring wname = wide_from_utf8(name_);
        SetEnvironmentVariableW(wname.c_str(), value ? wide_from_utf8(*value).c_str() : nullptr);
#else
        // Overwrite flag 1 replaces any existing value. An empty optional unsets the variable
        // instead.
        if (value) {
            ::setenv(name_.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
#endif
    }
    std::string name_;
    // Holds nothing when the variable did not exist before the test.
    std::optional<std::string> old_;
};

void set_time(const std::string& path, int seconds) { test::set_folder_time(path, seconds); }

// A project folder with its meta file, modified at `seconds`.
std::string make_project(const TempDir& base, const std::string& name, int seconds,
                         const std::string& meta = R"({"draft_name": "x"})") {
    const std::string folder = base / name;
    // The folder gets its time only after the meta file is written. Otherwise the write would move
    // the folder's time past `seconds`.
    write_text(join_path(folder, kMetaInfoName), meta);
    set_time(folder, seconds);
    return folder;
}

// Keeps only the ids, so a whole listing can be compared with one expectation.
std::vector<std::string> ids(const std::vector<ProjectEntry>& projects) {
    std::vector<std::string> out;
    for (const ProjectEntry& p : projects) out.push_back(p.id);
    return out;
}

// Folder times are old=10, ties=20, newest=30, and no-meta=40. The expected list is newest, then
// the three ties, then old. The meta file's own time of 99 does not move "old" up. no-meta is the
// newest folder but is dropped because it has no meta file.
TEST(ListCapcutProjects, NewestFirstByTheFolderTimeWithTiesInListingOrder) {
    TempDir base;
    make_project(base, "old", 10);
    make_project(base, "newest", 30);
    // The ties are made in the order c, a, b, so neither creation order nor alphabetical order
    // hides the tie rule.
    for (const char* tie : {"tie-c", "tie-a", "tie-b"}) make_project(base, tie, 20);
    // Only the folder's own time counts, not that of what it holds.
    set_time(join_path(base / "old", kMetaInfoName), 99);
    // Never listed: a folder without meta file (though newest) and a loose file.
    fs::create_directories(path_from_utf8(base / "no-meta"));
    set_time(base / "no-meta", 40);
    write_text(base / "notes.json", R"({"draft_name": "loose"})");

    // The expected order of the ties is read from the directory listing itself, because that order
    // differs between file systems.
    std::vector<std::string> ties;  // the file system's own order
    for (const auto& entry : fs::directory_iterator(path_from_utf8(base.path()))) {
        const std::string name = utf8_from_path(entry.path().filename());
        if (name.rfind("tie-", 0) == 0) ties.push_back(name);
    }
    const std::vector<std::string> expected = {"newest", ties[0], ties[1], ties[2], "old"};

    const std::vector<ProjectEntry> projects = list_capcut_projects(base.path(), Log{});
    EXPECT_EQ(ids(projects), expected);
    EXPECT_EQ(projects.front().path, join_path(base.path(), "newest"));
    EXPECT_EQ(projects.front().name, "x");
}

// An empty string stays empty. A missing key gives "Unknown". Any other JSON value gives its text,
// for example the number 20240330 gives "20240330" and null gives "null". A file that does not
// parse, is not an object, starts with a BOM, or is a folder falls back to the folder name.
TEST(ListCapcutProjects, NamesFromTheMetaFile) {
    struct Case {
        const char* folder;
        std::optional<std::string> meta;  // nothing: a folder in place of the file
        std::string name;
    };
    const std::vector<Case> cases = {
        {"vietnamese", R"({"draft_id": "1", "draft_name": "Dự án 1"})", "Dự án 1"},
        {"chinese", R"({"draft_name": "仿写央视"})", "仿写央视"},
        {"empty-name", R"({"draft_name": ""})", ""},
        {"no-name", R"({"tm_duration": 5})", "Unknown"},
        {"number-name", R"({"draft_name": 20240330})", "20240330"},
        {"null-name", R"({"draft_name": null})", "null"},
        {"object-name", R"({"draft_name": {"a": [1, 2], "b": {}}})", R"({"a": [1, 2], "b": {}})"},
        {"not-json", "{draft_name: x", "not-json"},
        {"not-object", R"(["draft_name"])", "not-object"},
        {"bom", "\xEF\xBB\xBF{\"draft_name\": \"x\"}", "bom"},
        {"meta-is-folder", std::nullopt, "meta-is-folder"},
    };
    TempDir base;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].meta) {
            // The time is 100 - i, so the first case is newest at 100 and the last is oldest at
            // 90. The listing order therefore matches the order of the table.
            make_project(base, cases[i].folder, static_cast<int>(100 - i), *cases[i].meta);
        } else {
            // A directory stands where the meta file should be. The listing still includes the
            // folder, as the size check below requires.
            fs::create_directories(path_from_utf8(join_path(base / cases[i].folder, kMetaInfoName)));
            set_time(base / cases[i].folder, static_cast<int>(100 - i));
        }
    }
    const std::vector<ProjectEntry> projects = list_capcut_projects(base.path(), Log{});
    ASSERT_EQ(projects.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].folder);
        EXPECT_EQ(projects[i].id, cases[i].folder);
        EXPECT_EQ(projects[i].name, cases[i].name);
        // project_entry_for, working from the path alone, must give the same name as the listing.
        EXPECT_EQ(project_entry_for(projects[i].path).name, cases[i].name);  // the command line's naming
    }
}

// Folder "a" is empty and folder "b" holds only a document. Neither has a meta file.
TEST(ListCapcutProjects, NothingToListGivesAnEmptyList) {
    TempDir base;
    fs::create_directories(path_from_utf8(base / "a"));
    fs::create_directories(path_from_utf8(join_path(base / "b", "draft_content.json")));
    write_text(base / "file.txt", "x");
    EXPECT_TRUE(list_capcut_projects(base.path(), Log{}).empty());  // no folder has a meta file
    // An empty path, a missing path and a path to a file all give an empty list, not an error.
    EXPECT_TRUE(list_capcut_projects("", Log{}).empty());
    EXPECT_TRUE(list_capcut_projects(base / "missing", Log{}).empty());
    EXPECT_TRUE(list_capcut_projects(base / "file.txt", Log{}).empty());
}

TEST(ListCapcutProjects, AnOversizedMetaFileIsNotRead) {
    TempDir base;
    std::string meta = R"({"draft_name": "x"})";
    // The padding takes the file one byte past kMaxMetaInfoBytes while it still parses. The
    // folder-name fallback shows the size limit is checked before the file is read.
    meta.resize(kMaxMetaInfoBytes + 1, ' ');  // still valid JSON
    make_project(base, "huge", 1, meta);
    const std::vector<ProjectEntry> projects = list_capcut_projects(base.path(), Log{});
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].name, "huge");
}

TEST(ListCapcutProjects, FolderNamesOutsideAsciiSurvive) {
    TempDir base;
    make_project(base, "Dự án 試験", 1, R"({"draft_name": "Tên"})");
    const std::vector<ProjectEntry> projects = list_capcut_projects(base.path(), Log{});
    ASSERT_EQ(projects.size(), 1u);
    // Both the id and the path keep the non-ASCII folder name exactly.
    EXPECT_EQ(projects[0].id, "Dự án 試験");
    EXPECT_EQ(projects[0].path, join_path(base.path(), "Dự án 試験"));
    EXPECT_TRUE(is_directory(projects[0].path));
}

// The entry takes its id from the link's own name and its name from the target's meta file.
TEST(ListCapcutProjects, ALinkToAFolderCountsAsAFolder) {
    TempDir base, elsewhere;
    make_project(elsewhere, "real", 5, R"({"draft_name": "linked"})");
    std::error_code ec;
    fs::create_directory_symlink(path_from_utf8(elsewhere / "real"), path_from_utf8(base / "link"), ec);
    // The test is skipped where the system refuses to create a directory link.
    if (ec) GTEST_SKIP() << "cannot make a folder link here: " << ec.message();
    const std::vector<ProjectEntry> projects = list_capcut_projects(base.path(), Log{});
    ASSERT_EQ(projects.size(), 1u);
    EXPECT_EQ(projects[0].id, "link");
    EXPECT_EQ(projects[0].name, "linked");
}

// Notes follow folder time, newest first. A folder can get two notes, with MetaUnreadable before
// NoDocument. "ok" gets no note. "timelines" gets none either, because a document under
// Timelines/T1 counts when no project.json names a main timeline. The loose file gets no note.
TEST(SurveyCapcutProjects, NamesEveryFolderThatIsNotListedOrHasNoDocument) {
    TempDir base;
    const std::string doc = R"({"tracks": []})";
    // Documents first: make_project sets the folder's time last.
    write_text(join_path(base / "ok", "draft_content.json"), doc);
    make_project(base, "ok", 60);
    write_text(join_path(base / "no-meta", "draft_content.json"), doc);
    set_time(base / "no-meta", 50);
    write_text(join_path(base / "bad-meta", "draft_content.json"), doc);
    make_project(base, "bad-meta", 40, "{not json");
    make_project(base, "no-doc", 30);
    write_text(join_path(join_path(join_path(base / "timelines", "Timelines"), "T1"), "draft_content.json"), doc);
    make_project(base, "timelines", 20);
    // The main timeline has no document; another timeline's is not the one
    // a batch would edit.
    const std::string other_timelines = join_path(base / "main-empty", "Timelines");
    // project.json names A as the main timeline. A has no document, so B's document does not
    // count.
    write_text(join_path(other_timelines, "project.json"), R"({"main_timeline_id": "A"})");
    fs::create_directories(path_from_utf8(join_path(other_timelines, "A")));
    write_text(join_path(join_path(other_timelines, "B"), "draft_content.json"), doc);
    make_project(base, "main-empty", 15);
    make_project(base, "array-meta", 10, "[1]");  // and no document either
    write_text(base / "loose.json", doc);

    const ProjectSurvey survey = survey_capcut_projects(base.path(), Log{});
    EXPECT_EQ(survey.state, ProjectsFolderState::Listed);
    // What is listed does not change.
    EXPECT_EQ(ids(survey.projects), ids(list_capcut_projects(base.path(), Log{})));
    // Folders with an unreadable meta file are still listed; only no-meta is left out.
    EXPECT_EQ(ids(survey.projects),
              (std::vector<std::string>{"ok", "bad-meta", "no-doc", "timelines", "main-empty", "array-meta"}));
    struct Expected {
        const char* folder;
        FolderIssue issue;
    };
    const std::vector<Expected> expected = {{"no-meta", FolderIssue::NoMetaInfo},
                                            {"bad-meta", FolderIssue::MetaUnreadable},
                                            {"no-doc", FolderIssue::NoDocument},
                                            {"main-empty", FolderIssue::NoDocument},
                                            {"array-meta", FolderIssue::MetaUnreadable},
                                            {"array-meta", FolderIssue::NoDocument}};
    ASSERT_EQ(survey.notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].folder);
        EXPECT_EQ(survey.notes[i].path, join_path(base.path(), expected[i].folder));
        EXPECT_EQ(survey.notes[i].issue, expected[i].issue);
        // Only an unreadable meta file carries a detail text. Every other note has an empty
        // detail.
        EXPECT_EQ(survey.notes[i].detail.empty(), expected[i].issue != FolderIssue::MetaUnreadable);
    }
}

TEST(SurveyCapcutProjects, TellsWhyNothingWasListed) {
    TempDir base;
    write_text(base / "file.txt", "x");
    // Each way the base folder can fail to list maps to its own state. An existing but empty
    // folder is Listed with no projects and no notes.
    EXPECT_EQ(survey_capcut_projects("", Log{}).state, ProjectsFolderState::NoPath);
    EXPECT_EQ(survey_capcut_projects(base / "missing", Log{}).state, ProjectsFolderState::Missing);
    EXPECT_EQ(survey_capcut_projects(base / "file.txt", Log{}).state, ProjectsFolderState::NotAFolder);
    const ProjectSurvey empty = survey_capcut_projects(base.path(), Log{});
    EXPECT_EQ(empty.state, ProjectsFolderState::Listed);
    EXPECT_TRUE(empty.projects.empty());
    EXPECT_TRUE(empty.notes.empty());
}

// With LOCALAPPDATA unset, or set but with neither folder present, the result is "". When only the
// current release's folder exists, it is returned. Once the classic folder also exists, the
// classic one wins.
TEST(GetCapcutDraftPath, FindsTheDefaultFolderOrTheCurrentReleasesOne) {
    TempDir local;
    const std::string projects = join_path(join_path(join_path(local.path(), "CapCut"), "User Data"), "Projects");
    const std::string classic = join_path(projects, "com.lved.capcut");
    const std::string current = join_path(projects, "com.lveditor.draft");
    {
        // The inner scope restores the variable before the outer EnvVar sets it. The outer one
        // then puts back the machine's real value when the test ends.
        EnvVar unset("LOCALAPPDATA", std::nullopt);
        EXPECT_EQ(get_capcut_draft_path(), "");
    }
    EnvVar env("LOCALAPPDATA", local.path());
    EXPECT_EQ(get_capcut_draft_path(), "");
    fs::create_directories(path_from_utf8(current));
    EXPECT_EQ(get_capcut_draft_path(), current);
    fs::create_directories(path_from_utf8(classic));
    EXPECT_EQ(get_capcut_draft_path(), classic);
}

}  // namespace
}  // namespace splicora
