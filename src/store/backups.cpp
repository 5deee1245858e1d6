/*
 * Keeps copies of documents that saves overwrite, grouped into batch folders under the backups
 * folder, each described by a batch.json record. A Batch owns an OpenBatch whose folder and record
 * are made lazily by the first Keeping. Each Keeping adds or updates that document's entry in the
 * record, copies the old document and its side files into a numbered sub-folder, and rewrites the
 * record atomically. Keeping::abandon puts back the record it replaced, and the Batch destructor
 * marks the record complete or deletes an emptied folder, then prunes older batches. list_batches,
 * read_batch and since_save read records back, checking every relative path they hold.
 */
#include "store/backups.h"
#include "base/texts.h"

#include "base/log.h"
#include "store/document_changed.h"
#include "store/edit_fingerprint.h"
#include "store/projects.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/fault_points.h"
#include "platform/file_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace splicora::backups {

namespace fs = std::filesystem;
using json::Value;

namespace {

constexpr const char* kRecordName = "batch.json";
constexpr const char* kSettingsName = "settings.json";
constexpr const char* kBakName = "draft_content.json.bak";
constexpr const char* kOwnBatchAction = "save";
constexpr const char* kMirrorFolder = "top-level";
// read_record treats a record larger than this as unreadable instead of parsing it.
constexpr std::uintmax_t kMaxRecordSize = 64u * 1024 * 1024;
// 24 hours in microseconds: prune spares an incomplete batch younger than this, even when it is
// over the size limit.
constexpr std::int64_t kUnfinishedGraceUs = 24ll * 3600 * 1000000;
// Each project entry keeps only this many of its newest after digests and edit fingerprints. Older
// ones are dropped from the front.
constexpr std::size_t kAfterDigestsKept = 2;

// Microseconds since the Unix epoch, taken from the system clock. Used for created_us and for the
// age checks in prune.
std::int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Division truncates to whole seconds before formatting in local time.
std::string format_time(std::int64_t unix_us, const char* format) {
    return format_local_time(static_cast<std::time_t>(unix_us / 1000000), format);
}

// The action as a folder-name part: lower-case letters, digits and "-".
std::string action_slug(std::string_view action) {
    // Example: "Add Text!" gives "add-text-" while looping, then "add-text" after trimming. Each
    // run of other bytes, including every byte of a non-ASCII character, collapses into one '-'.
    std::string slug;
    for (const char c : action) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') {
            slug += c;
        } else if (c >= 'A' && c <= 'Z') {
            slug += static_cast<char>(c - 'A' + 'a');
        } else if (slug.empty() || slug.back() != '-') {
            slug += '-';
        }
        // The check comes after appending, so the slug never exceeds 40 characters.
        if (slug.size() >= 40) break;
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    while (!slug.empty() && slug.front() == '-') slug.erase(slug.begin());
    // An action with no usable characters, such as "!!", gives "batch".
    return slug.empty() ? std::string("batch") : slug;
}

std::string sub_folder_name(std::size_t number) {
    char buf[32];
    // Padded to three digits: 1 gives "001" and 1234 gives "1234". Numbers of three digits or
    // fewer therefore sort in order by name.
    std::snprintf(buf, sizeof buf, "%03zu", number);
    return buf;
}

// A backup's place inside its batch folder, as the record writes it.
bool is_safe_relative(std::string_view rel) {
    // Rejects an empty path, an absolute path and anything with a colon, such as a drive letter.
    if (rel.empty() || rel.front() == '/' || rel.front() == '\\' || rel.find(':') != std::string_view::npos) {
        return false;
    }
    // Any ".." substring is refused, even inside a name like "a..b". This keeps joined paths
    // inside the batch folder.
    return rel.find("..") == std::string_view::npos;
}

// Declared here because the definition comes after OpenBatch.
std::string absolute_path(const std::string& path);

