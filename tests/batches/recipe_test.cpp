// Recipes: five steps on copies of the real drafts give what the five
// buttons pressed one after another give, with one save per project and
// one undo; bad recipes are refused with one line naming the step and the
// option; a failing step leaves its project as it was; the file's layout.
#include "base/texts.h"
#include "store/backups.h"
#include "batches/buttons.h"
#include "batches/keyframes_tab.h"
#include "batches/recipe.h"
#include "batches/undo.h"
#include "base/random.h"
#include "json/reader.h"
#include "library/scan.h"
#include "support/test_support.h"
#include "platform/data_folder.h"
#include "platform/fault_points.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <map>
#include <variant>

namespace splicora {
namespace {

namespace fs = std::filesystem;
using json::Value;
using test::read_text;

// Seeded before each run that is compared, so random steps draw the same numbers in both.
constexpr std::uint64_t kSeed = 20240612;

LibraryView view_of(const Value& library) {
    // The view captures the library by reference, so the library must outlive every use of the
    // view.
    return [&library]() -> const Value& { return library; };
}

recipe::Ready ready_or_fail(const recipe::Recipe& recipe, const Value& library) {
    // A refusal is recorded as a non-fatal failure and an empty Ready is returned, so the caller's
    // own checks, such as the step count, fail next.
    auto checked = recipe::check(recipe, view_of(library));
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        ADD_FAILURE() << refusal->line;
        return {};
    }
    return std::get<recipe::Ready>(std::move(checked));
}

// The line that refuses the recipe, or "" when it is accepted.
std::string refusal_of(const recipe::Recipe& recipe, const Value& library) {
    const auto checked = recipe::check(recipe, view_of(library));
    const auto* refusal = std::get_if<Refusal>(&checked);
    return refusal ? refusal->line : std::string();
}

std::string first_name(const Value& map) {
    // Gives "" for a map with no members, which SetUp turns into a failed assertion.
    return map.members().empty() ? std::string() : std::string(map.members().front().name());
}

class RecipeOnRealDrafts : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the real fixtures every test of this fixture is skipped, not failed.
        const auto dir = test::real_fixtures_dir();
        if (!dir) GTEST_SKIP() << "../shared/fixtures/real is absent: real-draft test skipped";
        fixtures_ = *dir;
        // The library is learned from the same drafts, so every name drawn from it exists in them.
        library_ = test::library_learned_from(fixtures_);
        transition_ = first_name(library_.at("Transitions"));
        effect_ = first_name(library_.at("Effects"));
        // The drafts hold one learned animation, an "Out" one.
        animation_ = first_name(library_.at("Animation").at("Out"));
        ASSERT_FALSE(transition_.empty() || effect_.empty() || animation_.empty());
    }

    // split, zoom keyframes, a transition, an effect, an animation.
    recipe::Recipe five_steps() const {
        // Options are written as on the command line, with template names taken from the learned
        // library.
        return {"viral",
                {{"split", {}},
                 {"add-keyframes", {"--zoom-in", "--length", "1.5"}},
                 {"add-transitions", {"--name", transition_, "--duration", "0.8"}},
                 {"add-effects", {"--name", effect_, "--percent", "50"}},
                 {"add-animations", {"--kind", "out", "--name", animation_, "--percent", "60"}}}};
    }

    // A copy of each fixture under `under`, as the project list names it.
    Projects copies(const std::string& under, const std::vector<std::string>& names) const {
        // Each copy lives under its own subfolder of the temp dir, so a recipe run and a button
        // run never touch the same files.
        Projects projects;
        for (const std::string& name : names) {
            const std::string path = tmp_ / (under + "/" + name);
            test::copy_tree(join_path(fixtures_, name), path);
            projects.push_back(project_entry_for(path));
        }
        return projects;
    }

    // data_ keeps backups and recipes in a scoped data folder for the fixture's lifetime.
    test::ScopedDataDir data_;
    test::TempDir tmp_;
    std::string fixtures_;
    Value library_;
    std::string transition_, effect_, animation_;
};

// The drafts the five steps change: one main track, overlay tracks, a
// main timeline with its top-level copy.
const std::vector<std::string> kDrafts = {"cc580-win-transitions", "cc150-win-multitrack-transitions",
                                          "lv550-win-muted-overlay", "cc770-win-timelines-layout"};

