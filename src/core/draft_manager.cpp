#include "core/draft_manager.h"

#include "core/backups.h"
#include "core/diagnostics.h"
#include "core/rename_journal.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "utils/fault_points.h"
#include "utils/fs_util.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#endif

namespace splicora {

namespace fs = std::filesystem;

namespace {

std::atomic<long long> g_rename_pause_ms{DraftManager::kRenamePause.count()};

constexpr std::chrono::milliseconds kRenameBackRetry{2000};
constexpr std::chrono::milliseconds kRenameBackStep{100};

// The first sub-folder of <root>/Timelines in the file system's own order,
// or an empty text.
std::string first_timeline_folder(const std::string& root) {
    const std::string timelines = join_path(root, DraftManager::kTimelinesFolder);
    if (!is_directory(timelines)) return {};
    std::error_code ec;
    fs::directory_iterator it(path_from_utf8(timelines), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_directory(type_ec)) return utf8_from_path(it->path());
    }
    return {};
}

// Newer CapCut and JianYing releases encrypt the document: one line of
// base64 where JSON should be.
bool looks_encrypted(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
    if (i == bytes.size() || bytes[i] == '{' || bytes[i] == '[') return false;
    std::size_t base64 = 0, total = 0;
    for (; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' || c == '\n') continue;
        ++total;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
            c == '=')
            ++base64;
    }
    return total >= 16 && base64 * 100 >= total * 98;
}

}  // namespace

bool rename_folder(const std::string& from, const std::string& to) {
#ifdef _WIN32
    const std::wstring a = path_from_utf8(from).wstring();
    const std::wstring b = path_from_utf8(to).wstring();
    return MoveFileExW(a.c_str(), b.c_str(), 0) != 0;  // no MOVEFILE_REPLACE_EXISTING: fails when `to` exists
#else
    // rename(2) would silently replace an empty folder named `to`.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != ENOSYS && errno != EINVAL) return false;
    if (path_exists(to)) return false;  // file systems without RENAME_NOREPLACE
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

DraftManager::DraftManager(std::string draft_folder_path)
    : root_folder_(std::move(draft_folder_path)), content_path_(join_path(root_folder_, kDocumentName)) {
    const std::string first = first_timeline_folder(root_folder_);
    if (first.empty()) return;
    const std::string candidate = join_path(first, kDocumentName);
    if (is_regular_file(candidate)) {
        content_path_ = candidate;
        diagnostic("--- [DEBUG] Đã tìm thấy file đích tại: " + content_path_);
    }
}

std::optional<json::Value> DraftManager::read_content() const {
    if (!path_exists(content_path_)) return std::nullopt;
    try {
        return json::parse_file(content_path_);
    } catch (const json::ParseError& e) {
        std::string bytes;
        try {
            bytes = read_file(content_path_);
        } catch (const Error&) {
        }
        if (looks_encrypted(bytes)) {
            throw json::ParseError(content_path_ +
                                       ": the document is encrypted or is not JSON; it was left untouched (" +
                                       e.what() + ")",
                                   e.line(), e.column());
        }
        throw json::ParseError(content_path_ + ": " + e.what(), e.line(), e.column());
    } catch (Error& e) {
        e.add_context(content_path_);
        throw;
    }
}

DraftManager::SaveResult DraftManager::save(const json::Value& data) {
    // The digest of what will be written, known before anything is: the
    // backup record names it, so an undo can tell whether the document
    // changed again since.
    backups::Digester after;
    json::write(data, json::Layout::Draft, [&](std::string_view piece) { after.add(piece); });
    return save_with(after.result(),
                     [&](const ByteSink& sink) { json::write(data, json::Layout::Draft, sink); });
}

DraftManager::SaveResult DraftManager::save_bytes(std::string_view bytes) {
    return save_with(backups::digest(bytes), [&](const ByteSink& sink) { sink(bytes); });
}

DraftManager::SaveResult DraftManager::save_with(const std::string& after_digest, const Producer& produce) {
    SaveResult result;
    fs::path root = path_from_utf8(root_folder_);
    if (!root.has_filename()) root = root.parent_path();
    const std::string original = utf8_from_path(root);
    const std::string temporary = original + kSyncSuffix;

    // The journal record is on disk before the document is written and the
    // folder leaves its name, so that the next start can clean up after a
    // crash in between.
    std::optional<rename_journal::Record> record;
    try {
        backups::Keeping keeping(root_folder_, content_path_, after_digest);
        try {
            record.emplace(original, temporary, content_path_);
            write_file_atomic(content_path_, [&](const ByteSink& sink) {
                produce(sink);
                if (fault::fails(fault::Point::DocumentWritten, content_path_)) {
                    throw IoError("cannot write " + content_path_ + ": " + std::generic_category().message(EIO));
                }
            });
        } catch (...) {
            keeping.abandon();
            if (record) record->clear();
            throw;
        }
    } catch (Error& e) {
        e.add_context(content_path_);
        throw;
    }

    const std::string folder = parent_path(content_path_);
    for (const char* side : kSideFiles) {
        const std::string side_path = join_path(folder, side);
        if (is_regular_file(side_path) && !fault::fails(fault::Point::SideFileDelete, side_path)) {
            remove_file_quietly(side_path);
        }
    }

    if (fault::fails(fault::Point::RenameAway, original) || !rename_folder(original, temporary)) {
        record->clear();
        return result;
    }
    std::this_thread::sleep_for(rename_pause());
    auto rename_back = [&] {
        return !fault::fails(fault::Point::RenameBack, temporary) && rename_folder(temporary, original);
    };
    if (rename_back()) {
        record->clear();
        result.renamed = true;
        return result;
    }
    // Something (an indexer, a virus scanner) holds the folder for a moment:
    // try again for a while before giving up.
    const auto deadline = std::chrono::steady_clock::now() + kRenameBackRetry;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kRenameBackStep);
        if (rename_back()) {
            record->clear();
            result.renamed = true;
            return result;
        }
    }
    // The record stays: the next start renames the folder back.
    result.stranded_folder = temporary;
    return result;
}

void DraftManager::set_rename_pause(std::chrono::milliseconds pause) { g_rename_pause_ms = pause.count(); }

std::chrono::milliseconds DraftManager::rename_pause() { return std::chrono::milliseconds(g_rename_pause_ms.load()); }

}  // namespace splicora
