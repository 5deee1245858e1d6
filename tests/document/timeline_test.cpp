#include "document/timeline.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/draft_builder.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

namespace splicora {
namespace {

using json::parse;

TEST(Timeline, CreateIdIsAnUpperCaseVersion4Uuid) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = timeline::create_id();
        ASSERT_EQ(id.size(), 36u);
        for (std::size_t k = 0; k < id.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                ASSERT_EQ(id[k], '-') << id;
            } else {
                ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(id[k])) || (id[k] >= 'A' && id[k] <= 'F')) << id;
            }
        }
        ASSERT_EQ(id[14], '4') << id;
        ASSERT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

TEST(Timeline, MainTracksAndAbsentMembers) {
    const json::Value doc = parse(R"({"tracks":[{"type":"video"},{"type":"video","flag":0},{"type":"video","flag":1},
        {"type":"video","flag":null},{"type":"audio"},{"flag":0}]})");
    const auto all = timeline::tracks(doc);
    std::vector<bool> main;
    for (const json::Value& t : all) main.push_back(timeline::is_main_video(t));
    EXPECT_EQ(main, (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_TRUE(timeline::tracks(parse("{}")).empty());
    EXPECT_TRUE(timeline::segments(all[0]).empty());
    EXPECT_THROW(timeline::tracks(parse(R"({"tracks":null})")), json::DocumentError);
    EXPECT_EQ(timeline::seconds_to_micros(2.01), 2009999);
    EXPECT_EQ(timeline::seconds_to_micros(-1.5), -1500000);
}

TEST(Timeline, AttachingAddsTheListAndTheReferencesAtTheEnd) {
    json::Value doc = parse(R"({"materials":{"videos":[]},"seg":{"id":"S"}})");
    json::Value& materials = timeline::ensure_materials(doc);
    json::Value material = json::Value::object();
    material.set("id", "NEW");
    timeline::attach(materials, "speeds", doc.at("seg"), std::move(material));
    EXPECT_EQ(json::to_text(doc), json::to_text(parse(R"({"materials":{"videos":[],"speeds":[{"id":"NEW"}]},"seg":{"id":"S","extra_material_refs":["NEW"]}})")));
}

TEST(ResetSegment, AddsMissingMembersAtTheEndInOrderAndNeverAddsOptionalOnes) {
    json::Value bare = parse(R"({"id":"X"})");
    timeline::reset_segment(bare);
    EXPECT_EQ(json::to_text(bare),
              json::to_text(parse(R"({"id":"X","clip":{"scale":{"x":1.0,"y":1.0},"transform":{"x":0.0,"y":0.0},"rotation":0.0,"alpha":1.0},"common_keyframes":[]})")));
    json::Value full = test::placed_clip(0, 1000000);
    timeline::reset_segment(full);
    test::expect_reset(full);
    json::Value bad = parse(R"({"clip":[]})");
    EXPECT_THROW(timeline::reset_segment(bad), json::DocumentError);
}

}  // namespace
}  // namespace splicora
