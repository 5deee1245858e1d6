/*
 * Reverses a recorded backup batch project by project. check_undo and check_batch pick a batch
 * from the backup list by exact id or unique prefix. run_undo turns its records into project
 * entries and runs them as a batch of its own, with its own backup batch linked to the undone one;
 * restore_one decides for each project whether the kept bytes may go back. The tallies of outcomes
 * then decide whether the original batch is marked undone.
 */
#include "batches/undo.h"
#include "base/texts.h"

#include "store/draft_store.h"
#include "store/step.h"
#include "json/error.h"
#include "platform/file_system.h"

#include <algorithm>
#include <filesystem>

namespace splicora::undo {
namespace {

// Two paths name the same file even when spelled differently; any filesystem error, such as a
// missing file, counts as not the same.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(path_from_utf8(a), path_from_utf8(b), ec);
    return !ec && same;
}

// Copies the outcome with a new kind and skip reason; the reason text is stored both as error and
// as reason.
ProjectOutcome with(ProjectOutcome outcome, OutcomeKind kind, std::string reason, SkipReason skip = SkipReason::None) {
    outcome.kind = kind;
    outcome.skip = skip;
    outcome.error = reason;
    outcome.reason = std::move(reason);
    return outcome;
}

// One project of the batch back as the batch found it, through the step's
// own save: the document as read now is what gets replaced.
ProjectOutcome restore_one(const ProjectEntry& project, const backups::ProjectRecord& record,
                           const UndoOptions& options, const step::Context& ctx) {
    const ProjectOutcome start = step::outcome_for(project);
    if (record.backup.empty()) {
        ctx.log(tr("   ⚠️ Bỏ qua: trước lô này dự án chưa có tài liệu nào để khôi phục."));
        return with(start, OutcomeKind::Skipped, tr("trước lô này dự án chưa có tài liệu nào để khôi phục"),
                    SkipReason::NothingToRestore);
    }
    std::string kept;
    try {
        kept = read_file(record.backup);
    } catch (const Error& e) {
        ctx.log(tr("   ❌ Không đọc được bản sao lưu: ") + describe(e));
        return with(start, OutcomeKind::Failed, describe(e));
    }
    // The backup is checked against the recorded before-state first, so a damaged copy is never
    // written back over the document.
    if (!backups::matches(kept, record.before)) {
        ctx.log(tr("   ❌ Bản sao lưu bị hỏng, không khôi phục: ") + record.backup);
        return with(start, OutcomeKind::Failed, record.backup + ": the backup does not hold the bytes it was made of");
    }
    if (!is_regular_file(record.document)) {
        ctx.log(tr("   ❌ Không tìm thấy tài liệu của dự án: ") + record.document);
        return with(start, OutcomeKind::Failed, record.document + ": no such document");
    }
    try {
        DraftStore store(record.folder, ctx.log);
        // If the store now reads a different file than the recorded document, the kept bytes
        // belong to another file and the project fails.
        if (!same_file(store.content_path(), record.document)) {
            ctx.log(tr("   ❌ Dự án không còn dùng tài liệu ") + record.document + tr(", không khôi phục."));
            return with(start, OutcomeKind::Failed, record.folder + ": the project now uses " + store.content_path());
        }
        const std::optional<std::string>& current = store.read_bytes();
        if (current == kept) {
            ctx.log(tr("   Tài liệu đã giống bản sao lưu, không cần khôi phục."));
            return start;  // NoChange
        }
        // as_left holds when the current bytes match any recorded after-state; an unreadable
        // document (no bytes) never does, so it is skipped unless --force is given.
        const bool as_left = current && std::any_of(record.after.begin(), record.after.end(), [&](const std::string& after) {
                                 return backups::matches(*current, after);
                             });
        if (!as_left && !options.force) {
            ctx.log(tr("   ⚠️ Bỏ qua: tài liệu đã bị sửa sau lô này nên được giữ nguyên."));
            return with(start, OutcomeKind::Skipped,
                        tr("tài liệu đã bị sửa sau lô này nên được giữ nguyên (--force để vẫn khôi phục)"),
                        SkipReason::ChangedSince);
        }
        // The side files the batch deleted go back with the document.
        std::vector<DraftStore::PutBack> side_files;
        // A side file whose kept copy cannot be read is logged and left out; the document is still
        // restored without it.
        for (const backups::SideFileRecord& side : record.side_files) {
            try {
                side_files.push_back(DraftStore::PutBack{side.path, read_file(side.kept)});
            } catch (const Error& e) {
                ctx.log(tr("   ⚠️ Không đọc được tệp phụ đã lưu: ") + describe(e));
            }
        }
        // Each kind of outcome from the save gets its own line except NoChange, and a Stranded
        // outcome that names a folder logs nothing here.
        ProjectOutcome outcome = step::save_bytes(project, store, kept, ctx, side_files);
        switch (outcome.kind) {
            case OutcomeKind::Done:
                ctx.log(tr("   ✅ Đã khôi phục!"));
                break;
            case OutcomeKind::Skipped:
                ctx.log(step::skip_line(outcome));
                break;
            case OutcomeKind::Stranded:
                if (outcome.stranded_folder.empty()) ctx.log(step::skip_line(outcome));
                break;
            case OutcomeKind::Failed:
                ctx.log(tr("   ❌ Lỗi khi khôi phục: ") + outcome.error);
                break;
            case OutcomeKind::NoChange:
                break;
        }
        return outcome;
    } catch (const std::exception& e) {
        ctx.log(tr("   ❌ Lỗi khi khôi phục: ") + describe(e));
        return with(start, OutcomeKind::Failed, describe(e));
    }
}

}  // namespace