// `path` as a path inside `folder`, with "/" between its parts.
std::string relative_to(const std::string& path, const std::string& folder) {
    // Both paths are made absolute and normalized first. A path outside `folder` gives a result
    // starting with "..", and lexically_relative gives an empty path when no relative path exists.
    std::string rel = utf8_from_path(
        path_from_utf8(absolute_path(path)).lexically_relative(path_from_utf8(absolute_path(folder))));
    // Separators are stored as '/' on every platform.
    std::replace(rel.begin(), rel.end(), '\\', '/');
    return rel;
}

std::string text_or_empty(const Value& object, std::string_view name) {
    const Value* v = object.find(name);
    // A missing member, or one that is not a string, reads as empty.
    return v && v->is_string() ? v->str() : std::string();
}

bool bool_or_false(const Value& object, std::string_view name) {
    const Value* v = object.find(name);
    return v && v->is_bool() && v->as_bool();
}

std::uintmax_t folder_size(const std::string& folder) {
    std::uintmax_t total = 0;
    std::error_code ec;
    // Sizes that cannot be read are skipped. An iterator error ends the walk, so the total may be
    // partial.
    for (fs::recursive_directory_iterator it(path_from_utf8(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code size_ec;
        if (it->is_regular_file(size_ec)) {
            const std::uintmax_t size = it->file_size(size_ec);
            if (!size_ec) total += size;
        }
    }
    return total;
}

// Deletes a batch folder: renamed out of the listing first, so that a
// deletion cut short never leaves a batch whose record names missing files.
void delete_batch_folder(const std::string& root, const std::string& id, const Log& log) {
    const std::string from = join_path(root, id);
    const std::string trash = join_path(root, ".deleting-" + id);
    std::error_code ec;
    // If the rename fails, the original folder is removed in place.
    fs::rename(path_from_utf8(from), path_from_utf8(trash), ec);
    // remove_all resets ec, so the logged error comes only from the removal.
    fs::remove_all(path_from_utf8(ec ? from : trash), ec);
    if (ec) log.diagnostic("[ERROR] cannot delete the backup batch " + from + ": " + ec.message());
}

std::optional<Value> read_record(const std::string& folder) {
    const std::string path = join_path(folder, kRecordName);
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path_from_utf8(path), ec);
    // A missing file, an unreadable size or an oversized record gives nullopt, just as a parse
    // error or a non-object does.
    if (ec || size > kMaxRecordSize) return std::nullopt;
    try {
        Value record = json::parse(read_file(path));
        if (!record.is_object()) return std::nullopt;
        return record;
    } catch (const Error&) {
        return std::nullopt;
    }
}

void write_record(const std::string& folder, const Value& record) {
    // Written atomically, so readers see either the old record or the new one.
    write_file_atomic(join_path(folder, kRecordName),
                      [&](const ByteSink& sink) { json::write(record, json::Layout::Draft, sink); });
}

// Turns a record into a BatchInfo. Any malformed project, missing document or folder, or unsafe
// relative path rejects the whole batch with nullopt, not just that project.
std::optional<BatchInfo> to_info(const std::string& root, const std::string& id, const Value& record) {
    BatchInfo info;
    info.id = id;
    info.folder = join_path(root, id);
    info.action = text_or_empty(record, "action");
    info.time = text_or_empty(record, "time");
    if (const Value* created = record.find("created_us"); created && created->is_int()) {
        info.created_us = created->as_int();
    }
    info.complete = bool_or_false(record, "complete");
    info.undone = bool_or_false(record, "undone");
    info.undoes = text_or_empty(record, "undoes");
    const Value* projects = record.find("projects");
    if (!projects || !projects->is_array()) return std::nullopt;
    for (const Value& p : projects->items()) {
        if (!p.is_object()) return std::nullopt;
        ProjectRecord project;
        project.name = text_or_empty(p, "name");
        project.folder = text_or_empty(p, "folder");
        project.document = text_or_empty(p, "document");
        project.mirror = text_or_empty(p, "mirror");
        const std::string rel = text_or_empty(p, "backup");
        // An empty or null backup means the save created the document, so there is nothing to
        // restore.
        if (!rel.empty()) {
            if (!is_safe_relative(rel)) return std::nullopt;
            project.backup = join_path(info.folder, rel);
        }
        if (const Value* sides = p.find("side_files"); sides && sides->is_array()) {
            for (const Value& f : sides->items()) {
                if (!f.is_object()) return std::nullopt;
                const std::string kept = text_or_empty(f, "kept"), path = text_or_empty(f, "path");
                // is_safe_relative refuses empty text, so every side-file object needs both kept
                // and path.
                if (!is_safe_relative(kept) || !is_safe_relative(path)) return std::nullopt;
                project.side_files.push_back(SideFileRecord{join_path(info.folder, kept), path});
            }
        }
        // Records of earlier versions kept CapCut's draft_content.json.bak alone.
        const std::string document_folder = project.folder.empty() || project.document.empty()
                                                ? std::string()
                                                : relative_to(parent_path(project.document), project.folder);
        // Reads the single-file members of older records. side_file is restored beside the
        // document; mirror_side_file is restored at the project root. Example: folder /p and
        // document /p/sub/x.json give "sub/draft_content.json.bak". A document directly in /p
        // gives "." and so the bare name.
        for (const auto& [member, folder] : {std::pair{"side_file", document_folder}, std::pair{"mirror_side_file", std::string(".")}}) {
            const std::string kept = text_or_empty(p, member);
            if (kept.empty()) continue;
            // An empty folder, or one with "..", means the document lies outside the project
            // folder, and the batch is rejected.
            if (!is_safe_relative(kept) || folder.empty() || folder.find("..") != std::string::npos) return std::nullopt;
            project.side_files.push_back(
                SideFileRecord{join_path(info.folder, kept), folder == "." ? kBakName : folder + "/" + kBakName});
        }
        project.before = text_or_empty(p, "before");
        if (const Value* edits = p.find("after_edit"); edits && edits->is_array()) {
            for (const Value& d : edits->items()) {
                // Empty fingerprints are dropped, so since_save treats an entry without any as
                // having none.
                if (d.is_string() && !d.str().empty()) project.after_edit.push_back(d.str());
            }
        }
        if (const Value* after = p.find("after"); after && after->is_array()) {
            for (const Value& d : after->items()) {
                if (d.is_string()) project.after.push_back(d.str());
            }
        }
        if (project.document.empty() || project.folder.empty()) return std::nullopt;
        info.projects.push_back(std::move(project));
    }
    // Measured from disk on every read, so listing walks every batch folder.
    info.bytes = folder_size(info.folder);
    return info;
}

// ---- an open batch ----

struct OpenBatch {
    std::string action;
    std::string root;  // the backups folder, fixed when the batch opens
    // Also the signal that the folder and record exist. create_batch_folder and finish_batch both
    // test it.
    std::string id;    // empty until the first save
    std::string folder;
    // A null Value until the first save makes the folder. After that it mirrors batch.json in
    // memory.
    Value record;
    // Supplies the project's display name when its path matches the saved root folder.
    std::optional<ProjectEntry> project;
    // Id of the batch this one undoes. It is written into the record when the folder is made.
    std::string undoes;
    Log log;  // where a fault that no save reports is said
};

std::string absolute_path(const std::string& path) {
    std::error_code ec;
    const fs::path p = fs::absolute(path_from_utf8(path), ec);
    // Falls back to the input unchanged if the absolute path fails. Otherwise it is normalized, so
    // "a/./b/../c" becomes "a/c".
    return ec ? path : utf8_from_path(p.lexically_normal());
}

// Makes the batch folder and its first record at the first save.
void create_batch_folder(OpenBatch& batch) {
    // Runs once per batch. Later saves reuse the folder and record.
    if (!batch.id.empty()) return;
    std::error_code ec;
    fs::create_directories(path_from_utf8(batch.root), ec);
    if (ec) throw IoError("cannot create " + batch.root + ": " + ec.message());
    const std::int64_t created = now_us();
    // The id is the local time to the second, an underscore and the action slug. On a collision,
    // "-2", "-3" and so on are tried.
    const std::string base =
        format_time(created, "%04d-%02d-%02d_%02d-%02d-%02d") + "_" + action_slug(batch.action);
    for (int n = 1;; ++n) {
        const std::string id = n == 1 ? base : base + "-" + std::to_string(n);
        const std::string folder = join_path(batch.root, id);
        // create_directory returns false without an error when the folder already exists, so the
        // loop tries the next suffix.
        if (fs::create_directory(path_from_utf8(folder), ec)) {
            batch.id = id;
            batch.folder = folder;
            break;
        }
        if (ec) throw IoError("cannot create " + folder + ": " + ec.message());
        // Gives up after about ten thousand existing names.
        if (n > 10000) throw IoError("cannot create a batch folder in " + batch.root);
    }
    batch.record = Value::object();
    batch.record.set("action", batch.action);
    batch.record.set("time", format_time(created, "%04d-%02d-%02d %02d:%02d:%02d"));
    batch.record.set("created_us", created);
    batch.record.set("complete", false);
    if (!batch.undoes.empty()) batch.record.set("undoes", batch.undoes);
    batch.record.set("projects", Value::array());
    // The record is written with complete false at once. A batch cut short by a crash stays
    // incomplete, and prune gives it the grace period.
    write_record(batch.folder, batch.record);
}

// noexcept because the Batch destructor calls it. Failures are only logged.
void finish_batch(OpenBatch& batch) noexcept {
    if (batch.id.empty()) return;
    try {
        const Value* projects = batch.record.is_object() ? batch.record.find("projects") : nullptr;
        // An empty project list means every Keeping in the batch was abandoned, so the folder is
        // deleted instead of being marked complete.
        if (!projects || !projects->is_array() || projects->empty()) {
            delete_batch_folder(batch.root, batch.id, batch.log);  // every save of it was taken back
            return;
        }
        batch.record.set("complete", true);
        write_record(batch.folder, batch.record);
    } catch (const std::exception& e) {
        batch.log.diagnostic("[ERROR] cannot close the backup batch " + batch.folder + ": " + describe(e));
    }
    try {
        // Runs even if closing failed. keep_id stops this batch from being deleted by its own
        // prune.
        prune(batch.id, batch.log);
    } catch (const std::exception& e) {
        batch.log.diagnostic("[ERROR] cannot prune the backups: " + describe(e));
    }
}

}  // namespace

