#include "batches/check.h"

#include "json/error.h"
#include "json/reader.h"
#include "platform/file_system.h"
#include "store/draft_store.h"
#include "store/edit_fingerprint.h"

#include <filesystem>

namespace splicora {
namespace {

// `path` inside `folder`, with "/" between its parts.
std::string inside(const std::string& path, const std::string& folder) {
    std::string rel = utf8_from_path(path_from_utf8(path).lexically_relative(path_from_utf8(folder)));
    for (char& c : rel) {
        if (c == '\\') c = '/';
    }
    return rel;
}

}  // namespace

const char* reading_name(ProjectCheck::Reading reading) {
    switch (reading) {
        case ProjectCheck::Reading::Read: return "read";
        case ProjectCheck::Reading::Missing: return "missing";
        case ProjectCheck::Reading::Encrypted: return "encrypted";
        case ProjectCheck::Reading::Unreadable: return "unreadable";
    }
    return "unreadable";
}

const char* copy_state_name(ProjectCheck::Copy::State state) {
    switch (state) {
        case ProjectCheck::Copy::State::Identical: return "identical";
        case ProjectCheck::Copy::State::SameTimeline: return "same timeline";
        case ProjectCheck::Copy::State::Differs: return "differs";
        case ProjectCheck::Copy::State::Unreadable: return "unreadable";
    }
    return "unreadable";
}

ProjectCheck check_project(const ProjectEntry& project) {
    ProjectCheck check;
    check.project = project;
    DraftStore store(project.path, Log::discard());
    const std::string root = project.path;
    check.document = store.content_path();
    const std::string timeline = parent_path(check.document);
    check.timelines = check.document != store.top_level_path();
    if (check.timelines) check.main_timeline_id = file_name(timeline);

    std::optional<json::Value> document;
    try {
        document = store.read_content();
        if (document) check.reading = ProjectCheck::Reading::Read;
    } catch (const EncryptedDocument& e) {
        check.reading = ProjectCheck::Reading::Encrypted;
        check.error = describe(e);
    } catch (const std::exception& e) {
        check.reading = ProjectCheck::Reading::Unreadable;
        check.error = describe(e);
    }

    const std::optional<std::string>& bytes = store.last_read_bytes();
    // The copies CapCut keeps of the timeline, compared with the document.
    std::vector<std::string> copies;
    if (check.timelines) copies.push_back(store.top_level_path());
    copies.push_back(join_path(root, "template-2.tmp"));
    if (check.timelines) copies.push_back(join_path(timeline, "template-2.tmp"));
    const std::string fingerprint = document ? edit_fingerprint(*document) : std::string();
    for (const std::string& path : copies) {
        if (!is_regular_file(path)) continue;
        ProjectCheck::Copy copy{inside(path, root), ProjectCheck::Copy::State::Unreadable};
        try {
            const std::string copy_bytes = read_file(path);
            if (bytes && copy_bytes == *bytes) {
                copy.state = ProjectCheck::Copy::State::Identical;
            } else {
                const bool same = document && edit_fingerprint(json::parse(copy_bytes)) == fingerprint;
                copy.state = same ? ProjectCheck::Copy::State::SameTimeline : ProjectCheck::Copy::State::Differs;
            }
        } catch (const std::exception&) {
            copy.state = ProjectCheck::Copy::State::Unreadable;
        }
        check.copies.push_back(std::move(copy));
    }
    for (const std::string& folder : check.timelines ? std::vector<std::string>{root, timeline} : std::vector<std::string>{root}) {
        for (const char* side : DraftStore::kSideFiles) {
            if (std::string_view(side) == "template-2.tmp") continue;  // a copy, above
            const std::string path = join_path(folder, side);
            if (is_regular_file(path)) check.side_files.push_back(inside(path, root));
        }
    }
    if (document) {
        check.saved_by = capcut::saved_by(*document);
        check.problems = check_document(*document);
    }
    return check;
}

}  // namespace splicora
