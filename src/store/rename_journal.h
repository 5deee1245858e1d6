// The journal of saves in progress: which project folder a save may have
// renamed away, and which document it is writing.
//
//   <data dir>/rename_journal/<record>.json
//       {"original": "D:\\Projects\\Dự án 1", "temporary": "D:\\Projects\\Dự án 1_sync",
//        "document": "D:\\Projects\\Dự án 1\\draft_content.json", "mirror": ..., ...}
//
// A save writes a record before it writes the document, and deletes it
// once the folder has its own name again:
//
//   record ─> document written ─> side files ─> rename away ─> rename back ─> record deleted
//             └───────────────── a crash here leaves the record ─────────────────┘
//
// recover(), called when the window or the command line starts, renames
// such folders back and deletes the half-written temporary copies of the
// document that a crash left beside it. It renames nothing that no record
// names, and only "<name>_sync" back to "<name>" while "<name>" is free.
//
// While its save runs, a record is locked; a second Splicora starting at
// that moment leaves that folder alone. The lock goes with the process, so
// a record left by a crash is never locked.
#pragma once

#include "base/log.h"

#include <cstddef>
#include <string>

namespace splicora::rename_journal {

// The folder of the records: "rename_journal" in the data folder.
std::string journal_dir();

// One pending rename, held by the save that makes it.
class Record {
public:
    // Writes and locks the record. `mirror`, when not empty, is a second
    // document the save writes (the project folder's own copy of a
    // timeline's document). An IoError when it cannot be written.
    Record(const std::string& original, const std::string& temporary, const std::string& document,
           const std::string& mirror = {});
    // Unlocks; the record stays on disk unless clear() was called.
    ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // The folder has its own name again (or never left it): the record goes.
    void clear() noexcept;

private:
    struct Handle;
    Handle* handle_ = nullptr;
    std::string path_;
};

struct Recovery {
    std::size_t renamed = 0;  // folders given back their own name
    std::size_t left = 0;     // folders still under their temporary name
};

// Goes through the records left by earlier runs: renames each recorded
// folder that stands under its temporary name while its own name is free
// back to its own name, and logs one line per folder it renamed or could
// not rename; deletes the temporary copies of the recorded document. Records
// whose folder needs nothing more are deleted quietly.
Recovery recover(const Log& log);

}  // namespace splicora::rename_journal