std::string backups_dir() { return data_folder::data_file("backups"); }

// One file for each kept document, plus every kept side file.
std::size_t BatchInfo::files() const {
    std::size_t n = 0;
    for (const ProjectRecord& p : projects) n += (p.backup.empty() ? 0 : 1) + p.side_files.size();
    return n;
}

// ---- batches ----

struct Batch::State {
    OpenBatch batch;
};

// An empty action becomes "batch". The root is made absolute here, so later changes of the working
// folder do not move this batch.
Batch::Batch(std::string_view action, Log log) : state_(new State) {
    state_->batch.log = std::move(log);
    state_->batch.action = action.empty() ? std::string("batch") : std::string(action);
    state_->batch.root = absolute_path(backups_dir());
}

Batch::~Batch() {
    // Must run before the delete below, since finish_batch reads the state.
    finish_batch(state_->batch);
    delete state_;
}

void Batch::set_project(const ProjectEntry& project) { state_->batch.project = project; }

void Batch::set_undoes(const std::string& id) {
    OpenBatch& batch = state_->batch;
    batch.undoes = id;
    // Once the folder exists, only the in-memory record changes. batch.json gets it at the next
    // write_record, from a save or from finish_batch.
    if (!batch.id.empty()) batch.record.set("undoes", id);
}

