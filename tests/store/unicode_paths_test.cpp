// Project folders named in Vietnamese, Chinese and with an emoji: found,
// read, changed, saved and renamed away and back under their own names, on
// Linux and on Windows (where every path is UTF-16 and the ANSI code page
// cannot hold these names).
#include "support/app_files_guard.h"
#include "batches/learn.h"
#include "store/draft_store.h"
#include "support/folder_time.h"
#include "library/library.h"
#include "batches/captions_sync_tab.h"
#include "document/timeline.h"
#include "support/test_support.h"
#include "platform/data_folder.h"
#include "store/settings.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace splicora {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

#ifdef _WIN32
// The separator join_path is expected to put between a folder and an entry's id, as checked in the
// project entry and listing tests.
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// One project folder: its name in UTF-8 and UTF-16, the sample copied into it, and the document's
// place inside it.
struct NamedProject {
    const char* folder;          // the folder name, UTF-8
    // Written with escapes, so the comparison with the UTF-8 name does not depend on how the
    // source file's bytes are read.
    const char16_t* utf16;       // the same name as Windows stores it
    const char* sample;          // the bundled sample it is copied from
    // Uses '/' separators; at() turns them into the platform's form.
    const char* document;        // where its document is, inside the folder
};

// Three names: Vietnamese with precomposed letters, Chinese, and one holding a character outside
// the 16-bit range. The Chinese one uses the sample whose document is nested under Timelines.
const NamedProject kProjects[] = {
    {"Dự án 1", u"D\u1ef1 \u00e1n 1", "sample-numbered", "draft_content.json"},
    {"项目 二", u"\u9879\u76ee \u4e8c", "sample-timelines",
     "Timelines/A4FB8F3B-6872-4EBB-95CB-998FA82C9FDD/draft_content.json"},
    // U+1F3AC lies beyond the 16-bit range: two UTF-16 units on Windows.
    {"Cảnh 🎬 cuối", u"C\u1ea3nh \U0001F3AC cu\u1ed1i", "sample-numbered", "draft_content.json"},
};

// Splits relative at each '/' and joins piece by piece with join_path. Example "a/b": first the
// slash at 1 joins "a"; then start 2 finds no slash, so it joins "b" up to size 3; start 4 ends
// the loop. The <= test makes an empty relative join one empty piece.
std::string at(const std::string& folder, const std::string& relative) {
    std::string path = folder;
    std::size_t start = 0;
    while (start <= relative.size()) {
        // min turns npos (no further slash) into size, so the last piece runs to the end.
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        path = join_path(path, relative.substr(start, slash - start));
        start = slash + 1;
    }
    return path;
}

