// The batches of the KeyFrames, Transitions, Effect and Animation tabs:
// their input checks, lines, counts, and how an error ends a batch.
#include "base/texts.h"
#include "batches/animation_tab.h"
#include "batches/captions_sync_tab.h"
#include "batches/effects_tab.h"
#include "batches/keyframes_tab.h"
#include "batches/transitions_tab.h"
#include "library/library.h"
#include "json/error.h"
#include "json/reader.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace splicora {
namespace {

using json::Value;

// Two 3-second clips with empty extra refs. Only A has a keyframe, and the materials hold only an
// empty animations list.
constexpr const char* kTwoClips = R"({"duration": 6000000, "tracks": [{"type": "video", "segments": [
    {"id": "A", "target_timerange": {"start": 0, "duration": 3000000}, "extra_material_refs": [],
     "common_keyframes": [{"id": "k"}]},
    {"id": "B", "target_timerange": {"start": 3000000, "duration": 3000000}, "extra_material_refs": []}]}],
    "materials": {"material_animations": []}})";

// Project folders named P1, P2, ... holding the given documents.
class Batches : public ::testing::Test {
protected:
    // Project i (from 0) is folder P(i+1) under dir_, with id "P(i+1)" and the display name the
    // batch lines quote, e.g. "Dự án P1".
    Projects make_projects(const std::vector<std::string>& documents) {
        Projects projects;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            const std::string id = "P" + std::to_string(i + 1);
            const std::string path = dir_ / id;
            test::write_text(join_path(path, "draft_content.json"), documents[i]);
            projects.push_back({id, "Dự án " + id, path});
        }
        return projects;
    }
    static std::string document(const ProjectEntry& p) {
        return test::read_text(join_path(p.path, "draft_content.json"));
    }
    // Each call gives a fresh context, but every one logs into the same log_. Lines pile up across
    // batches until a test clears them.
    BatchContext context() { return BatchContext{log_.func(), nullptr, "test"}; }

    test::TempDir dir_;
    test::LogLines log_;
};

// A selection of one project at a path that does not exist. That is enough for the checks of
// prepare, which never read the project.
const Projects kOne{{"x", "x", "/nowhere"}};
const Projects kNone{};

// The add-keyframes button given the tab's form, as the window gives it.
Checked<PreparedButton> keyframes_for(const Projects& projects, const keyframes_tab::Form& form) {
    // The form goes through keyframes_tab::arguments first, so the checks tested below are the
    // ones that reading command-line options makes.
    return test::prepare_button("add-keyframes", keyframes_tab::arguments(form), projects);
}

// The library a test's buttons draw on.
Value library_of(const char* text) { return json::parse(text); }

// ---- KeyFrames ----

keyframes_tab::Form form_with(std::initializer_list<std::pair<const char*, std::vector<std::string>>> ticked) {
    // Starts from the default form. For each named key, the matching card is ticked and its fields
    // are overwritten from the first, in order. An empty value list ticks the card but keeps its
    // default fields.
    keyframes_tab::Form form = keyframes_tab::default_form();
    for (const auto& [key, values] : ticked) {
        for (keyframes_tab::Card& card : form.cards) {
            if (card.key != key) continue;
            card.ticked = true;
            for (std::size_t i = 0; i < values.size(); ++i) card.fields[i].second = values[i];
        }
    }
    return form;
}

// Gives the refusal line, or an empty string when the button was prepared.
std::string refusal_of(const auto& checked) {
    const auto* refusal = std::get_if<Refusal>(&checked);
    return refusal ? refusal->line : "";
}

// A copy of the options a prepared button holds.
template <class Options>
Options options_of(const Checked<PreparedButton>& checked) {
    // Throws instead of returning a default, so a refused or mistyped result fails the test with
    // the refusal line in the message.
    const auto* prepared = std::get_if<PreparedButton>(&checked);
    if (!prepared) throw std::runtime_error("refused: " + std::get<Refusal>(checked).line);
    const Options* options = prepared->options_as<Options>();
    if (!options) throw std::runtime_error("the button holds options of another kind");
    return *options;
}

