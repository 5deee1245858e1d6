// The project list and the template library: `list` and the "Quét CapCut"
// tab's `learn`.
#include "cli/actions.h"
#include "batches/learn.h"
#include "library/library.h"
#include "store/settings.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <ostream>

namespace splicora::cli {

void open_library(const Invocation& inv) {
    LibraryManager::set_file(inv.library_file);
    LibraryManager::load();
}

int action_list(Invocation& inv) {
    const std::optional<std::string> given = inv.value("projects");
    const std::string folder = given ? *given : configured_capcut_path(load_config());
    if (folder.empty()) {
        throw UsageError{"no projects folder: config.json names none and CapCut's projects folder was not found "
                         "(give --projects DIR)"};
    }
    if (!is_directory(folder)) throw UsageError{"not a projects folder: " + folder};
    for (const ProjectEntry& project : list_capcut_projects(folder)) {
        *inv.out << project.id << '\t' << project.name << '\t' << project.path << '\n';
    }
    inv.out->flush();
    return kExitOk;
}

int action_learn(Invocation& inv) {
    if (auto refusal = learn::check_selection(inv.projects)) return refuse(inv, *refusal);
    open_library(inv);
    bool at_line_start = true;
    const learn::ScanLog log{{}, [&](const std::string& text) {
                                         *inv.out << text;
                                         inv.out->flush();
                                         if (!text.empty()) at_line_start = text.back() == '\n';
                                     }};
    const learn::ScanResult result = learn::run_learn(inv.projects, log);
    // The tab's last text has no line break; a shell wants one.
    if (!at_line_start) *inv.out << '\n';
    return exit_status(inv, result);
}

}  // namespace splicora::cli