// Entry names are converted back to UTF-8 and sorted, so comparisons do not depend on directory
// order.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_from_utf8(folder)))
        names.push_back(utf8_from_path(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

// Collects the volume of every segment on main video tracks; it is empty when there are none,
// which the caller rejects.
std::vector<double> main_video_volumes(const json::Value& document) {
    std::vector<double> volumes;
    for (const json::Value& track : timeline::tracks(document)) {
        if (!timeline::is_main_video(track)) continue;
        for (const json::Value& segment : timeline::segments(track)) volumes.push_back(segment.number_at("volume"));
    }
    return volumes;
}

TEST(UnicodePaths, NamesReachTheFileSystemAsUnicode) {
    TempDir tmp;
    for (const NamedProject& project : kProjects) {
        SCOPED_TRACE(project.folder);
        // Checks both directions: UTF-8 to a path gives the expected UTF-16 units, and those units
        // give back the UTF-8 name.
        EXPECT_EQ(path_from_utf8(project.folder).u16string(), project.utf16);
        EXPECT_EQ(utf8_from_path(fs::path(std::u16string(project.utf16))), project.folder);
        const std::string path = tmp / project.folder;
        fs::create_directory(path_from_utf8(path));
        test::write_text(join_path(path, "draft_content.json"), "{}");
        // Queries through the UTF-8 path find the folder and file just created.
        EXPECT_TRUE(is_directory(path));
        EXPECT_TRUE(is_regular_file(join_path(path, "draft_content.json")));
        EXPECT_EQ(file_name(path), project.folder);
        EXPECT_EQ(parent_path(path), tmp.path());
    }
    // The names the system lists are the names we gave, not "D? an 1".
    std::vector<std::string> expected;
    for (const NamedProject& project : kProjects) expected.push_back(project.folder);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(tmp.path()), expected);
}

TEST(UnicodePaths, ProjectIsReadChangedSavedAndRenamedBack) {
    for (const NamedProject& project : kProjects) {
        SCOPED_TRACE(project.folder);
        // A fresh temporary folder for each project, so names_in sees only this one.
        TempDir tmp;
        const std::string path = tmp / project.folder;
        test::copy_tree(at(test::samples_dir(), std::string("projects/") + project.sample), path);
        // The meta file's draft_name differs from the folder name, so the entry's name must come
        // from the meta file and its id from the folder.
        const std::string draft_name = std::string(project.folder) + " — bản nháp";
        test::write_text(join_path(path, kMetaInfoName), "{\"draft_name\":\"" + draft_name + "\"}");

        // The entry the project list and the command line hand to the step.
        const ProjectEntry entry = project_entry_for(path);
        EXPECT_EQ(entry.id, project.folder);
        EXPECT_EQ(entry.name, draft_name);
        EXPECT_EQ(entry.path, path);
        // The character just before the id must be the separator; the size check keeps that index
        // inside the string.
        ASSERT_GT(entry.path.size(), entry.id.size());
        EXPECT_EQ(entry.path[entry.path.size() - entry.id.size() - 1], kSeparator);

        const std::string document = at(path, project.document);
        const std::string document_folder = parent_path(document);
        // For the Timelines sample the store must pick the nested document, not the one at the
        // folder root.
        EXPECT_EQ(DraftStore(entry.path, Log{}).content_path(), document);
        // Side files are placed next to the document in use; the save is expected to remove them,
        // as checked after the run.
        for (const char* side : DraftStore::kSideFiles) test::write_text(join_path(document_folder, side), "cache");
        // The root copy is read before the step, for the Timelines comparison below.
        const std::string root_before = test::read_text(join_path(path, "draft_content.json"));

        test::LogLines log;
        // Mute sets every main-video segment's volume to 0, as checked below.
        const ProjectOutcome outcome = step::run(entry, step::Context{log.func(), nullptr}, test::button("mute").edit);
        EXPECT_EQ(outcome.kind, OutcomeKind::Done) << outcome.reason;

        // Back under its own name, nothing left under the temporary one.
        EXPECT_TRUE(is_directory(path));
        // path + kSyncSuffix is the temporary name; its absence after Done means the folder was
        // renamed back.
        EXPECT_FALSE(path_exists(path + DraftStore::kSyncSuffix));
        EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{project.folder});

        for (const char* side : DraftStore::kSideFiles) EXPECT_FALSE(path_exists(join_path(document_folder, side))) << side;
        // No file carrying ".splicora-tmp-" in its name may remain beside the document.
        for (const std::string& name : names_in(document_folder))
            EXPECT_EQ(name.find(".splicora-tmp-"), std::string::npos) << "temporary file left: " << name;

        const std::string bytes = test::read_text(document);
        const std::vector<double> volumes = main_video_volumes(test::parse_text(bytes));
        ASSERT_FALSE(volumes.empty());
        for (double volume : volumes) EXPECT_EQ(volume, 0.0);
        // Every line break is CR LF, written once (no text-mode translation).
        const auto lf = std::count(bytes.begin(), bytes.end(), '\n');
        std::size_t crlf = 0;
        // Starting at 1 keeps bytes[i - 1] valid; this counts each LF preceded by a CR.
        for (std::size_t i = 1; i < bytes.size(); ++i) crlf += bytes[i] == '\n' && bytes[i - 1] == '\r';
        // More than ten line breaks, so the output is really multi-line and not one long line.
        EXPECT_GT(lf, 10);
        EXPECT_EQ(crlf, static_cast<std::size_t>(lf));
        EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
        // The document ends without a final line break; volumes being non-empty means bytes is not
        // empty here.
        EXPECT_NE(bytes.back(), '\n');

        if (std::string(project.document) != "draft_content.json") {
            // The document in use was the Timelines one; the folder's own copy
            // held the same bytes, so it was kept in step.
            EXPECT_NE(root_before, bytes);
            // The root copy was rewritten to exactly the new bytes.
            EXPECT_EQ(test::read_text(join_path(path, "draft_content.json")), bytes);
        }
    }
}

