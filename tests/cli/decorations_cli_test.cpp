// add-keyframes, clear-keyframes, add-transitions, remove-transitions,
// add-effects, clear-effects, add-animations, clear-animations on copies of
// the real drafts.
#include "cli/cli.h"
#include "cli_runner.h"
#include "library/library.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <sstream>

namespace splicora::cli {
namespace {

using json::Value;

using Result = test::CliResult;

// The actions' output is compared as a vector of lines, so a missing final line break makes no
// difference.
const auto& lines = test::text_lines;

// A library with its categories and nothing in them.
Value empty_library() { return TemplateLibrary("", Log::discard()).data(); }

// The library the actions read: a file given with --library.
class DecorationsCli : public ::testing::Test {
protected:
    // Every test here needs the real drafts, so the whole fixture is skipped when that folder is
    // absent; the later `*fixtures_` dereferences rely on this early exit.
    void SetUp() override {
        fixtures_ = test::real_fixtures_dir();
        if (!fixtures_) GTEST_SKIP() << "../shared/fixtures/real is absent: real-draft test skipped";
    }

    // Until this is called, `library_file_` stays empty and `run_cli` passes no `--library`; tests
    // that need names resolved must call it before their first run.
    void use_library(const Value& library) {
        library_file_ = tmp_ / "user_libraries.json";
        test::write_text(library_file_, json::to_text(library));
    }
    // A copy of a real draft.
    std::string project(const std::string& fixture) {
        // Each test edits a copy under its own temp folder, so the shared fixtures stay as they
        // are for every other test.
        const std::string path = join_path(tmp_ / "projects", fixture);
        test::copy_tree(join_path(*fixtures_, fixture), path);
        return path;
    }
    // `--no-time` goes right after the action name, which needs `args` to hold at least the
    // action, and `--library` goes after the project folders.
    Result run_cli(std::vector<std::string> args) {
        args.insert(args.begin() + 1, "--no-time");
        if (!library_file_.empty()) {
            args.push_back("--library");
            args.push_back(library_file_);
        }
        return test::run_cli(args);
    }
    // The raw text of the draft, so a refused or failed run can be checked byte for byte against
    // its state before the run.
    static std::string document(const std::string& project) {
        return test::read_text(join_path(project, "draft_content.json"));
    }
    // The library made of a real draft's own transitions and effects.
    Value library_from(const std::string& fixture) {
        // Builds a library from the draft's own materials: each transition keeps name, effect_id,
        // resource_id and path, each video effect also keeps category_id, and each is filed under
        // "Project Import" by its name.
        const Value draft = test::read_json(join_path(*fixtures_, fixture + "/draft_content.json"));
        Value library = empty_library();
        for (const Value& m : draft.at("materials").at("transitions").items()) {
            Value r = Value::object();
            for (const char* k : {"name", "effect_id", "resource_id", "path"}) r.set(k, m.at(k));
            r.set("category_name", "Project Import");
            library.at("Transitions").set(m.string_at("name"), std::move(r));
        }
        for (const Value& m : draft.at("materials").at("video_effects").items()) {
            Value r = Value::object();
            for (const char* k : {"name", "effect_id", "resource_id", "path", "category_id"}) r.set(k, m.at(k));
            r.set("category_name", "Project Import");
            library.at("Effects").set(m.string_at("name"), std::move(r));
        }
        return library;
    }