// Each step below fixes the previous refusal, so each assertion shows which check comes next.
TEST(KeyframesTab, ChecksInTheTabsOrder) {
    const std::string no_project = "⚠️ Lỗi: Chưa chọn project nào!";
    const std::string no_card = "⚠️ Bạn chưa tích chọn loại hiệu ứng nào (Zoom/Move)!";
    auto form = form_with({});
    // With no project selected, the form is refused before any of its fields are read.
    EXPECT_EQ(refusal_of(keyframes_for(kNone, form)), no_project);
    // A bad range field is reported even when no card is ticked; blanks alone are not a number.
    for (const char* text : {"abc", "  ", "1,5", ""}) {
        form.global_max = text;
        EXPECT_EQ(refusal_of(keyframes_for(kOne, form)),
                  "Lỗi: Ô 'Đến giây' không phải là số: \"" + std::string(text) + "\"");
    }
    // "0" is a number, so the range check passes and the next refusal is the missing card.
    form.global_max = "0";
    EXPECT_EQ(refusal_of(keyframes_for(kOne, form)), no_card);
    // Letters in an unticked card change nothing; in a ticked card they end the click.
    form.cards[1].fields[1].second = "abc";
    EXPECT_EQ(refusal_of(keyframes_for(kOne, form)), no_card);
    form.cards[1].ticked = true;
    EXPECT_EQ(refusal_of(keyframes_for(kOne, form)),
              "Lỗi: Ô 'End(%)' của 'Zoom Out (Thu nhỏ)' không phải là số: \"abc\"");
    // Blanks alone are no number either, nor a decimal comma; a comma or a
    // backslash typed in a field stays in that field on its way to the batch.
    for (const char* text : {" ", "1,5", "1\\,5", "\\", ","}) {
        form.cards[1].fields[1].second = text;
        EXPECT_EQ(refusal_of(keyframes_for(kOne, form)),
                  "Lỗi: Ô 'End(%)' của 'Zoom Out (Thu nhỏ)' không phải là số: \"" + std::string(text) + "\"");
    }
    // Both fields are bad, and the refusal names the first one.
    form.cards[1].fields = {{"Start(%)", ""}, {"End(%)", "1,5"}};  // the first field is reported first
    EXPECT_EQ(refusal_of(keyframes_for(kOne, form)),
              "Lỗi: Ô 'Start(%)' của 'Zoom Out (Thu nhỏ)' không phải là số: \"\"");
}

