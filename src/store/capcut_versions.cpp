/*
 * Reads which CapCut made and last saved a parsed document, and its format number, and compares
 * them with the newest major version and format that Splicora knows. saved_by gathers the three
 * values and newer_than_known decides whether any of them is too new. last_saved_version gets only
 * the last saver's version, by scanning the raw bytes as text, so it needs no parsed tree.
 * newer_capcut_line puts a project name and a version into the warning line.
 */
#include "store/capcut_versions.h"
#include "base/texts.h"

#include <charconv>

namespace splicora::capcut {
namespace {

// Gives empty text when the document or the platform member is not an object, or when app_version
// is missing or not a string.
std::string app_version(const json::Value& document, std::string_view platform) {
    const json::Value* p = document.is_object() ? document.find(platform) : nullptr;
    const json::Value* v = p && p->is_object() ? p->find("app_version") : nullptr;
    return v && v->is_string() ? v->str() : std::string();
}

// The leading whole number of "10.2.1"; nothing when it does not start with one.
std::optional<int> major_of(std::string_view version) {
    int major = 0;
    const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), major);
    // from_chars stops at the first non-digit, so "10.2.1" gives 10. Empty text or "v10" consume
    // nothing, and a major too large for int sets an error code, so these give nothing.
    if (ec != std::errc() || end == version.data()) return std::nullopt;
    return major;
}

}  // namespace

SavedBy saved_by(const json::Value& document) {
    SavedBy saved;
    saved.created = app_version(document, "platform");
    saved.last_saved = app_version(document, "last_modified_platform");
    // The format is only set when "version" is an integer; a string or a fraction leaves it empty.
    if (const json::Value* v = document.is_object() ? document.find("version") : nullptr; v && v->is_int()) {
        saved.format = v->as_int();
    }
    return saved;
}

std::optional<std::string> newer_than_known(const SavedBy& saved) {
    // Example: last_saved "10.2.1" has major 10, above 9, so "10.2.1" is returned. "9.8.0" falls
    // through to the format check.
    if (const std::optional<int> major = major_of(saved.last_saved); major && *major > kNewestKnownMajor) {
        return saved.last_saved;
    }
    if (saved.format && *saved.format > kNewestKnownFormat) {
        // Format 370000 with no last_saved version gives "format 370000"; with "9.1.0" it gives
        // "9.1.0".
        return saved.last_saved.empty() ? "format " + std::to_string(*saved.format) : saved.last_saved;
    }
    return std::nullopt;
}

std::optional<std::string> last_saved_version(std::string_view bytes) {
    constexpr std::string_view kMember = "\"last_modified_platform\"";
    constexpr std::string_view kVersion = "\"app_version\"";
    constexpr std::size_t kWithin = 4096;  // the platform object is small
    for (std::size_t at = bytes.find(kMember); at != std::string_view::npos; at = bytes.find(kMember, at + 1)) {
        std::size_t i = at + kMember.size();
        while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
        // Only the key followed by a colon, after whitespace, is taken as the member; otherwise
        // the search moves on to the next occurrence.
        if (i >= bytes.size() || bytes[i] != ':') continue;  // the text of a string, not a member
        const std::string_view object = bytes.substr(i, kWithin);
        const std::size_t close = object.find('}');
        std::size_t v = object.find(kVersion);
        // The first real member decides the result. An app_version that comes after the first '}'
        // in the 4096-byte window lies outside the object, so nothing is returned.
        if (v == std::string_view::npos || (close != std::string_view::npos && v > close)) return std::nullopt;
        v += kVersion.size();
        // Only spaces, colons and line breaks may stand before the opening quote, so a number or
        // null value gives nothing.
        while (v < object.size() && object[v] != '"') {
            if (object[v] != ' ' && object[v] != ':' && object[v] != '\t' && object[v] != '\r' && object[v] != '\n') {
                return std::nullopt;
            }
            ++v;
        }
        const std::size_t end = object.find('"', v + 1);
        if (v >= object.size() || end == std::string_view::npos) return std::nullopt;
        const std::string_view version = object.substr(v + 1, end - v - 1);
        // Versions are digits and dots; anything else is not shown.
        if (version.empty() || version.size() > 32 || version.find_first_not_of("0123456789.") != std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(version);
    }
    return std::nullopt;
}

std::string newer_capcut_line(std::string_view project_name, std::string_view version) {
    return "⚠️ " + std::string(project_name) + tr(": được lưu bởi CapCut ") + std::string(version) +
           tr(", mới hơn các bản Splicora đã kiểm chứng; bản sao lưu đã sẵn sàng để hoàn tác.");
}

}  // namespace splicora::capcut
