// The backups: listing the batches and undoing one.
#include "cli/actions.h"
#include "store/backups.h"
#include "base/fields.h"
#include "batches/undo.h"

#include <cstdio>
#include <ostream>
#include <variant>

namespace splicora::cli {
namespace {

// A name as one tab-separated field.
std::string field(std::string text) {
    // Tabs and line breaks become spaces, so a name can never add a column or a row to the
    // tab-separated output. All other characters pass through unchanged.
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Undone is tested first, so a batch that is both undone and incomplete reads "undone". The "-"
// marks a complete batch that was never undone.
std::string state_of(const backups::BatchInfo& batch) {
    if (batch.undone) return "undone";
    if (!batch.complete) return "interrupted";
    return "-";
}

// "3 files, 1.2 MB": what a batch keeps.
std::string kept(const backups::BatchInfo& batch) {
    const std::size_t files = batch.files();
    std::string out = std::to_string(files) + (files == 1 ? " file, " : " files, ");
    char size[32];
    // Below 1 MiB the size is given in whole KB, rounded up: 1500 bytes gives (1500 + 1023) / 1024
    // = 2 KB, and 0 bytes gives 0 KB.
    if (batch.bytes < 1024 * 1024) {
        std::snprintf(size, sizeof size, "%ju KB", static_cast<std::uintmax_t>((batch.bytes + 1023) / 1024));
    } else {
        // From 1 MiB up the size has one decimal: 1,572,864 bytes prints as "1.5 MB".
        std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(batch.bytes) / (1024.0 * 1024.0));
    }
    return out + size;
}

}  // namespace

// One line per project of the batch: name, what became of its document, the document.
int verify(Invocation& inv) {
    // An absent operand is passed as empty text, and check_batch decides whether to refuse it.
    const auto checked = undo::check_batch(inv.operand.value_or(""));
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    const backups::BatchInfo& batch = std::get<backups::BatchInfo>(checked);
    bool all_there = true;
    for (const backups::ProjectRecord& project : batch.projects) {
        const backups::SinceSave state = backups::since_save(project);
        // Only AsSaved and EditKept count as intact. Any other state makes the exit status a
        // failure, but every project is still printed.
        all_there = all_there && (state == backups::SinceSave::AsSaved || state == backups::SinceSave::EditKept);
        *inv.out << field(project.name) << '\t' << backups::since_save_name(state) << '\t' << project.document
                 << '\n';
    }
    return all_there ? kExitOk : kExitFailed;
}

int action_backups(Invocation& inv) {
    // --verify takes over the whole action, so a --limit given with it is never applied.
    if (inv.has("verify")) return verify(inv);
    if (inv.operand) throw UsageError{"'backups' takes no project folders"};
    if (inv.has("limit")) {
        const auto mb = fields::parse_whole(inv.value("limit").value_or(""));
        // Text that is not a whole number is refused, and so is a negative number; zero passes.
        if (!mb || *mb < 0) throw UsageError{"option '--limit' needs a whole number of megabytes"};
        backups::set_size_limit_mb(static_cast<std::uint64_t>(*mb));
        // The newest batch stays, as it stays after the batch that made it.
        const auto batches = backups::list_batches();
        // prune gets the id of the first listed batch, or empty text when there are no batches. It
        // returns how many batches it deleted, for the message below.
        const std::size_t pruned = backups::prune(batches.empty() ? std::string() : batches.front().id, inv.log);
        *inv.err << "backups: size limit " << *mb << " MB; " << pruned << " batch(es) deleted\n";
    }
    // The list is read after any pruning, so it shows only the batches that remain.
    for (const backups::BatchInfo& batch : backups::list_batches()) {
        std::string names;
        for (const backups::ProjectRecord& project : batch.projects) {
            if (!names.empty()) names += ", ";
            // Project names are joined with ", " and then pass through field() as a single column.
            names += project.name;
        }
        *inv.out << batch.id << '\t' << batch.time << '\t' << field(batch.action) << '\t' << state_of(batch) << '\t'
                 << kept(batch) << '\t' << field(names) << '\n';
    }
    return kExitOk;
}

int action_undo(Invocation& inv) {
    // dry_run_request runs before the batch check, so a misplaced --svg or --keep, or --keep with
    // undo, is a usage error even when the batch id is bad.
    const std::optional<DryRunRequest> dry = dry_run_request(inv);
    const auto checked = undo::check_undo(inv.operand.value_or(""));
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return refuse(inv, *refusal);
    BatchContext ctx{inv.log, nullptr, inv.action};
    undo::UndoOptions options;
    options.force = inv.has("force");
    const auto& batch = std::get<backups::BatchInfo>(checked);
    if (dry) {
        // In a dry run only the batch part of UndoResult reaches run_dry, and the CapCut warning
        // is skipped.
        return run_dry(inv, *dry, ctx, [&](BatchContext& c) { return undo::run_undo(batch, options, c).batch; });
    }
    warn_if_capcut_runs(inv);
    const undo::UndoResult result = undo::run_undo(batch, options, ctx);
    return exit_status(inv, result.batch);
}

}  // namespace splicora::cli
