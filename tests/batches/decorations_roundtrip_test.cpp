// Templates learned from the real drafts by the scanner, applied to other
// real drafts through the runner: the documents come back with exactly the new materials and
// references, and removing takes away what the operations say, the user's
// own decorations included.
#include "support/app_files_guard.h"
#include "batches/animation_tab.h"
#include "batches/transitions_tab.h"
#include "library/library.h"
#include "batches/animation_tab.h"
#include "batches/effects_tab.h"
#include "batches/keyframes_tab.h"
#include "batches/transitions_tab.h"
#include "document/timeline.h"
#include "json/reader.h"
#include "library/scan.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <set>

namespace splicora {
namespace {

using json::Value;
using IdSet = std::set<std::string, std::less<>>;

const LogFunc kQuiet = [](const std::string&) {};

// A copy of one real draft in a scratch folder.
class RealDraft {
public:
    RealDraft(const std::string& fixtures, const std::string& name) : path_(tmp_ / name) {
        test::copy_tree(join_path(fixtures, name), path_);
    }
    const std::string& path() const { return path_; }
    Value read() const { return test::read_json(document()); }
    std::string text() const { return test::read_text(document()); }

private:
    std::string document() const { return join_path(path_, "draft_content.json"); }
    test::TempDir tmp_;
    std::string path_;
};

// The document without the entries of materials[list] whose id is in
// `ids`, and without those ids in any segment's references.
Value without(Value doc, const char* list, const IdSet& ids) {
    doc.at("materials").at(list).remove_if([&](const Value& m) { return ids.contains(m.string_at("id")); });
    for (Value& track : doc.at("tracks").items()) {
        for (Value& seg : track.at("segments").items()) {
            if (Value* refs = seg.array_if("extra_material_refs")) {
                refs->remove_if([&](const Value& r) { return r.is_string() && ids.contains(r.as_string()); });
            }
        }
    }
    return doc;
}

// The library after learning every readable real draft, as the Scanner
// tab does, kept in the scratch data folder's library file.
class Learned : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dir = test::real_fixtures_dir();
        if (!dir) GTEST_SKIP() << "../shared/fixtures/real is absent: real-draft test skipped";
        fixtures_ = *dir;
        for (const std::string& name : test::readable_fixture_names()) {
            const ProjectAssets assets = scan_templates(test::read_json(join_path(fixtures_, name + "/draft_content.json")));
            ASSERT_TRUE(files_.library.enter_findings(assets.effects, assets.animations, assets.transitions).saved);
        }
    }

    // The names that the scanner learned from one draft, in one category.
    std::set<std::string> names_from(const std::string& fixture, const char* category, const char* sub = nullptr) {
        const ProjectAssets assets = scan_templates(test::read_json(join_path(fixtures_, fixture + "/draft_content.json")));
        const Value& map = std::string(category) == "Transitions" ? assets.transitions
                           : std::string(category) == "Effects"   ? assets.effects
                                                                  : assets.animations.at(sub);
        std::set<std::string> names;
        for (const json::Member& m : map.members()) names.emplace(m.name());
        return names;
    }

    test::AppFilesGuard files_;
    std::string fixtures_;
};

// The ids of a material list's entries.
IdSet ids_of(const Value& doc, const char* list) {
    IdSet ids;
    const Value* entries = doc.at("materials").find(list);
    if (!entries || !entries->is_array()) return ids;
    for (const Value& entry : entries->items()) {
        const Value* id = entry.is_object() ? entry.find("id") : nullptr;
        if (id && id->is_string() && !id->as_string().empty()) ids.insert(id->str());
    }
    return ids;
}

std::size_t video_pairs(const Value& doc) {
    std::size_t pairs = 0;
    for (const Value& track : doc.at("tracks").items()) {
        const std::size_t n = track.at("segments").size();
        if (timeline::has_type(track, "video") && n > 1) pairs += n - 1;
    }
    return pairs;
}

