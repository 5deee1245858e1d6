// Reading a project's timeline for a picture: the document it has now, or
// the one a backup batch kept from before that batch changed it.
//
//   project folder ── draft_content.json ─────────────> model "after"
//   backups/<batch>/001/draft_content.json (that folder) ─> model "before"
//
// Nothing is written. The document is parsed, the model built and the
// document dropped, so a large project costs its memory only while it is
// read. Front ends put the status into their own words.
#pragma once

#include "store/backups.h"
#include "preview/model.h"

#include <string>

namespace splicora {

struct TimelineRead {
    enum class Status {
        Read,            // `model` holds the timeline
        NoDocument,      // the folder holds no draft_content.json (`path`: where it was looked for)
        Unreadable,      // not JSON, encrypted, cannot be opened: `error` says which
        NotInBatch,      // the batch changed no document of this folder
        NoKeptDocument,  // the batch made the document: there was none before
    };
    Status status = Status::NoDocument;
    std::string path;   // the document read, or looked for
    std::string error;  // one line, for Unreadable
    TimelineModel model;

    bool ok() const { return status == Status::Read; }
};

// The project's document as the store finds it (Timelines layout included).
TimelineRead read_timeline(const std::string& project_folder, const Log& log);

// The document that `batch` kept for the project in `project_folder`
// (compared as absolute paths, and as the same folder on disk).
TimelineRead read_kept_timeline(const backups::BatchInfo& batch, const std::string& project_folder,
                                const Log& log);

// The batch's record of that folder: the one for the document the store
// uses now when the batch kept several, else the first; nothing when none.
const backups::ProjectRecord* record_for(const backups::BatchInfo& batch, const std::string& project_folder,
                                        const Log& log);

}  // namespace splicora