// The lines written under "▶ Bước {i}" up to the next step's line (or the
// project's end).
std::vector<std::vector<std::string>> step_blocks(const std::vector<std::string>& lines) {
    // Example: "x", "   ▶ Bước 1", "a", "   ✅ Thành công!", "   ▶ Bước 2", "b" gives {{"a"},
    // {"b"}}. Lines before the first step line, success lines and the final line are dropped.
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& line : lines) {
        if (line.rfind("   ▶ Bước ", 0) == 0) {
            blocks.emplace_back();
        } else if (!blocks.empty() && line != "   ✅ Thành công!" && line.rfind("--- HOÀN TẤT", 0) != 0) {
            blocks.back().push_back(line);
        }
    }
    return blocks;
}

bool contains_run(const std::vector<std::string>& lines, const std::vector<std::string>& run) {
    // True when run appears in lines as one contiguous stretch in the same order, as std::search
    // finds it.
    return std::search(lines.begin(), lines.end(), run.begin(), run.end()) != lines.end();
}

TEST_F(RecipeOnRealDrafts, FiveStepsGiveWhatTheFiveButtonsGive) {
    const recipe::Ready ready = ready_or_fail(five_steps(), library_);
    ASSERT_EQ(ready.steps.size(), 5u);
    for (const std::string& name : kDrafts) {
        SCOPED_TRACE(name);
        const Projects by_recipe = copies("recipe", {name});
        const Projects by_buttons = copies("buttons", {name});

        test::LogLines recipe_lines;
        BatchContext recipe_ctx{recipe_lines.func(), nullptr, recipe::batch_action("viral")};
        // Seeding here and again before the buttons makes both paths draw the same random values.
        seed_random_engine(kSeed);
        const BatchResult result = recipe::run(by_recipe, ready, recipe_ctx);
        ASSERT_EQ(result.succeeded, 1u) << ::testing::PrintToString(recipe_lines.lines);

        // The same settings, one button after another, from the same seed.
        std::vector<std::vector<std::string>> button_lines(ready.steps.size());
        seed_random_engine(kSeed);
        for (std::size_t i = 0; i < ready.steps.size(); ++i) {
            test::LogLines lines;
            // Each button gets a context named after its step's action, as pressing that button on
            // its own would.
            BatchContext ctx{lines.func(), nullptr, ready.recipe.steps[i].action};
            const BatchResult pressed = ready.steps[i].run(by_buttons, ctx);
            EXPECT_EQ(pressed.succeeded, 1u) << ready.recipe.steps[i].action;
            button_lines[i] = lines.lines;
        }

        // The recipe's copy and the buttons' copy end byte for byte the same.
        EXPECT_EQ(test::snapshot_folder(by_recipe[0].path), test::snapshot_folder(by_buttons[0].path));
        // Each step writes what its button writes for the project.
        const auto blocks = step_blocks(recipe_lines.lines);
        ASSERT_EQ(blocks.size(), ready.steps.size());
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // A step's block only has to appear, in order, within its button's lines, which may
            // hold more.
            EXPECT_TRUE(contains_run(button_lines[i], blocks[i]))
                << "step " << i + 1 << " wrote " << ::testing::PrintToString(blocks[i]) << "\nits button wrote "
                << ::testing::PrintToString(button_lines[i]);
        }
    }
}

