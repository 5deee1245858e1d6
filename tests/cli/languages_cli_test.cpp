// One language at a time: `check`'s labels and problems, and the core's
// errors in a batch's lines, read in the language of the run; the place in
// the document (tracks[0].segments[1]) stays as it is, and `check --json`
// keeps its English keys and texts in both.
#include "cli_runner.h"
#include "json/reader.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace splicora::cli {
namespace {

using test::run_cli;

// A project named in plain ASCII, so that any Vietnamese in the output is
// Splicora's own.
std::string make_project(const test::TempDir& work, const std::string& folder, const std::string& document) {
    const std::string p = work / folder;
    // The draft name and the folder "p" are plain ASCII too.
    test::write_text(join_path(p, "draft_meta_info.json"), R"({"draft_name": "Sample"})");
    test::write_text(join_path(p, "draft_content.json"), document);
    return p;
}

// Two clips that overlap, the first naming a material the document lacks.
constexpr const char* kBroken =
    R"({"version":360000,"platform":{"app_version":"3.3.0"},"last_modified_platform":{"app_version":"6.2.0"},)"
    R"("duration":9000000,"materials":{"videos":[{"id":"M","type":"video","duration":9000000}]},)"
    R"("tracks":[{"id":"T","type":"video","segments":[)"
    R"({"id":"A","material_id":"GONE","target_timerange":{"start":0,"duration":3000000}},)"
    R"({"id":"B","material_id":"M","source_timerange":{"start":0,"duration":2000000},)"
    R"("target_timerange":{"start":2000000,"duration":2000000}}]}]})";

// Looks for these twenty letters as UTF-8 byte strings; only they count, not every Vietnamese
// letter.
bool vietnamese_in(const std::string& text) {
    for (const char* letter : {"ả", "ạ", "ầ", "ấ", "ệ", "ế", "ề", "ộ", "ố", "ờ", "ớ", "ở", "ợ", "ư", "ữ", "ụ", "ủ", "đ", "ỗ", "ọ"}) {
        if (text.find(letter) != std::string::npos) return true;
    }
    return false;
}

// One run: --lang with lang, then args, then the project made from document; out, err and absent
// are searched as substrings, not as whole lines.
struct Case {
    const char* what;
    const char* lang;
    std::vector<std::string> args;  // the project folder is added at the end
    const char* document;
    int status;
    std::vector<std::string> out;      // pieces standard output holds
    std::vector<std::string> err;      // pieces standard error holds
    std::vector<std::string> absent;   // pieces neither holds
};

// Each case has a twin in the other language whose words go in absent, so a line printed in both
// languages fails.
TEST(CliLanguages, CheckAndCoreErrorsReadInTheLanguageOfTheRun) {
    const Case cases[] = {
        {"check, Vietnamese", "vi", {"check"}, kBroken, 1,
         {"  bố cục    tài liệu riêng của thư mục\n", "  bản sao   không có\n",
          "  CapCut    tạo bởi 3.3.0, lưu lần cuối bởi 6.2.0, định dạng 360000\n", "  lỗi       2\n",
          "    tracks[0].segments[0] (id A): material_id \"GONE\" không trỏ tới material nào\n",
          "    tracks[0].segments[1] (id B): chồng lên tracks[0].segments[0] (0:02.000 – 0:03.000)\n"},
         {},
         {"layout", "made by", "problems", "overlaps", "names no material", "none"}},
        {"check, English", "en", {"check"}, kBroken, 1,
         {"  layout    the folder's own document\n", "  copies    none\n",
          "  CapCut    made by 3.3.0, last saved by 6.2.0, format 360000\n", "  problems  2\n",
          "    tracks[0].segments[0] (id A): material_id \"GONE\" names no material\n",
          "    tracks[0].segments[1] (id B): overlaps tracks[0].segments[0] (0:02.000 – 0:03.000)\n"},
         {},
         {"bố cục", "chồng lên"}},
        {"an encrypted document in a batch, Vietnamese", "vi", {"mute", "--no-time"}, "QUJDREVGR0hJSktMTU5PUA==\n", 1,
         {"tài liệu đã bị mã hóa hoặc không phải JSON; nó được để nguyên (dòng 1, cột 1: Giá trị không hợp lệ)"},
         {},
         {"encrypted or is not JSON", "line 1", "Invalid value"}},
        {"an encrypted document in a batch, English", "en", {"mute", "--no-time"}, "QUJDREVGR0hJSktMTU5PUA==\n", 1,
         {"the document is encrypted or is not JSON; it was left untouched (line 1, column 1: Invalid value)"},
         {},
         {"mã hóa", "dòng 1"}},
        {"a document cut short, Vietnamese", "vi", {"check"}, "{\"tracks\": [\n", 1,
         {"  lỗi đọc   {document}: dòng 2, cột 1: Giá trị không hợp lệ\n"},
         {},
         {"line 2", "Invalid value", "error  "}},
        {"a document cut short, English", "en", {"check"}, "{\"tracks\": [\n", 1,
         {"  error     {document}: line 2, column 1: Invalid value\n"},
         {},
         {"dòng 2", "Giá trị", "lỗi đọc"}},
        {"a member of the wrong kind, Vietnamese", "vi", {"shuffle", "--no-time"},
         R"({"materials":{},"tracks":[{"type":"video","segments":{}}]})", 1,
         {"tracks[0]: mục 'segments' là một đối tượng, cần một danh sách"},
         {},
         {"is an object", "expected"}},
        {"a member of the wrong kind, English", "en", {"shuffle", "--no-time"},
         R"({"materials":{},"tracks":[{"type":"video","segments":{}}]})", 1,
         {"tracks[0]: member 'segments' is an object, expected an array"},
         {},
         {"mục 'segments'", "danh sách"}},
    };
    // Each case gets a fresh folder holding only the project p built from its document.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir work;
        const std::string project = make_project(work, "p", c.document);
        // Compared after the run, so neither check nor a refused mute or shuffle may write
        // anything, backups included.
        const auto before = test::snapshot_folder(work.path());
        std::vector<std::string> args{"--lang", c.lang};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(project);
        const auto r = run_cli(args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const std::string document = join_path(project, "draft_content.json");
        for (std::string piece : c.out) {
            // {document} (10 characters) stands for the document's full path, known only once the
            // folder is made.
            if (const auto at = piece.find("{document}"); at != std::string::npos) piece.replace(at, 10, document);
            EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
        }
        for (const std::string& piece : c.err) EXPECT_NE(r.err.find(piece), std::string::npos) << piece << "\n" << r.err;
        for (const std::string& piece : c.absent) {
            EXPECT_EQ(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
            EXPECT_EQ(r.err.find(piece), std::string::npos) << piece << "\n" << r.err;
        }
        // Only the English runs get the letter check; the Vietnamese runs are meant to have those
        // letters.
        if (std::string(c.lang) == "en") {
            EXPECT_FALSE(vietnamese_in(r.out + r.err)) << r.out << r.err;
        }
        // No [DEBUG] line unless asked for, and nothing written.
        EXPECT_EQ(r.err.find("[DEBUG]"), std::string::npos) << r.err;
        EXPECT_EQ(test::snapshot_folder(work.path()), before);
    }
}

// The JSON report is for programs: its keys, kinds and texts are the same
// English in both languages.
TEST(CliLanguages, CheckJsonIsEnglishInBothLanguages) {
    test::TempDir work;
    const std::string project = make_project(work, "p", kBroken);
    // The report of the vi run, then of the en run.
    std::string reports[2];
    int i = 0;
    for (const char* lang : {"vi", "en"}) {
        const auto r = run_cli({"--lang", lang, "check", "--json", project});
        EXPECT_EQ(r.status, 1) << r.err;
        const json::Value report = json::parse(r.out);
        // The first entry of the report, whose problems list holds kBroken's two.
        const json::Value& problems = report.items()[0].at("problems");
        ASSERT_EQ(problems.size(), 2u);
        EXPECT_EQ(problems.items()[1].at("kind").str(), "overlap");
        // A spans 0 to 3'000'000 and B starts at 2'000'000, so they overlap from 2'000'000 to
        // 3'000'000, printed as 0:02.000 – 0:03.000.
        EXPECT_EQ(problems.items()[1].at("text").str(), "overlaps tracks[0].segments[0] (0:02.000 – 0:03.000)");
        reports[i++] = r.out;
    }
    // Byte-for-byte equal: --lang changes nothing in the JSON report.
    EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace
}  // namespace splicora::cli
