/*
 * Runs the command line over many projects twice, once in the default language and once with
 * --lang en, and checks that the English run writes no Vietnamese letter once the user's own names
 * and paths are erased from each line. make_projects builds the projects and gathers those names
 * and paths, run_actions passes the projects through a fixed list of actions and returns every
 * output line, and has_vietnamese and remove_all judge each line. A second test walks a table of
 * --lang options and config.json settings.
 */
#include "base/texts.h"
#include "base/utf8.h"
#include "cli/cli.h"
#include "cli_runner.h"
#include "json/writer.h"
#include "platform/file_system.h"
#include "store/projects.h"
#include "support/draft_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace splicora::cli {
namespace {

using test::run_cli;
using test::TempDir;

// A letter of Vietnamese (U+00C0 to U+1EF9), but × and ÷, which mark speeds
// in both languages.
bool has_vietnamese(std::string_view text) {
    // Steps through the text one code point at a time, moving on by each decoded length, so a
    // multi-byte letter is judged whole and never byte by byte.
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = utf8::decode(text, at);
        if (!decoded) return true;  // not UTF-8 at all: as bad
        const char32_t cp = decoded->code_point;
        // The range is wide: ñ (U+00F1) or a Cyrillic letter counts too, while Chinese characters
        // and the output's emoji lie above U+1EF9 and pass.
        if (cp >= 0xC0 && cp <= 0x1EF9 && cp != 0xD7 && cp != 0xF7) return true;
        at += decoded->length;
    }
    return false;
}

void remove_all(std::string& line, const std::string& what) {
    // An empty word would match at every position and, erasing nothing, never move on.
    if (what.empty()) return;
    for (std::size_t at = line.find(what); at != std::string::npos; at = line.find(what, at)) line.erase(at, what.size());
}

// The projects: the bundled samples (Vietnamese names), the real drafts
// when present, and one made here with a Vietnamese folder name, captions
// and two numbered clips.
struct Projects {
    std::vector<std::string> folders;
    std::vector<std::string> users_words;  // names and paths, longest first
};

