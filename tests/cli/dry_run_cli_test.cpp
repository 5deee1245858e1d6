// --dry-run on every action that edits documents, `recipe run` and `undo`:
// the same lines and exit status as the real run, one sum-up per project,
// and nothing written anywhere. `--keep NAME` and `apply NAME` then write
// exactly what the dry run held, or name the project that changed since.
#include "cli_runner.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

namespace splicora::cli {
namespace {

using test::run_cli;

constexpr const char* kDryLine = "🔍 Chạy thử: không ghi gì vào dự án.";

// The lines of a run without the dry run's own (its first line and the
// sum-ups), and with the fresh ids an edit draws (named in the warnings
// about what it brought) made alike.
std::vector<std::string> without_dry_lines(const std::vector<std::string>& lines) {
    static const std::regex fresh_id("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line == kDryLine || line.rfind("   ↳ ", 0) == 0) continue;
        kept.push_back(std::regex_replace(line, fresh_id, "ID"));
    }
    return kept;
}

std::size_t count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Copies of the readable real drafts, with a library learned from them (and
// one animation, which none of them holds).
class DryRunCli : public ::testing::Test {
protected:
    void SetUp() override {
        auto fixtures = test::real_fixtures_dir();
        if (!fixtures) GTEST_SKIP() << "../shared/fixtures/real is absent: real-draft test skipped";
        fixtures_ = *fixtures;
    }

    // Fresh copies of every readable real draft under `root`, in name order.
    std::vector<std::string> copies(const std::string& root) const {
        std::vector<std::string> folders;
        for (const std::string& name : test::readable_fixture_names()) {
            folders.push_back(join_path(root, name));
            test::copy_tree(join_path(fixtures_, name), folders.back());
        }
        return folders;
    }

    static std::vector<std::string> args(std::vector<std::string> head, const std::vector<std::string>& folders) {
        head.push_back("--no-time");
        head.insert(head.end(), folders.begin(), folders.end());
        return head;
    }

    std::string fixtures_;
};

TEST_F(DryRunCli, EveryEditingActionRunsDryWithTheRealLinesAndWritesNothing) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::vector<std::string> learn_from = copies(work / "learn");
    ASSERT_EQ(run_cli(args({"learn"}, learn_from)).status, 0);
    const std::string library_file = join_path(data.path(), "user_libraries.json");
    json::Value library = test::read_json(library_file);
    ASSERT_GT(library.at("Transitions").members().size(), 0u);
    ASSERT_GT(library.at("Effects").members().size(), 0u);
    const std::string transition(library.at("Transitions").members()[0].name());
    const std::string effect(library.at("Effects").members()[0].name());
    library.at("Animation").at("In").set("Hiện", json::parse(R"({"name": "Hiện", "effect_id": "1", "path": "p"})"));
    test::write_text(library_file, json::to_text(library));
    test::write_text(join_path(data.path(), "recipes/two.json"),
                     R"({"name": "two", "steps": [{"action": "split", "options": []},
                         {"action": "add-transitions", "options": ["--name", ")" + transition + R"("]}]})");

    const std::vector<std::string> dry = copies(work / "dry");
    const auto pristine = test::snapshot_folder(work / "dry");

