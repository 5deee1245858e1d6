/*
 * Writes the documents a dry run held for the chosen projects, through the normal save path.
 * held_projects turns the held results into a project list. apply indexes the held entries by
 * folder, keeps only the given projects the dry run held, and runs one batch named after the dry
 * run's action. Each project's step first confirms that its document path and bytes still match
 * what the dry run read, and skips the project as ChangedSince if they do not. Otherwise it saves
 * the held bytes and logs a skip or error line.
 */
#include "batches/apply.h"

#include "base/texts.h"
#include "json/reader.h"
#include "platform/file_system.h"
#include "store/backups.h"
#include "store/draft_store.h"
#include "store/step.h"

#include <map>
#include <string>

namespace splicora::dry_run {

Projects held_projects(const Results& results) {
    Projects projects;
    for (const Held& held : results.held()) {
        projects.push_back(ProjectEntry{file_name(held.folder), held.name, held.folder});
    }
    return projects;
}

BatchResult apply(const Results& results, const Projects& projects, BatchContext& ctx) {
    std::map<std::string, Held> by_folder;
    // Keyed by folder; if two held entries share a folder, std::map::emplace keeps the first.
    for (Held& held : results.held()) by_folder.emplace(held.folder, std::move(held));
    Projects chosen;
    for (const ProjectEntry& project : projects) {
        // Projects the dry run did not hold are dropped, so the walk, its counts and its progress
        // cover only held ones.
        if (by_folder.count(project.path)) chosen.push_back(project);
    }
    // The new context leaves dry unset, so this batch really writes, and its backup batch is named
    // after the dry run's action.
    BatchContext apply_ctx{ctx.log, ctx.control, results.action()};
    apply_ctx.check_hint = ctx.check_hint;
    BatchFrame frame;
    frame.start_line =
        tr("✅ ÁP DỤNG KẾT QUẢ CHẠY THỬ (") + results.action() + ", " + tr_count(chosen.size(), " dự án)...");
    frame.before = [](const ProjectEntry& project) { return tr("   Đang ghi: ") + project.name + "..."; };
    frame.after = log_success(ctx.log, tr(" + Thành công: "));
    frame.closing = [](const BatchResult& walked) -> std::optional<std::string> {
        return tr("--- HOÀN TẤT ÁP DỤNG (") + std::to_string(walked.succeeded) + "/" + std::to_string(walked.total) +
               ") ---";
    };
    return run_batch(chosen, apply_ctx, frame, [&](const ProjectEntry& project, const step::Context& step_ctx) {
        const Held& held = by_folder.at(project.path);
        ProjectOutcome outcome = step::outcome_for(project);
        const auto refuse = [&](std::string reason) {
            outcome.kind = OutcomeKind::Skipped;
            outcome.skip = SkipReason::ChangedSince;
            outcome.reason = outcome.error = std::move(reason);
            step_ctx.log(step::skip_line(outcome));
            return outcome;
        };
        DraftStore store(held.folder, step_ctx.log);
        if (store.content_path() != held.content_path) {
            return refuse(tr("dự án giờ dùng tài liệu khác (") + store.content_path() +
                          tr(") so với lúc chạy thử nên không ghi; hãy chạy thử lại"));
        }
        const std::optional<std::string>& now = store.read_bytes();
        // The document counts as unchanged in two cases. Either a document exists now and the dry
        // run read one whose digest matches it, or no document exists now and the dry run read
        // none (empty digest).
        const bool same = now ? !held.read_digest.empty() && backups::matches(*now, held.read_digest)
                              : held.read_digest.empty();
        if (!same) return refuse(tr("tài liệu đã đổi từ lúc chạy thử nên không ghi; hãy chạy thử lại"));
        // The check after each save, as the real batch runs it: the document
        // as read (the bytes the dry run read) against the one held.
        std::vector<std::string> brought;
        // The check runs only when a check is given and a document exists now. Its lines are
        // reported after the save.
        if (step_ctx.check && now) brought = step_ctx.check(json::parse(held.bytes), [&] { return json::parse(*now); });
        outcome = step::save_bytes(project, store, held.bytes, step_ctx, held.put_back);
        step::tell_brought(outcome, brought, step_ctx);
        if (outcome.kind == OutcomeKind::Skipped ||
            (outcome.kind == OutcomeKind::Stranded && outcome.stranded_folder.empty())) {
            step_ctx.log(step::skip_line(outcome));
        } else if (outcome.kind == OutcomeKind::Failed) {
            step_ctx.log(tr("   ❌ Lỗi khi ghi: ") + outcome.error);
        }
        return outcome;
    });
}

}  // namespace splicora::dry_run
