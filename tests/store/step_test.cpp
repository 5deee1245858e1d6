/*
 * Tests how a single project step and a batch of steps report each kind of document: empty,
 * missing, unchanged, broken, unreadable, or saved but not renamed back. For each case they check
 * what is logged and whether the file on disk was touched. Each project is a temporary folder
 * holding one draft_content.json written by project_with. A button's edit runs either through
 * test::run_edit or through step::run with an entry of id, name and path. Outcomes are compared by
 * kind, skip reason and needs_action, and the batch tests also check counting, summary lines,
 * random-cut field checks and stopping through a BatchControl.
 */
#include "base/texts.h"
#include "batches/captions_sync_tab.h"
#include "store/step.h"
#include "json/reader.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace splicora {
namespace {

using test::LogLines;
using test::read_text;
using test::run_edit;
using test::TempDir;
using test::write_text;


// One video track whose two segments sit back to back on the target timeline: B starts at
// 12000000, where A ends, and A is four times B's length. It is used wherever an edit must really
// change something.
const char* kTwoClips = R"({"tracks":[{"type":"video","segments":[
    {"id":"A","source_timerange":{"start":0,"duration":12000000},"target_timerange":{"start":0,"duration":12000000}},
    {"id":"B","source_timerange":{"start":0,"duration":3000000},"target_timerange":{"start":12000000,"duration":3000000}}]}]})";

// Writes the document verbatim under tmp/name and returns the folder. Calling it again with the
// same name overwrites the earlier document, which the loop in the first test relies on.
std::string project_with(const TempDir& tmp, const std::string& name, const std::string& document) {
    const std::string project = tmp / name;
    write_text(join_path(project, "draft_content.json"), document);
    return project;
}

TEST(Step, EmptyOrMissingDocumentsAreSkippedWithTheirLines) {
    TempDir tmp;
    // Each of these is JSON but holds no project data: an empty object, null, false, zero, an
    // empty string and an empty array. All must give the same two lines and a skip.
    for (const char* empty : {"{}", "null", "false", "0", "\"\"", "[]"}) {
        const std::string project = project_with(tmp, "p", empty);
        LogLines log;
        // Streaming `empty` into the failure message shows which input broke.
        EXPECT_EQ(run_edit(project, test::button("random-cut").edit, log.func()).kind, OutcomeKind::Skipped) << empty;
        EXPECT_EQ(log.lines, (std::vector<std::string>{
                                 "Lỗi: Không đọc được dữ liệu dự án.",
                                 "   ⚠️ Bỏ qua: \"" + join_path(project, "draft_content.json") +
                                     "\" không có dữ liệu (tài liệu rỗng).",
                             }));
        // A skip leaves the file byte for byte as it was written.
        EXPECT_EQ(read_text(join_path(project, "draft_content.json")), empty);
    }
    // No document: the line names the folder.
    LogLines log;
    // tmp/"nowhere" is never created, so there is no document; this skip line names the folder
    // rather than the file.
    EXPECT_EQ(run_edit(tmp / "nowhere", test::button("split").edit, log.func()).kind, OutcomeKind::Skipped);
    EXPECT_EQ(log.lines, std::vector<std::string>{"   ⚠️ Bỏ qua: không có draft_content.json trong thư mục \"" +
                                                  (tmp / "nowhere") + "\"."});
}

TEST(Step, NoChangeLinesOfEachButton) {
    TempDir tmp;
    // A valid document with one audio track and no segments, so no button finds anything to act
    // on.
    const std::string project = project_with(tmp, "p", R"({"tracks":[{"type":"audio","segments":[]}]})");
    struct Row {
        std::function<ProjectOutcome(const LogFunc&)> call;
        std::vector<std::string> lines;
    };
    // All three report NoChange; only split writes a line for it, while shuffle and mute stay
    // silent.
    const Row rows[] = {
        {[&](const LogFunc& l) { return run_edit(project, test::button("split").edit, l); }, {"Không có thay đổi nào."}},
        {[&](const LogFunc& l) { return run_edit(project, test::button("shuffle").edit, l); }, {}},
        {[&](const LogFunc& l) { return run_edit(project, test::button("mute").edit, l); }, {}},
    };
    for (const Row& row : rows) {
        LogLines log;
        EXPECT_EQ(row.call(log.func()).kind, OutcomeKind::NoChange);
        EXPECT_EQ(log.lines, row.lines);
    }
    // No video to cut at random: a skip the user must act on, with its reason.
    LogLines log;
    // Unlike the three above, random-cut without video is a Skipped outcome with CannotDo and a
    // reason, and needs_action is true for it.
    const ProjectOutcome cut = run_edit(project, test::button("random-cut").edit, log.func());
    EXPECT_EQ(cut.kind, OutcomeKind::Skipped);
    EXPECT_EQ(cut.skip, SkipReason::CannotDo);
    EXPECT_EQ(cut.reason, "không có video để cắt");
    EXPECT_TRUE(needs_action(cut));
    EXPECT_EQ(log.lines, std::vector<std::string>{"Không tìm thấy Video để cắt."});
}