std::string Batch::id() const { return state_->batch.id; }

// ---- keeping a document ----

namespace {

// Copies the document at `from` to `to` in pieces, checking that it still
// holds the bytes of digest `expected`: when it does not, DocumentChanged,
// and nothing is left at `to`.
void copy_holding(const std::string& from, const std::string& to, const std::string& expected) {
    // One builder, so the early check on opening and the final digest check throw the same
    // DocumentChanged.
    const auto changed = [&] {
        return DocumentChanged(from + tr(": đã bị chương trình khác ghi từ lúc được đọc; chưa ghi gì"));
    };
    write_file_atomic(to, [&](const ByteSink& sink) {
        std::ifstream in(path_from_utf8(from), std::ios::binary);
        if (!in) throw changed();
        // 1 << 17 is 131072 bytes (128 KiB) per read. Every piece is hashed and written, so the
        // digest covers exactly the bytes copied.
        constexpr std::size_t kPiece = 1 << 17;
        const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
        Digester copied;
        for (;;) {
            in.read(piece.get(), static_cast<std::streamsize>(kPiece));
            const auto got = static_cast<std::size_t>(in.gcount());
            // gcount is the size of the last, partial piece. Zero means end of file.
            if (got == 0) break;
            copied.add({piece.get(), got});
            sink({piece.get(), got});
        }
        // bad() separates a read failure from reaching the end of file. A read failure is an
        // IoError, not a change.
        if (in.bad()) throw IoError(tr("không đọc được ") + from);
        // Compared only after the whole copy, so a file rewritten during the copy is caught too.
        if (copied.result() != expected) throw changed();
    });
}

}  // namespace

