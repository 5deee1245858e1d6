/*
 * Runs one project through read, operate and save, and turns each ending into a ProjectOutcome.
 * read() builds a DraftStore and parses the document, and returns a missing, empty or unreadable
 * document as a Skipped outcome. run() logs a newer-CapCut warning and hands the Draft to
 * run_read. run_read applies the operation, runs the optional check, and saves. save() and
 * save_bytes() either give the bytes to the dry-run hook through unwritten(), or go through
 * save_through(), which maps DraftStore's result to Done, Stranded, Skipped or Failed. log_save
 * writes the save's own lines, and run and run_read add the skip and failure lines that the Row
 * does not cover.
 */
#include "store/step.h"
#include "base/texts.h"

#include "store/backups.h"
#include "store/capcut_versions.h"

#include "json/error.h"
#include "json/writer.h"
#include "platform/file_system.h"

namespace splicora::step {
namespace {

// The outcome's reason when a save wrote the document but returned no stranded folder name;
// kNotRenamedLine below is the log line that skip_line gives for every Stranded outcome.
constexpr const char* kNotRenamedReason =
    "đã ghi nhưng không đổi tên được thư mục dự án, nên CapCut chưa tải lại; hãy mở lại dự án trong CapCut";
constexpr const char* kNotRenamedLine =
    "   ❌ Đã ghi nhưng không đổi tên được thư mục dự án, nên CapCut chưa tải lại; hãy mở lại dự án trong CapCut.";

// Only the first "{project_path}" is replaced, and a line without it comes back unchanged; for
// example, "x {project_path}" with "D:/P" gives "x D:/P".
std::string with_path(const char* line, const std::string& project_path) {
    std::string text = line;
    const std::string key = "{project_path}";
    if (const auto at = text.find(key); at != std::string::npos) text.replace(at, key.size(), project_path);
    return text;
}

// Starts from outcome_for so path and name are filled in; reason holds the text shown to the user
// and error the raw exception description, which is empty unless a caller passes one.
ProjectOutcome skipped(const ProjectEntry& project, SkipReason why, std::string reason, std::string error = {}) {
    ProjectOutcome outcome = outcome_for(project);
    outcome.kind = OutcomeKind::Skipped;
    outcome.skip = why;
    outcome.reason = std::move(reason);
    outcome.error = std::move(error);
    return outcome;
}

// Puts the same description in both reason and error, so skip-style lines and error_prefix lines
// both have text to print.
ProjectOutcome failed(const ProjectEntry& project, const std::string& description) {
    ProjectOutcome outcome = outcome_for(project);
    outcome.kind = OutcomeKind::Failed;
    outcome.reason = description;
    outcome.error = description;
    return outcome;
}

// The save's own lines: a folder left under its temporary name, and a
// top-level copy left as it was.
void log_save(const ProjectOutcome& outcome, const DraftStore& store, bool top_level_written,
              const LogFunc& log) {
    // The stranded name is taken to end in DraftStore::kSyncSuffix; cutting that many characters
    // gives the original folder path, and file_name of it is the name the user must rename the
    // folder back to.
    if (outcome.kind == OutcomeKind::Stranded && !outcome.stranded_folder.empty()) {
        const std::string original = outcome.stranded_folder.substr(
            0, outcome.stranded_folder.size() - std::char_traits<char>::length(DraftStore::kSyncSuffix));
        log(tr("❌ Không đổi lại được tên thư mục dự án: dự án đang nằm ở \"") + outcome.stranded_folder +
            tr("\". Hãy đóng CapCut rồi đổi tên thư mục lại thành \"") + file_name(original) + "\".");
    }
    // The top-level note is logged only when the document really was written (Done or Stranded),
    // the save skipped the top-level copy, and the store reports that copy as different; dry runs
    // pass false, so they show the note too.
    if (!top_level_written && store.top_level_state() == DraftStore::TopLevel::Differs &&
        (outcome.kind == OutcomeKind::Done || outcome.kind == OutcomeKind::Stranded)) {
        log(tr("   ℹ️ Chỉ ghi timeline chính; draft_content.json ở thư mục dự án khác bản của timeline nên được giữ "
            "nguyên: ") +
            store.top_level_path());
    }
}

// Shared by save and save_bytes so both map a save the same way: DocumentChanged means the file
// moved under us and becomes a ChangedMeanwhile skip, and any other exception becomes Failed;
// neither path reaches log_save because nothing was written.
template <class Save>
ProjectOutcome save_through(const ProjectEntry& project, DraftStore& store, const Context& ctx, Save&& save) {
    ProjectOutcome outcome = outcome_for(project);
    DraftStore::SaveResult saved;
    try {
        saved = save(store);
    } catch (const DocumentChanged& e) {
        return skipped(project, SkipReason::ChangedMeanwhile,
                       tr("tài liệu đã bị chương trình khác (CapCut) ghi lại trong lúc lô đang chạy nên không bị ghi "
                       "đè; hãy chạy lại"),
                       describe(e));
    } catch (...) {
        return failed(project, describe_current_exception());
    }
    // renamed means the folder went away and came back, so CapCut reloads it; otherwise the
    // document was written but the outcome is Stranded, and its reason depends on whether a
    // temporary folder name came back.
    if (saved.renamed) {
        outcome.kind = OutcomeKind::Done;
    } else {
        outcome.kind = OutcomeKind::Stranded;
        outcome.stranded_folder = saved.stranded_folder;
        outcome.reason = saved.stranded_folder.empty()
                             ? tr(kNotRenamedReason)
                             : tr("đã ghi nhưng thư mục dự án còn nằm ở \"") + saved.stranded_folder +
                                   tr("\"; hãy đóng CapCut rồi đổi tên lại thành \"") + file_name(project.path) + "\"";
    }
    // Reached only after a save returned, so the folder and top-level lines are never logged for a
    // failed or skipped save.
    log_save(outcome, store, saved.top_level_written, ctx.log);
    return outcome;
}

// A dry run's save: what would be written goes to the hook, nothing to disk.
ProjectOutcome unwritten(const ProjectEntry& project, const DraftStore& store, std::string bytes,
                         std::span<const DraftStore::PutBack> put_back, const json::Value* document,
                         const Context& ctx) {
    // The store's last read bytes and digest travel with the bytes that would be written, so
    // whatever applies the dry run later can check that the file has not changed; a throw from
    // dry_save counts as Failed.
    ProjectOutcome outcome = outcome_for(project);
    try {
        Unwritten held{store.content_path(), store.last_read_bytes(), store.last_read_digest(), std::move(bytes),
                       {put_back.begin(), put_back.end()}, document};
        outcome.dry_summary = ctx.dry_save(std::move(held));
    } catch (...) {
        return failed(project, describe_current_exception());
    }
    // A dry save counts as Done, and its top_level_written is false because nothing touched the
    // disk.
    outcome.kind = OutcomeKind::Done;
    log_save(outcome, store, false, ctx.log);
    ctx.log("   ↳ " + outcome.dry_summary);
    return outcome;
}

}  // namespace

// Only path and name are set; the kind stays at ProjectOutcome's default, which run_read returns
// as-is for an unchanged document.
ProjectOutcome outcome_for(const ProjectEntry& project) {
    ProjectOutcome outcome;
    outcome.path = project.path;
    outcome.name = project.name;
    return outcome;
}

// The DraftStore constructor and read_document may throw. EncryptedDocument is caught first so
// that it gets its own reason; any other exception becomes an Unreadable skip, with the
// description in both reason and error. On success the store is moved into the Draft.
std::variant<Draft, ProjectOutcome> read(const ProjectEntry& project, const Log& log) {
    try {
        DraftStore store(project.path, log);
        std::optional<json::Value> document = store.read_document();
        if (!document) {
            return skipped(project, SkipReason::NoDocument,
                           tr("không có draft_content.json trong thư mục \"") + project.path + "\"");
        }
        // A document that parsed but is not truthy (as json::Value judges it) is skipped rather
        // than saved back.
        if (!document->truthy()) {
            return skipped(project, SkipReason::EmptyDocument,
                           "\"" + store.content_path() + tr("\" không có dữ liệu (tài liệu rỗng)"));
        }
        return Draft{std::move(store), std::move(*document)};
    } catch (const EncryptedDocument& e) {
        return skipped(project, SkipReason::Unreadable,
                       tr("tài liệu đã bị mã hóa (CapCut/JianYing bản mới) hoặc không phải JSON nên được giữ nguyên"),
                       describe(e));
    } catch (...) {
        const std::string description = describe_current_exception();
        return skipped(project, SkipReason::Unreadable, tr("không đọc được tài liệu (") + description + ")", description);
    }
}

// A dry run still serializes: it either keeps the bytes or writes them to a sink that throws them
// away, so a document that cannot be written fails here exactly as a real save would.
ProjectOutcome save(const ProjectEntry& project, Draft& draft, const Context& ctx) {
    if (ctx.dry_save) {
        std::string bytes;
        try {
            if (ctx.dry_keeps_bytes) {
                bytes = json::to_text(draft.document, json::Layout::Draft);
            } else {
                json::write(draft.document, json::Layout::Draft, [](std::string_view) {});
            }
        } catch (...) {
            return failed(project, describe_current_exception());
        }
        return unwritten(project, draft.store, std::move(bytes), {}, &draft.document, ctx);
    }
    return save_through(project, draft.store, ctx, [&](DraftStore& store) {
        // The callback runs while the folder is renamed away; after it runs, draft.document is
        // empty, so nothing may read the tree once save returns.
        return store.save(draft.document, ctx.backup, [&] {
            // Freed during the pause, before the batch goes on with the next
            // project: never two trees at once for one step after the other.
            draft.document = json::Value();
            // pausing is optional; when it is empty, the pause just frees the tree.
            if (ctx.pausing) ctx.pausing();
        });
    });
}

// A dry run of raw bytes passes nullptr as the document, because there is no tree for the hook to
// inspect.
ProjectOutcome save_bytes(const ProjectEntry& project, DraftStore& store, std::string_view bytes,
                          const Context& ctx, std::span<const DraftStore::PutBack> put_back) {
    if (ctx.dry_save) return unwritten(project, store, std::string(bytes), put_back, nullptr, ctx);
    return save_through(project, store, ctx,
                        [&](DraftStore& s) { return s.save_bytes(bytes, ctx.backup, ctx.pausing, put_back); });
}

void tell_brought(ProjectOutcome& outcome, const std::vector<std::string>& brought, const Context& ctx) {
    // Nothing is told when there are no problems or the document was not written; a Skipped or
    // Failed save hides what the edit brought.
    if (brought.empty() || (outcome.kind != OutcomeKind::Done && outcome.kind != OutcomeKind::Stranded)) return;
    // Each line goes both to the log as a warning and into the outcome's warnings. For example, 8
    // problems give 5 lines here, then one summary line counting the other 3 and pointing to
    // check_hint.
    for (std::size_t i = 0; i < brought.size() && i < kBroughtShown; ++i) {
        const std::string line = std::string(tr(kBroughtLine)) + brought[i];
        ctx.log.warning(line);
        outcome.warnings.push_back(line);
    }
    if (brought.size() > kBroughtShown) {
        const std::string line = tr("   ⚠️ … và ") + tr_count(brought.size() - kBroughtShown, " lỗi mới khác") + " (" +
                                 ctx.check_hint + ").";
        ctx.log.warning(line);
        outcome.warnings.push_back(line);
    }
}

std::string skip_line(const ProjectOutcome& outcome) {
    // Every Stranded outcome gets the not-renamed line, whatever its folder; run_read asks for it
    // only when no folder name was returned, because log_save has already named the folder
    // otherwise.
    if (outcome.kind == OutcomeKind::Stranded) return tr(kNotRenamedLine);
    return tr("   ⚠️ Bỏ qua: ") + outcome.reason + ".";
}

// The operation and the save of a project read.
static ProjectOutcome run_read(const ProjectEntry& project, const Context& ctx, const Row& row, const Operation& op,
                               Draft& draft, std::exception_ptr* error);

ProjectOutcome run(const ProjectEntry& project, const Context& ctx, const Row& row, const Operation& op,
                   std::exception_ptr* error) {
    auto read_result = read(project, ctx.log);
    // For an Unreadable skip, a row with error_prefix prints the prefix and the raw error. In
    // every other case, a NoDocument or EmptyDocument skip first gets the row's unreadable_line
    // with the path filled in, then the generic skip line.
    if (auto* skip = std::get_if<ProjectOutcome>(&read_result)) {
        // A skip, whatever the row's words for it: told as a warning.
        if (skip->skip == SkipReason::Unreadable && row.error_prefix) {
            ctx.log.warning(tr(row.error_prefix) + skip->error);
        } else {
            if (skip->skip != SkipReason::Unreadable && row.unreadable_line) {
                ctx.log.warning(with_path(tr(row.unreadable_line), project.path));
            }
            ctx.log.warning(skip_line(*skip));
        }
        return std::move(*skip);
    }
    Draft& draft = std::get<Draft>(read_result);
    // A project last saved by a newer CapCut is still edited, and said so first.
    std::vector<std::string> warnings;
    // The newer-CapCut warning is logged before the operation runs, and it is also collected so it
    // can lead the outcome's warnings.
    if (const std::optional<std::string> newer = capcut::newer_than_known(capcut::saved_by(draft.document))) {
        const std::string line = capcut::newer_capcut_line(project.name, *newer);
        ctx.log.warning(line);
        warnings.push_back(line);
    }
    ProjectOutcome outcome = run_read(project, ctx, row, op, draft, error);
    // Inserted at the front so this warning comes before any warnings that the save or the check
    // added.
    outcome.warnings.insert(outcome.warnings.begin(), warnings.begin(), warnings.end());
    return outcome;
}

static ProjectOutcome run_read(const ProjectEntry& project, const Context& ctx, const Row& row, const Operation& op,
                               Draft& draft, std::exception_ptr* error) {
    // The dry-run reader sees the document as read, before the operation changes it.
    if (ctx.dry_read) ctx.dry_read(draft.document);
    bool modified = false;
    try {
        // The inner try passes CannotDo through untouched, and adds the content path to any other
        // Error before rethrowing, so the outer handlers see the file named in the message.
        try {
            modified = op(draft.document);
        } catch (const CannotDo&) {
            throw;
        } catch (Error& e) {
            e.add_context(draft.store.content_path());
            throw;
        }
    } catch (const CannotDo& e) {
        // Nothing was changed: the operation's own line, as the skip it is.
        ctx.log.warning(e.line());
        // CannotDo means the document was left alone, so it is a skip with the operation's own
        // line rather than a failure.
        return skipped(project, SkipReason::CannotDo, e.reason());
    } catch (...) {
        // The exception is handed to the caller so a batch whose row has no error_prefix can
        // rethrow it; without a prefix, nothing is logged here.
        if (error) *error = std::current_exception();
        ProjectOutcome outcome = failed(project, describe_current_exception());
        if (row.error_prefix) ctx.log(tr(row.error_prefix) + outcome.error);
        return outcome;
    }
    // An unchanged document is never saved, so no backup or rename happens for it.
    if (!modified) {
        if (row.no_change_line) ctx.log(with_path(tr(row.no_change_line), project.path));
        return outcome_for(project);  // NoChange
    }
    // What the edit brought, said once the document is saved.
    std::vector<std::string> brought;
    // The check runs before save because save empties draft.document during the pause; the
    // "before" tree is read again from the store only if the check asks for it.
    if (ctx.check) brought = ctx.check(draft.document, [&] { return draft.store.read_again(); });
    ProjectOutcome outcome = save(project, draft, ctx);
    tell_brought(outcome, brought, ctx);
    // Each kind gets at most one line here, avoiding lines already written: log_save named the
    // stranded folder, and a Done or NoChange outcome needs nothing.
    switch (outcome.kind) {
        case OutcomeKind::Skipped:
            ctx.log.warning(skip_line(outcome));
            break;
        case OutcomeKind::Stranded:
            if (outcome.stranded_folder.empty()) ctx.log(skip_line(outcome));
            break;
        case OutcomeKind::Failed:
            if (row.error_prefix) ctx.log(tr(row.error_prefix) + outcome.error);
            break;
        case OutcomeKind::Done:
        case OutcomeKind::NoChange:
            break;
    }
    return outcome;
}

ProjectOutcome run(const ProjectEntry& project, const Context& ctx, const Edit& edit, std::exception_ptr* error) {
    // Adapts an Edit to an Operation by binding ctx.log, so the edit's own lines go to the batch's
    // log.
    return run(project, ctx, edit.row, [&](json::Value& data) { return edit.operate(data, ctx.log); }, error);
}

}  // namespace splicora::step
