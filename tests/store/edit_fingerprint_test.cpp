// An edit's fingerprint survives CapCut re-saving a document in its own
// layout and changes when the tracks do; what became of a document a batch
// saved follows from it.
#include "store/edit_fingerprint.h"
#include "batches/captions_sync_tab.h"
#include "store/backups.h"
#include "store/projects.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace splicora {
namespace {

// Two clips share material M1. S1 carries a volume, a keyframe and an extra material reference, so
// each of these can be altered by a text replacement in the cases below.
const char* const kDocument =
    R"({"id":"D","version":360000,"update_time":1,"platform":{"app_version":"8.7.0"},"last_modified_platform":{"app_version":"8.7.0"},)"
    R"("materials":{"videos":[{"id":"M1","duration":9000000}]},)"
    R"("tracks":[{"id":"T","type":"video","segments":[)"
    R"({"id":"S1","material_id":"M1","extra_material_refs":["A"],"volume":1.0,"source_timerange":{"start":0,"duration":2000000},"target_timerange":{"start":0,"duration":2000000},"common_keyframes":[{"id":"K","keyframe_list":[{"time_offset":0,"values":[1.0]}]}]},)"
    R"({"id":"S2","material_id":"M1","extra_material_refs":[],"source_timerange":{"start":2000000,"duration":1000000},"target_timerange":{"start":2000000,"duration":1000000}}]}]})";

// Each case replaces one fragment of the document's text and compares fingerprints. Changes to
// update_time, platform, the spelling of a number, member order, or a material's own members leave
// the fingerprint equal. Changes to a clip's volume, timing, references, keyframes, material_id or
// id change it.
TEST(EditFingerprint, SameEditWhateverTheLayoutDifferentWhenTheTracksDiffer) {
    const json::Value original = json::parse(kDocument);
    const std::string fingerprint = edit_fingerprint(original);
    struct Case {
        const char* what;
        std::string from, to;  // a replacement in the document's text
        bool same;
    };
    const Case cases[] = {
        {"saved again later by another CapCut", R"("update_time":1,"platform":{"app_version":"8.7.0"})",
         R"("update_time":99,"platform":{"app_version":"9.1.0"})", true},
        {"a number written otherwise", R"("values":[1.0])", R"("values":[1])", true},
        {"members in another order", R"({"start":0,"duration":2000000},"target)", R"({"duration":2000000,"start":0},"target)", true},
        {"a material's own member", R"("duration":9000000)", R"("duration":9000001)", true},
        {"a clip's volume", R"("volume":1.0)", R"("volume":0.5)", false},
        {"a clip moved", R"("target_timerange":{"start":2000000)", R"("target_timerange":{"start":2500000)", false},
        {"a reference dropped", R"("extra_material_refs":["A"])", R"("extra_material_refs":[])", false},
        {"a keyframe moved", R"("time_offset":0)", R"("time_offset":5)", false},
        {"another material", R"("id":"S2","material_id":"M1")", R"("id":"S2","material_id":"M2")", false},
        {"a clip's new id", R"("id":"S2")", R"("id":"S3")", false},
    };
    for (const Case& c : cases) {
        std::string text = kDocument;
        const std::size_t at = text.find(c.from);
        // Every fragment must be found, or the case would compare the unchanged document and pass
        // or fail for the wrong reason.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        EXPECT_EQ(edit_fingerprint(json::parse(text)) == fingerprint, c.same) << c.what;
    }
    // CapCut's spacing and line ends.
    EXPECT_EQ(edit_fingerprint(json::parse(json::to_text(original))), fingerprint);
    // An empty document must not share the fingerprint of the real one.
    EXPECT_NE(edit_fingerprint(json::parse("{}")), fingerprint);
}

// Each case runs a real mute batch and takes the batch's record of the saved state. It then
// rewrites the saved document and checks since_save. A re-save that changes only update_time is
// EditKept, because the fingerprint ignores that member. Writing the original document back is
// Overwritten, a deleted file is Missing, and truncated JSON is Unreadable.
TEST(EditFingerprint, WhatBecameOfADocumentTheBatchSaved) {
    struct Case {
        const char* what;
        // Rewrites the saved document (given its text); nullptr: leaves it.
        std::function<void(const std::string& path, const std::string& saved)> rewrite;
        backups::SinceSave state;
    };
    const Case cases[] = {
        {"left alone", nullptr, backups::SinceSave::AsSaved},
        {"re-saved by CapCut with the edit",
         [](const std::string& path, const std::string& saved) {
             json::Value doc = json::parse(saved);
             doc.set("update_time", 12345);
             test::write_text(path, json::to_text(doc));
         },
         backups::SinceSave::EditKept},
        {"its older state saved over the edit",
         [](const std::string& path, const std::string&) { test::write_text(path, kDocument); },
         backups::SinceSave::Overwritten},
        {"deleted", [](const std::string& path, const std::string&) { remove_file_quietly(path); },
         backups::SinceSave::Missing},
        {"not JSON", [](const std::string& path, const std::string&) { test::write_text(path, "{\"tracks\":["); },
         backups::SinceSave::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedDataDir data;
        test::TempDir work;
        const std::string folder = work / "p";
        const std::string document = join_path(folder, "draft_content.json");
        test::write_text(document, kDocument);
        BatchContext ctx{Log::discard(), nullptr, "mute"};
        ASSERT_EQ(test::run_button("mute", {}, {project_entry_for(folder)}, ctx).succeeded, 1u);
        const backups::ProjectRecord record = backups::list_batches().front().projects.at(0);
        // The record must hold one after-edit state, which since_save compares the document on
        // disk with.
        ASSERT_EQ(record.after_edit.size(), 1u);
        if (c.rewrite) c.rewrite(document, test::read_text(document));
        // The failure message names the state since_save actually returned.
        EXPECT_EQ(backups::since_save(record), c.state) << backups::since_save_name(backups::since_save(record));
    }
}

}  // namespace
}  // namespace splicora
