// What happened to one project in a batch. Every button's batch (and the
// undo) reports one outcome per project it went through, in the batch's
// order, so the window's list, the command line's exit status and the
// batch's closing counts all tell the same story.
#pragma once

#include <string>

namespace splicora {

enum class OutcomeKind {
    Done,       // changed, written, and the folder renamed away and back
    Stranded,   // written, but the folder could not be renamed back
    NoChange,   // the operation found nothing to do; nothing written
    Skipped,    // not touched, for `reason` (no document, not JSON, changed meanwhile, ...)
    Failed,     // an error ended the project; `reason` describes it
};

struct ProjectOutcome {
    std::string path;             // the project folder as the batch was given it
    std::string name;             // the project's name in the list
    OutcomeKind kind = OutcomeKind::NoChange;
    std::string reason;           // one line for Skipped, Failed and Stranded
    std::string stranded_folder;  // for Stranded: where the folder is now
};

}  // namespace splicora
