// What happened to one project in a batch. The per-project step (read,
// operate, save) gives one outcome per project, and every button's batch
// (and the undo) keeps them in the batch's order, so the window's list, the
// command line's exit status and the batch's closing counts all tell the
// same story.
//
//   Done       changed, written, and the folder renamed away and back
//   Stranded   written, but CapCut was not told: the folder could not be
//              renamed away, or not back (then `stranded_folder` is where it is)
//   NoChange   the operation found nothing to do; nothing written
//   Skipped    not touched, for `skip` (no document, unreadable, changed by
//              another program while the batch ran, ...)
//   Failed     an error ended the project; `error` describes it
//
// Only Done is a success.
#pragma once

#include <string>
#include <vector>

namespace splicora {

enum class OutcomeKind {
    Done,
    Stranded,
    NoChange,
    Skipped,
    Failed,
};

enum class SkipReason {
    None,
    NoDocument,        // no draft_content.json where the project keeps it
    EmptyDocument,     // the document holds null, {}, [], "", 0 or false
    Unreadable,        // cannot be read, not UTF-8, not JSON, or encrypted
    ChangedMeanwhile,  // another program (CapCut) saved it between reading and writing
    ChangedSince,      // undo: changed again since the batch being undone
    NothingToRestore,  // undo: the project had no document before that batch
    CannotDo,          // the button cannot do this project: no audio to sync to,
                       // no subtitles to cut along, ... (`reason` says which)
};

struct ProjectOutcome {
    std::string path;             // the project folder as the batch was given it
    std::string name;             // the project's name in the list
    OutcomeKind kind = OutcomeKind::NoChange;
    SkipReason skip = SkipReason::None;  // for Skipped
    std::string reason;           // one line, in Vietnamese, for Skipped, Failed and Stranded
    std::string error;            // the error's own description, for Failed and an unreadable document
    std::string stranded_folder;  // for Stranded: where the folder is now, when it did not come back
    // Whatever the kind, what the user should look at (the project was
    // last saved by a CapCut newer than we know): one line each.
    std::vector<std::string> warnings;
    // A dry run's project that would have been saved: what would change
    // ("+6 đoạn, 3 chuyển cảnh").
    std::string dry_summary;
};

inline bool is_success(const ProjectOutcome& outcome) { return outcome.kind == OutcomeKind::Done; }

// Whether the user has to do something about the project: every failure,
// every stranded folder and every skip but an undo's "nothing to put back".
// The command line exits with 1 when a project of its batch needs action.
inline bool needs_action(const ProjectOutcome& outcome) {
    switch (outcome.kind) {
        case OutcomeKind::Done:
        case OutcomeKind::NoChange:
            return false;
        case OutcomeKind::Skipped:
            return outcome.skip != SkipReason::NothingToRestore;
        case OutcomeKind::Stranded:
        case OutcomeKind::Failed:
            return true;
    }
    return true;
}

}  // namespace splicora
