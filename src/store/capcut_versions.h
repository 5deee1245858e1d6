// Which CapCut made and last saved a project, as its document says, and
// whether that CapCut is newer than any whose projects Splicora has been
// checked against.
//
//   {"version": 360000, "new_version": "139.0.0",
//    "platform":               {"app_version": "6.9.0", ...},   made the project
//    "last_modified_platform": {"app_version": "8.7.0", ...}}   saved it last
#pragma once

#include "json/value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace splicora::capcut {

// The newest CapCut whose projects we have evidence for: every 9.x.
inline constexpr int kNewestKnownMajor = 9;
// The newest top-level "version" (the document format) we have seen.
inline constexpr std::int64_t kNewestKnownFormat = 360000;

struct SavedBy {
    std::string created;     // platform.app_version; empty when absent
    std::string last_saved;  // last_modified_platform.app_version; empty when absent
    std::optional<std::int64_t> format;  // the top-level "version"
};
SavedBy saved_by(const json::Value& document);

// The CapCut to name when the document was last saved by a newer one than
// we know (its app_version, or "format N" when only the format is newer);
// nothing otherwise.
std::optional<std::string> newer_than_known(const SavedBy& saved);

// last_modified_platform.app_version found in a document's bytes without
// parsing it all (the project list shows it for hundreds of projects).
std::optional<std::string> last_saved_version(std::string_view document_bytes);

// "⚠️ {name}: được lưu bởi CapCut {version}, …": said before a project
// saved by a newer CapCut is edited.
std::string newer_capcut_line(std::string_view project_name, std::string_view version);

}  // namespace splicora::capcut