    // Deterministic actions compare line for line with their real run;
    // the random ones by their exit status and their number of lines.
    struct Case {
        std::vector<std::string> action;
        bool same_lines;
    };
    const std::vector<Case> cases = {
        {{"mute"}, true},
        {{"random-cut"}, false},
        {{"split"}, true},
        {{"shuffle"}, false},
        {{"cut-subs", "--mode", "normal"}, true},
        {{"sync", "--mode", "Cắt Video"}, true},
        {{"sort-by-number"}, true},
        {{"fit-video-to-audio"}, true},
        {{"fit-subs-to-audio"}, true},
        {{"fit-video-to-subs"}, true},
        {{"add-keyframes", "--zoom-in", "--full"}, true},
        {{"clear-keyframes"}, true},
        {{"add-transitions", "--name", transition}, true},
        {{"remove-transitions"}, true},
        {{"add-effects", "--name", effect}, true},
        {{"clear-effects"}, true},
        {{"add-animations", "--name", "Hiện"}, true},
        {{"clear-animations"}, true},
        {{"recipe", "run", "two"}, true},
    };
    for (const Case& c : cases) {
        const std::string name = c.action[0];
        std::vector<std::string> with = c.action;
        with.insert(with.begin() + 1, "--dry-run");
        const auto data_before = test::snapshot_folder(data.path());
        const auto ran_dry = run_cli(args(with, dry));
        ASSERT_EQ(test::snapshot_folder(work / "dry"), pristine) << name << " wrote into a project";
        ASSERT_EQ(test::snapshot_folder(data.path()), data_before) << name << " wrote into the data folder";
        ASSERT_FALSE(ran_dry.out_lines.empty()) << name;
        EXPECT_EQ(ran_dry.out_lines.front(), kDryLine) << name;

        const std::string real_root = work / ("real-" + name);
        const auto ran = run_cli(args(c.action, copies(real_root)));
        EXPECT_EQ(ran_dry.status, ran.status) << name << "\n" << ran_dry.err << "\n" << ran.err;
        // One sum-up for each project the real run changed.
        std::size_t changed = 0;
        for (const std::string& project : test::readable_fixture_names()) {
            changed += test::snapshot_folder(join_path(real_root, project)) !=
                       test::snapshot_folder(join_path(work / "dry", project));
        }
        EXPECT_EQ(count_prefix(ran_dry.out_lines, "   ↳ "), changed) << name << "\n" << ran_dry.out;
        if (c.same_lines) {
            // The lines name the folders: the dry run's copies sit elsewhere.
            std::vector<std::string> dry_lines = without_dry_lines(ran_dry.out_lines);
            for (std::string& line : dry_lines) {
                for (std::size_t at; (at = line.find(work / "dry")) != std::string::npos;)
                    line.replace(at, (work / "dry").size(), real_root);
            }
            EXPECT_EQ(dry_lines, without_dry_lines(ran.out_lines)) << name;
        } else {
            EXPECT_EQ(without_dry_lines(ran_dry.out_lines).size(), ran.out_lines.size()) << name;
        }
        std::filesystem::remove_all(path_from_utf8(real_root));
    }

    // The undo of a real split, dry: the kept documents would go back; the
    // batch stays not undone, and the real undo afterwards still works.
    ASSERT_EQ(run_cli(args({"split"}, dry)).status, 0);
    const auto split = test::snapshot_folder(work / "dry");
    const auto data_before = test::snapshot_folder(data.path());
    const auto undo_dry = run_cli({"undo", "--dry-run", "--no-time"});
    EXPECT_EQ(undo_dry.status, 0) << undo_dry.err;
    ASSERT_FALSE(undo_dry.out_lines.empty());
    EXPECT_EQ(undo_dry.out_lines.front(), kDryLine);
    EXPECT_GT(count_prefix(undo_dry.out_lines, "   ↳ "), 0u) << undo_dry.out;
    EXPECT_EQ(test::snapshot_folder(work / "dry"), split);
    EXPECT_EQ(test::snapshot_folder(data.path()), data_before);
    EXPECT_EQ(run_cli({"undo", "--no-time"}).status, 0);
    EXPECT_EQ(test::snapshot_folder(work / "dry"), pristine);
}