TEST_F(Learned, TransitionsLearnedFromOneDraftOnOthers) {
    const std::string& fixtures = fixtures_;
    // Tick the six Vietnamese transitions of one draft; the tab takes them in the library's order.
    const std::vector<Value> learned =
        transitions_tab::chosen_transitions(files_.library.data(), names_from("cc580-win-transitions", "Transitions"));
    ASSERT_EQ(learned.size(), 6u);
    EXPECT_EQ(learned[1].at("name"), Value("Tín hiệu trục trặc 2"));
    for (const char* name : {"cc891-win-overlay-clips", "lv550-win-muted-overlay", "cc380-win-keyframes-audio"}) {
        SCOPED_TRACE(name);
        RealDraft draft(fixtures, name);
        const Value before = draft.read();
        const IdSet old_ids = ids_of(before, "transitions");
        std::vector<std::string> ticked;
        for (const std::string& n : names_from("cc580-win-transitions", "Transitions")) ticked.insert(ticked.end(), {"--name", n});
        ticked.insert(ticked.end(), {"--duration", "0.5"});
        ASSERT_EQ(test::run_edit(draft.path(), test::button("add-transitions", ticked, &files_.library.data()).edit, kQuiet).kind,
                  OutcomeKind::Done);
        const Value after = draft.read();
        const IdSet new_ids = ids_of(after, "transitions");
        EXPECT_EQ(new_ids.size(), video_pairs(before));
        // Nothing but the transitions changed; the old ones are gone.
        EXPECT_EQ(without(after, "transitions", new_ids), without(before, "transitions", old_ids));
        // Each new one is referenced once, behind the leading speed and placeholder references.
        const IdSet speeds = ids_of(before, "speeds"), placeholders = ids_of(before, "placeholder_infos");
        std::size_t referenced = 0;
        for (const Value& track : after.at("tracks").items()) {
            for (const Value& seg : track.at("segments").items()) {
                const auto refs = seg.at("extra_material_refs").items();
                for (std::size_t i = 0; i < refs.size(); ++i) {
                    if (!new_ids.contains(refs[i].as_string())) continue;
                    ++referenced;
                    for (std::size_t j = 0; j < i; ++j) {
                        EXPECT_TRUE(speeds.contains(refs[j].as_string()) || placeholders.contains(refs[j].as_string()));
                    }
                }
            }
        }
        EXPECT_EQ(referenced, new_ids.size());
        EXPECT_NE(draft.text().find("\"name\": \"Tín hiệu trục trặc 2\""), std::string::npos);

        // Removing leaves the draft as it was without its own transitions.
        ASSERT_EQ(test::run_edit(draft.path(), test::button("remove-transitions").edit, kQuiet).kind, OutcomeKind::Done);
        EXPECT_EQ(draft.read(), without(before, "transitions", old_ids));
    }
}

TEST_F(Learned, EffectsLearnedFromOneDraftOnOthers) {
    const std::string& fixtures = fixtures_;
    ASSERT_TRUE(names_from("cc580-win-effect-tracks", "Effects").contains("Đèn nháy"));
    const std::vector<std::string> queue{"Lật Zoom", "Đèn nháy"};

    for (const bool each_clip : {false, true}) {
        SCOPED_TRACE(each_clip ? "per clip" : "whole timeline");
        RealDraft draft(fixtures, "cc580-win-transitions");
        const Value before = draft.read();
        std::vector<std::string> options{"--name", queue[0], "--name", queue[1]};
        if (each_clip) options.push_back("--each-clip");
        ASSERT_EQ(test::run_edit(draft.path(), test::button("add-effects", options, &files_.library.data()).edit, kQuiet).kind,
                  OutcomeKind::Done);
        Value after = draft.read();
        const Value& made = after.at("materials").at("video_effects");
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[0].at("name"), Value("Lật Zoom"));
        EXPECT_EQ(made[1].at("effect_id"), Value("7463254687957912893"));
        EXPECT_EQ(made[1].at("category_id"), Value("27296"));
        const IdSet new_ids = ids_of(after, "video_effects");
        Value rest = without(after, "video_effects", new_ids);
        if (!each_clip) {
            // Two effect tracks at the end, as long as the document.
            auto& tracks = rest.at("tracks");
            ASSERT_EQ(tracks.size(), before.at("tracks").size() + 2);
            for (std::size_t i = tracks.size() - 2; i < tracks.size(); ++i) {
                EXPECT_EQ(tracks[i].at("segments")[0].int_at("target_timerange", "duration"), 26700000);
            }
            tracks.erase(tracks.size() - 1);
            tracks.erase(tracks.size() - 1);
        }
        EXPECT_EQ(rest, before);

        // Clearing takes them away again.
        ASSERT_EQ(test::run_edit(draft.path(), test::button("clear-effects").edit, kQuiet).kind, OutcomeKind::Done);
        EXPECT_EQ(draft.read(), before);
    }

    // Clearing the draft the effects came from removes the user's own effect
    // tracks and materials, and nothing else.
    RealDraft own(fixtures, "cc580-win-effect-tracks");
    Value expected = own.read();
    expected.at("tracks").remove_if([](const Value& t) { return timeline::has_type(t, "effect"); });
    expected.at("materials").set("video_effects", Value::array());
    test::LogLines log;
    ASSERT_EQ(test::run_edit(own.path(), test::button("clear-effects").edit, log.func()).kind, OutcomeKind::Done);
    EXPECT_EQ(log.lines, std::vector<std::string>{"-> Đã xóa 32 hiệu ứng khỏi kho và gỡ khỏi 0 clip."});
    EXPECT_EQ(own.read(), expected);
}

