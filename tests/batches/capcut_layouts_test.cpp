// Project folders shaped as CapCut keeps them today, each run through a
// batch and its undo: exactly which files the batch changes and deletes,
// the main timeline and the project folder's own copy left byte-identical,
// and after the undo the whole folder as it was, side files included.
//
//   flat       draft_content.json = template-2.tmp, .bak, template.tmp, draft_settings, meta files
//   Timelines  the same at the root, and Timelines/<main>/ with its own copies and side files
#include "batches/captions_sync_tab.h"
#include "batches/undo.h"
#include "store/backups.h"
#include "store/projects.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace splicora {
namespace {

using test::read_text;
using test::write_text;

// One line, as CapCut writes it; `native` puts the members in CapCut's own
// order (Timelines saves), else alphabetically (flat saves of 7.9–8.1).
std::string document(bool native, const std::string& volume = "1.0") {
    const std::string tracks = R"([{"id":"T1","type":"video","attribute":0,"flag":0,"segments":[{"id":"S1","material_id":"M1","extra_material_refs":[],"volume":)" +
                               volume +
                               R"(,"source_timerange":{"start":0,"duration":3000000},"target_timerange":{"start":0,"duration":3000000}}]}])";
    const std::string materials = R"({"videos":[{"id":"M1","type":"video","path":"C:/clips/bãi biển.mp4","duration":9000000}]})";
    const std::string platform = R"({"app_version":"8.7.0","os":"windows"})";
    if (native) {
        return R"({"id":"D1","version":360000,"new_version":"139.0.0","duration":3000000,"materials":)" + materials +
               R"(,"tracks":)" + tracks + R"(,"platform":)" + platform + R"(,"last_modified_platform":)" + platform + "}";
    }
    return R"({"duration":3000000,"id":"D1","last_modified_platform":)" + platform + R"(,"materials":)" + materials +
           R"(,"new_version":"139.0.0","platform":)" + platform + R"(,"tracks":)" + tracks + R"(,"version":360000})";
}

const std::vector<std::string> kSideFiles = {"draft_content.json.bak", "template.tmp", "template-2.tmp",
                                             "draft_settings"};

// The files CapCut keeps beside a project's documents, which a batch never touches.
void write_meta_files(const std::string& folder) {
    write_text(join_path(folder, "draft_meta_info.json"), R"({"draft_name":"Dự án","tm_draft_modified":1})");
    write_text(join_path(folder, "draft_virtual_store.json"), R"({"draft_materials":[]})");
    write_text(join_path(folder, "key_value.json"), "{}");
    write_text(join_path(folder, "attachment_pc_common.json"), R"({"a":1})");
    write_text(join_path(folder, "common_attachment/attachment_script_video.json"), "{}");
    write_text(join_path(folder, "timeline_layout.json"), R"({"dockItems":[]})");
    write_text(join_path(folder, "performance_opt_info.json"), "{}");
}

// A document with its CapCut copies and side files in `folder`.
void write_copies(const std::string& folder, const std::string& doc, bool with_settings) {
    write_text(join_path(folder, "draft_content.json"), doc);
    write_text(join_path(folder, "template-2.tmp"), doc);
    write_text(join_path(folder, "draft_content.json.bak"), doc.substr(0, doc.size() - 1) + R"(,"previous":true})");
    write_text(join_path(folder, "template.tmp"), R"({"template":"older"})");
    if (with_settings) write_text(join_path(folder, "draft_settings"), "[General]\ndraft_create_time=1\n");
}

std::vector<std::string> names(const json::Value& object) {
    std::vector<std::string> out;
    for (const json::Member& m : object.members()) out.push_back(m.key.str());
    return out;
}

struct Layout {
    const char* name;
    bool native;             // member order
    bool timelines;          // Timelines/ with its main timeline
    const char* pointer;     // Timelines/project.json
    bool root_drifted;       // the root copy no longer the main timeline's
    // Expected after the batch, as paths inside the project folder.
    std::set<std::string> changed;
    std::set<std::string> deleted;
};

const char* const kPointer = R"({"id":"B","main_timeline_id":"B","timelines":[{"id":"A"},{"id":"B"}]})";
// 8.7.0: the pointer's own id is not the main timeline.
const char* const kPointerOwnId = R"({"id":"A","main_timeline_id":"B","timelines":[{"id":"A"},{"id":"B"}]})";

const std::set<std::string> kRootSides = {"draft_content.json.bak", "template.tmp", "template-2.tmp",
                                          "draft_settings"};
const std::set<std::string> kMainSides = {"Timelines/B/draft_content.json.bak", "Timelines/B/template.tmp",
                                          "Timelines/B/template-2.tmp"};

std::set<std::string> joined(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

void make_project(const std::string& folder, const Layout& layout) {
    const std::string doc = document(layout.native);
    write_meta_files(folder);
    if (!layout.timelines) {
        write_copies(folder, doc, true);
        return;
    }
    write_copies(folder, layout.root_drifted ? document(layout.native, "0.5") : doc, true);
    write_text(join_path(folder, "Timelines/project.json"), layout.pointer);
    // Another timeline of the project, never edited.
    write_copies(join_path(folder, "Timelines/A"), document(layout.native, "0.25"), false);
    write_copies(join_path(folder, "Timelines/B"), doc, false);
    write_text(join_path(folder, "Timelines/B/attachment_editing.json"), "{}");
}

// The files (paths inside the folder) that differ between two snapshots of a folder.
struct Changes {
    std::set<std::string> changed, deleted, added;
};
Changes compare(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
    Changes c;
    const auto inside = [&](const std::string& path) {
        std::string rel = path;
        for (char& ch : rel) {
            if (ch == '\\') ch = '/';
        }
        return rel;
    };
    for (const auto& [path, bytes] : before) {
        const auto it = after.find(path);
        if (it == after.end()) c.deleted.insert(inside(path));
        else if (it->second != bytes) c.changed.insert(inside(path));
    }
    for (const auto& [path, bytes] : after) {
        if (!before.count(path)) c.added.insert(inside(path));
    }
    return c;
}

TEST(CapCutLayouts, ABatchChangesExactlyItsFilesAndItsUndoGivesTheFolderBack) {
    const Layout layouts[] = {
        {"flat, alphabetical", false, false, nullptr, false, {"draft_content.json"}, kRootSides},
        {"flat, native order", true, false, nullptr, false, {"draft_content.json"}, kRootSides},
        {"Timelines, four copies in step", true, true, kPointer, false,
         {"draft_content.json", "Timelines/B/draft_content.json"}, joined(kRootSides, kMainSides)},
        {"Timelines, pointer id is not the main timeline", true, true, kPointerOwnId, false,
         {"draft_content.json", "Timelines/B/draft_content.json"}, joined(kRootSides, kMainSides)},
        // The root copy drifted: it and its side files are left alone.
        {"Timelines, root copy drifted", true, true, kPointer, true, {"Timelines/B/draft_content.json"}, kMainSides},
        {"Timelines, alphabetical", false, true, kPointer, false,
         {"draft_content.json", "Timelines/B/draft_content.json"}, joined(kRootSides, kMainSides)},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        test::ScopedDataDir data;
        test::TempDir work;
        const std::string folder = work / "Dự án 8.7";
        make_project(folder, layout);
        const auto before = test::snapshot_folder(folder);

        BatchContext ctx{Log::discard(), nullptr, "mute"};
        const BatchResult muted = test::run_button("mute", {}, {project_entry_for(folder)}, ctx);
        ASSERT_EQ(muted.succeeded, 1u);
        const auto after = test::snapshot_folder(folder);
        const Changes changes = compare(before, after);
        EXPECT_EQ(changes.changed, layout.changed);
        EXPECT_EQ(changes.deleted, layout.deleted);
        EXPECT_TRUE(changes.added.empty());

        // The edit is in the main timeline, in the member order it was read in.
        const std::string main = layout.timelines ? join_path(folder, "Timelines/B/draft_content.json")
                                                  : join_path(folder, "draft_content.json");
        const json::Value saved = json::parse(read_text(main));
        EXPECT_EQ(saved, json::parse(document(layout.native, "0.0")));
        EXPECT_EQ(names(saved), names(json::parse(document(layout.native))));
        if (layout.changed.count("draft_content.json") && layout.timelines) {
            EXPECT_EQ(read_text(join_path(folder, "draft_content.json")), read_text(main));
        }

        // The backup keeps the side files, and the listing counts them.
        const backups::BatchInfo batch = backups::list_batches().front();
        ASSERT_EQ(batch.projects.size(), 1u);
        EXPECT_EQ(batch.projects[0].side_files.size(), layout.deleted.size());
        EXPECT_EQ(batch.files(), 1 + layout.deleted.size());

        BatchContext undo_ctx{Log::discard(), nullptr, "undo"};
        const undo::UndoResult undone = undo::run_undo(batch, undo::UndoOptions{}, undo_ctx);
        EXPECT_EQ(undone.restored, 1u);
        EXPECT_EQ(test::snapshot_folder(folder), before);

        // And the undo can be undone: the batch's result, side files gone again.
        const backups::BatchInfo undo_batch = backups::list_batches().front();
        ASSERT_EQ(undo_batch.undoes, batch.id);
        const undo::UndoResult redone = undo::run_undo(undo_batch, undo::UndoOptions{}, undo_ctx);
        EXPECT_EQ(redone.restored, 1u);
        EXPECT_EQ(test::snapshot_folder(folder), after);
    }
}

// Batches recorded by earlier versions kept CapCut's .bak files alone,
// under other member names: an undo of such a batch puts those back.
TEST(CapCutLayouts, AnUndoOfAnEarlierVersionsBatchPutsItsBakFilesBack) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string folder = work / "cũ";
    make_project(folder, Layout{"", true, true, kPointer, false, {}, {}});
    for (const char* side : {"template.tmp", "template-2.tmp", "draft_settings"}) {
        remove_file_quietly(join_path(folder, side));
        remove_file_quietly(join_path(folder, std::string("Timelines/B/") + side));
    }
    const auto before = test::snapshot_folder(folder);
    BatchContext ctx{Log::discard(), nullptr, "mute"};
    ASSERT_EQ(test::run_button("mute", {}, {project_entry_for(folder)}, ctx).succeeded, 1u);

    // Rewrite the record as an earlier version wrote it.
    backups::BatchInfo batch = backups::list_batches().front();
    const std::string record_path = join_path(batch.folder, "batch.json");
    json::Value record = json::parse(read_text(record_path));
    json::Value& project = record.at("projects").items()[0];
    ASSERT_EQ(project.at("side_files").size(), 2u);
    project.erase("side_files");
    project.set("side_file", "001/draft_content.json.bak");
    project.set("mirror_side_file", "001/top-level/draft_content.json.bak");
    write_text(record_path, json::to_text(record));

    batch = *backups::read_batch(batch.id);
    ASSERT_EQ(batch.projects[0].side_files.size(), 2u);
    BatchContext undo_ctx{Log::discard(), nullptr, "undo"};
    EXPECT_EQ(undo::run_undo(batch, undo::UndoOptions{}, undo_ctx).restored, 1u);
    EXPECT_EQ(test::snapshot_folder(folder), before);
}

// A kept side file whose place would lead out of the project folder makes
// the record unreadable rather than steering a write elsewhere.
TEST(CapCutLayouts, ASideFileRecordLeadingOutOfTheProjectIsRefused) {
    test::ScopedDataDir data;
    test::TempDir work;
    const std::string folder = work / "p";
    make_project(folder, Layout{"", false, false, nullptr, false, {}, {}});
    BatchContext ctx{Log::discard(), nullptr, "mute"};
    ASSERT_EQ(test::run_button("mute", {}, {project_entry_for(folder)}, ctx).succeeded, 1u);
    const backups::BatchInfo batch = backups::list_batches().front();
    const std::string record_path = join_path(batch.folder, "batch.json");
    for (const char* place : {"../escape.txt", "/etc/escape", "C:/escape"}) {
        json::Value record = json::parse(read_text(record_path));
        record.at("projects").items()[0].at("side_files").items()[0].set("path", place);
        write_text(join_path(batch.folder, "batch.json"), json::to_text(record));
        EXPECT_FALSE(backups::read_batch(batch.id)) << place;
    }
}

}  // namespace
}  // namespace splicora