// Every number field of the tabs takes an empty text as it takes letters:
// refused with the same line where letters are refused, given the batch's
// own value where letters get it. None takes it as 0.
TEST(NumberFields, AnEmptyFieldIsTakenAsLettersAre) {
    // A library with one entry on each shelf the number fields below need.
    const Value library = json::parse(R"({"Effects": {"Glow": {"name": "Glow"}}, "Transitions": {"A": {"name": "A"}},
        "Animation": {"In": {"A": {"name": "A"}}, "Out": {}, "Combo": {}}})");
    // Default stream formatting, so 0.5 prints as "uses 0.5" and 100.0 as "uses 100".
    const auto uses = [](double value) {
        std::ostringstream out;
        out << "uses " << value;
        return out.str();
    };
    // Builds a checker that sets one field of a form with Zoom In ticked at 100 and 150. It
    // reports either the refusal line or the three numbers from_s, to_s and anim_duration.
    const auto keyframes = [&](const std::function<void(keyframes_tab::Form&, const std::string&)>& set) {
        return [&, set](const std::string& text) {
            auto form = form_with({{"zoom_in", {"100", "150"}}});
            set(form, text);
            const auto checked = keyframes_for(kOne, form);
            if (const auto* refusal = std::get_if<Refusal>(&checked)) return refusal->line;
            const auto options = options_of<operations::KeyframeOptions>(checked);
            return uses(options.from_s) + " " + uses(options.to_s) + " " + uses(options.anim_duration);
        };
    };
    struct Case {
        const char* field;
        std::function<std::string(const std::string&)> check;
        const char* expected;  // "{text}" stands for the text given
    };
    // The expected text is the same for each of the three inputs below; "{text}" is filled in per
    // input.
    const Case cases[] = {
        {"Transitions: Thời lượng (s)",
         [&](const std::string& text) {
             const auto checked = test::prepare_button("add-transitions", {"--name", "A", "--duration", text}, kOne, &library);
             if (const auto* refusal = std::get_if<Refusal>(&checked)) return refusal->line;
             return uses(options_of<operations::TransitionOptions>(checked).duration_s);
         },
         "uses 0.5"},
        {"Effect: Thời gian (%)",
         [&](const std::string& text) {
             const auto checked = test::prepare_button("add-effects", {"--name", "Glow", "--percent", text}, kOne, &library);
             if (const auto* refusal = std::get_if<Refusal>(&checked)) return refusal->line;
             return uses(options_of<operations::EffectOptions>(checked).percent);
         },
         "uses 100"},
        {"Animation: Thời gian (%)",
         [&](const std::string& text) {
             const auto checked = test::prepare_button("add-animations", {"--name", "A", "--percent", text}, kOne, &library);
             if (const auto* refusal = std::get_if<Refusal>(&checked)) return refusal->line;
             return uses(options_of<animation_tab::AnimationBatch>(checked).options.percent);
         },
         "uses 100"},
        {"Animation: Cách nhau",
         [&](const std::string& text) { return test::refusal_of("add-animations", {"--name", "A", "--gap", text}, kOne, &library); },
         "Lỗi: Số lượng video cách nhau phải là số nguyên!"},
        {"Captions & Sync: Xóa ngẫu nhiên từ",
         [&](const std::string& text) { return test::refusal_of("random-cut", {"--from", text, "--to", "3"}, kOne); },
         "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!"},
        {"Captions & Sync: đến",
         [&](const std::string& text) { return test::refusal_of("random-cut", {"--from", "1", "--to", text}, kOne); },
         "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!"},
        {"KeyFrames: Từ giây", keyframes([](auto& form, const auto& text) { form.global_min = text; }),
         "Lỗi: Ô 'Từ giây' không phải là số: \"{text}\""},
        {"KeyFrames: Đến giây", keyframes([](auto& form, const auto& text) { form.global_max = text; }),
         "Lỗi: Ô 'Đến giây' không phải là số: \"{text}\""},
        {"KeyFrames: Hoặc chỉ chạy trong (s)",
         keyframes([](auto& form, const auto& text) { form.anim_duration = text; }), "uses 0 uses 0 uses 2"},
        {"KeyFrames: Zoom In · Start(%)",
         keyframes([](auto& form, const auto& text) { form.cards[0].fields[0].second = text; }),
         "Lỗi: Ô 'Start(%)' của 'Zoom In (Phóng to)' không phải là số: \"{text}\""},
        {"KeyFrames: Zoom In · End(%)",
         keyframes([](auto& form, const auto& text) { form.cards[0].fields[1].second = text; }),
         "Lỗi: Ô 'End(%)' của 'Zoom In (Phóng to)' không phải là số: \"{text}\""},
    };
    for (const Case& c : cases) {
        // Empty text, letters and blanks, run through every field.
        for (const std::string text : {"", "abc", " "}) {
            std::string expected = c.expected;
            // Fills "{text}" into the expected line so a refusal can quote the input.
            if (const auto at = expected.find("{text}"); at != std::string::npos) expected.replace(at, 6, text);
            EXPECT_EQ(c.check(text), expected) << c.field << " given \"" << text << "\"";
        }
    }
}

TEST(KeyframesTab, OptionsRecord) {
    // Blanks around " 120 " are trimmed. move_y gets three values, and its third field is Y2.
    auto form = form_with({{"zoom_in", {"0", " 120 "}}, {"move_y", {"150", "0", "500"}}});
    form.global_min = " 5 ";
    form.anim_duration = "abc";  // not a number: 2.0 silently
    form.full_duration = true;
    const auto checked = keyframes_for(kOne, form);
    const auto options = options_of<operations::KeyframeOptions>(checked);
    // " 5 " is trimmed to 5. to_s stays at the default form's 0.
    EXPECT_EQ(options.from_s, 5.0);
    EXPECT_EQ(options.to_s, 0.0);
    EXPECT_EQ(options.anim_duration, 2.0);
    EXPECT_TRUE(options.full_clip);
    EXPECT_FALSE(options.alternate);
    EXPECT_EQ(options.step, 0);
    // Only the two ticked cards reach the options.
    ASSERT_EQ(options.options.size(), 2u);
    EXPECT_EQ(options.options.at("zoom_in"), (operations::KeyframeFields{{"Start(%)", 0.0}, {"End(%)", 120.0}}));
    EXPECT_EQ(options.options.at("move_y").at("Y2"), 500.0);
    // An empty run-time field falls back to 2.0, the same as letters.
    form.anim_duration = "";
    EXPECT_EQ(options_of<operations::KeyframeOptions>(keyframes_for(kOne, form)).anim_duration, 2.0);
}

