/*
 * Tests config.json in the data folder. save_config writes the two paths, keeps "language" and
 * drops every other key. save_language keeps the paths. load_config gives the file as read, or an
 * empty object with one diagnostic line when the file cannot be read. The configured_* helpers
 * read values out of that record. AppFilesGuard gives each test its own data folder, a log, and
 * the diagnostics collected from that log.
 */
#include "support/app_files_guard.h"
#include "json/error.h"
#include "json/writer.h"
#include "store/settings.h"
#include "store/projects.h"
#include "platform/file_system.h"

namespace splicora {
namespace {

using test::AppFilesGuard;
using test::read_text;
using test::write_text;

TEST(SaveConfig, WritesBothPathsInTheAsciiLayout) {
    AppFilesGuard files;
    write_text(files.file("config.json"), R"({"capcut_path": "old", "theme": "dark"})");
    save_config("C:\\Dự án", "");
    EXPECT_EQ(read_text(files.file("config.json")),
              "{\r\n    \"capcut_path\": \"C:\\\\D\\u1ef1 \\u00e1n\",\r\n    \"export_path\": \"\"\r\n}");

    // Beyond U+FFFF as a surrogate pair, control characters, the quotation mark.
    save_config("D:\\\"x\"\t😀\x7f", "/home/ä");
    EXPECT_EQ(read_text(files.file("config.json")),
              "{\r\n    \"capcut_path\": \"D:\\\\\\\"x\\\"\\t\\ud83d\\ude00\\u007f\",\r\n"
              "    \"export_path\": \"/home/\\u00e4\"\r\n}");
    const json::Value back = load_config(files.log);
    EXPECT_EQ(back.string_at("capcut_path"), "D:\\\"x\"\t😀\x7f");
    EXPECT_EQ(back.string_at("export_path"), "/home/ä");
    EXPECT_TRUE(files.diagnostics.empty());
}

// The language the user chose survives saving the paths; choosing one
// keeps the paths.
TEST(SaveConfig, KeepsTheLanguageAndSaveLanguageKeepsThePaths) {
    AppFilesGuard files;
    write_text(files.file("config.json"), R"({"capcut_path": "old", "language": "en", "theme": "dark"})");
    save_config("C:\\x", "");
    EXPECT_EQ(read_text(files.file("config.json")),
              "{\r\n    \"capcut_path\": \"C:\\\\x\",\r\n    \"export_path\": \"\",\r\n    \"language\": \"en\"\r\n}");
    save_language(Language::Vietnamese);
    const json::Value back = load_config(files.log);
    EXPECT_EQ(back.string_at("capcut_path"), "C:\\x");
    EXPECT_EQ(back.string_at("export_path"), "");
    EXPECT_EQ(back.string_at("language"), "vi");
    EXPECT_EQ(configured_language(back, files.log), Language::Vietnamese);

    // Unreadable before: the language alone.
    write_text(files.file("config.json"), "{");
    save_language(Language::English);
    EXPECT_EQ(read_text(files.file("config.json")), "{\r\n    \"language\": \"en\"\r\n}");
    EXPECT_TRUE(files.diagnostics.empty());
}

// Only the exact value "en" selects English. A missing key is Vietnamese with no line. Any other
// value is Vietnamese, and the value is quoted once in a single diagnostic; the number 3 is named
// as "3".
TEST(ConfiguredLanguage, EnglishOnlyForEnAndABadValueIsNamedOnce) {
    struct Case {
        const char* config;
        Language language;
        const char* named;  // in the one diagnostic line; nullptr: no line
    };
    const Case cases[] = {
        {R"({})", Language::Vietnamese, nullptr},
        {R"({"language": "vi"})", Language::Vietnamese, nullptr},
        {R"({"language": "en"})", Language::English, nullptr},
        {R"({"language": "EN"})", Language::Vietnamese, "\"EN\""},
        {R"({"language": "english"})", Language::Vietnamese, "\"english\""},
        {R"({"language": ""})", Language::Vietnamese, "\"\""},
        {R"({"language": 3})", Language::Vietnamese, "\"3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        AppFilesGuard files;
        EXPECT_EQ(configured_language(test::parse_text(c.config), files.log), c.language);
        if (c.named) {
            ASSERT_EQ(files.diagnostics.size(), 1u);
            EXPECT_NE(files.diagnostics[0].find(c.named), std::string::npos) << files.diagnostics[0];
        } else {
            EXPECT_TRUE(files.diagnostics.empty());
        }
    }
}

TEST(SaveConfig, AnUnwritableFileIsAnErrorThatPasses) {
    AppFilesGuard files;
    // The data folder does not exist and is not created, so saving throws IoError.
    data_folder::set_data_dir(files.file("missing-folder"));
    EXPECT_THROW(save_config("a", "b"), IoError);
}

TEST(LoadConfig, GivesTheFileAsReadOrAnEmptyRecord) {
    AppFilesGuard files;
    // A missing file gives an empty object and no diagnostic.
    EXPECT_EQ(load_config(files.log), json::Value::object());  // no file

    write_text(files.file("config.json"), R"({"capcut_path": "", "extra": [1]})");
    const json::Value settings = load_config(files.log);
    EXPECT_EQ(json::to_text(settings), "{\r\n    \"capcut_path\": \"\",\r\n    \"extra\": [\r\n        1\r\n    ]\r\n}");
    EXPECT_FALSE(settings.contains("export_path"));
    // A key that is present but empty stays empty and does not fall back to the default folder.
    EXPECT_EQ(configured_capcut_path(settings), "");  // present though empty
    EXPECT_EQ(configured_export_path(settings), "");
    EXPECT_TRUE(files.diagnostics.empty());
}

TEST(LoadConfig, AnUnreadableFileGivesAnEmptyRecordAndOneLineAndStaysAsItIs) {
    // The contents are a truncated object, an array, a BOM before {}, a bare string, and invalid
    // UTF-8. Each gives an empty object and one line that names the file, and the file is left
    // unchanged.
    const std::vector<std::string> contents = {"{\"capcut_path\": ", "[\"C:\\\\x\"]", "\xEF\xBB\xBF{}", "\"text\"",
                                               "{\"a\": \"\xC3\x28\"}"};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        AppFilesGuard files;
        write_text(files.file("config.json"), content);
        EXPECT_EQ(load_config(files.log), json::Value::object());
        ASSERT_EQ(files.diagnostics.size(), 1u);
        EXPECT_EQ(files.diagnostics[0].rfind("[SYSTEM] Không đọc được " + files.file("config.json") + ": ", 0), 0u)
            << files.diagnostics[0];
        EXPECT_EQ(read_text(files.file("config.json")), content);
    }
}

TEST(ConfiguredPaths, FallBackToTheDefaultsWhenAbsent) {
    json::Value settings = json::Value::object();
    // With no capcut_path key, the default drafts folder is used.
    EXPECT_EQ(configured_capcut_path(settings), get_capcut_draft_path());
    settings.set("capcut_path", "D:\\Dự án");
    settings.set("export_path", "E:\\out");
    EXPECT_EQ(configured_capcut_path(settings), "D:\\Dự án");
    EXPECT_EQ(configured_export_path(settings), "E:\\out");
}

}  // namespace
}  // namespace splicora