TEST_F(Learned, AnimationsLearnedFromOneDraftOnOthers) {
    const std::string& fixtures = fixtures_;
    const std::set<std::string> learned = names_from("lv550-win-photo-audio", "Animation", "Out");
    ASSERT_EQ(learned.size(), 1u);
    const step::Edit animate =
        test::button("add-animations", {"--kind", "out", "--name", *learned.begin(), "--percent", "30"},
                     &files_.library.data())
            .edit;

    // A draft whose clips have no animation material: new materials, referenced at the end.
    {
        RealDraft draft(fixtures, "lv550-win-muted-overlay");
        const Value before = draft.read();
        ASSERT_EQ(test::run_edit(draft.path(), animate, kQuiet).kind, OutcomeKind::Done);
        const Value after = draft.read();
        const IdSet new_ids = ids_of(after, "material_animations");
        EXPECT_EQ(new_ids.size(), 37u);
        EXPECT_EQ(without(after, "material_animations", new_ids), before);
        const Value& seg = after.at("tracks")[0].at("segments")[0];
        EXPECT_TRUE(new_ids.contains(seg.at("extra_material_refs").items().back().as_string()));
        ASSERT_EQ(test::run_edit(draft.path(), test::button("clear-animations").edit, kQuiet).kind, OutcomeKind::Done);
        EXPECT_EQ(draft.read(), before);
    }
    // A draft whose clips already carry (empty) animation materials: they are filled, nothing is added.
    {
        RealDraft draft(fixtures, "cc580-win-transitions");
        const Value before = draft.read();
        ASSERT_EQ(test::run_edit(draft.path(), animate, kQuiet).kind, OutcomeKind::Done);
        Value after = draft.read();
        Value& materials = after.at("materials").at("material_animations");
        ASSERT_EQ(materials.size(), 7u);
        for (Value& m : materials.items()) {
            ASSERT_EQ(m.at("animations").size(), 1u);
            EXPECT_EQ(m.at("animations")[0].at("name"), Value("跳转闭幕"));
            m.set("animations", Value::array());
        }
        EXPECT_EQ(after, before);

        // Clearing drops every animation material, the user's as well.
        ASSERT_EQ(test::run_edit(draft.path(), test::button("clear-animations").edit, kQuiet).kind, OutcomeKind::Done);
        EXPECT_EQ(draft.read(), without(before, "material_animations", ids_of(before, "material_animations")));
    }
}

TEST(DecorationsRoundTrip, KeyframesTouchOnlyMainTrackClips) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    RealDraft draft(fixtures, "cc380-win-keyframes-audio");
    const std::string original = draft.text();
    // Its keyframes are on text clips, which clearing does not touch: no change, no write.
    EXPECT_EQ(test::run_edit(draft.path(), test::button("clear-keyframes").edit, kQuiet).kind, OutcomeKind::NoChange);
    EXPECT_EQ(draft.text(), original);

    const Value before = draft.read();
    ASSERT_EQ(test::run_edit(draft.path(), test::button("add-keyframes", {"--zoom-in=100,150", "--move-x=150,0,500"}).edit,
                             kQuiet)
                  .kind,
              OutcomeKind::Done);
    const Value added = draft.read();
    Value after = added;
    std::size_t animated = 0;
    for (std::size_t t = 0; t < after.at("tracks").size(); ++t) {
        Value& track = after.at("tracks")[t];
        if (!timeline::is_main_video(track)) continue;
        for (std::size_t s = 0; s < track.at("segments").size(); ++s) {
            Value& seg = track.at("segments")[s];
            EXPECT_EQ(seg.at("common_keyframes").size(), 3u);
            // The user's zoom (1.067 on the second clip) gives way to the neutral placement.
            EXPECT_EQ(seg.at("clip").at("scale"), json::parse(R"({"x": 1.0, "y": 1.0})"));
            const Value& old = before.at("tracks")[t].at("segments")[s];
            seg.set("clip", old.at("clip"));
            seg.set("common_keyframes", old.at("common_keyframes"));
            ++animated;
        }
    }
    EXPECT_EQ(animated, 13u);
    EXPECT_EQ(after, before);

    // Clearing takes the new keyframes, keeps the neutral placement and the
    // text clips' own keyframes.
    ASSERT_EQ(test::run_edit(draft.path(), test::button("clear-keyframes").edit, kQuiet).kind, OutcomeKind::Done);
    Value expected = added;
    for (Value& track : expected.at("tracks").items()) {
        if (!timeline::has_type(track, "video")) continue;
        for (Value& seg : track.at("segments").items()) seg.set("common_keyframes", Value::array());
    }
    EXPECT_EQ(draft.read(), expected);
}

}  // namespace
}  // namespace splicora