TEST(KeyframesTab, RangeText) {
    // A "to" of 0 means the whole video whatever "from" is, as {5, 0} shows. Otherwise both ends
    // are printed with one decimal, so 12.5 gives "12.5s" and 10 gives "10.0s".
    const std::pair<std::pair<double, double>, const char*> cases[] = {{{0, 0}, "TOÀN BỘ VIDEO"},
                                                                       {{5, 0}, "TOÀN BỘ VIDEO"},
                                                                       {{0, 12.5}, "Từ 0.0s đến 12.5s"},
                                                                       {{10, 20}, "Từ 10.0s đến 20.0s"}};
    for (const auto& [range, text] : cases) {
        operations::KeyframeOptions o;
        o.from_s = range.first;
        o.to_s = range.second;
        EXPECT_EQ(keyframes_tab::range_text(o), text);
    }
}

TEST_F(Batches, KeyframesAddAndClear) {
    // P2 holds "{}", an empty document, so only P1 and P3 can succeed.
    const Projects projects = make_projects({kTwoClips, "{}", kTwoClips});
    BatchContext ctx = context();
    // Zoom In is ticked with no values, so it keeps the default form's fields.
    const BatchResult result =
        test::run_button("add-keyframes", keyframes_tab::arguments(form_with({{"zoom_in", {}}})), projects, ctx);
    EXPECT_EQ(result.succeeded, 2u);
    // The reason line for P2 quotes the path of its draft_content.json.
    const std::string empty = "\"" + join_path(projects[1].path, "draft_content.json") + "\" không có dữ liệu (tài liệu rỗng)";
    // The order is: heading, then each project's lines, closing line, count line, and at the end
    // one warning per skipped project.
    EXPECT_EQ(log_.lines, (std::vector<std::string>{
                              "--- Thêm KF (TOÀN BỘ VIDEO) ---", "   Xử lý: Dự án P1...",
                              "-> Tìm thấy 2 clip. Đang xử lý...", "-> Hoàn tất: 2/2 clip đã xử lý (Làm tất cả).",
                              "   Xử lý: Dự án P2...", "Lỗi: Không tìm thấy draft_content.json",
                              "   ⚠️ Bỏ qua: " + empty + ".", "   Xử lý: Dự án P3...",
                              "-> Tìm thấy 2 clip. Đang xử lý...", "-> Hoàn tất: 2/2 clip đã xử lý (Làm tất cả).",
                              "--- Hoàn tất 2 dự án ---", "2 thành công, 0 lỗi, 1 bỏ qua", "   ⚠️ Dự án P2: " + empty}));

    // Clearing: P2 is unreadable, so 2 of 3.
    log_.lines.clear();
    BatchContext ctx2 = context();
    // The clear batch also skips P2, so 2 of 3 are cleaned.
    EXPECT_EQ(test::run_button("clear-keyframes", {}, projects, ctx2).succeeded, 2u);
    EXPECT_EQ(log_.lines.front(), "--- Bắt đầu dọn dẹp Keyframes ---");
    EXPECT_EQ(log_.lines[1], "Đang dọn dẹp dự án: Dự án P1");
    ASSERT_GE(log_.lines.size(), 3u);
    // The closing count is third from the end of the log.
    EXPECT_EQ(log_.lines[log_.lines.size() - 3], "--- Hoàn tất! Đã dọn sạch 2/3 dự án ---");
    EXPECT_EQ(test::refusal_of("clear-keyframes", {}, kNone), "Lỗi: Vui lòng chọn ít nhất một dự án để xóa Keyframes!");
}

