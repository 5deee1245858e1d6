/*
 * Reads a project's timeline in one of two ways: the document the draft store uses now, or the
 * copy a backup batch kept. Both paths end in parsed(), which turns any exception from reading,
 * parsing or model building into an Unreadable status with a one-line error. record_for matches
 * the batch's records to the project folder by normalised absolute path or by filesystem
 * equivalence. When several records match, it prefers the one whose document is the store's
 * current content path. Nothing is written, and the parsed document lives only inside parsed().
 */
#include "preview/reading.h"

#include "store/draft_store.h"
#include "json/error.h"
#include "json/reader.h"
#include "platform/file_system.h"

#include <filesystem>
#include <functional>

namespace splicora {
namespace {

namespace fs = std::filesystem;

// If the path cannot be made absolute, it is used as given. Dropping an empty trailing filename
// makes "a/b/" and "a/b" compare equal, while a root such as "/" keeps its form.
std::string normal_form(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path_from_utf8(path), ec);
    if (ec) p = path_from_utf8(path);
    p = p.lexically_normal();
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return utf8_from_path(p);
}

bool same_folder(const std::string& a, const std::string& b) {
    // The textual comparison comes first, so folders that no longer exist can still match.
    // fs::equivalent then catches links and other spellings of the same folder; any error it
    // reports counts as not the same.
    if (normal_form(a) == normal_form(b)) return true;
    std::error_code ec;
    const bool same = fs::equivalent(path_from_utf8(a), path_from_utf8(b), ec);
    return !ec && same;
}

TimelineRead parsed(TimelineRead read, const std::function<json::Value()>& parse) {
    try {
        const json::Value document = parse();
        read.model = build_timeline_model(document);
        read.status = TimelineRead::Status::Read;
    } catch (const std::exception& e) {
        read.status = TimelineRead::Status::Unreadable;
        read.error = describe(e);
    }
    return read;
}

}  // namespace

TimelineRead read_timeline(const std::string& project_folder, const Log& log) {
    TimelineRead read;
    std::optional<DraftStore> store;
    try {
        store.emplace(project_folder, log);
    } catch (const std::exception& e) {
        read.path = project_folder;
        read.status = TimelineRead::Status::Unreadable;
        read.error = describe(e);
        return read;
    }
    read.path = store->content_path();
    // `read` keeps its default status, NoDocument, with `path` saying where the document was
    // looked for.
    if (!path_exists(read.path)) return read;  // NoDocument
    return parsed(std::move(read), [&] {
        std::optional<json::Value> document = store->read_content();
        // The file existed a moment ago, so read_content giving nothing is turned into an
        // exception, and parsed() reports it as Unreadable.
        if (!document) throw IoError(store->content_path() + ": the document disappeared while it was read");
        return std::move(*document);
    });
}

const backups::ProjectRecord* record_for(const backups::BatchInfo& batch, const std::string& project_folder,
                                        const Log& log) {
    const backups::ProjectRecord* first = nullptr;
    std::string in_use;
    for (const backups::ProjectRecord& record : batch.projects) {
        if (!same_folder(record.folder, project_folder)) continue;
        if (!first) {
            first = &record;
            // The store is opened only for the first matching record. If opening fails, in_use
            // stays empty and the first match is returned.
            try {
                in_use = DraftStore(project_folder, log).content_path();
            } catch (const std::exception&) {
            }
        }
        if (!in_use.empty() && same_folder(record.document, in_use)) return &record;
    }
    return first;
}

TimelineRead read_kept_timeline(const backups::BatchInfo& batch, const std::string& project_folder,
                                const Log& log) {
    TimelineRead read;
    const backups::ProjectRecord* record = record_for(batch, project_folder, log);
    if (!record) {
        read.status = TimelineRead::Status::NotInBatch;
        return read;
    }
    read.path = record->backup;
    if (record->backup.empty()) {
        read.status = TimelineRead::Status::NoKeptDocument;
        return read;
    }
    return parsed(std::move(read), [&] {
        try {
            return json::parse_file(record->backup);
        } catch (Error& e) {
            // The backup's path is added to the error before it is rethrown, so the line parsed()
            // describes names the file that failed.
            e.add_context(record->backup);
            throw;
        }
    });
}

}  // namespace splicora
