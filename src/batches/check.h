// A project as it is on disk, read and never written: where its timeline
// is, which copies of it and which of CapCut's side files exist, which
// CapCut made and last saved it, and the problems of its document
// (document/check.h).
//
//   Dự án A   layout Timelines/, main timeline 4E96…
//             document Timelines/4E96…/draft_content.json
//             copies   draft_content.json identical · template-2.tmp identical · Timelines/4E96…/template-2.tmp differs (duration)
//             side     draft_content.json.bak · template.tmp · Timelines/4E96…/draft_content.json.bak
//             CapCut   made by 6.9.0, last saved by 8.7.0, format 360000
//             problems tracks[0].segments[3] (id …): material_id "M9" names no material
#pragma once

#include "document/check.h"
#include "store/capcut_versions.h"
#include "store/project.h"

#include <string>
#include <vector>

namespace splicora {

struct ProjectCheck {
    ProjectEntry project;
    bool timelines = false;        // Timelines/ layout
    std::string main_timeline_id;  // with it: the main timeline's folder name
    std::string document;          // the document a batch would edit
    enum class Reading { Read, Missing, Encrypted, Unreadable };
    Reading reading = Reading::Missing;
    std::string error;  // for Encrypted and Unreadable

    struct Copy {
        std::string path;  // inside the project folder, "/" between parts
        // A copy whose bytes are not the document's differs, whatever it holds.
        enum class State { Identical, Differs, Unreadable };
        State state = State::Differs;
        // For Differs: the document's top-level members that the copy holds
        // otherwise, or lacks or adds, in the document's order and then the
        // copy's; none when only the layout of the text differs.
        std::vector<std::string> members;
    };
    std::vector<Copy> copies;             // copies of the document that exist
    std::vector<std::string> side_files;  // CapCut's side files that exist, inside the project folder
    capcut::SavedBy saved_by;
    std::vector<DocumentProblem> problems;

    // Read, and no problem found.
    bool clean() const { return reading == Reading::Read && problems.empty(); }
};

const char* reading_name(ProjectCheck::Reading reading);     // "read", "missing", "encrypted", "unreadable"
const char* copy_state_name(ProjectCheck::Copy::State state);  // "identical", "differs", "unreadable"
// "identical", "differs (duration, tracks)", "differs (layout only)", "unreadable"
std::string copy_state_text(const ProjectCheck::Copy& copy);

ProjectCheck check_project(const ProjectEntry& project);

// The window's "Kiểm tra": each project checked, its lines in the log, and
// an outcome for its status: NoChange when it is sound, else Skipped with
// the problems as its warnings. Writes nothing.
//
//   🔎 KIỂM TRA 2 DỰ ÁN...
//      ✔ Dự án A: không có lỗi.
//      ⚠️ Dự án B: 2 lỗi trong …/draft_content.json
//         tracks[0].segments[3] (id …): material_id "M9" names no material
//   --- KIỂM TRA XONG: 1/2 dự án không có lỗi ---
struct BatchResult;
struct BatchContext;
BatchResult run_check(const std::vector<ProjectEntry>& projects, BatchContext& ctx);

}  // namespace splicora