TEST_F(DryRunCli, ApplyWritesExactlyWhatTheDryRunHeld) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::vector<std::string> folders = copies(work.path());
    const std::string svg = work / "pictures";
    for (const std::string action : {"random-cut", "split"}) {
        const auto dry = run_cli(args({action, "--dry-run", "--keep", "seen", "--svg", svg}, folders));
        // The real run's status: the random cut skips the drafts without video.
        ASSERT_EQ(dry.status, action == "random-cut" ? 1 : 0) << dry.err;
        // What the dry run held, by project, before apply drops it.
        const json::Value index = test::read_json(join_path(data.path(), "dry-runs/seen/held.json"));
        std::vector<std::pair<std::string, std::string>> held;
        for (const json::Value& entry : index.at("projects").items()) {
            held.emplace_back(entry.at("document").str(),
                              test::read_text(join_path(data.path(), "dry-runs/seen/" + entry.at("file").str())));
            const std::string picture = join_path(svg, file_name(entry.at("folder").str()) + ".svg");
            const std::string drawn = test::read_text(picture);
            EXPECT_NE(drawn.find(">Trước — "), std::string::npos) << picture;
            EXPECT_LT(drawn.find(">Trước — "), drawn.find(">Sau — ")) << picture;
        }
        ASSERT_GT(held.size(), 3u) << action;

        const auto applied = run_cli({"apply", "seen", "--no-time"});
        ASSERT_EQ(applied.status, 0) << applied.err;
        for (const auto& [document, bytes] : held) EXPECT_EQ(test::read_text(document), bytes) << action << " " << document;
        EXPECT_FALSE(path_exists(join_path(data.path(), "dry-runs/seen"))) << "applied results are dropped";
        EXPECT_EQ(run_cli({"apply", "seen"}).status, 2);
    }
    // One undo takes back the apply: the backups recorded it as a batch of its action.
    const auto listed = run_cli({"backups"});
    EXPECT_NE(listed.out.find("\tsplit\t"), std::string::npos) << listed.out;
}

TEST_F(DryRunCli, ApplyRefusesAProjectChangedSinceTheDryRunByName) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::vector<std::string> folders = copies(work.path());
    ASSERT_EQ(run_cli(args({"split", "--dry-run", "--keep", "k"}, folders)).status, 0);
    const json::Value index = test::read_json(join_path(data.path(), "dry-runs/k/held.json"));
    const std::size_t held = index.at("projects").size();
    ASSERT_GT(held, 1u);
    // CapCut saves one of the projects meanwhile.
    const std::string changed = index.at("projects").items().back().at("folder").str();
    const std::string document = index.at("projects").items().back().at("document").str();
    test::write_text(document, test::read_text(document) + "\n");
    const std::string changed_bytes = test::read_text(document);

    const auto applied = run_cli({"apply", "k", "--no-time"});
    EXPECT_EQ(applied.status, 1);
    EXPECT_NE(applied.err.find(index.at("projects").items().back().at("name").str() + " (" + changed + "): " +
                               "tài liệu đã đổi từ lúc chạy thử nên không ghi; hãy chạy thử lại"),
              std::string::npos)
        << applied.err;
    EXPECT_EQ(test::read_text(document), changed_bytes);
    EXPECT_EQ(count_prefix(applied.out_lines, " + Thành công: "), held - 1) << applied.out;
}

TEST(DryRunCliUsage, RefusesWhatCannotBeDone) {
    test::ScopedDataDir data;
    test::TempDir work;
    test::write_text(work / "file", "");
    const std::string p = work / "p";
    test::write_text(join_path(p, "draft_content.json"), R"({"tracks":[]})");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {{"split", "--keep", "a", p}, "splicora-cli: option '--keep' goes with --dry-run\n"},
             {{"split", "--svg", work / "x", p}, "splicora-cli: option '--svg' goes with --dry-run\n"},
             {{"split", "--dry-run", "--keep", "a/b", p},
              "splicora-cli: option '--keep': only letters a-z, digits, '-', '_' and '.' may name held results: a/b\n"},
             {{"split", "--dry-run", "--svg", work / "file", p}, "splicora-cli: --svg names a folder: " + (work / "file") + " is a file\n"},
             {{"undo", "--dry-run", "--keep", "u"},
              "splicora-cli: --keep holds what an editing action would write; an undo is applied by running it\n"},
             {{"apply"}, "splicora-cli: 'apply' needs the NAME given to --dry-run --keep\n"},
             {{"apply", "none"}, "splicora-cli: no dry run is held as 'none' (--dry-run --keep NAME holds one for a day)\n"},
         }) {
        const auto r = run_cli(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err, c.says);
    }
    EXPECT_FALSE(path_exists(join_path(data.path(), "dry-runs")));
}

}  // namespace
}  // namespace splicora::cli
