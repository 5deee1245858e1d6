// --dry-run for every action that edits documents, and `apply NAME`, which
// writes what a dry run kept.
#include "cli/actions.h"
#include "base/texts.h"

#include "batches/buttons.h"
#include "batches/apply.h"
#include "batches/dry_run.h"
#include "platform/file_system.h"
#include "preview/svg.h"

namespace splicora::cli {

// These options are added to every editing action. Their help texts begin with the argument name
// where the option needs one.
std::vector<OptionEntry> dry_run_options() {
    return {
        {"dry-run", ArgKind::None,
         "read, edit and serialize every project in memory and write nothing (no backup either); the lines are "
         "the batch's own, each project with a line that sums up what would change"},
        {"svg", ArgKind::Required,
         "DIR  with --dry-run: one picture per project that would change, named after its folder, the "
         "project before above the project after"},
        {"keep", ArgKind::Required,
         "NAME  with --dry-run: hold what would be written, for `splicora-cli apply NAME` (for a day)"},
    };
}

std::optional<DryRunRequest> dry_run_request(const Invocation& inv) {
    // Without --dry-run, a --svg or --keep is an error rather than being ignored without a word.
    if (!inv.has("dry-run")) {
        for (const char* option : {"svg", "keep"}) {
            if (inv.has(option)) throw UsageError{"option '--" + std::string(option) + "' goes with --dry-run"};
        }
        return std::nullopt;
    }
    DryRunRequest request;
    if (inv.has("svg")) {
        request.svg_folder = inv.value("svg").value_or("");
        // An empty value, as in "--svg=", is refused.
        if (request.svg_folder->empty()) throw UsageError{"option '--svg' needs a DIR"};
        // A folder that does not exist yet passes; only an existing path that is not a folder is
        // refused.
        if (path_exists(*request.svg_folder) && !is_directory(*request.svg_folder)) {
            throw UsageError{"--svg names a folder: " + *request.svg_folder + " is a file"};
        }
    }
    if (inv.has("keep")) {
        // --keep is refused for undo, because only editing actions can be held.
        if (inv.action == "undo") {
            throw UsageError{"--keep holds what an editing action would write; an undo is applied by running it"};
        }
        request.keep = inv.value("keep").value_or("");
        if (const auto bad = dry_run::bad_name(*request.keep)) {
            throw UsageError{"option '--keep': " + *bad + ": " + *request.keep};
        }
    }
    return request;
}

int run_dry(Invocation& inv, const DryRunRequest& request, BatchContext& ctx,
            const std::function<BatchResult(BatchContext&)>& batch) {
    // The results are told whether they must hold the output for --keep.
    dry_run::Results results(request.keep.has_value());
    // ctx.dry points at this local object, so it is valid only during this call. The batch sees it
    // and writes nothing.
    ctx.dry = &results;
    const BatchResult result = batch(ctx);
    const std::vector<dry_run::Held> held = results.held();
    // The status comes from the batch first; a failed picture below can still turn it into a
    // failure.
    int status = exit_status(inv, result);
    if (request.svg_folder) {
        Projects drawn;
        // Only held projects are drawn, that is, those that would change. Each is named after its
        // folder.
        for (const dry_run::Held& h : held) drawn.push_back(ProjectEntry{file_name(h.folder), h.name, h.folder});
        // svg_files returns one path per drawn project, in the same order, so files[i] belongs to
        // held[i].
        const std::vector<std::string> files = svg_files(*request.svg_folder, drawn, true);
        for (std::size_t i = 0; i < held.size(); ++i) {
            const SvgPanel panels[] = {{tr("Trước"), held[i].before.get()}, {tr("Sau"), held[i].after.get()}};
            // A picture that fails is reported and sets a failure, but the remaining pictures are
            // still written.
            try {
                write_file_atomic(files[i], timeline_svg(held[i].name, panels));
                *inv.out << "  svg: " << files[i] << '\n';
            } catch (const std::exception& e) {
                *inv.err << describe(e) << '\n';
                status = kExitFailed;
            }
        }
        inv.out->flush();
    }
    if (request.keep) {
        // When nothing would be written, nothing is kept. A message explains this, and the status
        // is left as it was.
        if (held.empty()) {
            *inv.err << "nothing would be written: nothing kept as '" << *request.keep << "'\n";
        } else {
            // Holdings past their day are dropped before the new one is stored.
            dry_run::drop_stale(dry_run::now_seconds(), inv.log);
            dry_run::keep(results, *request.keep);
            *inv.out << "  kept as '" << *request.keep << "': splicora-cli apply " << *request.keep
                     << " writes exactly this (for a day)\n";
            inv.out->flush();
        }
    }
    return status;
}

int action_apply(Invocation& inv) {
    if (!inv.operand) throw UsageError{"'apply' needs the NAME given to --dry-run --keep"};
    const std::string& name = *inv.operand;
    if (const auto bad = dry_run::bad_name(name)) throw UsageError{"'apply': " + *bad + ": " + name};
    const std::int64_t now = dry_run::now_seconds();
    // Stale holdings are dropped before loading, so an expired NAME gets the same answer as one
    // that was never kept.
    dry_run::drop_stale(now, inv.log);
    const std::unique_ptr<dry_run::Results> results = dry_run::load_kept(name);
    // A holding that is missing and one that cannot be applied give the same usage error.
    if (!results || !dry_run::appliable(*results, now)) {
        throw UsageError{"no dry run is held as '" + name + "' (--dry-run --keep NAME holds one for a day)"};
    }
    warn_if_capcut_runs(inv);
    // The context takes the action recorded with the holding, so the batch is logged under the
    // action that was dry-run, not under "apply".
    BatchContext ctx{inv.log, nullptr, results->action()};
    const BatchResult result = dry_run::apply(*results, dry_run::held_projects(*results), ctx);
    // The holding is removed once apply returns, whatever the result. A second `apply NAME` then
    // finds nothing.
    dry_run::drop_kept(name);
    return exit_status(inv, result);
}

}  // namespace splicora::cli