TEST_F(RecipeOnRealDrafts, OneBatchOneSavePerProjectAndOneUndo) {
    const Projects projects = copies("batch", kDrafts);
    std::map<std::string, std::map<std::string, std::string>> before;
    for (const ProjectEntry& project : projects) before[project.path] = test::snapshot_folder(project.path);
    // Counted first, so the check below finds exactly one new batch.
    const std::size_t batches_before = backups::list_batches().size();

    std::map<std::string, int> renamed_away;
    {
        // The hook only counts RenameAway points per subject and returns false, so nothing fails.
        fault::ScopedHook count([&](fault::Point point, std::string_view subject) {
            if (point == fault::Point::RenameAway) ++renamed_away[std::string(subject)];
            return false;
        });
        test::LogLines lines;
        BatchContext ctx{lines.func(), nullptr, recipe::batch_action("viral")};
        const BatchResult result = recipe::run(projects, ready_or_fail(five_steps(), library_), ctx);
        EXPECT_EQ(result.succeeded, projects.size()) << ::testing::PrintToString(lines.lines);
        // The final line names the recipe and counts four done out of four.
        EXPECT_EQ(lines.lines.back(), "--- HOÀN TẤT CÔNG THỨC 'viral' (4/4) ---");
    }
    // One rename away (and back) per project, not one per step.
    ASSERT_EQ(renamed_away.size(), projects.size());
    // Each folder is renamed away once for the whole recipe, not once per step.
    for (const auto& [folder, times] : renamed_away) EXPECT_EQ(times, 1) << folder;
    for (const ProjectEntry& project : projects) EXPECT_NE(test::snapshot_folder(project.path), before[project.path]);

    // One backup batch, put back by one undo.
    const auto batches = backups::list_batches();
    // The new batch comes first in the list, named after the recipe and holding all four projects.
    ASSERT_EQ(batches.size(), batches_before + 1);
    EXPECT_EQ(batches.front().action, "recipe viral");
    EXPECT_EQ(batches.front().projects.size(), projects.size());
    // With an empty argument check_undo yields a batch here; the restored count below shows it is
    // the recipe's.
    auto checked = undo::check_undo("");
    ASSERT_TRUE(std::holds_alternative<backups::BatchInfo>(checked));
    test::LogLines undo_lines;
    BatchContext undo_ctx{undo_lines.func(), nullptr, "undo"};
    const undo::UndoResult undone = undo::run_undo(std::get<backups::BatchInfo>(checked), {}, undo_ctx);
    EXPECT_EQ(undone.restored, projects.size()) << ::testing::PrintToString(undo_lines.lines);
    for (const ProjectEntry& project : projects) {
        // The side files a save deletes come back with the backup; the rest
        // of the folder is byte for byte what it was.
        EXPECT_EQ(test::snapshot_folder(project.path), before[project.path]) << project.path;
    }
}

TEST_F(RecipeOnRealDrafts, RandomStepsDrawAfreshForEveryProject) {
    // Two copies of the same draft, with the engine seeded once before the batch.
    const Projects both{copies("one", {"lv550-win-muted-overlay"})[0], copies("two", {"lv550-win-muted-overlay"})[0]};
    test::LogLines lines;
    BatchContext ctx{lines.func(), nullptr, "recipe shuffle"};
    const std::string original = read_text(join_path(both[1].path, "draft_content.json"));
    seed_random_engine(kSeed);
    recipe::run(both, ready_or_fail({"shuffle", {{"shuffle", {}}}}, library_), ctx);
    const std::string first = read_text(join_path(both[0].path, "draft_content.json"));
    const std::string second = read_text(join_path(both[1].path, "draft_content.json"));
    EXPECT_NE(first, original);
    EXPECT_NE(second, original);
    // Both copies change and differ from each other, so the shuffle draws afresh for the second
    // project rather than repeating the first's draw.
    EXPECT_NE(first, second);
}

// ---- a step that fails ----

constexpr const char* kMutesButCannotSplit = R"({"duration": 30000000, "tracks": [{"type": "video", "segments": [
    {"id": "A", "material_id": "M", "volume": 1.0, "target_timerange": {"start": 0, "duration": 30000000},
     "extra_material_refs": []}]}], "materials": {"videos": [{"id": "M"}]}})";

TEST(Recipe, AFailingStepLeavesItsProjectAsItWasAndTheBatchGoesOn) {
    test::ScopedDataDir data;
    test::TempDir tmp;
    const std::string broken = tmp / "Hỏng";
    const std::string good = tmp / "Tốt";
    fs::create_directories(path_from_utf8(broken));
    // The document's only segment has no source_timerange, so mute can succeed while split fails
    // with an error naming that member.
    test::write_text(join_path(broken, "draft_content.json"), kMutesButCannotSplit);
    test::copy_tree(join_path(test::samples_dir(), "projects/sample-numbered"), good);
    const auto broken_before = test::snapshot_folder(broken);
    const Projects projects{project_entry_for(broken), project_entry_for(good)};

    // An empty library is enough, as neither mute nor split takes a template.
    const Value library = Value::object();
    test::LogLines lines;
    BatchContext ctx{lines.func(), nullptr, "recipe mute-split"};
    const BatchResult result =
        recipe::run(projects, ready_or_fail({"mute-split", {{"mute", {}}, {"split", {}}}}, library), ctx);

    // Step 1 succeeded on it, yet the failing step 2 leaves the broken project's folder as it was.
    EXPECT_EQ(test::snapshot_folder(broken), broken_before);
    ASSERT_EQ(result.outcomes.size(), 2u);
    EXPECT_EQ(result.outcomes[0].kind, OutcomeKind::Failed);
    // The reason starts with the step's number, the step count and the action.
    EXPECT_EQ(result.outcomes[0].reason.rfind("bước 2/2 (split): ", 0), 0u) << result.outcomes[0].reason;
    EXPECT_EQ(result.outcomes[1].kind, OutcomeKind::Done);
    const auto& log = lines.lines;
    const auto failed = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.rfind("   ❌ Bước 2/2 (split) lỗi, dự án giữ nguyên: ", 0) == 0;
    });
    ASSERT_NE(failed, log.end()) << ::testing::PrintToString(log);
    EXPECT_NE(failed->find("source_timerange"), std::string::npos) << *failed;
    // The batch goes on past the failure: one success, one error.
    EXPECT_NE(std::find(log.begin(), log.end(), "1 thành công, 1 lỗi, 0 bỏ qua"), log.end());
}