TEST(Step, CatchingButtonsLogTheErrorAndLeaveTheFile) {
    TempDir tmp;
    // The segment is the number 7 instead of an object, so the document parses but each edit fails
    // while working on it.
    const std::string broken = R"({"tracks":[{"type":"video","segments":[7]}]})";
    struct Row {
        std::function<step::Edit()> edit;
        std::string prefix;
    };
    // Each prefix is the start of that button's own error line; the exception text follows it.
    const Row rows[] = {
        {[] { return test::button("random-cut").edit; }, "Lỗi hệ thống khi cắt random: "},
        {[] { return test::button("split").edit; }, "Lỗi hệ thống khi chia nhỏ: "},
        {[] { return test::button("mute").edit; }, "Lỗi khi tắt âm thanh: "},
    };
    for (const Row& row : rows) {
        // Rewritten on each pass so every button starts from the same broken bytes.
        const std::string project = project_with(tmp, "p", broken);
        LogLines log;
        const ProjectOutcome outcome = step::run({"p", "P", project}, step::Context{log.func(), nullptr}, row.edit());
        EXPECT_EQ(outcome.kind, OutcomeKind::Failed);
        ASSERT_EQ(log.lines.size(), 1u);
        // rfind(prefix, 0) == 0 is a starts-with test.
        EXPECT_EQ(log.lines[0].rfind(row.prefix, 0), 0u) << log.lines[0];
        // The outcome's error text must contain the document's full path.
        EXPECT_NE(outcome.error.find(join_path(project, "draft_content.json")), std::string::npos) << outcome.error;
        EXPECT_EQ(read_text(join_path(project, "draft_content.json")), broken);
        // A later run on the same file still fails, so the failed run left the broken document in
        // place.
        EXPECT_EQ(run_edit(project, test::button("split").edit, [](const std::string&) {}).kind, OutcomeKind::Failed);
    }
    // Not JSON: a skip the user must act on, with the button's own error line.
    const std::string not_json = project_with(tmp, "q", "{not json");
    LogLines log;
    const ProjectOutcome outcome = step::run({"q", "Q", not_json}, {log.func(), nullptr}, test::button("mute").edit);
    EXPECT_EQ(outcome.kind, OutcomeKind::Skipped);
    EXPECT_EQ(outcome.skip, SkipReason::Unreadable);
    EXPECT_TRUE(needs_action(outcome));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Lỗi khi tắt âm thanh: " + join_path(not_json, "draft_content.json") + ": dòng 1, cột 2:", 0),
              0u)
        << log.lines[0];
}

TEST(Step, ASaveWhoseRenameFailsIsStrandedNotDone) {
    TempDir tmp;
    const std::string project = project_with(tmp, "p", kTwoClips);
    // A folder already at the temporary name p_sync blocks the rename the save makes. The document
    // is written, but the outcome is Stranded: not a success, and it needs action.
    std::filesystem::create_directories(path_from_utf8(tmp / "p_sync"));
    LogLines log;
    const ProjectOutcome outcome = step::run({"p", "P", project}, {log.func(), nullptr}, test::button("split").edit);
    EXPECT_EQ(outcome.kind, OutcomeKind::Stranded);
    EXPECT_FALSE(is_success(outcome));
    EXPECT_TRUE(needs_action(outcome));
    // The new content reached the document even though the rename failed.
    EXPECT_NE(read_text(join_path(project, "draft_content.json")), kTwoClips);
    // p_sync still exists, so a second split is stranded again.
    EXPECT_EQ(run_edit(project, test::button("split").edit, log.func()).kind, OutcomeKind::Stranded);
}

