// `splicora-cli recipe`: a recipe written by hand is saved, listed, shown
// and run over copies of the samples as one batch that one undo puts back;
// every wrong use exits as the other actions do.
#include "cli/cli.h"
#include "cli_runner.h"
#include "store/backups.h"
#include "batches/recipe.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace splicora::cli {
namespace {

namespace fs = std::filesystem;

using Result = test::CliResult;

// Without time stamps.
Result run_cli(std::vector<std::string> args) {
    // Prepended ahead of the action, so every run in this file prints no time stamps; unqualified
    // run_cli calls here use this one.
    args.insert(args.begin(), "--no-time");
    return test::run_cli(args);
}

// A recipe as someone writes it from --help: any spacing, options as typed.
constexpr const char* kHandWritten = R"({"name": "whatever",
  "steps": [{"action": "split", "options": []},
            {"action": "random-cut", "options": ["--from", "0", "--to=2"]},
            {"action": "mute"}]})";

class CliRecipe : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies, so runs and undos work on the samples' copies and never on the samples.
        for (const char* sample : {"sample-numbered", "sample-subtitles"}) {
            test::copy_tree(join_path(test::samples_dir(), std::string("projects/") + sample), work_ / sample);
        }
        a_ = work_ / "sample-numbered";
        b_ = work_ / "sample-subtitles";
    }

    std::string write(const std::string& name, const std::string& text) {
        const std::string path = work_ / name;
        test::write_text(path, text);
        return path;
    }
    std::string document(const std::string& project) { return test::read_text(join_path(project, "draft_content.json")); }

    test::ScopedDataDir data_;
    test::TempDir work_;
    std::string a_, b_;
};