// ---- refusals ----

TEST(Recipe, BadStepsAreRefusedNamingTheStepAndTheOption) {
    // Pop exists only as an In animation and Fade is the only transition, so Pop as an Out
    // animation, or any "Gone", is refused.
    Value library = test::parse_text(R"({"Effects": {"Glow": {"name": "Glow", "effect_id": "9"}},
        "Animation": {"In": {"Pop": {"name": "Pop", "effect_id": "1", "path": "p"}}, "Out": {}, "Combo": {}},
        "Transitions": {"Fade": {"name": "Fade", "effect_id": "1", "resource_id": "2", "path": "p"}}})");
    struct Case {
        recipe::Step step;
        const char* line;  // after "Lỗi: Công thức 'r', "
    };
    // Refusals cover actions that are not edits, unknown options, a folder given as an option,
    // ranges out of order, non-numbers, a missing value, no keyframe kind ticked and names the
    // library lacks. Each line names step 1 and the option, or "options" when no single option is
    // at fault.
    const Case cases[] = {
        {{"zoom", {}}, "bước 1, \"action\": \"zoom\" không phải là thao tác sửa dự án nào (xem splicora-cli --help)"},
        {{"learn", {}}, "bước 1, \"action\": \"learn\" không phải là thao tác sửa dự án nào (xem splicora-cli --help)"},
        {{"split", {"--speed", "2"}}, "bước 1 (split), --speed: unknown option '--speed' for 'split'"},
        {{"split", {"D:/Projects/A"}},
         "bước 1 (split), \"options\": \"D:/Projects/A\" không phải là tùy chọn (công thức không nhận thư mục dự án)"},
        {{"random-cut", {"--from", "3", "--to", "1"}},
         "bước 1 (random-cut), --from, --to: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!"},
        {{"random-cut", {"--from", "x"}}, "bước 1 (random-cut), --from: Vui lòng nhập số nguyên vào ô cấu hình xóa!"},
        {{"random-cut", {"--to"}}, "bước 1 (random-cut), --to: option '--to' needs a value"},
        {{"cut-subs", {"--mode", "all"}},
         "bước 1 (cut-subs), --mode: option '--mode' of 'cut-subs' is normal or merge, not 'all'"},
        {{"add-keyframes", {"--zoom-in", "--to", "x"}}, "bước 1 (add-keyframes), --to: Ô 'Đến giây' không phải là số: \"x\""},
        {{"add-keyframes", {"--length", "3"}},
         "bước 1 (add-keyframes), \"options\": Bạn chưa tích chọn loại hiệu ứng nào (Zoom/Move)!"},
        {{"add-keyframes", {"--zoom-in", "--zoom-out=150,abc"}},
         "bước 1 (add-keyframes), --zoom-out: Ô 'End(%)' của 'Zoom Out (Thu nhỏ)' không phải là số: \"abc\""},
        {{"add-keyframes", {"--move-y=1,2"}},
         "bước 1 (add-keyframes), --move-y: option '--move-y' takes 3 values (Start(%),Y1,Y2), got '1,2'"},
        {{"add-transitions", {"--duration", "1"}}, "bước 1 (add-transitions), \"options\": Hãy chọn ít nhất 1 hiệu ứng!"},
        {{"add-transitions", {"--name", "Fade", "--duration", "0"}},
         "bước 1 (add-transitions), --duration: Thời lượng Transition phải lớn hơn 0!"},
        {{"add-transitions", {"--name", "Fade", "--name", "Gone"}},
         "bước 1 (add-transitions), --name: thư viện mẫu không còn \"Gone\" (Transitions); hãy quét lại dự án có mẫu "
         "này hoặc bỏ nó khỏi bước"},
        {{"add-effects", {"--name", "Glow", "--name", "Gone"}},
         "bước 1 (add-effects), --name: thư viện mẫu không còn \"Gone\" (Effects); hãy quét lại dự án có mẫu này "
         "hoặc bỏ nó khỏi bước"},
        {{"add-effects", {"--name", "Glow", "--percent", "0"}},
         "bước 1 (add-effects), --percent: Thời gian (%) phải lớn hơn 0!"},
        {{"add-animations", {"--kind", "out", "--name", "Pop"}},
         "bước 1 (add-animations), --name: thư viện mẫu không còn \"Pop\" (Animation/Out); hãy quét lại dự án có mẫu "
         "này hoặc bỏ nó khỏi bước"},
        {{"add-animations", {"--kind", "sideways"}},
         "bước 1 (add-animations), --kind: option '--kind' takes in, out or combo, not 'sideways'"},
        {{"add-animations", {"--name", "Pop", "--gap", "two"}},
         "bước 1 (add-animations), --gap: Số lượng video cách nhau phải là số nguyên!"},
    };
    // describe labels a failing case with its step.
    for (const Case& c : cases) {
        EXPECT_EQ(refusal_of({"r", {c.step}}, library), std::string("Lỗi: Công thức 'r', ") + c.line)
            << recipe::describe(c.step);
    }
    // The step's number is its place in the recipe.
    EXPECT_EQ(refusal_of({"r", {{"split", {}}, {"mute", {}}, {"clear-effects", {"--each-clip"}}}}, library),
              "Lỗi: Công thức 'r', bước 3 (clear-effects), --each-clip: unknown option '--each-clip' for "
              "'clear-effects'");
    // A recipe with no steps is refused without a step number.
    EXPECT_EQ(refusal_of({"r", {}}, library), "Lỗi: Công thức 'r': không có bước nào");
    // Every step's defaults are what its tab starts with: accepted as they are.
    EXPECT_EQ(refusal_of({"r",
                          {{"split", {}},
                           {"add-keyframes", {"--zoom-in", "--move-x"}},
                           {"add-transitions", {"--name", "Fade"}},
                           {"add-effects", {"--name", "Glow"}},
                           {"add-animations", {"--name", "Pop"}},
                           {"sync", {"--mode", "Loop Audio"}}}},
                         library),
              "");
}