namespace {

// The batch whose id is `ref` or, failing that, the one batch whose id begins with it.
Checked<backups::BatchInfo> named_batch(const std::vector<backups::BatchInfo>& batches, std::string_view ref) {
    // An exact id wins as soon as it is met, even when other ids begin with it; otherwise prefixes
    // are counted: ref "ab" against "abc" and "abd" gives 2 and a refusal, and against "abc" alone
    // gives that batch.
    const backups::BatchInfo* found = nullptr;
    std::size_t matches = 0;
    for (const backups::BatchInfo& batch : batches) {
        if (batch.id == ref) return batch;
        if (batch.id.compare(0, ref.size(), ref) == 0) {
            found = &batch;
            ++matches;
        }
    }
    if (matches == 1) return *found;
    if (matches > 1) {
        return Refusal{tr("⚠️ Lỗi: \"") + std::string(ref) + tr("\" ứng với ") + std::to_string(matches) +
                       tr(" lô sao lưu; hãy ghi đủ tên lô.")};
    }
    return Refusal{tr("⚠️ Lỗi: Không tìm thấy lô sao lưu \"") + std::string(ref) + "\"."};
}

}  // namespace

Checked<backups::BatchInfo> check_undo(std::string_view ref) {
    const std::vector<backups::BatchInfo> batches = backups::list_batches();
    if (ref.empty()) {
        for (const backups::BatchInfo& batch : batches) {
            // The first batch in list_batches order that is neither undone nor itself an undo; the
            // list's order decides which counts as newest.
            if (!batch.undone && batch.undoes.empty()) return batch;
        }
        return Refusal{tr(kNothingToUndoLine)};
    }
    return named_batch(batches, ref);
}

Checked<backups::BatchInfo> check_batch(std::string_view ref) {
    const std::vector<backups::BatchInfo> batches = backups::list_batches();
    if (ref.empty()) {
        if (batches.empty()) return Refusal{tr("⚠️ Không có lô sao lưu nào.")};
        // With no ref, the front of the list, whether it is undone or an undo.
        return batches.front();
    }
    return named_batch(batches, ref);
}

UndoResult run_undo(const backups::BatchInfo& batch, const UndoOptions& options, BatchContext& ctx) {
    UndoResult result;
    // The undo's own backup batch is named after the calling action, or "undo" when none is set,
    // and records which batch it undoes.
    backups::Batch backup(ctx.action.empty() ? "undo" : ctx.action, ctx.log);
    backup.set_undoes(batch.id);

    Projects projects;
    for (const backups::ProjectRecord& record : batch.projects) {
        projects.push_back(ProjectEntry{file_name(record.folder), record.name, record.folder});
    }
    BatchFrame frame;
    frame.start_line = tr("↩️ BẮT ĐẦU HOÀN TÁC LÔ ") + batch.id + " (" + batch.action + ", " + batch.time +
                       ", " + tr_count(projects.size(), " dự án)...");
    frame.before = [](const ProjectEntry& project) { return tr("   Đang khôi phục: ") + project.name + "..."; };
    frame.closing = [](const BatchResult& walked) -> std::optional<std::string> {
        return tr("--- HOÀN TẤT HOÀN TÁC (") + std::to_string(walked.succeeded) + "/" + std::to_string(walked.total) +
               ") ---";
    };
    result.batch = run_batch(
        projects, ctx, frame,
        [&](const ProjectEntry& project, const step::Context& step) {
            // The index comes from the entry's address within `projects`, which holds one entry
            // per record in record order, so run_batch must hand back elements of that same
            // vector.
            const auto index = static_cast<std::size_t>(&project - projects.data());
            return restore_one(project, batch.projects[index], options, step);
        },
        backup);
    // Done and Stranded both count as restored; Failed is counted in no tally.
    for (const ProjectOutcome& outcome : result.batch.outcomes) {
        switch (outcome.kind) {
            case OutcomeKind::Done:
            case OutcomeKind::Stranded:
                ++result.restored;
                break;
            case OutcomeKind::NoChange:
                ++result.already;
                break;
            case OutcomeKind::Skipped:
                ++result.left_alone;
                break;
            case OutcomeKind::Failed:
                break;
        }
    }
    result.undo_batch = backup.id();

    // Every document is back as the batch found it: the batch is undone.
    // (A dry run changes nothing, the batch's state included.)
    if (!ctx.dry && result.batch.processed == result.batch.total &&
        result.restored + result.already == result.batch.total) {
        // A failure to record the new state is logged but does not change the result returned.
        try {
            backups::set_undone(batch.id, true);
            // Undoing an undo: the batch it had undone is in effect again.
            if (!batch.undoes.empty() && backups::read_batch(batch.undoes)) backups::set_undone(batch.undoes, false);
        } catch (const Error& e) {
            ctx.log(tr("⚠️ Không ghi được trạng thái của lô sao lưu: ") + describe(e));
        }
    }
    return result;
}

}  // namespace splicora::undo