TEST_F(Batches, AnErrorEndsAKeyframesBatchAnUnreadableDocumentDoesNot) {
    // P2 cannot be parsed and is skipped. P3 parses, but tracks is a number, so the operation
    // throws and that ends the batch.
    const Projects projects = make_projects({kTwoClips, "not json", R"({"tracks": 5})", kTwoClips});
    BatchContext ctx = context();
    const BatchResult result =
        test::run_button("add-keyframes", keyframes_tab::arguments(form_with({{"zoom_in", {}}})), projects, ctx);
    // P1 was saved before P3's error, and its save is kept.
    EXPECT_NE(document(projects[0]), kTwoClips);  // saved before the error
    EXPECT_EQ(document(projects[1]), "not json");
    EXPECT_EQ(document(projects[2]), R"({"tracks": 5})");
    EXPECT_EQ(document(projects[3]), kTwoClips);  // never reached
    // P1 to P3 are processed; P4 comes after the error and is never reached.
    EXPECT_EQ(result.processed, 3u);
    EXPECT_NE(result.ended_by.find("mục 'tracks'"), std::string::npos) << result.ended_by;
    // Eleven lines in all: none for P4 and no closing line.
    ASSERT_EQ(log_.lines.size(), 11u);
    EXPECT_EQ(log_.lines[4], "   Xử lý: Dự án P2...");
    EXPECT_EQ(log_.lines[5].rfind("   ⚠️ Bỏ qua: không đọc được tài liệu (", 0), 0u) << log_.lines[5];
    EXPECT_EQ(log_.lines[6], "   Xử lý: Dự án P3...");
    // The error line follows P3's heading directly and quotes ended_by.
    EXPECT_EQ(log_.lines[7], "❌ Lỗi hệ thống, đã dừng: " + result.ended_by);  // no closing line
    // One success, one error, one skip. P4 is in none of the counts.
    EXPECT_EQ(log_.lines[8], "1 thành công, 1 lỗi, 1 bỏ qua");
    EXPECT_EQ(log_.lines[10], "   ❌ Dự án P3: " + result.ended_by);
}

// ---- Transitions ----

TEST(TransitionsTab, DurationAndChecks) {
    // Values above 5 are capped at 5. Letters, empty text and a decimal comma fall back to 0.5,
    // and surrounding blanks are trimmed.
    const std::pair<const char*, double> durations[] = {{"7", 5.0},   {"5", 5.0},   {"abc", 0.5}, {"", 0.5},
                                                        {"1,5", 0.5}, {" 2 ", 2.0}, {"0.3", 0.3}};
    for (const auto& [text, value] : durations) EXPECT_EQ(transitions_tab::read_duration(text), value) << text;

    const Value one = library_of(R"({"Transitions": {"A": {"name": "A"}}})");
    // The project check comes before the name check: with no project, the refusal is about the
    // project.
    EXPECT_EQ(test::refusal_of("add-transitions", {"--name", "A"}, kNone, &one), "Lỗi: Chưa chọn project!");
    EXPECT_EQ(test::refusal_of("add-transitions", {}, kOne, &one), "Lỗi: Hãy chọn ít nhất 1 hiệu ứng!");
    // Zero and negatives are refused, including " -0.5 " once its blanks are trimmed.
    for (const char* text : {"0", "-1", " -0.5 "}) {
        EXPECT_EQ(test::refusal_of("add-transitions", {"--name", "A", "--duration", text}, kOne, &one),
                  "Lỗi: Thời lượng Transition phải lớn hơn 0!")
            << text;
    }
    // The same cap applies through prepare: "9" gives 5.0.
    EXPECT_EQ(options_of<operations::TransitionOptions>(
                  test::prepare_button("add-transitions", {"--name", "A", "--duration", "9"}, kOne, &one))
                  .duration_s,
              5.0);
    EXPECT_EQ(test::refusal_of("remove-transitions", {}, kNone), "Lỗi: Chưa chọn project!");

    // Records follow the library's order, not the order of ticking.
    const Value library = json::parse(R"({"Transitions": {"Mờ dần": {"name": "Mờ dần"}, "Wipe": {"name": "Wipe"},
                                                            "Zoom": {"name": "Zoom"}}})");
    // The result follows the library's key order, not the order of the ticks. A name the library
    // lacks is dropped.
    const auto chosen = transitions_tab::chosen_transitions(library, {"Zoom", "Mờ dần", "Unknown"});
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].string_at("name"), "Mờ dần");
    EXPECT_EQ(chosen[1].string_at("name"), "Zoom");
}