    // `tmp_` holds the project copies and the library file.
    test::TempDir tmp_;
    // `fixtures_` is unset only when SetUp skipped the test.
    std::optional<std::string> fixtures_;
    // `library_file_` is empty until `use_library` runs.
    std::string library_file_;
};

// Both copies get a zoom-in from 100% to 120% and a horizontal move between 0 s and 12.5 s. The
// first copy is reported as "0429", not by its folder name.
TEST_F(DecorationsCli, KeyframesAddedAndCleared) {
    const std::string a = project("cc380-win-keyframes-audio"), b = project("lv550-win-muted-overlay");
    const Result added =
        run_cli({"add-keyframes", "--zoom-in=100,120", "--move-x", "--from", "0", "--to", "12.5", a, b});
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(lines(added.out), (std::vector<std::string>{
                                    "--- Thêm KF (Từ 0.0s đến 12.5s) ---", "   Xử lý: 0429...",
                                    "-> Tìm thấy 6 clip. Đang xử lý...", "-> Hoàn tất: 6/6 clip đã xử lý (Làm tất cả).",
                                    "   Xử lý: lv550-win-muted-overlay...", "-> Tìm thấy 6 clip. Đang xử lý...",
                                    "-> Hoàn tất: 6/6 clip đã xử lý (Làm tất cả).", "--- Hoàn tất 2 dự án ---"}));
    const Value doc = test::read_json(join_path(a, "draft_content.json"));
    // The first segment of the first track carries three keyframe groups after the add.
    const Value& groups = doc.at("tracks")[0].at("segments")[0].at("common_keyframes");
    ASSERT_EQ(groups.size(), 3u);
    // The second keyframe of the first group holds the end zoom as a fraction: 120% gives 120 /
    // 100 = 1.2.
    EXPECT_EQ(groups[0].at("keyframe_list")[1].at("values")[0], Value(1.2));

    // Clearing reports the same 6 clips per project that the add touched.
    const Result cleared = run_cli({"clear-keyframes", a, b});
    EXPECT_EQ(cleared.status, 0) << cleared.err;
    EXPECT_EQ(
        lines(cleared.out),
        (std::vector<std::string>{"--- Bắt đầu dọn dẹp Keyframes ---", "Đang dọn dẹp dự án: 0429",
                                  "-> Đã dọn sạch Keyframes cho 6 clip.", "Đang dọn dẹp dự án: lv550-win-muted-overlay",
                                  "-> Đã dọn sạch Keyframes cho 6 clip.", "--- Hoàn tất! Đã dọn sạch 2/2 dự án ---"}));
}

// Every case below must be refused with status 2 and nothing on stdout. The draft must come out
// unchanged after all of them. The library holds "Ba lát", so the unaccented "Ba lat" is an
// unknown name rather than a missing one.
TEST_F(DecorationsCli, RefusedInputChangesNothing) {
    const std::string p = project("cc580-win-transitions");
    const std::string before = document(p);
    use_library(library_from("cc580-win-transitions"));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each case pairs arguments with the last line of stderr, and each breaks one rule: no
    // project, a non-number or empty number, a wrong value count, no effect chosen, a non-positive
    // duration or percent, a fractional gap, a bad kind, or a name the library lacks.
    const Case cases[] = {
        {{"add-keyframes", "--zoom-in"}, "⚠️ Lỗi: Chưa chọn project nào!\n"},
        {{"add-keyframes", "--zoom-in", "--to", "x", p}, "Lỗi: Ô 'Đến giây' không phải là số: \"x\"\n"},
        {{"add-keyframes", "--zoom-in", "--to", "", p}, "Lỗi: Ô 'Đến giây' không phải là số: \"\"\n"},
        {{"add-keyframes", "--zoom-in=,150", p},
         "Lỗi: Ô 'Start(%)' của 'Zoom In (Phóng to)' không phải là số: \"\"\n"},
        {{"add-keyframes", "--length", "x", p},
         "⚠️ Bạn chưa tích chọn loại hiệu ứng nào (Zoom/Move)!\n"},
        {{"add-keyframes", "--zoom-out=150,abc", p},
         "Lỗi: Ô 'End(%)' của 'Zoom Out (Thu nhỏ)' không phải là số: \"abc\"\n"},
        {{"add-keyframes", "--move-y=1,2", p},
         "splicora-cli: option '--move-y' takes 3 values (Start(%),Y1,Y2), got '1,2'\n"},
        {{"clear-keyframes"}, "Lỗi: Vui lòng chọn ít nhất một dự án để xóa Keyframes!\n"},
        {{"add-transitions", "--name", "Ba lát"}, "Lỗi: Chưa chọn project!\n"},
        {{"add-transitions", p}, "Lỗi: Hãy chọn ít nhất 1 hiệu ứng!\n"},
        {{"add-transitions", "--name", "Ba lát", "--duration", "-1", p},
         "Lỗi: Thời lượng Transition phải lớn hơn 0!\n"},
        {{"add-transitions", "--name", "Ba lat", p},
         "splicora-cli: unknown transition 'Ba lat': the library has no transition of that name\n"},
        {{"remove-transitions"}, "Lỗi: Chưa chọn project!\n"},
        {{"add-effects", p}, "Lỗi: Danh sách hiệu ứng trống. Hãy chọn từ kho bên trái!\n"},
        {{"add-effects", "--name", "X", "--percent", "0", p}, "Lỗi: Thời gian (%) phải lớn hơn 0!\n"},
        {{"clear-effects"}, "Lỗi: Chưa chọn project!\n"},
        {{"add-animations", "--gap", "1.5"}, "Lỗi: Số lượng video cách nhau phải là số nguyên!\n"},
        {{"add-animations", "--kind", "out", p}, "Lỗi: Hãy tích chọn hiệu ứng trong tab Out!\n"},
        {{"add-animations", "--kind", "side", p}, "splicora-cli: option '--kind' takes in, out or combo, not 'side'\n"},
        {{"add-animations", "--name", "Nope", p},
         "splicora-cli: unknown animation 'Nope': the library's \"In\" has no animation of that name\n"},
        {{"clear-animations"}, "Lỗi: Chưa chọn project!\n"},
    };
    for (const Case& c : cases) {
        const Result r = run_cli(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.err;
        // The refusal is the last line; loading the library may say so before it.
        const auto err = lines(r.err);
        ASSERT_FALSE(err.empty()) << c.args[0];
        EXPECT_EQ(err.back() + "\n", c.err) << c.args[0];
        // `rfind(prefix, 0) == 0` tests for a prefix, so every line before the refusal must be a
        // "[SYSTEM] " notice.
        for (std::size_t i = 0; i + 1 < err.size(); ++i) EXPECT_EQ(err[i].rfind("[SYSTEM] ", 0), 0u) << err[i];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
    // One comparison after all cases: any case that wrote would show here.
    EXPECT_EQ(document(p), before);
}

// The names are given in one order, but the materials come out in the library's order.
TEST_F(DecorationsCli, TransitionsInTheLibrarysOrder) {
    use_library(library_from("cc580-win-transitions"));
    const std::string p = project("lv550-win-muted-overlay");
    const Result r =
        run_cli({"add-transitions", "--name", "Trượt xuống", "--name", "Giảm dần zoom", "--duration", "9", p});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out),
              (std::vector<std::string>{"--- Bắt đầu chèn Transitions (Vòng lặp 2 hiệu ứng) ---",
                                        "   + Đã chèn 35 Transitions (Đúng schema materials + đúng vị trí refs).",
                                        "Thành công: lv550-win-muted-overlay"}));
    const Value doc = test::read_json(join_path(p, "draft_content.json"));
    const Value& made = doc.at("materials").at("transitions");
    EXPECT_EQ(made[0].at("name"), Value("Giảm dần zoom"));  // first in the library
    EXPECT_EQ(made[1].at("name"), Value("Trượt xuống"));
    // A 9 s duration is capped at 5 s, stored as 5000000, which is 5 s at a million units per
    // second.
    EXPECT_EQ(made[0].at("duration"), Value(5000000));  // at most 5 s

    // Removal takes back the same 35 transitions from 35 segments.
    const Result removed = run_cli({"remove-transitions", p});
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(lines(removed.out),
              (std::vector<std::string>{"--- Bắt đầu XÓA Transitions ---",
                                        "-> Đã xóa sạch Transitions (Gỡ 35 hiệu ứng khỏi 35 segments).",
                                        "Đã xóa thành công: lv550-win-muted-overlay"}));
}

// With "path" erased from the record, inserting into the first project fails. That stops the batch
// with status 1 before the second project is reached.
TEST_F(DecorationsCli, ABrokenRecordEndsTheBatch) {
    Value library = library_from("cc580-win-transitions");
    library.at("Transitions").at("Ba lát").erase("path");
    use_library(library);
    const std::string a = project("cc580-win-transitions"), b = project("lv550-win-muted-overlay");
    const std::string before_a = document(a), before_b = document(b);
    const Result r = run_cli({"add-transitions", "--name", "Ba lát", a, b});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("transition record 'Ba lát' lacks the member 'path'"), std::string::npos) << r.err;
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 4u) << r.out;
    EXPECT_EQ(out[0], "--- Bắt đầu chèn Transitions (Vòng lặp 1 hiệu ứng) ---");
    EXPECT_EQ(out[1].rfind("❌ Lỗi hệ thống, đã dừng: ", 0), 0u) << out[1];
    // The summary counts only the first project: no successes, one error, none skipped.
    EXPECT_EQ(out[2], "0 thành công, 1 lỗi, 0 bỏ qua");  // b was never reached
    EXPECT_EQ(out[3].rfind("   ❌ cc580-win-transitions: ", 0), 0u) << out[3];
    // The failed project is left as it was as well as the unreached one.
    EXPECT_EQ(document(a), before_a);
    EXPECT_EQ(document(b), before_b);
}