// The settings file's form of a text: every character outside printable
// ASCII as \uXXXX of its UTF-16 code units, the backslash doubled.
std::string ascii_escaped(const std::string& utf8) {
    std::string out;
    for (const char16_t unit : path_from_utf8(utf8).u16string()) {
        if (unit == u'\\') {
            out += "\\\\";
        } else if (unit >= 0x20 && unit < 0x7f && unit != u'"') {
            out += static_cast<char>(unit);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
            out += escape;
        }
    }
    return out;
}

TEST(UnicodePaths, ProjectsFolderFromTheSettingsIsListedChangedAndLearnedFrom) {
    test::AppFilesGuard files;
    TempDir tmp;
    // The program's own files in a Vietnamese and Chinese folder, as under
    // the profile of a user named so.
    const std::string data_dir = tmp / "Dữ liệu 数据";
    fs::create_directory(path_from_utf8(data_dir));
    // Set before the library is created, so default_file and the config file both land in the
    // Unicode folder.
    data_folder::set_data_dir(data_dir);
    TemplateLibrary library_file(TemplateLibrary::default_file(), files.log);
    library_file.load();

    const std::string projects_folder = tmp / "Dự án";
    const std::string export_folder = tmp / "Xuất 导出";
    const struct {
        const char* folder;
        const char* sample;
        const char* draft_name;
        int time;
    } made[] = {
        {"项目 二", "sample-timelines", "第二个", 10},
        {"Dự án 1", "sample-overlay", "Lớp phủ & hiệu ứng", 20},  // newer: listed first
    };
    for (const auto& project : made) {
        const std::string folder = join_path(projects_folder, project.folder);
        test::copy_tree(at(test::samples_dir(), std::string("projects/") + project.sample), folder);
        test::write_text(join_path(folder, kMetaInfoName), std::string("{\"draft_name\":\"") + project.draft_name + "\"}");
        // Times 10 and 20 make "Dự án 1" the newer folder, which decides the listing order checked
        // below.
        test::set_folder_time(folder, project.time);
    }

    save_config(projects_folder, export_folder);
    const std::string config = test::read_text(data_folder::data_file(kConfigFile));
    // Expected form: CRLF line breaks, four-space indent and no final line break, with both paths
    // escaped as above.
    EXPECT_EQ(config, "{\r\n    \"capcut_path\": \"" + ascii_escaped(projects_folder) + "\",\r\n    \"export_path\": \"" +
                          ascii_escaped(export_folder) + "\"\r\n}");
    // Every byte of the settings file is below 0x80.
    EXPECT_TRUE(std::all_of(config.begin(), config.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    // The folder's last name is followed directly by the closing quote.
    EXPECT_NE(config.find("D\\u1ef1 \\u00e1n\""), std::string::npos) << config;
#ifdef _WIN32
    // On Windows the separator before it appears doubled.
    EXPECT_NE(config.find("\\\\D\\u1ef1 \\u00e1n\""), std::string::npos) << config;  // C:\\...\\D\u1ef1 \u00e1n
#endif

    // Loading the file gives back the original UTF-8 paths.
    const json::Value settings = load_config(files.log);
    EXPECT_EQ(configured_capcut_path(settings), projects_folder);
    EXPECT_EQ(configured_export_path(settings), export_folder);

    const std::vector<ProjectEntry> listed = list_capcut_projects(configured_capcut_path(settings), files.log);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, "Dự án 1");
    EXPECT_EQ(listed[0].name, "Lớp phủ & hiệu ứng");
    EXPECT_EQ(listed[1].id, "项目 二");
    EXPECT_EQ(listed[1].name, "第二个");
    for (const ProjectEntry& entry : listed) {
        // Each listed path is the projects folder, the separator and the id.
        EXPECT_EQ(entry.path, projects_folder + kSeparator + entry.id);
        test::LogLines log;
        EXPECT_EQ(test::run_edit(entry.path, test::button("mute").edit, log.func()).kind, OutcomeKind::Done) << entry.id;
        EXPECT_TRUE(is_directory(entry.path));
        EXPECT_FALSE(path_exists(entry.path + DraftStore::kSyncSuffix));
    }
    // After both edits the folder still lists both projects, so each was renamed back under its
    // own name.
    EXPECT_EQ(list_capcut_projects(projects_folder, files.log).size(), 2u);

    std::string scan_log;
    // The sink keeps only Text output, so the learning log can serve as the failure message.
    const learn::ScanResult learned = learn::run_learn(listed, library_file, Log(Log::Sink([&](LogKind kind, std::string_view text) {
                                                           if (kind == LogKind::Text) scan_log += text;
                                                       })));
    EXPECT_EQ(learned.failed, 0u) << scan_log;
    EXPECT_GT(learned.learned, 0u) << scan_log;
    EXPECT_NE(scan_log.find("[1] Đọc: Lớp phủ & hiệu ứng... ✅"), std::string::npos) << scan_log;
    // The library is read from the Unicode data folder, holding names learned from the sample
    // projects.
    const json::Value library = test::read_json(join_path(data_dir, TemplateLibrary::kFileName));
    EXPECT_TRUE(library.at("Transitions").contains("Giảm dần zoom"));
    EXPECT_TRUE(library.at("Effects").contains("Lấp lánh"));
    EXPECT_TRUE(library.at("Animation").at("In").contains("Phóng to"));
}

// Sets an environment variable for the length of a test.
class ScopedEnvironment {
public:
    // old_ holds the previous value, or nullopt if the variable was unset, and the destructor
    // restores or removes it. name_ is kept as a pointer, so the name passed in must outlive the
    // object. Copying is deleted so the restore happens once.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name), old_(environment_variable(name)) {
        set(value.c_str());
    }
    ~ScopedEnvironment() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const char* value) {
#ifdef _WIN32
        // On Windows the name and value go through the wide API, so characters outside the ANSI
        // code page survive; a null value removes the variable.
        const std::wstring name = wide_from_utf8(name_);
        if (value) {
            SetEnvironmentVariableW(name.c_str(), wide_from_utf8(value).c_str());
        } else {
            SetEnvironmentVariableW(name.c_str(), nullptr);
        }
#else
        // On other systems setenv overwrites an existing value (third argument 1), and unsetenv
        // removes it for a null value.
        if (value) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
#endif
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UnicodePaths, EnvironmentAndProgramPath) {
    TempDir tmp;
    const std::string local = tmp / "Người dùng 用户";
    {
        ScopedEnvironment env("LOCALAPPDATA", local);
        // Reading the variable back returns the same UTF-8 text.
        EXPECT_EQ(environment_variable("LOCALAPPDATA"), local);
        // CapCut's default projects folder under it, in the platform's own form.
        const std::string projects = at(local, "CapCut/User Data/Projects/com.lved.capcut");
        fs::create_directories(path_from_utf8(projects));
        // The default projects folder is found once it exists, which is why it is created first.
        EXPECT_EQ(get_capcut_draft_path(), projects);
#ifdef _WIN32
        EXPECT_EQ(projects, local + "\\CapCut\\User Data\\Projects\\com.lved.capcut");
#endif
    }
    {
        ScopedEnvironment env("SPLICORA_TEST_EMPTY", "");
        // An empty value is reported as "", unlike a variable that was never set, which gives
        // nullopt below.
        EXPECT_EQ(environment_variable("SPLICORA_TEST_EMPTY"), "");
    }
    EXPECT_EQ(environment_variable("SPLICORA_TEST_NEVER_SET_12345"), std::nullopt);
    // A value longer than a first guess at its size.
    const std::string long_value = local + std::string(1000, 'x');
    {
        ScopedEnvironment env("SPLICORA_TEST_LONG", long_value);
        // The value is over a thousand characters and still comes back whole.
        EXPECT_EQ(environment_variable("SPLICORA_TEST_LONG"), long_value);
    }
#ifdef _WIN32
    // Every Windows session (Wine's too) has one; CapCut keeps its projects under it.
    const auto real = environment_variable("LOCALAPPDATA");
    ASSERT_TRUE(real.has_value());
    EXPECT_TRUE(is_directory(*real)) << *real;
#endif

    // The path must name an existing file: this test binary.
    const std::string program = executable_path();
    EXPECT_TRUE(is_regular_file(program)) << program;
    EXPECT_NE(file_name(program).find("splicora_core_tests"), std::string::npos) << program;
}

}  // namespace
}  // namespace splicora