struct Keeping::State {
    // When set, destroying the State destroys this Batch, which closes and prunes it.
    std::unique_ptr<Batch> own;  // a lone save's batch of its own
    // Points into the given Batch's state. The Batch must outlive this Keeping.
    OpenBatch* batch = nullptr;
    // What abandon and the catch below restore. After the first save it is the freshly made record
    // with no projects.
    Value previous_record;       // the record before this save
    std::string new_folder;      // the sub-folder this save made
};

Keeping::Keeping(Batch* given, const Log& log, const std::string& root_folder, const std::string& content_path,
                 const Before& before, const std::string& after, const std::string& mirror,
                 const std::string& after_edit) {
    // Held in a unique_ptr until the end, so every throw below destroys the State and any Batch of
    // its own.
    auto state = std::make_unique<State>();
    if (!given) {
        state->own = std::make_unique<Batch>(kOwnBatchAction, log);
        given = state->own.get();
    }
    OpenBatch& batch = given->state_->batch;
    state->batch = &batch;
    const std::string document = absolute_path(content_path);
    try {
        // Taken before create_batch_folder in case that throws. For a new batch it is still null,
        // so the catch leaves the record alone.
        state->previous_record = batch.record;
        create_batch_folder(batch);
        state->previous_record = batch.record;
        Value& projects = batch.record.array_at("projects");
        Value* entry = nullptr;
        // Documents are matched by normalized absolute path. The last matching entry wins.
        for (Value& p : projects.items()) {
            if (p.is_object() && text_or_empty(p, "document") == document) entry = &p;
        }
        if (!entry) {
            // The first save of this document in the batch: keep what it replaces.
            const std::string sub = sub_folder_name(projects.size() + 1);
            const std::string sub_path = join_path(batch.folder, sub);
            std::error_code ec;
            fs::create_directories(path_from_utf8(sub_path), ec);
            if (ec) throw IoError("cannot create " + sub_path + ": " + ec.message());
            state->new_folder = sub_path;

            Value record = Value::object();
            const std::string folder = absolute_path(root_folder);
            const bool named = batch.project && absolute_path(batch.project->path) == folder;
            // Falls back to the folder's last component when no project is set or its path
            // differs.
            record.set("name", named ? batch.project->name : file_name(folder));
            record.set("folder", folder);
            record.set("document", document);
            if (!mirror.empty()) record.set("mirror", absolute_path(mirror));
            if (before.exists()) {
                const std::string rel = sub + "/" + kDocumentFileName;
                // Bytes already in memory are written directly. Otherwise the file is copied and
                // checked against the digest that was read earlier.
                if (before.bytes) {
                    write_file_atomic(join_path(batch.folder, rel), *before.bytes);
                } else {
                    copy_holding(before.file, join_path(batch.folder, rel), before.digest);
                }
                record.set("backup", rel);
                record.set("before", before.bytes ? digest(*before.bytes) : before.digest);
            } else {
                record.set("backup", nullptr);  // the save creates the document
            }
            // CapCut's side files that the save deletes: beside the
            // document, and beside the top-level copy when that is written
            // too. An undo puts them back.
            Value side_files = Value::array();
            const auto keep_side_files = [&](const std::string& folder, const std::string& kept_folder) {
                for (const char* name : kSideFileNames) {
                    const std::string source = join_path(folder, name);
                    // Side files that are not present are skipped and recorded nowhere.
                    if (!is_regular_file(source)) continue;
                    fs::create_directories(path_from_utf8(join_path(batch.folder, kept_folder)), ec);
                    const std::string kept = kept_folder + "/" + name;
                    write_file_atomic(join_path(batch.folder, kept), read_file(source));
                    Value file = Value::object();
                    file.set("kept", kept);
                    // Stored relative to the project root, which is the form to_info checks and
                    // joins.
                    file.set("path", relative_to(source, root_folder));
                    side_files.push_back(std::move(file));
                }
            };
            keep_side_files(parent_path(content_path), sub);
            // Mirror side files go to sub/top-level, so names beside the document and beside the
            // mirror cannot collide.
            if (!mirror.empty()) keep_side_files(parent_path(mirror), sub + "/" + kMirrorFolder);
            if (side_files.size() > 0) record.set("side_files", std::move(side_files));
            Value afters = Value::array();
            afters.push_back(after);
            record.set("after", std::move(afters));
            Value edits = Value::array();
            edits.push_back(after_edit);
            record.set("after_edit", std::move(edits));
            entry = &projects.push_back(std::move(record));
        } else {
            // Saved again in the same batch: the first backup stands; the
            // document may hold the last or, after a crash, the one before.
            Value& afters = entry->array_at("after");
            // Example: ["a","b"] plus "c" becomes ["a","b","c"], then erase(0) leaves ["b","c"].
            afters.push_back(after);
            while (afters.size() > kAfterDigestsKept) afters.erase(0);
            Value& edits = entry->array_at("after_edit");
            edits.push_back(after_edit);
            while (edits.size() > kAfterDigestsKept) edits.erase(0);
        }
        // fault::fails can make this step throw for the given document, taking the rollback path
        // below before the record is written.
        if (fault::fails(fault::Point::BackupWritten, document)) throw IoError("write failed");
        write_record(batch.folder, batch.record);
    } catch (const std::exception& e) {
        // Only an object is restored. If the folder was never made, the record stays null.
        if (state->previous_record.is_object()) batch.record = std::move(state->previous_record);
        // Only the new sub-folder goes. An emptied batch folder is left for finish_batch, which
        // deletes it when no project remains.
        if (!state->new_folder.empty()) {
            std::error_code ec;
            fs::remove_all(path_from_utf8(state->new_folder), ec);
        }
        // DocumentChanged passes through unchanged, so the caller can tell a refused save from an
        // I/O failure. Every other error becomes an IoError that says the document was not
        // touched.
        if (dynamic_cast<const DocumentChanged*>(&e)) {
            // Resetting destroys a Batch of its own, running finish_batch before the exception
            // leaves.
            state.reset();  // ends a batch of its own
            throw;          // the document is no longer what was read: the save is refused as such
        }
        const std::string message = "the backup could not be kept in " +
                                    (batch.folder.empty() ? batch.root : batch.folder) + " (" + describe(e) +
                                    "); the document was left unchanged";
        state.reset();  // ends a batch of its own
        throw IoError(message);
    }
    // The State is owned by state_ only after success. The destructor deletes it.
    state_ = state.release();
}

