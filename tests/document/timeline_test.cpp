#include "store/draft_store.h"
#include "batches/captions_sync_tab.h"
#include "document/timeline.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/test_support.h"
#include "platform/fault_points.h"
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
    const auto ids = timeline::material_ids(materials, "speeds");
    EXPECT_EQ(timeline::first_attached(doc.at("seg"), ids), "NEW");
    EXPECT_TRUE(timeline::material_ids(materials, "absent").empty());
}

TEST(DraftManagerRenames, ARenameBackThatFailsIsRetriedThenReported) {
    test::TempDir tmp;
    const std::string project = tmp / "p";
    test::write_text(join_path(project, "draft_content.json"), R"({"tracks":[{"type":"video","segments":[{"volume":1.0}]}]})");
    DraftStore::set_rename_pause(std::chrono::milliseconds(300));
    // The squatters below start when the save is about to rename the folder
    // away (backups and journal come first, and take their time on a slow disk).
    std::atomic<bool> renaming{false};
    fault::ScopedHook hook([&](fault::Point point, std::string_view) {
        if (point == fault::Point::RenameAway) renaming = true;
        return false;
    });
    const auto when_away = [&] {
        while (!renaming) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        renaming = false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    };

    // Something takes the project's own name while it is away, for a moment.
    std::thread squatter([&] {
        when_away();
        std::filesystem::create_directory(path_from_utf8(project));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        std::filesystem::remove(path_from_utf8(project));
    });
    EXPECT_TRUE(DraftStore(project).save_content(parse("{}")));
    squatter.join();
    EXPECT_EQ(test::read_text(join_path(project, "draft_content.json")), "{}");

    // It stays: the project is left under its temporary name and the step says so.
    test::write_text(join_path(project, "draft_content.json"), R"({"tracks":[{"type":"video","segments":[{"volume":1.0}]}]})");
    std::thread stays([&] {
        when_away();
        std::filesystem::create_directory(path_from_utf8(project));
    });
    test::LogLines log;
    const ProjectOutcome outcome = step::run({"p", "p", project}, step::Context{log.func(), nullptr}, captions_sync_tab::mute_edit());
    stays.join();
    DraftStore::set_rename_pause(std::chrono::milliseconds(0));
    EXPECT_EQ(outcome.kind, OutcomeKind::Stranded);
    EXPECT_EQ(outcome.stranded_folder, project + "_sync");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], "⚠️ Không đổi lại được tên thư mục dự án: dự án đang nằm ở \"" + project +
                                "_sync\". Hãy đóng CapCut rồi đổi tên thư mục lại thành \"p\".");
    EXPECT_TRUE(path_exists(join_path(project + "_sync", "draft_content.json")));
}

}  // namespace
}  // namespace splicora