TEST(Recipe, FilesOfTheWrongShapeAreRefusedNamingTheMember) {
    struct Case {
        const char* text;
        const char* line;  // after "Lỗi: Công thức \"f.json\""
    };
    // Shape errors name the member at fault: a step that is plain text, unknown fields, options
    // that are not a list of strings. The prefix has no comma, so errors about the whole file
    // follow with ": ".
    const Case cases[] = {
        {"[]", ": phải là {\"name\": ..., \"steps\": [...]}"},
        {R"({"name": "x"})", ", \"steps\": phải là danh sách các bước"},
        {R"({"name": "x", "steps": []})", ", \"steps\": không có bước nào"},
        {R"({"name": 3, "steps": [{"action": "split"}]})", ", \"name\": phải là chuỗi"},
        {R"({"steps": [{"action": "split"}], "author": "me"})",
         ": trường \"author\" không có trong công thức (chỉ có \"name\", \"steps\")"},
        {R"({"steps": ["split"]})", ", bước 1: phải là {\"action\": ..., \"options\": [...]}, không phải text"},
        {R"({"steps": [{"action": "split"}, {"action": "mute", "option": []}]})",
         ", bước 2: trường \"option\" không có trong công thức (chỉ có \"action\", \"options\")"},
        {R"({"steps": [{"options": []}]})", ", bước 1, \"action\": phải là tên một thao tác (xem splicora-cli --help)"},
        {R"({"steps": [{"action": "random-cut", "options": "--from 2"}]})",
         ", bước 1 (random-cut), \"options\": phải là danh sách các chuỗi như trên dòng lệnh"},
        {R"({"steps": [{"action": "random-cut", "options": ["--from", 2]}]})",
         ", bước 1 (random-cut), \"options\"[1]: phải là chuỗi, không phải an integer"},
    };
    for (const Case& c : cases) {
        // parse takes the text and the file name that its messages quote.
        const auto parsed = recipe::parse(c.text, "f.json");
        const auto* refusal = std::get_if<Refusal>(&parsed);
        ASSERT_NE(refusal, nullptr) << c.text;
        EXPECT_EQ(refusal->line, std::string("Lỗi: Công thức \"f.json\"") + c.line) << c.text;
    }
    // Not JSON: the reader's place.
    const auto broken = recipe::parse("{\"steps\": [", "f.json");
    ASSERT_TRUE(std::holds_alternative<Refusal>(broken));
    EXPECT_EQ(std::get<Refusal>(broken).line.rfind("Lỗi: Công thức \"f.json\": ", 0), 0u);
    EXPECT_NE(std::get<Refusal>(broken).line.find("dòng 1"), std::string::npos) << std::get<Refusal>(broken).line;
}