Keeping::~Keeping() { delete state_; }

// Clearing previous_record afterwards makes a second call do nothing.
void Keeping::abandon() noexcept {
    if (!state_ || !state_->batch || !state_->previous_record.is_object()) return;
    OpenBatch& batch = *state_->batch;
    batch.record = std::move(state_->previous_record);
    state_->previous_record = Value();
    try {
        write_record(batch.folder, batch.record);
    } catch (const std::exception& e) {
        // The record still names the document: an undo finds it unchanged.
        batch.log.diagnostic("[ERROR] cannot take back a backup record in " + batch.folder + ": " + describe(e));
        return;
    }
    // The sub-folder is removed only after the rewritten record stops naming it, so no record
    // points at missing files.
    if (!state_->new_folder.empty()) {
        std::error_code ec;
        fs::remove_all(path_from_utf8(state_->new_folder), ec);
    }
}

// ---- reading the batches ----

std::vector<BatchInfo> list_batches() {
    std::vector<BatchInfo> batches;
    const std::string root = backups_dir();
    std::error_code ec;
    for (fs::directory_iterator it(path_from_utf8(root), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_directory(type_ec)) continue;
        const std::string id = utf8_from_path(it->path().filename());
        // Skips hidden folders and ".deleting-" folders left by interrupted deletions.
        if (id.empty() || id.front() == '.') continue;
        // Unreadable batches and batches with no projects are left out.
        if (auto info = read_batch(id); info && !info->projects.empty()) batches.push_back(std::move(*info));
    }
    std::sort(batches.begin(), batches.end(), [](const BatchInfo& a, const BatchInfo& b) {
        // Newest first. Equal times fall back to descending id.
        if (a.created_us != b.created_us) return a.created_us > b.created_us;
        return a.id > b.id;
    });
    return batches;
}

