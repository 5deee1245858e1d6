/*
 * Puts projects back to the document bytes kept before an earlier backup batch, and chooses which
 * batch to undo. check_undo resolves a reference that is empty, a full id or a unique prefix
 * against backups::list_batches. run_undo opens its own batch that records which batch it undoes,
 * then restores each recorded project through restore_one. Only when every project ends as
 * Restored or Already does it mark the target batch undone. restore_one writes the kept bytes back
 * through DraftManager::save_bytes, and only after checking the backup's digest, whether the
 * document changed since the batch, and whether the project still uses that document.
 */
#include "core/batches/undo.h"

#include "core/draft_manager.h"
#include "core/runner.h"
#include "json/error.h"
#include "utils/fs_util.h"

#include <algorithm>
#include <filesystem>

namespace splicora::undo {
namespace {

// In run_undo, Restored and Already count as successes. LeftAlone counts as neither a success nor
// a failure, and Failed adds its error line to the batch errors.
enum class Outcome { Restored, Already, LeftAlone, Failed };

// equivalent compares file identity, so two spellings of the same file match. Any error, such as a
// missing path, makes the result false.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool same = std::filesystem::equivalent(path_from_utf8(a), path_from_utf8(b), ec);
    return !ec && same;
}

// `error` gets the one-line description of a failure.
Outcome restore_one(const backups::ProjectRecord& record, const UndoOptions& options, const LogFunc& log,
                    std::string& error) {
    // An empty backup path means no document existed before the batch, so there is nothing to
    // write back.
    if (record.backup.empty()) {
        log("   ⚠️ Bỏ qua: trước lô này dự án chưa có tài liệu nào để khôi phục.");
        return Outcome::LeftAlone;
    }
    std::string kept;
    try {
        kept = read_file(record.backup);
    } catch (const Error& e) {
        error = describe(e);
        log("   ❌ Không đọc được bản sao lưu: " + error);
        return Outcome::Failed;
    }
    // record.before is the digest of the bytes the batch replaced. A kept file whose digest
    // differs is not written over the document.
    if (backups::digest(kept) != record.before) {
        error = record.backup + ": the backup does not hold the bytes it was made of";
        log("   ❌ Bản sao lưu bị hỏng, không khôi phục: " + record.backup);
        return Outcome::Failed;
    }
    // Checked before reading the document, so that a missing file gives this plain error rather
    // than a read failure.
    if (!is_regular_file(record.document)) {
        error = record.document + ": no such document";
        log("   ❌ Không tìm thấy tài liệu của dự án: " + record.document);
        return Outcome::Failed;
    }
    try {
        const std::string current = read_file(record.document);
        // Identical bytes end here without a save, so no new backup is kept and the folder is not
        // renamed.
        if (current == kept) {
            log("   Tài liệu đã giống bản sao lưu, không cần khôi phục.");
            return Outcome::Already;
        }
        const std::string now = backups::digest(current);
        // record.after lists the digests the batch's saves left behind. A document matching none
        // of them was edited later, and is kept as it is unless options.force is set.
        const bool as_left = std::find(record.after.begin(), record.after.end(), now) != record.after.end();
        if (!as_left && !options.force) {
            log("   ⚠️ Bỏ qua: tài liệu đã bị sửa sau lô này nên được giữ nguyên.");
            return Outcome::LeftAlone;
        }
        // A fresh store resolves the document path again, and may prefer a Timelines sub-folder.
        // If that path is no longer the recorded file, saving would overwrite a different
        // document.
        DraftManager store(record.folder);
        if (!same_file(store.content_path(), record.document)) {
            error = record.folder + ": the project now uses " + store.content_path();
            log("   ❌ Dự án không còn dùng tài liệu " + record.document + ", không khôi phục.");
            return Outcome::Failed;
        }
        // The kept bytes are written unchanged. With renamed set, a plain success line follows.
        // With no rename and nothing stranded, success is logged with a reopen note. With a
        // stranded folder, only report_save's lines appear. All three cases are Restored, because
        // the document was written.
        const DraftManager::SaveResult saved = store.save_bytes(kept);
        runner::report_save(saved, log, nullptr);
        if (saved.renamed) {
            log("   ✅ Đã khôi phục!");
        } else if (saved.stranded_folder.empty()) {
            log("   ✅ Đã khôi phục! (Không đổi tên được thư mục: hãy mở lại dự án trong CapCut.)");
        }
        return Outcome::Restored;
    } catch (const std::exception& e) {
        error = describe(e);
        log("   ❌ Lỗi khi khôi phục: " + error);
        return Outcome::Failed;
    }
}

}  // namespace