TEST_F(Batches, TransitionsApplyAndRemove) {
    const Projects projects = make_projects({kTwoClips, R"({"tracks": []})"});
    // A complete transition record; P2's empty tracks give it nothing to change.
    const Value library =
        library_of(R"({"Transitions": {"Mix": {"name": "Mix", "effect_id": "1", "resource_id": "2", "path": "p"}}})");
    BatchContext ctx = context();
    // P2 has no clips, so it is skipped and logs no line of its own in this batch.
    EXPECT_EQ(test::run_button("add-transitions", {"--name", "Mix", "--duration", "1"}, projects, ctx, &library).succeeded,
              1u);
    EXPECT_EQ(log_.lines,
              (std::vector<std::string>{"--- Bắt đầu chèn Transitions (Vòng lặp 1 hiệu ứng) ---",
                                        "   + Đã chèn 1 Transitions (Đúng schema materials + đúng vị trí refs).",
                                        "Thành công: Dự án P1", "1 thành công, 0 lỗi, 1 bỏ qua"}));
    log_.lines.clear();
    BatchContext ctx2 = context();
    // Removing finds P2 without materials and logs that line, but still counts it as skipped.
    EXPECT_EQ(test::run_button("remove-transitions", {}, projects, ctx2).succeeded, 1u);
    EXPECT_EQ(log_.lines,
              (std::vector<std::string>{
                  "--- Bắt đầu XÓA Transitions ---", "-> Đã xóa sạch Transitions (Gỡ 1 hiệu ứng khỏi 1 segments).",
                  "Đã xóa thành công: Dự án P1", "Không tìm thấy mục materials, không có gì để xóa.",
                  "1 thành công, 0 lỗi, 1 bỏ qua"}));

    // A record without path ends the batch at the first project it reaches.
    const Projects more = make_projects({R"({"tracks": []})", kTwoClips, kTwoClips});
    const Value broken = library_of(R"({"Transitions": {"Mix": {"name": "Mix", "effect_id": "1", "resource_id": "2"}}})");
    BatchContext ctx3 = context();
    const BatchResult ended = test::run_button("add-transitions", {"--name", "Mix", "--duration", ""}, more, ctx3, &broken);
    EXPECT_EQ(ended.processed, 2u);
    EXPECT_FALSE(ended.ended_by.empty());
    EXPECT_EQ(ended.outcomes[1].kind, OutcomeKind::Failed);
    // P2's failed edit left its document unchanged, and P3 was never reached.
    EXPECT_EQ(document(more[1]), kTwoClips);
    EXPECT_EQ(document(more[2]), kTwoClips);
}

// ---- Effect ----

class EffectsBatches : public Batches {
protected:
    // One effect record shared by the effect batches below.
    const Value library_ = library_of(R"({"Effects": {"Glow": {"name": "Glow", "effect_id": "9"}}})");
};