std::optional<BatchInfo> read_batch(const std::string& id) {
    // Keeps the id a single folder name inside the backups folder.
    if (id.empty() || id.front() == '.' || id.find_first_of("/\\:") != std::string::npos || id == "..") {
        return std::nullopt;
    }
    const std::string root = backups_dir();
    const std::optional<Value> record = read_record(join_path(root, id));
    if (!record) return std::nullopt;
    return to_info(root, id, *record);
}

void set_undone(const std::string& id, bool undone) {
    const std::string folder = join_path(backups_dir(), id);
    // Reads the record from disk, not from any open Batch. An unreadable record throws.
    std::optional<Value> record = read_record(folder);
    if (!record) throw IoError("cannot read the backup batch " + folder);
    if (undone) {
        record->set("undone", true);
    } else {
        // Clearing removes the member instead of storing false. bool_or_false reads both the same
        // way.
        record->erase("undone");
    }
    write_record(folder, *record);
}

// ---- after the batch ----

const char* since_save_name(SinceSave state) {
    switch (state) {
        case SinceSave::AsSaved: return "as saved";
        case SinceSave::EditKept: return "rewritten, edit kept";
        case SinceSave::Overwritten: return "overwritten";
        case SinceSave::Changed: return "changed";
        case SinceSave::Missing: return "missing";
        case SinceSave::Unreadable: return "unreadable";
    }
    // Reached only for a value outside the enumerators.
    return "unreadable";
}

SinceSave since_save(const ProjectRecord& project) {
    // Checks run in this order: missing, unreadable, matching a saved digest, then the edit
    // fingerprints when the entry has any.
    if (!is_regular_file(project.document)) return SinceSave::Missing;
    std::string bytes;
    try {
        bytes = read_file(project.document);
    } catch (const Error&) {
        return SinceSave::Unreadable;
    }
    for (const std::string& after : project.after) {
        if (matches(bytes, after)) return SinceSave::AsSaved;
    }
    // With no fingerprints, any difference from the saved digests counts as Changed.
    if (project.after_edit.empty()) return SinceSave::Changed;
    std::string fingerprint;
    try {
        // A document that is not JSON counts as Unreadable here, even though its bytes were read.
        fingerprint = edit_fingerprint(json::parse(bytes));
    } catch (const Error&) {
        return SinceSave::Unreadable;
    }
    const bool kept = std::find(project.after_edit.begin(), project.after_edit.end(), fingerprint) !=
                      project.after_edit.end();
    return kept ? SinceSave::EditKept : SinceSave::Overwritten;
}

// ---- retention ----

