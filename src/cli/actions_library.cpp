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

TemplateLibrary& open_library(Invocation& inv) {
    if (!inv.library) {
        inv.library = std::make_unique<TemplateLibrary>(inv.library_file.value_or(TemplateLibrary::default_file()),
                                                        inv.log);
        inv.library->load(!inv.has("dry-run"));  // a dry run makes no library file
    }
    return *inv.library;
}

int action_list(Invocation& inv) {
    const std::optional<std::string> given = inv.value("projects");
    const std::string folder = given ? *given : configured_capcut_path(load_config(inv.log));
    if (folder.empty()) {
        throw UsageError{"no projects folder: config.json names none and CapCut's projects folder was not found "
                         "(give --projects DIR)"};
    }
    if (!is_directory(folder)) throw UsageError{"not a projects folder: " + folder};
    for (const ProjectEntry& project : list_capcut_projects(folder, inv.log)) {
        *inv.out << project.id << '\t' << project.name << '\t' << project.path << '\n';
    }
    inv.out->flush();
    return kExitOk;
}

int action_learn(Invocation& inv) {
    if (auto refusal = learn::check_selection(inv.projects)) return refuse(inv, *refusal);
    TemplateLibrary& library = open_library(inv);
    // The scan log's texts as they are on standard output.
    bool at_line_start = true;
    const Log log(Log::Sink([&](LogKind kind, std::string_view text) {
        if (kind != LogKind::Text) {
            inv.log.write(kind, text);
            return;
        }
        *inv.out << text;
        inv.out->flush();
        if (!text.empty()) at_line_start = text.back() == '\n';
    }));
    const learn::ScanResult result = learn::run_learn(inv.projects, library, log);
    // The tab's last text has no line break; a shell wants one.
    if (!at_line_start) *inv.out << '\n';
    return exit_status(inv, result);
}

}  // namespace splicora::cli