Projects make_projects(const TempDir& tmp) {
    Projects p;
    // The folder itself has a Vietnamese name, so every project path the output prints carries
    // Vietnamese letters that only users_words can account for.
    const std::string into = tmp / "dự án";
    test::copy_tree(join_path(test::samples_dir(), "projects"), into);
    if (const auto real = test::real_fixtures_dir()) {
        for (const std::string& name : test::readable_fixture_names()) {
            test::copy_tree(join_path(*real, name), join_path(into, name));
        }
    }
    namespace d = test;
    const std::string made = join_path(into, "Phim tự làm");
    std::filesystem::create_directories(path_from_utf8(made));
    // Two video clips back to back (0 to 4'000'000, then to 7'000'000), one audio clip of
    // 5'000'000, and two text clips with a 500'000 gap between them.
    const json::Value doc = d::document({
        d::track("video", {d::clip("v1", 0, 4'000'000), d::clip("v2", 4'000'000, 3'000'000)}),
        d::track("audio", {d::clip("a1", 0, 5'000'000)}),
        d::track("text", {d::text_clip("t1", 0, 2'000'000), d::text_clip("t2", 2'500'000, 2'000'000)}),
    });
    test::write_text(join_path(made, "draft_content.json"), json::to_text(doc));

    for (const auto& e : std::filesystem::directory_iterator(path_from_utf8(into))) {
        p.folders.push_back(utf8_from_path(e.path()));
    }
    // Directory order is unspecified; sorting keeps the argument order, and so the output order,
    // the same on every run.
    std::sort(p.folders.begin(), p.folders.end());
    p.users_words.push_back(utf8_from_path(path_from_utf8(tmp.path())));
    for (const std::string& folder : p.folders) {
        p.users_words.push_back(folder);
        p.users_words.push_back(file_name(folder));
        p.users_words.push_back(project_entry_for(folder).name);
    }
    // A full path must be erased before the folder name inside it; erasing the short name first
    // would break the path into pieces that no longer match.
    std::sort(p.users_words.begin(), p.users_words.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return p;
}

// Each action is a separate run on one shared data folder, so backups and the two undos see what
// earlier runs left there; the last two actions add error lines.
std::vector<std::string> run_actions(const Projects& p, const std::string& data, const std::vector<std::string>& lang) {
    const std::vector<std::vector<std::string>> actions = {
        {"check"},
        {"split", "--dry-run"},
        {"mute"},
        {"random-cut", "--from", "1", "--to", "2"},
        {"split"},
        {"shuffle"},
        {"cut-subs"},
        {"sync"},
        {"sort-by-number"},
        {"fit-video-to-audio"},
        {"fit-subs-to-audio"},
        {"fit-video-to-subs"},
        {"add-keyframes", "--zoom-in", "--alternate"},
        {"clear-keyframes"},
        {"remove-transitions"},
        {"clear-effects"},
        {"clear-animations"},
        {"learn"},
        {"backups"},
        {"show"},
        {"undo"},
        {"undo"},
        {"random-cut", "--from", "3", "--to", "1"},  // refused
        {"recipe", "run", "no-such-recipe"},          // refused
    };
    std::vector<std::string> lines;
    for (const auto& action : actions) {
        std::vector<std::string> args = {"--no-time", "--data-dir", data};
        args.insert(args.end(), lang.begin(), lang.end());
        args.insert(args.end(), action.begin(), action.end());
        // backups, undo and recipe take no project list; recipe gets only the first folder, after
        // its recipe name.
        const bool takes_projects = action[0] != "backups" && action[0] != "undo" && action[0] != "recipe";
        if (takes_projects) args.insert(args.end(), p.folders.begin(), p.folders.end());
        if (action[0] == "recipe") args.push_back(p.folders[0]);
        const test::CliResult r = run_cli(args);
        for (const std::string& out : {r.out, r.err}) {
            for (const std::string& line : test::text_lines(out)) lines.push_back(action[0] + " | " + line);
        }
    }
    return lines;
}

// With --lang en every line the command line writes, its summaries and
// errors included, is English: once the projects' own names and paths are
// taken out, no Vietnamese letter is left. The same run in Vietnamese has
// them, so the check reads real lines.
TEST(CliEnglish, EveryLineOfManyActionsIsEnglish) {
    // Separate folders, so the English run's data folder starts without the Vietnamese run's
    // backups.
    TempDir tmp_vi, tmp;
    std::size_t vietnamese_lines = 0;
    for (const std::string& line : run_actions(make_projects(tmp_vi), tmp_vi / "data", {})) {
        if (has_vietnamese(line)) ++vietnamese_lines;
    }
    const Projects p = make_projects(tmp);
    const std::vector<std::string> english = run_actions(p, tmp / "data", {"--lang", "en"});
    // Over 100 English lines and over 50 Vietnamese ones show the runs printed real text, so the
    // check below cannot pass on empty output.
    EXPECT_GT(english.size(), 100u);
    EXPECT_GT(vietnamese_lines, 50u);
    std::vector<std::string> left;
    // The line is a copy: words are erased from it alone, and as_written keeps the printed text
    // for the failure message.
    for (std::string line : english) {
        const std::string as_written = line;
        for (const std::string& word : p.users_words) remove_all(line, word);
        if (has_vietnamese(line)) left.push_back(as_written);
    }
    EXPECT_TRUE(left.empty()) << [&] {
        std::string all;
        for (const std::string& l : left) all += "  " + l + "\n";
        return all;
    }();
    // language() is process-wide state; each run must hand it back so later tests see Vietnamese.
    EXPECT_EQ(language(), Language::Vietnamese) << "the run gives the language back";
}

// The language of a run: --lang, else config.json's "language", else
// Vietnamese; a bad --lang is a usage error, a bad setting is named once on
// standard error and the run goes on in Vietnamese.
TEST(CliEnglish, LanguageFromTheOptionOrTheSetting) {
    TempDir tmp;
    const std::string project = tmp / "Dự án";
    test::copy_tree(join_path(test::samples_dir(), "projects/sample-numbered"), project);
    struct Case {
        const char* config;  // nullptr: no config.json
        std::vector<std::string> lang;
        int status;
        const char* first_line;  // of standard output; nullptr: none
        const char* err;         // standard error starts with it
    };
    // Worked pairs: config "en" with --lang vi prints Vietnamese, the option winning; a setting of
    // 3 with --lang en prints English and nothing on standard error; "EN" is refused, so case
    // matters.
    const Case cases[] = {
        {nullptr, {}, 0, "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...", ""},
        {nullptr, {"--lang", "en"}, 0, "🔪 SPLITTING THE VIDEO (content kept as it is)...", ""},
        {nullptr, {"--lang=vi"}, 0, "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...", ""},
        {R"({"language": "en"})", {}, 0, "🔪 SPLITTING THE VIDEO (content kept as it is)...", ""},
        {R"({"language": "vi"})", {}, 0, "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...", ""},
        {R"({"language": "en"})", {"--lang", "vi"}, 0, "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...", ""},
        {R"({"language": "fr"})", {}, 0, "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...",
         "[SYSTEM] config.json: ngôn ngữ \"fr\" không có; dùng tiếng Việt (\"vi\" hoặc \"en\").\n"},
        {R"({"language": 3})", {"--lang", "en"}, 0, "🔪 SPLITTING THE VIDEO (content kept as it is)...", ""},
        {nullptr, {"--lang", "fr"}, 2, nullptr, "splicora-cli: unknown language 'fr' for --lang (en or vi)\n"},
        {nullptr, {"--lang", "EN"}, 2, nullptr, "splicora-cli: unknown language 'EN' for --lang (en or vi)\n"},
        {nullptr, {"--lang"}, 2, nullptr, "splicora-cli: option '--lang' needs en or vi\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config ? c.config : "no config") + " " + (c.lang.empty() ? "" : c.lang[0]));
        // Each case gets its own data folder, named by its index (&c - cases), so one case's
        // config.json never reaches another.
        const std::string data = tmp / ("data-" + std::to_string(&c - cases));
        std::filesystem::create_directories(path_from_utf8(data));
        if (c.config) test::write_text(join_path(data, "config.json"), c.config);
        std::vector<std::string> args = {"--no-time", "--data-dir", data};
        args.insert(args.end(), c.lang.begin(), c.lang.end());
        // The bare --lang case gets no action after it, leaving --lang with no value; otherwise
        // split would stand where the value goes.
        if (c.status != 2 || c.lang.size() != 1 || c.lang[0] != "--lang") {
            args.push_back("split");
            args.push_back(project);
        }
        const test::CliResult r = run_cli(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.first_line) {
            ASSERT_FALSE(r.out_lines.empty());
            EXPECT_EQ(r.out_lines[0], c.first_line);
        } else {
            EXPECT_EQ(r.out, "");
        }
        EXPECT_EQ(r.err, c.err);
        // Checked after every case, the refused ones included.
        EXPECT_EQ(language(), Language::Vietnamese);
    }
    // The help names the option.
    EXPECT_NE(run_cli({"--help"}).out.find("--lang en|vi"), std::string::npos);
}

}  // namespace
}  // namespace splicora::cli