TEST(Recipe, NamesThatCouldLeaveTheFolderAreRefused) {
    // Refused: empty or dot-only names, path separators, a drive colon, a trailing dot or space,
    // device names in any case and with or without an extension, wildcards and control characters.
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b", "C:x", "x.", "x ", "CON", "nul.json", "Com1",
                             "LPT9.txt", "a*b", "tab\tname"}) {
        EXPECT_TRUE(recipe::check_name(name).has_value()) << '"' << name << '"';
    }
    // A name of 101 characters is refused.
    EXPECT_TRUE(recipe::check_name(std::string(101, 'a')).has_value());
    EXPECT_TRUE(recipe::check_name("\xff\xfe").has_value());
    // Accepted: names that only start like device names, a leading dot, two dots inside a name,
    // spaces and non-ASCII letters.
    for (const char* name : {"viral", "Dự án đẹp", "a..b", "CONSOLE", "COM0", ".hidden", "2024 - tết"}) {
        EXPECT_FALSE(recipe::check_name(name).has_value()) << name;
    }
    // The line for "../x" lists the characters that are not allowed.
    EXPECT_EQ(recipe::check_name("../x")->line,
              "Lỗi: Tên công thức \"../x\" không dùng được: có ký tự không dùng được trong tên tệp (/ \\ : * ? \" < > "
              "| hoặc ký tự điều khiển).");
}

// ---- the file ----

TEST(Recipe, FileIsWrittenInTheAsciiLayoutAndReadBack) {
    test::ScopedDataDir data;
    const recipe::Recipe written{"Tết", {{"split", {}}, {"sync", {"--mode", "Cắt Video"}}}};
    EXPECT_EQ(recipe::to_text(written),
              "{\r\n"
              "    \"name\": \"T\\u1ebft\",\r\n"
              "    \"steps\": [\r\n"
              "        {\r\n"
              "            \"action\": \"split\",\r\n"
              "            \"options\": []\r\n"
              "        },\r\n"
              "        {\r\n"
              "            \"action\": \"sync\",\r\n"
              "            \"options\": [\r\n"
              "                \"--mode\",\r\n"
              "                \"C\\u1eaft Video\"\r\n"
              "            ]\r\n"
              "        }\r\n"
              "    ]\r\n"
              "}");
    // save returns the path it wrote: the recipes folder inside the data folder, the name plus
    // ".json".
    const std::string path = recipe::save(written);
    EXPECT_EQ(path, join_path(join_path(data.path(), "recipes"), "Tết.json"));
    recipe::save({"b", {{"mute", {}}}});
    // list gives the saved recipes' names without their extension.
    EXPECT_EQ(recipe::list(), (std::vector<std::string>{"Tết", "b"}));
    const auto loaded = recipe::load("Tết");
    ASSERT_TRUE(std::holds_alternative<recipe::Recipe>(loaded));
    // Loading gives back a recipe equal to the one saved.
    EXPECT_EQ(std::get<recipe::Recipe>(loaded), written);
    // A missing recipe is a refusal naming the file that was looked for.
    EXPECT_EQ(std::get<Refusal>(recipe::load("c")).line,
              "Lỗi: Không có công thức 'c' (" + join_path(join_path(data.path(), "recipes"), "c.json") + ").");
    // describe quotes an option value that holds a space.
    EXPECT_EQ(recipe::describe(written.steps[1]), "sync --mode \"Cắt Video\"");
}