TEST(EffectsTab, QueueAndChecks) {
    std::vector<std::string> queue;
    // Appends a name only if it is not queued yet. A repeat returns false and keeps the original
    // click order.
    EXPECT_TRUE(effects_tab::queue_effect(queue, "B"));
    EXPECT_TRUE(effects_tab::queue_effect(queue, "A"));
    EXPECT_FALSE(effects_tab::queue_effect(queue, "B"));
    EXPECT_EQ(queue, (std::vector<std::string>{"B", "A"}));

    // Blanks are trimmed. "50.5" and empty text fall back to 100. "-5" is kept as it is, to be
    // refused where it is used.
    const std::pair<const char*, std::int64_t> percents[] = {{" 75 ", 75}, {"50.5", 100}, {"", 100}, {"-5", -5}};
    for (const auto& [text, value] : percents) EXPECT_EQ(effects_tab::read_percent(text), value) << text;

    // The queue as the tab writes it: "--name" for each name, in click order.
    const std::vector<std::string> names{"--name", "B", "--name", "A", "--name", "B"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = names;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    EXPECT_EQ(test::refusal_of("add-effects", with({}), kNone), "Lỗi: Chưa chọn project!");
    EXPECT_EQ(test::refusal_of("add-effects", {}, kOne), "Lỗi: Danh sách hiệu ứng trống. Hãy chọn từ kho bên trái!");
    // Zero or below is refused where it is used: over the whole timeline.
    EXPECT_EQ(test::refusal_of("add-effects", with({"--percent", "0"}), kOne), "Lỗi: Thời gian (%) phải lớn hơn 0!");
    EXPECT_EQ(test::refusal_of("add-effects", with({"--percent", "-5"}), kOne), "Lỗi: Thời gian (%) phải lớn hơn 0!");
    const auto per_clip = test::prepare_button("add-effects", with({"--percent", "0", "--each-clip"}), kOne);
    ASSERT_TRUE(std::holds_alternative<PreparedButton>(per_clip));
    EXPECT_TRUE(options_of<operations::EffectOptions>(per_clip).each_clip);
    // The records of the queued names come from the library; a name it
    // lacks is passed on for the operation to name.
    const Value library = json::parse(R"({"Effects": {"A": {"name": "A"}, "C": {"name": "C"}}})");
    // Letters give 100. Only A is both queued and in this library, so it is the only record. B is
    // reported as unknown, and C, never queued, is left out.
    const auto ok = test::prepare_button("add-effects", with({"--percent", "abc"}), kOne, &library);
    EXPECT_EQ(options_of<operations::EffectOptions>(ok).percent, 100.0);
    EXPECT_EQ(options_of<operations::EffectOptions>(ok).names, queue);
    EXPECT_EQ(options_of<operations::EffectOptions>(ok).records, json::parse(R"({"A": {"name": "A"}})"));
    EXPECT_EQ(std::get<PreparedButton>(ok).unknown_templates, std::vector<std::string>{"B"});
}

TEST_F(EffectsBatches, CaughtErrorsLetTheBatchGoOn) {
    // P1 cannot be parsed. The effect step catches that, logs it and skips P1, and P2 is still
    // processed.
    const Projects projects = make_projects({"not json", kTwoClips});
    BatchContext ctx = context();
    const BatchResult result = test::run_button("add-effects", {"--name", "Glow"}, projects, ctx, &library_);
    EXPECT_EQ(result.succeeded, 1u);
    EXPECT_EQ(result.skipped, 1u);
    // With one project skipped, needs_action() reports true even though nothing failed.
    EXPECT_TRUE(result.needs_action());
    ASSERT_EQ(log_.lines.size(), 5u);
    EXPECT_EQ(log_.lines[0], "--- Bắt đầu thêm 1 hiệu ứng ---");
    EXPECT_EQ(log_.lines[1].rfind("Lỗi hệ thống khi áp dụng Effect: ", 0), 0u);
    EXPECT_EQ(log_.lines[2], " + Thành công: Dự án P2");

    log_.lines.clear();
    BatchContext ctx2 = context();
    // Clearing meets the same unreadable P1 and goes on to P2 in the same way.
    const BatchResult cleared = test::run_button("clear-effects", {}, projects, ctx2);
    EXPECT_EQ(cleared.succeeded, 1u);
    EXPECT_EQ(cleared.skipped, 1u);
    ASSERT_EQ(log_.lines.size(), 6u);
    EXPECT_EQ(log_.lines.front(), "--- Bắt đầu XÓA sạch toàn bộ hiệu ứng ---");
    // The effect added above is removed from P2's materials, and no clip referred to it.
    EXPECT_EQ(log_.lines[2], "-> Đã xóa 1 hiệu ứng khỏi kho và gỡ khỏi 0 clip.");
    EXPECT_EQ(log_.lines[3], " + Đã dọn dẹp xong: Dự án P2");
    EXPECT_EQ(log_.lines[4], "1 thành công, 0 lỗi, 1 bỏ qua");
    // The skip warning for P1 comes last, after the count line.
    EXPECT_EQ(log_.lines[5].rfind("   ⚠️ Dự án P1: không đọc được tài liệu (", 0), 0u) << log_.lines[5];
}

// ---- Animation ----

TEST(AnimationTab, Checks) {
    const Value one = library_of(R"({"Animation": {"In": {"A": {"name": "A"}}, "Out": {"A": {"name": "A"}}, "Combo": {}}})");
    // Gives the step that a gap text leads to, with everything else valid.
    const auto step_of = [&](const char* gap) {
        return options_of<animation_tab::AnimationBatch>(
                   test::prepare_button("add-animations", {"--name", "A", "--gap", gap}, kOne, &one))
            .options.step;
    };
    // The step is the gap plus one, with a gap below 0 taken as 0: "2" gives 3, "0" and "-3" give
    // 1, " 1 " gives 2.
    const std::pair<const char*, std::int64_t> gaps[] = {{"2", 3}, {"0", 1}, {"-3", 1}, {" 1 ", 2}};
    for (const auto& [text, step] : gaps) EXPECT_EQ(step_of(text), step) << text;
    // Non-integer gaps are refused even with no project selected, because the gap is read before
    // anything else.
    for (const char* text : {"1.5", "abc", ""}) {
        // The gap is read before anything else.
        EXPECT_EQ(test::refusal_of("add-animations", {"--gap", text}, kNone, &one),
                  "Lỗi: Số lượng video cách nhau phải là số nguyên!");
    }
    // Step 1 is the continuous mode. Step 3 names the two clips it skips and the one it applies
    // to.
    EXPECT_EQ(animation_tab::mode_text(1), "LIỀN MẠCH");
    EXPECT_EQ(animation_tab::mode_text(3), "CÁCH 2 BỎ 1");
    EXPECT_STREQ(animation_type(Shelf::AnimationCombo), "group");

    EXPECT_EQ(test::refusal_of("add-animations", {"--name", "A"}, kNone, &one), "Lỗi: Chưa chọn project!");
    // Combo is chosen but nothing on its shelf is ticked.
    EXPECT_EQ(test::refusal_of("add-animations", {"--kind", "combo"}, kOne, &one),
              "Lỗi: Hãy tích chọn hiệu ứng trong tab Combo!");
    EXPECT_EQ(test::refusal_of("add-animations", {"--name", "A", "--percent", "0"}, kOne, &one),
              "Lỗi: Thời gian (%) phải lớn hơn 0!");
    // Beyond 100 % an animation takes its whole clip, as at 100 %.
    const std::pair<const char*, double> percents[] = {{"30.5", 30.5}, {"abc", 100.0}, {"", 100.0}, {"150", 100.0}};
    for (const auto& [text, value] : percents) {
        const auto batch = options_of<animation_tab::AnimationBatch>(test::prepare_button(
            "add-animations", {"--kind", "out", "--name", "A", "--percent", text, "--gap", "2"}, kOne, &one));
        EXPECT_EQ(batch.options.percent, value) << text;
        EXPECT_EQ(batch.options.type, "out");
        // "2" as gap gives step 3, as in the table above.
        EXPECT_EQ(batch.options.step, 3);
    }

    // The ticks of one category only, in the library's order.
    const Value library = json::parse(R"({"Animation": {"In": {"Lắc": {"name": "Lắc"}},
        "Out": {"B": {"name": "B"}, "A": {"name": "A"}, "Lắc": {"name": "Lắc out"}}, "Combo": {}}})");
    // Only the Out shelf is searched, in its library order B then A. "Lắc" is on that shelf but
    // not ticked.
    const auto chosen = animation_tab::chosen_animations(library, Shelf::AnimationOut, {"A", "B"});
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].string_at("name"), "B");
    // The Combo shelf is empty, so nothing is chosen from it.
    EXPECT_EQ(animation_tab::chosen_animations(library, Shelf::AnimationCombo, {"A"}).size(), 0u);
}

