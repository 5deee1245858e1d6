// A document whose `materials` is not an object is refused by every
// operation that reads its materials, with one message, before anything is
// changed: replacing it (as adding transitions once did) or reading it as
// absent (as removing them once did) would lose what it holds.
#include "base/texts.h"
#include "operations/animations.h"
#include "operations/cut_subs.h"
#include "operations/effects.h"
#include "operations/number_order.h"
#include "operations/split.h"
#include "operations/transitions.h"

#include "json/error.h"
#include "json/reader.h"
#include "support/draft_builder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace splicora {
namespace {

using json::Value;
using test::clip;
using test::document;
using test::text_clip;
using test::track;

constexpr std::int64_t S = 1000000;

using Operation = std::function<bool(Value&, const LogFunc&)>;

Operation add_transitions() {
    return [](Value& d, const LogFunc& log) {
        operations::TransitionOptions options;
        options.records.push_back(
            json::parse(R"({"name":"Mix","effect_id":"E","resource_id":"R","path":"C:/fx/Mix"})"));
        return operations::add_transitions(d, options, log);
    };
}

Operation add_effects() {
    return [](Value& d, const LogFunc& log) {
        operations::EffectOptions options;
        options.names = {"Glow"};
        options.records = json::parse(R"({"Glow":{"effect_id":"E","name":"Glow","path":"C:/fx/Glow"}})");
        return operations::add_effects(d, options, log);
    };
}

Operation add_animations() {
    return [](Value& d, const LogFunc& log) {
        operations::AnimationOptions options;
        options.records.push_back(json::parse(R"({"effect_id":"E","path":"C:/fx/In","name":"In"})"));
        options.type = "in";
        return operations::add_animations(d, options, log);
    };
}

// Numbered clips with subtitles and audio: every operation below gets as far
// as the materials.
Value numbered_project() {
    Value doc = document({track("video", {clip("V1", 0, 4 * S, 0, "M-1"), clip("V2", 4 * S, 4 * S, 0, "M-2")}),
                          track("text", {text_clip("T1", S, 2 * S)}), track("audio", {clip("A1", 0, 8 * S, 0, "M-3")})});
    doc.set("materials", json::parse(R"({"videos":[{"id":"M-1","material_name":"1.mp4"},
        {"id":"M-2","material_name":"2.mp4"}],"audios":[{"id":"M-3","name":"1.mp3"}]})"));
    return doc;
}

TEST(WrongMaterials, EveryOperationThatReadsThemRefusesTheDocumentUntouched) {
    const LanguageScope english(Language::English);  // the expectations are the English texts
    struct Case {
        const char* name;
        Operation op;
        const char* place;  // where the walk stood when it read the materials
    };
    const Case cases[] = {
        {"add transitions", add_transitions(), ""},
        {"remove transitions", operations::remove_transitions, ""},
        {"add effects", add_effects(), ""},
        {"clear effects", operations::clear_effects, ""},
        {"add animations", add_animations(), ""},
        {"clear animations", operations::clear_animations, ""},
        {"sort by number", operations::sort_by_number, ""},
        {"fit video to audio", operations::fit_video_to_audio, ""},
        {"fit video to subtitles", operations::fit_video_to_subs, ""},
        {"split", operations::split, "tracks[0]: "},
        {"cut along subtitles",
         [](Value& d, const LogFunc& log) { return operations::cut_subs(d, operations::kCutModeNormal, log); },
         "tracks[0]: "},
    };
    const std::pair<const char*, const char*> kinds[] = {{"[]", "an array"}, {"null", "null"}, {"\"m\"", "text"}};
    for (const Case& c : cases) {
        for (const auto& [materials, kind] : kinds) {
            Value doc = numbered_project();
            doc.set("materials", json::parse(materials));
            const Value before = doc;
            test::LogLines log;
            try {
                c.op(doc, log.func());
                ADD_FAILURE() << c.name << " took materials " << materials;
            } catch (const json::DocumentError& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string(c.place) + "member 'materials' is " + kind + ", expected an object")
                    << c.name;
            }
            EXPECT_EQ(doc, before) << c.name << " with materials " << materials;
        }
    }
}

// The same project with materials it can read is taken by each of them:
// the refusal above is about the kind alone.
TEST(WrongMaterials, TheSameProjectWithMaterialsIsTaken) {
    for (const auto& [name, op] : std::initializer_list<std::pair<const char*, Operation>>{
             {"add transitions", add_transitions()},
             {"add effects", add_effects()},
             {"add animations", add_animations()},
             {"sort by number", operations::sort_by_number},
             {"fit video to subtitles", operations::fit_video_to_subs},
             {"split", operations::split}}) {
        Value doc = numbered_project();
        test::LogLines log;
        EXPECT_TRUE(op(doc, log.func())) << name;
    }
}

}  // namespace
}  // namespace splicora