// The keyframe tab's form written as options reads back as the same form.
// The keyframe tab's form becomes command-line options (the window's one
// route and a recipe's step alike), and they read back to what the form
// says.
TEST(Recipe, KeyframeFormsBecomeOptionsThatReadBackTheSame) {
    struct Case {
        std::function<void(keyframes_tab::Form&)> fill;
        operations::KeyframeOptions expected;
    };
    // Builds the expected options from the range, the full-clip and alternate flags, the length
    // and the cards' field values.
    const auto expect = [](double from, double to, bool full, double length, bool alternate,
                           std::map<std::string, operations::KeyframeFields> cards) {
        operations::KeyframeOptions o;
        o.from_s = from;
        o.to_s = to;
        o.full_clip = full;
        o.anim_duration = length;
        o.alternate = alternate;
        for (auto& [key, fields] : cards) o.options[key] = fields;
        return o;
    };
    // The expected keys show card 0 is zoom_in, 100 to 150 by default, card 1 zoom_out, card 2
    // move_x and card 3 move_y. The default length is 2.0, and an untouched range reads as 0 to 0.
    const Case cases[] = {
        {[](keyframes_tab::Form& f) { f.cards[0].ticked = true; },
         expect(0, 0, false, 2.0, false, {{"zoom_in", {{"Start(%)", 100}, {"End(%)", 150}}}})},
        {[](keyframes_tab::Form& f) {
             f.cards[1].ticked = f.cards[3].ticked = true;
             f.cards[3].fields = {{"Start(%)", "120"}, {"Y1", "0"}, {"Y2", "-40.5"}};
             f.global_min = "1.5";
             f.global_max = "12";
             f.full_duration = true;
         },
         expect(1.5, 12, true, 2.0, false,
                {{"zoom_out", {{"Start(%)", 150}, {"End(%)", 100}}}, {"move_y", {{"Start(%)", 120}, {"Y1", 0}, {"Y2", -40.5}}}})},
        {[](keyframes_tab::Form& f) {
             f.cards[2].ticked = true;
             f.anim_duration = "abc";  // the tab's default, silently
             f.alternate = true;
         },
         expect(0, 0, false, 2.0, true, {{"move_x", {{"Start(%)", 150}, {"X1", 0}, {"X2", 500}}}})},
    };
    for (const Case& c : cases) {
        keyframes_tab::Form form = keyframes_tab::default_form();
        c.fill(form);
        // The form's arguments go through the same option parsing as a button's, and the parsed
        // options are read back.
        const PreparedButton prepared = test::button("add-keyframes", keyframes_tab::arguments(form));
        const auto* read_back = prepared.options_as<operations::KeyframeOptions>();
        ASSERT_NE(read_back, nullptr);
        EXPECT_EQ(read_back->options, c.expected.options);
        EXPECT_EQ(read_back->from_s, c.expected.from_s);
        EXPECT_EQ(read_back->to_s, c.expected.to_s);
        EXPECT_EQ(read_back->full_clip, c.expected.full_clip);
        EXPECT_EQ(read_back->anim_duration, c.expected.anim_duration);
        EXPECT_EQ(read_back->alternate, c.expected.alternate);
    }
    // A form with an empty field is refused, naming the field.
    keyframes_tab::Form form = keyframes_tab::default_form();
    form.cards[3].ticked = true;
    // Field 1 of card 3 is Y1, so emptying it makes the refusal name Y1.
    form.cards[3].fields[1].second = "";
    EXPECT_EQ(test::refusal_of("add-keyframes", keyframes_tab::arguments(form), {ProjectEntry{"p", "p", "p"}}),
              "Lỗi: Ô 'Y1' của 'Di chuyển Dọc (Y)' không phải là số: \"\"");
    form.cards[3].fields[1].second = "0";
    // With Y1 restored, the empty global_max, shown as 'Đến giây', is the field refused.
    form.global_max = "";
    EXPECT_EQ(test::refusal_of("add-keyframes", keyframes_tab::arguments(form), {ProjectEntry{"p", "p", "p"}}),
              "Lỗi: Ô 'Đến giây' không phải là số: \"\"");
}

}  // namespace
}  // namespace splicora