// "Lật Zoom" is given twice and the header counts 2 effects, so the duplicate is dropped. "Không
// có" is not in the library and is skipped with a warning.
TEST_F(DecorationsCli, EffectsQueueAndCaughtErrors) {
    use_library(library_from("cc580-win-effect-tracks"));
    const std::string bad = project("lv-encrypted"), good = project("cc580-win-transitions");
    const std::string encrypted = document(bad);
    const Result r = run_cli(
        {"add-effects", "--name", "Lật Zoom", "--name", "Không có", "--name", "Lật Zoom", "--each-clip", bad, good});
    EXPECT_EQ(r.status, 1);
    const auto out = lines(r.out);
    // Six lines: the header, the encrypted project's caught error, the skipped name, the good
    // project, the summary, and the detail naming the encrypted project.
    ASSERT_EQ(out.size(), 6u) << r.out;
    EXPECT_EQ(out[0], "--- Bắt đầu thêm 2 hiệu ứng ---");
    EXPECT_EQ(out[1].rfind("Lỗi hệ thống khi áp dụng Effect: ", 0), 0u) << out[1];
    EXPECT_EQ(out[2], "⚠️ Bỏ qua: Không tìm thấy dữ liệu gốc của 'Không có'");
    EXPECT_EQ(out[3], " + Thành công: cc580-win-transitions");
    // The encrypted project is tallied as skipped, not as an error, yet the run still exits with
    // 1.
    EXPECT_EQ(out[4], "1 thành công, 0 lỗi, 1 bỏ qua");
    EXPECT_EQ(out[5].rfind("   ⚠️ lv-encrypted: tài liệu đã bị mã hóa", 0), 0u) << out[5];
    // stderr's last line names the encrypted project with its full path.
    EXPECT_EQ(lines(r.err).back().rfind("lv-encrypted (" + bad + "): ", 0), 0u) << r.err;
    EXPECT_EQ(document(bad), encrypted);
    const Value doc = test::read_json(join_path(good, "draft_content.json"));
    // `--each-clip` still adds a single material; the clips refer to it by id.
    EXPECT_EQ(doc.at("materials").at("video_effects").size(), 1u);
    // The new id is appended as the last of segment 6's extra material refs.
    EXPECT_EQ(doc.at("tracks")[0].at("segments")[6].at("extra_material_refs").items().back(),
              doc.at("materials").at("video_effects")[0].at("id"));

    // Clearing reports 1 effect removed and 7 clips unhooked.
    const Result cleared = run_cli({"clear-effects", good});
    EXPECT_EQ(cleared.status, 0);
    EXPECT_EQ(lines(cleared.out), (std::vector<std::string>{"--- Bắt đầu XÓA sạch toàn bộ hiệu ứng ---",
                                                            "-> Đã xóa 1 hiệu ứng khỏi kho và gỡ khỏi 7 clip.",
                                                            " + Đã dọn dẹp xong: cc580-win-transitions"}));
}