TEST_F(Batches, AnimationsApplyAndClear) {
    // P2 has no tracks, so the animation batch reaches no clips there.
    const Projects projects = make_projects({kTwoClips, R"({"tracks": [], "materials": {"material_animations": []}})"});
    const Value library = library_of(
        R"({"Animation": {"In": {}, "Out": {"Lắc": {"name": "Lắc", "effect_id": "1", "path": "p"}}, "Combo": {}}})");
    BatchContext ctx = context();
    // Gap 1 gives step 2, so 1 of P1's 2 clips gets the animation. P2, with 0 clips, logs its line
    // but counts as skipped.
    EXPECT_EQ(test::run_button("add-animations", {"--kind", "out", "--name", "Lắc", "--percent", "", "--gap", "1"},
                               projects, ctx, &library)
                  .succeeded,
              1u);
    EXPECT_EQ(log_.lines, (std::vector<std::string>{"--- Đang áp dụng (CÁCH 1 BỎ 1) 1 hiệu ứng Out ---",
                                                    "-> Đã áp dụng cho 1 clips (Tổng số clip: 2, Cách nhau: 1)",
                                                    " + Thành công: Dự án P1",
                                                    "-> Đã áp dụng cho 0 clips (Tổng số clip: 0, Cách nhau: 1)",
                                                    "1 thành công, 0 lỗi, 1 bỏ qua"}));
    log_.lines.clear();
    BatchContext ctx2 = context();
    // Clearing counts both projects as done, even P2, which has no animations.
    EXPECT_EQ(test::run_button("clear-animations", {}, projects, ctx2).succeeded, 2u);
    // This batch ends with no count line, unlike the apply batch.
    EXPECT_EQ(log_.lines, (std::vector<std::string>{"--- Đang XÓA sạch Animations ---", "-> Đã xóa sạch Animation.",
                                                    " + Đã dọn dẹp: Dự án P1", "-> Đã xóa sạch Animation.",
                                                    " + Đã dọn dẹp: Dự án P2"}));
}

}  // namespace
}  // namespace splicora
