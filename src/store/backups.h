// Backups: before a save replaces a document, the bytes it replaces are
// kept in the data folder, one folder per batch (one button press).
//
//   <data dir>/backups/
//       settings.json                        {"size_limit_mb": 2048}
//       2024-06-12_15-30-12_random-cut/
//           batch.json                       action, time, one record per project
//           001/draft_content.json           the bytes the batch replaced
//           001/draft_content.json.bak       CapCut's side files beside the document, which
//           001/template.tmp                 the save deletes (.bak, template.tmp,
//           001/template-2.tmp               template-2.tmp, draft_settings)
//           001/top-level/template.tmp       the same beside the top-level copy, when written
//           002/draft_content.json
//
// A batch is one button press: the batch frame makes one Batch and hands
// it to every save of the press, so that they all land in the same folder.
// A save given no batch (a lone DraftStore::save) makes a batch of its
// own, named "save", ended right after that save.
//
// Keeping the backup is part of the save: when it cannot be written, the
// document is not replaced and the save fails with an error that says so.
// The bytes kept are the ones the batch read and changed, not a second
// read of the file. When the save also writes the project folder's own
// copy of a timeline's document (it held the same bytes), the record names
// that copy as "mirror": the kept bytes are its bytes too.
// When a batch ends, the oldest batches beyond the size limit are deleted;
// the batch just made is always kept, whatever its size.
#pragma once

#include "base/log.h"
#include "store/digest.h"
#include "store/project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::backups {

inline constexpr std::uint64_t kDefaultSizeLimitMb = 2048;

// "<data dir>/backups".
std::string backups_dir();

// One button press. The batch folder is made at the first save (a batch
// that saves nothing leaves nothing behind); the batch ends, its record
// marked complete and the oldest batches pruned, when the object goes.
class Batch {
public:
    // Faults no save reports (a batch that cannot be closed or pruned) are
    // "[ERROR] ..." diagnostics on `log`.
    Batch(std::string_view action, Log log);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // The project whose saves follow, named in the batch's records.
    void set_project(const ProjectEntry& project);
    // Marks the batch as the undoing of batch `id`.
    void set_undoes(const std::string& id);
    // The batch folder's name; empty until the first save.
    std::string id() const;

private:
    friend class Keeping;
    struct State;
    State* state_;
};

// What a save replaces, as it was read: its bytes; or, when they were not
// kept beside the tree, the document's file and the digest of the bytes
// read, and the file is copied in pieces, a DocumentChanged passing on
// (nothing kept) when it no longer holds them. Neither: there was no
// document yet.
struct Before {
    const std::string* bytes = nullptr;
    std::string file;
    std::string digest;  // with `file`
    bool exists() const { return bytes != nullptr || !file.empty(); }
};

// Made by the save before it replaces the document at `content_path`:
// keeps `before` (what the save replaces) and the side files the save deletes in `batch` (nullptr: a
// batch of its own), and records that the document will hold bytes of
// digest `after` and edit fingerprint `after_edit` (store/edit_fingerprint.h;
// may be empty); `mirror`, when not empty, is the project folder's own
// copy written with it. Throws an IoError that says the document was left
// unchanged when the backup cannot be written.
class Keeping {
public:
    Keeping(Batch* batch, const Log& log, const std::string& root_folder, const std::string& content_path,
            const Before& before, const std::string& after, const std::string& mirror = {},
            const std::string& after_edit = {});
    ~Keeping();
    Keeping(const Keeping&) = delete;
    Keeping& operator=(const Keeping&) = delete;

    // The document was not replaced after all: the record is taken back.
    void abandon() noexcept;

private:
    struct State;
    State* state_ = nullptr;
};

// ---- reading the batches ----

// A side file the batch deleted, kept to be put back.
struct SideFileRecord {
    std::string kept;  // where the batch keeps it
    std::string path;  // its place inside the project folder, "/" between parts
};

struct ProjectRecord {
    std::string name;      // the project's name in the list
    std::string folder;    // its folder when the batch ran
    std::string document;  // the document the batch replaced
    std::string mirror;    // the project folder's own copy written with it, if any
    std::string backup;    // the kept bytes; empty when there was no document
    std::string before;    // digest of the kept bytes
    std::vector<std::string> after;  // digests the document may hold since the batch
    std::vector<std::string> after_edit;  // the edit fingerprints it may hold since, where known
    std::vector<SideFileRecord> side_files;
};

struct BatchInfo {
    std::string id;
    std::string folder;
    std::string action;
    std::string time;           // local time "2024-06-12 15:30:12"
    std::int64_t created_us = 0;  // Unix time in microseconds
    bool complete = false;      // the batch ended (not cut short by a crash)
    bool undone = false;        // restored by a later undo
    std::string undoes;         // for an undo: the batch it restored
    std::vector<ProjectRecord> projects;
    // What the batch keeps: documents and side files, and their size on disk
    // with the record.
    std::size_t files() const;
    std::uintmax_t bytes = 0;
};

// Every readable batch that changed a project, newest first.
std::vector<BatchInfo> list_batches();
// One batch by its folder name; nothing when it is absent or unreadable.
std::optional<BatchInfo> read_batch(const std::string& id);
// Marks a batch as undone (or not): `undo` without a name skips undone ones.
void set_undone(const std::string& id, bool undone);

// ---- after the batch ----

// What became of a document a batch saved.
enum class SinceSave {
    AsSaved,      // the bytes the batch wrote
    EditKept,     // rewritten (CapCut re-saved it) with the batch's edit in it
    Overwritten,  // rewritten without the batch's edit
    Changed,      // rewritten, and the batch kept no fingerprint to tell which
    Missing,      // no document there any more
    Unreadable,   // cannot be read or is not JSON
};
// "as saved", "rewritten, edit kept", "overwritten", "changed", "missing", "unreadable".
const char* since_save_name(SinceSave state);
// Reads the document as it is now.
SinceSave since_save(const ProjectRecord& project);

// ---- retention ----

// The size limit in bytes: size_limit_mb of settings.json, else 2048 MB.
// A settings file without a whole number is an "[ERROR] ..." diagnostic.
std::uint64_t size_limit_bytes(const Log& log);
std::uint64_t size_limit_mb(const Log& log);
void set_size_limit_mb(std::uint64_t megabytes);

// Deletes the oldest batches beyond the size limit; never `keep_id`, and
// never a batch that has not ended and is less than a day old (another
// Splicora may be running it). Returns how many batches were deleted.
std::size_t prune(const std::string& keep_id, const Log& log);

}  // namespace splicora::backups