std::uint64_t size_limit_mb(const Log& log) {
    const std::string path = join_path(backups_dir(), kSettingsName);
    // A missing settings file gives the default without logging. A malformed or negative value
    // logs, then gives the default.
    if (!is_regular_file(path)) return kDefaultSizeLimitMb;
    try {
        const Value settings = json::parse(read_file(path));
        if (const Value* mb = settings.is_object() ? settings.find("size_limit_mb") : nullptr;
            mb && mb->is_int() && mb->as_int() >= 0) {
            return static_cast<std::uint64_t>(mb->as_int());
        }
    } catch (const Error&) {
    }
    log.diagnostic("[ERROR] " + path + ": no whole number size_limit_mb; the default " +
               std::to_string(kDefaultSizeLimitMb) + " MB applies");
    return kDefaultSizeLimitMb;
}

std::uint64_t size_limit_bytes(const Log& log) {
    const std::uint64_t mb = size_limit_mb(log);
    constexpr std::uint64_t kMb = 1024 * 1024;
    // Saturates at UINT64_MAX instead of overflowing the multiplication.
    return mb > UINT64_MAX / kMb ? UINT64_MAX : mb * kMb;
}

void set_size_limit_mb(std::uint64_t megabytes) {
    // Must fit int64_t because it is stored as a JSON integer.
    if (megabytes > static_cast<std::uint64_t>(INT64_MAX)) throw InvalidInput("size limit too large");
    const std::string root = backups_dir();
    std::error_code ec;
    fs::create_directories(path_from_utf8(root), ec);
    Value settings = Value::object();
    settings.set("size_limit_mb", static_cast<std::int64_t>(megabytes));
    // Replaces the whole settings file atomically with only this member.
    write_file_atomic(join_path(root, kSettingsName), json::to_text(settings));
}

// Batches are sorted newest first and kept while their running total stays within the limit. The
// first one that does not fit, and every older one, is deleted, unless it is keep_id or an
// incomplete batch in its grace period. Example: a 100 MB limit with batches of 40, 50, 30 and 10
// MB keeps 40 and 50, then deletes 30 and 10, though 10 alone would fit. Returns the count
// deleted.
std::size_t prune(const std::string& keep_id, const Log& log) {
    struct Candidate {
        std::string id;
        std::int64_t created_us = 0;
        bool complete = false;
        std::uintmax_t size = 0;
    };
    const std::string root = backups_dir();
    std::vector<Candidate> candidates;
    std::error_code ec;
    for (fs::directory_iterator it(path_from_utf8(root), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (!it->is_directory(type_ec)) continue;
        Candidate c;
        c.id = utf8_from_path(it->path().filename());
        const std::string folder = join_path(root, c.id);
        // Leftovers from interrupted deletions are removed and not counted.
        if (c.id.rfind(".deleting-", 0) == 0) {
            fs::remove_all(it->path(), type_ec);  // a deletion cut short
            continue;
        }
        if (c.id.empty() || c.id.front() == '.') continue;
        c.size = folder_size(folder);
        if (const std::optional<Value> record = read_record(folder)) {
            if (const Value* created = record->find("created_us"); created && created->is_int()) {
                c.created_us = created->as_int();
            }
            c.complete = bool_or_false(*record, "complete");
        } else {
            // No record (made by a crash before its first record): its time
            // is the folder's.
            const auto written = fs::last_write_time(it->path(), type_ec);
            if (!type_ec) {
                c.created_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::file_clock::to_sys(written).time_since_epoch())
                                   .count();
            }
        }
        candidates.push_back(std::move(c));
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.created_us != b.created_us) return a.created_us > b.created_us;
        return a.id > b.id;
    });

    const std::uint64_t limit = size_limit_bytes(log);
    const std::int64_t now = now_us();
    std::uint64_t kept = 0;
    bool over = false;
    std::size_t deleted = 0;
    for (const Candidate& c : candidates) {
        // keep_id is never deleted, but its size counts, so it can push older batches over the
        // limit.
        if (c.id == keep_id) {
            kept += c.size;
            continue;
        }
        if (!over && kept + c.size <= limit) {
            kept += c.size;
            continue;
        }
        over = true;  // this batch and every older one go
        // Spared batches are not added to kept, so they do not push anything else out.
        if (!c.complete && now - c.created_us < kUnfinishedGraceUs) continue;
        delete_batch_folder(root, c.id, log);
        ++deleted;
    }
    return deleted;
}

}  // namespace splicora::backups
