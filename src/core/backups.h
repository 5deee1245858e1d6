// Backups: before a save replaces a document, the bytes it replaces are
// kept in the data folder, one folder per batch (one button press).
//
//   <data dir>/backups/
//       settings.json                        {"size_limit_mb": 2048}
//       2024-06-12_15-30-12_random-cut/
//           batch.json                       action, time, one record per project
//           001/draft_content.json           the bytes the batch replaced
//           001/draft_content.json.bak       CapCut's own backup, which the save deletes
//           002/draft_content.json
//
// A batch is open while a BatchScope lives on the thread: the batch frame
// opens one around every batch, so every save of a button press lands in
// the same folder. Scopes nest; the outermost one ends the batch. A save
// made outside any scope (a lone DraftManager::save) makes a batch of its
// own, named "save", ended right after that save.
//
// Keeping the backup is part of the save: when it cannot be written, the
// document is not replaced and the save fails with an error that says so.
// When a batch ends, the oldest batches beyond the size limit are deleted;
// the batch just made is always kept, whatever its size.
#pragma once

#include "core/project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora::backups {

inline constexpr std::uint64_t kDefaultSizeLimitMb = 2048;

// "<data dir>/backups".
std::string backups_dir();

// A digest of a document's bytes: "<size>:<64-bit FNV-1a in hex>". It tells
// whether a document is still what a batch wrote; it is no protection
// against deliberate forgery.
class Digester {
public:
    void add(std::string_view bytes);
    std::string result() const;

private:
    std::uint64_t hash_ = 14695981039346656037ull;
    std::uint64_t size_ = 0;
};
std::string digest(std::string_view bytes);

// One button press. Saves made on this thread while the outermost scope
// lives go into one batch folder, made at the first save (a batch that
// saves nothing leaves nothing behind).
class BatchScope {
public:
    explicit BatchScope(std::string_view action);
    ~BatchScope();
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

    // The project whose saves follow, named in the batch's records.
    void set_project(const ProjectEntry& project);
    // Marks the batch as the undoing of batch `id`.
    void set_undoes(const std::string& id);
    // The batch folder's name; empty until the first save.
    std::string id() const;

private:
    bool owner_ = false;
};

// Whether a batch is open on this thread.
bool in_batch();

// Made by the save before it replaces the document at `content_path`:
// copies the bytes there (and CapCut's draft_content.json.bak) into the
// thread's batch and records that the document will hold bytes of digest
// `after`. Throws an IoError that says the document was left unchanged
// when the backup cannot be written.
class Keeping {
public:
    Keeping(const std::string& root_folder, const std::string& content_path, const std::string& after);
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

struct ProjectRecord {
    std::string name;      // the project's name in the list
    std::string folder;    // its folder when the batch ran
    std::string document;  // the document the batch replaced
    std::string backup;    // the kept bytes; empty when there was no document
    std::string before;    // digest of the kept bytes
    std::vector<std::string> after;  // digests the document may hold since the batch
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
};

// Every readable batch that changed a project, newest first.
std::vector<BatchInfo> list_batches();
// One batch by its folder name; nothing when it is absent or unreadable.
std::optional<BatchInfo> read_batch(const std::string& id);
// Marks a batch as undone (or not): `undo` without a name skips undone ones.
void set_undone(const std::string& id, bool undone);

// ---- retention ----

// The size limit in bytes: size_limit_mb of settings.json, else 2048 MB.
std::uint64_t size_limit_bytes();
std::uint64_t size_limit_mb();
void set_size_limit_mb(std::uint64_t megabytes);

// Deletes the oldest batches beyond the size limit; never `keep_id`, and
// never a batch that has not ended and is less than a day old (another
// Splicora may be running it). Returns how many batches were deleted.
std::size_t prune(const std::string& keep_id);

}  // namespace splicora::backups