TEST(CaptionsSyncBatch, CountsSuccessesAndChecksTheRandomCutFields) {
    TempDir tmp;
    // Project "b" is an empty folder (created below) with no document, so it is skipped between
    // two that succeed.
    Projects projects = {{"a", "Dự án A", project_with(tmp, "a", kTwoClips)},
                         {"b", "Không có file", tmp / "b"},
                         {"c", "Dự án C", project_with(tmp, "c", kTwoClips)}};
    std::filesystem::create_directories(path_from_utf8(tmp / "b"));
    LogLines log;
    BatchContext ctx{log.func(), nullptr, "split"};
    // Expected lines: a banner, then progress and result per project. The summary "(2/3)" is
    // succeeded over total, followed by a counts line and then each skipped project's reason
    // repeated under its name.
    const BatchResult result = test::run_button("split", {}, projects, ctx);
    EXPECT_EQ(result.succeeded, 2u);
    EXPECT_EQ(result.total, 3u);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)...",
                             "   Đang xử lý: Dự án A...",
                             "-> Đã băm nhỏ và RESET SẠCH SẼ 3 đoạn.",
                             "   ✅ Thành công!",
                             "   Đang xử lý: Không có file...",
                             "   ⚠️ Bỏ qua: không có draft_content.json trong thư mục \"" + (tmp / "b") + "\".",
                             "   Đang xử lý: Dự án C...",
                             "-> Đã băm nhỏ và RESET SẠCH SẼ 3 đoạn.",
                             "   ✅ Thành công!",
                             "--- HOÀN TẤT (2/3) ---",
                             "2 thành công, 0 lỗi, 1 bỏ qua",
                             "   ⚠️ Không có file: không có draft_content.json trong thư mục \"" + (tmp / "b") + "\"",
                         }));
    // Outcomes keep the order of the projects, so index 1 is "b".
    ASSERT_EQ(result.outcomes.size(), 3u);
    EXPECT_EQ(result.outcomes[1].kind, OutcomeKind::Skipped);
    EXPECT_EQ(result.outcomes[1].skip, SkipReason::NoDocument);
    // One NoDocument skip is enough for the whole batch to need action.
    EXPECT_TRUE(result.needs_action());

    struct FieldCase {
        const char* from;
        const char* to;
        const char* refusal;  // nullptr: accepted
    };
    // A null refusal means refusal_of returns an empty string. Spaces and a leading plus are
    // accepted, and from equal to to is allowed. A negative number gets its own message, while
    // fractions, empty fields and letters share the integer message.
    const FieldCase cases[] = {
        {"2", "2", nullptr},
        {" 0 ", "+0", nullptr},
        {"3", "1", "Lỗi: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!"},
        {"-1", "2", "Lỗi: Số phần xóa không được âm!"},
        {"1.5", "2", "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!"},
        {"", "2", "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!"},
        {"1", "x", "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!"},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(test::refusal_of("random-cut", {"--from", c.from, "--to", c.to}, projects), c.refusal ? c.refusal : "")
            << c.from << " " << c.to;
    }
    // With no projects selected, the project refusal is given first, although both fields are
    // invalid too.
    EXPECT_EQ(test::refusal_of("random-cut", {"--from", "x", "--to", "y"}, {}), "⚠️ Lỗi: Vui lòng tích chọn Project!");
    // Accepted, the button asks before its batch.
    const PreparedButton cut = test::button("random-cut", {"--from", "2", "--to", "2"});
    ASSERT_TRUE(cut.question);
    EXPECT_EQ(cut.question->title, "Xác nhận");
    EXPECT_EQ(cut.question->text, "Sẽ giữ 5-7s và XÓA ngẫu nhiên từ 2 đến 2 phần tiếp theo.\nTiếp tục?");
}

// Records every progress call and asks for a stop on each one, starting with the first.
class StopAfterFirst : public BatchControl {
public:
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    void on_progress(std::size_t done, std::size_t total) override {
        seen.emplace_back(done, total);
        request_stop();
    }
};

TEST(CaptionsSyncBatch, StopEndsTheBatchAfterTheProjectInHand) {
    TempDir tmp;
    // Two identical projects; the second must be left untouched by the stop.
    Projects projects = {{"a", "A", project_with(tmp, "a", kTwoClips)}, {"b", "B", project_with(tmp, "b", kTwoClips)}};
    LogLines log;
    StopAfterFirst control;
    BatchContext ctx{log.func(), &control, "mute"};
    const BatchResult result = test::run_button("mute", {}, projects, ctx);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.processed, 1u);
    // The second document's bytes are unchanged, so mute never ran on it.
    EXPECT_EQ(read_text(join_path(projects[1].path, "draft_content.json")), kTwoClips);
    // The second-to-last line is the stop line for 1 of 2, and the summary follows it with 1/2.
    EXPECT_EQ(log.lines[log.lines.size() - 2], stop_line(1, 2));
    EXPECT_EQ(log.lines.back(), "--- HOÀN TẤT (1/2) ---");
    // Progress is reported as (0,2) before the first project and (1,2) after it. The stop asked
    // for at (0,2) takes effect only once that project is done.
    EXPECT_EQ(control.seen.front(), (std::pair<std::size_t, std::size_t>{0, 2}));
    EXPECT_EQ(control.seen.back(), (std::pair<std::size_t, std::size_t>{1, 2}));
}

}  // namespace
}  // namespace splicora
