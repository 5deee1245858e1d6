// Which CapCut saved a project: read from the parsed document, and found in
// its bytes for the project list; a newer CapCut than we know named before
// its project is edited, which is still edited.
#include "store/capcut_versions.h"
#include "batches/captions_sync_tab.h"
#include "store/draft_store.h"
#include "store/projects.h"
#include "json/reader.h"
#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace splicora {
namespace {

// Each case runs the parsed document through saved_by and then newer_than_known, and the result is
// the newer version as text or nothing. Worked: format 360000 with app 9.12.3 is known, while app
// 10.0.1 comes back as "10.0.1". Format 360001 makes even app 8.7.0 newer, and it is reported by
// the app version. Format 400000 with no app version comes back as "format 400000". A "platform"
// member alone, a non-numeric version, a member that is not an object, or an array gives nothing.
TEST(CapCutVersions, NewerThanKnownByAppVersionOrFormat) {
    struct Case {
        const char* document;
        const char* newer;  // nullptr: not newer
    };
    const Case cases[] = {
        {R"({"version": 360000, "last_modified_platform": {"app_version": "8.7.0"}})", nullptr},
        {R"({"version": 360000, "last_modified_platform": {"app_version": "9.12.3"}})", nullptr},
        {R"({"version": 360000, "last_modified_platform": {"app_version": "10.0.1"}})", "10.0.1"},
        {R"({"version": 360001, "last_modified_platform": {"app_version": "8.7.0"}})", "8.7.0"},
        {R"({"version": 400000})", "format 400000"},
        {R"({"platform": {"app_version": "12.0.0"}})", nullptr},  // made by a newer one, saved by none we know of
        {R"({"last_modified_platform": {"app_version": "beta"}})", nullptr},
        {R"({"last_modified_platform": "10.0"})", nullptr},
        {R"([])", nullptr},
    };
    for (const Case& c : cases) {
        const auto newer = capcut::newer_than_known(capcut::saved_by(json::parse(c.document)));
        if (c.newer) {
            EXPECT_EQ(newer, std::optional<std::string>(c.newer)) << c.document;
        } else {
            // The message after << is built only when the expectation fails, which is when newer
            // holds a value, so the dereference always reads a set optional.
            EXPECT_FALSE(newer) << c.document << " -> " << *newer;
        }
    }
}

// last_saved_version looks for the version in the raw bytes without parsing them. The cases cover
// the compact layout, the CRLF-indented layout, and the member's name first seen inside a string
// value. They also cover a last_modified_platform without app_version while "platform" has one, a
// value that is not a version, and empty bytes. Only the app_version inside last_modified_platform
// itself counts.
TEST(CapCutVersions, TheScanOfTheBytesFindsWhatTheParserFinds) {
    struct Case {
        const char* bytes;
        const char* version;
    };
    const Case cases[] = {
        {R"({"id":"D","last_modified_platform":{"app_id":359289,"app_version":"8.7.0","os":"windows"},"x":1})", "8.7.0"},
        {"{\r\n    \"last_modified_platform\": {\r\n        \"app_version\": \"7.9.0\"\r\n    }\r\n}", "7.9.0"},
        // The member's name as a text elsewhere, then the member.
        {R"({"note":"\"last_modified_platform\"","last_modified_platform":{"app_version":"8.1.1"}})", "8.1.1"},
        {R"({"last_modified_platform":{"os":"mac"},"platform":{"app_version":"6.9.0"}})", nullptr},
        {R"({"last_modified_platform":{"app_version":"<b>"}})", nullptr},
        {R"({"platform":{"app_version":"6.9.0"}})", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = capcut::last_saved_version(c.bytes);
        EXPECT_EQ(found, c.version ? std::optional<std::string>(c.version) : std::nullopt) << c.bytes;
    }
}

// For every readable fixture, the byte scan must give exactly the last_saved that saved_by finds
// in the parsed document, with an empty string standing for none.
TEST(CapCutVersions, TheScanAgreesWithTheParserOnRealDrafts) {
    SPLICORA_REQUIRE_FIXTURES(fixtures);
    std::size_t named = 0;
    for (const std::string& name : test::readable_fixture_names()) {
        const DraftStore store(join_path(fixtures, name), Log::discard());
        const std::string bytes = read_file(store.content_path());
        const capcut::SavedBy saved = capcut::saved_by(json::parse(bytes));
        EXPECT_EQ(capcut::last_saved_version(bytes).value_or(""), saved.last_saved) << name;
        // This counts the fixtures that name a version, so the check after the loop fails when
        // none do, which would make the agreement above prove nothing.
        named += saved.last_saved.empty() ? 0 : 1;
    }
    EXPECT_GT(named, 0u);
}

// A draft saved by app 10.2.0 is run through the mute button. The outcome must still be Done, with
// exactly this one warning, and the clip's volume must go from 1.0 to 0.0 on disk.
TEST(CapCutVersions, AProjectSavedByANewerCapCutIsNamedThenStillEdited) {
    test::ScopedDataDir data;
    test::TempDir work;
    // The folder and project names hold non-ASCII characters, so the warning text and the paths go
    // through UTF-8 both ways.
    const std::string folder = work / "Dự án mới";
    test::write_text(join_path(folder, "draft_content.json"),
                     R"({"version":360000,"last_modified_platform":{"app_version":"10.2.0"},"tracks":[{"type":"video","segments":[{"id":"S","volume":1.0,"target_timerange":{"start":0,"duration":1000000}}]}]})");
    ProjectEntry project = project_entry_for(folder);
    project.name = "Dự án mới";
    test::LogLines lines;
    BatchContext ctx{lines.func(), nullptr, "mute"};
    const BatchResult result = test::run_button("mute", {}, {project}, ctx);
    ASSERT_EQ(result.outcomes.size(), 1u);
    EXPECT_EQ(result.outcomes[0].kind, OutcomeKind::Done);
    const std::string line =
        "⚠️ Dự án mới: được lưu bởi CapCut 10.2.0, mới hơn các bản Splicora đã kiểm chứng; bản sao lưu đã sẵn sàng để hoàn tác.";
    EXPECT_EQ(result.outcomes[0].warnings, std::vector<std::string>{line});
    const auto at = std::find(lines.lines.begin(), lines.lines.end(), line);
    ASSERT_NE(at, lines.lines.end());
    // Before the operation's own lines, after the batch's start.
    EXPECT_NE(at, lines.lines.begin());
    // The index must be below size minus 2, so at least two log lines follow the warning. Worked:
    // with 6 lines the warning may sit at index 1, 2 or 3, since index 0 is ruled out by the check
    // above.
    EXPECT_LT(at - lines.lines.begin(), static_cast<long>(lines.lines.size()) - 2);
    EXPECT_EQ(json::parse(test::read_text(join_path(folder, "draft_content.json")))
                  .at("tracks").items()[0].at("segments").items()[0].at("volume").as_real(), 0.0);
}

}  // namespace
}  // namespace splicora