// The library holds one Out animation and one bare In entry. With `--kind out` only the Out entry
// may be applied, as the type and name checked below show.
TEST_F(DecorationsCli, AnimationsAtAGapAndCleared) {
    Value library = empty_library();
    library.at("Animation")
        .at("Out")
        .set("Mở màn", json::parse(R"({"name": "Mở màn", "effect_id": "23302677", "resource_id": "7280420767378969143",
                                 "path": "C:/fx/23302677", "type": "out"})"));
    // The In entry carries only name, effect_id and path.
    library.at("Animation").at("In").set("Hiện", json::parse(R"({"name": "Hiện", "effect_id": "1", "path": "p"})"));
    use_library(library);
    const std::string p = project("lv550-win-muted-overlay");
    const Result r =
        run_cli({"add-animations", "--kind", "out", "--name", "Mở màn", "--gap", "2", "--percent", "30", p});
    EXPECT_EQ(r.status, 0) << r.err;
    // With a gap of 2, 13 of the 37 clips are changed. That count is consistent with one clip in
    // each run of three (0, 3, …, 36).
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"--- Đang áp dụng (CÁCH 2 BỎ 1) 1 hiệu ứng Out ---",
                                                      "-> Đã áp dụng cho 13 clips (Tổng số clip: 37, Cách nhau: 2)",
                                                      " + Thành công: lv550-win-muted-overlay"}));
    const Value doc = test::read_json(join_path(p, "draft_content.json"));
    // The first animation of the first material_animations entry is the applied Out record.
    const Value& entry = doc.at("materials").at("material_animations")[0].at("animations")[0];
    EXPECT_EQ(entry.at("type"), Value("out"));
    EXPECT_EQ(entry.at("name"), Value("Mở màn"));

    // Clearing removes the animations the add just placed.
    const Result cleared = run_cli({"clear-animations", p});
    EXPECT_EQ(cleared.status, 0);
    EXPECT_EQ(lines(cleared.out),
              (std::vector<std::string>{"--- Đang XÓA sạch Animations ---", "-> Đã xóa sạch Animation.",
                                        " + Đã dọn dẹp: lv550-win-muted-overlay"}));
}

}  // namespace
}  // namespace splicora::cli