Checked<backups::BatchInfo> check_undo(std::string_view ref) {
    const std::vector<backups::BatchInfo> batches = backups::list_batches();
    // With no reference, the first batch in list_batches order is chosen if it is not undone and
    // is not itself an undo. If there is no such batch, the result is kNothingToUndoLine.
    if (ref.empty()) {
        for (const backups::BatchInfo& batch : batches) {
            if (!batch.undone && batch.undoes.empty()) return batch;
        }
        return Refusal{kNothingToUndoLine};
    }
    const backups::BatchInfo* found = nullptr;
    std::size_t matches = 0;
    for (const backups::BatchInfo& batch : batches) {
        // An exact id wins even when it is also the prefix of other ids. For example, "ab" against
        // ids "ab" and "abc" picks "ab", while "a" against the same two ids is refused as matching
        // 2 batches.
        if (batch.id == ref) return batch;
        // A reference longer than the id compares a shorter substring and so never matches.
        if (batch.id.compare(0, ref.size(), ref) == 0) {
            found = &batch;
            ++matches;
        }
    }
    if (matches == 1) return *found;
    if (matches > 1) {
        return Refusal{"⚠️ Lỗi: \"" + std::string(ref) + "\" ứng với " + std::to_string(matches) +
                       " lô sao lưu; hãy ghi đủ tên lô."};
    }
    return Refusal{"⚠️ Lỗi: Không tìm thấy lô sao lưu \"" + std::string(ref) + "\"."};
}

UndoResult run_undo(const backups::BatchInfo& batch, const UndoOptions& options, BatchContext& ctx) {
    UndoResult result;
    // The new batch is named after ctx.action, or "undo" when no action is given, and is linked to
    // the batch it undoes.
    backups::BatchScope scope(ctx.action.empty() ? "undo" : ctx.action);
    scope.set_undoes(batch.id);

    Projects projects;
    for (const backups::ProjectRecord& record : batch.projects) {
        // Entries are built in record order, so an entry's index in projects equals its record's
        // index in batch.projects.
        projects.push_back(ProjectEntry{file_name(record.folder), record.name, record.folder});
    }
    ctx.log("↩️ BẮT ĐẦU HOÀN TÁC LÔ " + batch.id + " (" + batch.action + ", " + batch.time + ", " +
            std::to_string(projects.size()) + " dự án)...");
    for_each_project(projects, ctx, result.batch, [&](const ProjectEntry& project) {
        // The record is found from the entry's offset in projects. This requires the reference
        // passed in to be an element of this very vector.
        const backups::ProjectRecord& record = batch.projects[static_cast<std::size_t>(&project - projects.data())];
        ctx.log("   Đang khôi phục: " + project.name + "...");
        std::string error;
        switch (restore_one(record, options, ctx.log, error)) {
            case Outcome::Restored: ++result.restored, ++result.batch.succeeded; break;
            case Outcome::Already: ++result.already, ++result.batch.succeeded; break;
            case Outcome::LeftAlone: ++result.left_alone; break;
            case Outcome::Failed:
                ++result.batch.failed;
                result.batch.errors.push_back(project.name + ": " + error);
                break;
        }
    });
    ctx.log("--- HOÀN TẤT HOÀN TÁC (" + std::to_string(result.batch.succeeded) + "/" +
            std::to_string(result.batch.total) + ") ---");
    // The id of the batch opened by this undo, returned for the caller to report.
    result.undo_batch = scope.id();

    // Any LeftAlone or Failed project leaves the target batch not undone, so the undo can be run
    // again later.
    if (result.batch.succeeded == result.batch.total) {
        try {
            backups::set_undone(batch.id, true);
            // Undoing an undo: the batch it had undone is in effect again.
            if (!batch.undoes.empty() && backups::read_batch(batch.undoes)) backups::set_undone(batch.undoes, false);
        } catch (const Error& e) {
            // A failure to record the batch state is only logged. The restored documents stay as
            // they are, and the result is still returned.
            ctx.log("⚠️ Không ghi được trạng thái của lô sao lưu: " + describe(e));
        }
    }
    return result;
}

}  // namespace splicora::undo