TEST_F(CliRecipe, SavedListedShownRunAndUndone) {
    const Result saved = run_cli({"recipe", "save", "viral", "--from", write("mine.json", kHandWritten)});
    ASSERT_EQ(saved.status, 0) << saved.err;
    const std::string path = recipe::file_of("viral");
    EXPECT_EQ(saved.out, "Đã lưu công thức 'viral' (3 bước): " + path + "\n");
    // The file's own "name" ("whatever") gives way to the name given on the command line, and the
    // options are kept as typed, --to=2 included.
    const recipe::Recipe kept{"viral",
                              {{"split", {}}, {"random-cut", {"--from", "0", "--to=2"}}, {"mute", {}}}};
    EXPECT_EQ(test::read_text(path), recipe::to_text(kept));
    // Saved again under the same name, it says so.
    EXPECT_NE(run_cli({"recipe", "save", "viral", "--from", path}).out.find("thay bản cũ"), std::string::npos);

    EXPECT_EQ(run_cli({"recipe", "list"}).out, "viral\n");
    const Result shown = run_cli({"recipe", "show", "viral"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, "viral: 3 bước (" + path + ")\n"
                         "1. split  (\"CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)\")\n"
                         "2. random-cut --from 0 --to=2  (\"THỰC HIỆN CẮT & XÓA\")\n"
                         "3. mute  (\"TẮT HẾT ÂM THANH GỐC\")\n");

    const std::string a_before = document(a_), b_before = document(b_);
    // Both projects change, and the output closes with 2/2, one for each project.
    const Result ran = run_cli({"recipe", "run", "viral", a_, b_});
    ASSERT_EQ(ran.status, 0) << ran.err << ran.out;
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out.rfind("--- Bắt đầu công thức 'viral' (3 bước) ---\n   Đang xử lý: ", 0), 0u) << ran.out;
    EXPECT_NE(ran.out.find("   ▶ Bước 2/3 (THỰC HIỆN CẮT & XÓA): random-cut --from 0 --to=2\n"), std::string::npos);
    EXPECT_NE(ran.out.find("\n--- HOÀN TẤT CÔNG THỨC 'viral' (2/2) ---\n"), std::string::npos) << ran.out;
    EXPECT_NE(document(a_), a_before);
    EXPECT_NE(document(b_), b_before);

    // The whole recipe is one backup entry, labelled "recipe viral".
    const Result listed = run_cli({"backups"});
    EXPECT_NE(listed.out.find("\trecipe viral\t-\t"), std::string::npos) << listed.out;
    // One undo puts both documents back as they were before the run.
    const Result undone = run_cli({"undo"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(document(a_), a_before);
    EXPECT_EQ(document(b_), b_before);
}

TEST_F(CliRecipe, WrongUsesExitAsTheOtherActionsDo) {
    ASSERT_EQ(run_cli({"recipe", "save", "good", "--from", write("good.json", kHandWritten)}).status, 0);
    ASSERT_EQ(run_cli({"recipe", "save", "x", "--from", write("x.json", R"({"steps": [{"action": "mute"}]})")}).status,
              0);
    // A recipe whose step its tab would refuse, put in place by hand.
    fs::create_directories(path_from_utf8(recipe::folder()));
    test::write_text(recipe::file_of("bad"),
                     R"({"name": "bad", "steps": [{"action": "mute"}, {"action": "random-cut", "options": ["--from", "4"]}]})");
    // A folder with no draft_content.json, used in the last case.
    const std::string empty = work_ / "no-document";
    fs::create_directories(path_from_utf8(empty));
    const std::string usage =
        "splicora-cli: 'recipe' takes list, show NAME, run NAME PROJECT_DIR... or save NAME --from FILE\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // "" when only its beginning is checked below
    };
    // Status 2 cases must leave standard output empty and a_ unchanged; the only status 1 case
    // mutes a_ and names the empty folder.
    const std::vector<Case> cases = {
        {{"recipe"}, 2, usage},
        {{"recipe", "bake"}, 2, usage},
        {{"recipe", "show"}, 2, usage},
        {{"recipe", "list", "more"}, 2, usage},
        {{"recipe", "list", "--from", "f"}, 2, "splicora-cli: option '--from' goes with 'recipe save' only\n"},
        {{"recipe", "save", "y"}, 2, "splicora-cli: 'recipe save NAME' needs --from FILE\n"},
        {{"recipe", "save", "../y", "--from", "f"},
         2,
         "Lỗi: Tên công thức \"../y\" không dùng được: có ký tự không dùng được trong tên tệp (/ \\ : * ? \" < > | "
         "hoặc ký tự điều khiển).\n"},
        {{"recipe", "save", "y", "--from", work_ / "absent.json"},
         2,
         "Lỗi: Không có tệp công thức \"" + (work_ / "absent.json") + "\".\n"},
        {{"recipe", "show", "nope"}, 2, "Lỗi: Không có công thức 'nope' (" + recipe::file_of("nope") + ").\n"},
        {{"recipe", "show", "bad"},
         2,
         "Lỗi: Công thức 'bad', bước 2 (random-cut), --from: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!\n"},
        {{"recipe", "run", "bad", a_},
         2,
         "Lỗi: Công thức 'bad', bước 2 (random-cut), --from: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!\n"},
        {{"recipe", "run", "good"}, 2, "Lỗi: Chưa chọn project!\n"},
        {{"recipe", "run", "good", work_ / "missing"}, 2, "splicora-cli: not a project folder: " + (work_ / "missing") + "\n"},
        {{"recipe", "run", "x", a_, empty}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Read before each case so a change can be tied to that case.
        const std::string before = document(a_);
        const Result result = run_cli(c.args);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status == 2) {
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(document(a_), before);
        } else {
            // The failing folder is named first on standard error, a_ still being muted.
            EXPECT_EQ(result.err.rfind("no-document (", 0), 0u) << result.err;
            EXPECT_NE(result.err.find("): không có draft_content.json trong thư mục"), std::string::npos) << result.err;
            EXPECT_NE(document(a_), before);
        }
    }
    // None of the refused saves wrote a recipe named y.
    EXPECT_FALSE(path_exists(recipe::file_of("y")));
}

TEST_F(CliRecipe, HelpNamesTheSubcommandsAndTheFile) {
    const Result help = run_cli({"recipe", "--help"});
    EXPECT_EQ(help.status, 0);
    // The recipe help starts with its usage line and then shows a step written as JSON.
    EXPECT_EQ(help.out.rfind("usage: splicora-cli recipe list | show NAME | run NAME PROJECT_DIR... | save NAME "
                             "--from FILE\n",
                             0),
              0u)
        << help.out;
    EXPECT_NE(help.out.find("{\"action\": \"add-keyframes\", \"options\": [\"--zoom-in\", \"--length\", \"1.5\"]}"),
              std::string::npos);
    const Result all = run_cli({"--help"});
    EXPECT_NE(all.out.find("  splicora-cli recipe list | show NAME | run NAME PROJECT_DIR... | save NAME --from FILE\n"),
              std::string::npos);
}

}  // namespace
}  // namespace splicora::cli
