/*
 * Runs the scan batch: each selected project's document is read, its templates are scanned, and
 * they are merged into the library. Everything goes into one running scan log, where a text can
 * continue the line the previous text left open. The local write wrapper tracks whether the log
 * sits at a line start, so the batch frame's lines routed through the context's sink always begin
 * on a fresh line. run_batch walks the projects with the per-project lambda, settle corrects the
 * outcomes of failed saves once the final save state is known, and closing writes the totals and
 * calls redraw_lists.
 */
#include "batches/learn.h"
#include "base/texts.h"

#include "base/log.h"
#include "library/library.h"
#include "store/step.h"
#include "json/error.h"
#include "library/scan.h"

namespace splicora::learn {

std::optional<Refusal> check_selection(const Projects& projects) {
    if (projects.empty()) return Refusal{tr(kNoProjectText)};
    return std::nullopt;
}

ScanResult run_learn(const Projects& projects, TemplateLibrary& library, const Log& log,
                     const std::function<void()>& redraw_lists, BatchControl* control) {
    ScanResult result;
    result.total = projects.size();
    // Starts true because nothing has been written yet; each non-empty text updates it from its
    // last character, and an empty text leaves it unchanged.
    bool at_line_start = true;
    const auto write = [&](const std::string& text) {
        log.text(text);
        if (!text.empty()) at_line_start = text.back() == '\n';
    };
    if (projects.empty()) {
        write(std::string(tr(kNoProjectText)) + "\n");
        return result;
    }
    // The header line is written before the try, so it appears even when building the context or
    // walking the batch throws.
    write(tr("🚀 Đang quét ") + tr_count(projects.size(), " project...\n"));

    try {
        // Lines of the batch frame (a stop, the counts) start on a line of
        // their own; what else is told passes on.
        BatchContext ctx{Log(Log::Sink([&](LogKind kind, std::string_view text) {
                             // A frame line gets a leading break only when the previous text left
                             // its line open: after "[2] Đọc: B... " a stop line starts on a new
                             // line instead of continuing it.
                             if (is_line(kind)) {
                                 write((at_line_start ? "" : "\n") + std::string(text) + "\n");
                             } else if (kind == LogKind::Text) {
                                 write(std::string(text));
                             } else {
                                 // Kinds other than lines and texts, such as diagnostics from
                                 // reading or from the library, go to the caller's log unchanged.
                                 log.write(kind, text);
                             }
                         })),
                         control, "learn"};
        // Counts the projects the step lambda has begun, from 1; number - 1 is the index settle
        // uses to look up that project's entry in walked.outcomes.
        std::size_t number = 0;
        std::size_t learned = 0;
        // Whether the library file holds what was learned: a failed save is
        // made good by a later one, which writes the whole library.
        std::string unsaved_error;
        std::vector<std::size_t> unsaved;  // outcomes whose findings were not written yet

        BatchFrame frame;
        frame.steps_on_threads = false;  // each step writes the scan's log itself
        // Runs once the walk is over. Each outcome whose save failed becomes Done, with its reason
        // and error cleared, when a later save that offered records cleared unsaved_error, because
        // that save wrote the whole library. Otherwise it stays Failed and gets the last save
        // error. Example: project 1's save fails, then project 2 offers 2 records and saves, so
        // project 1 is turned into Done.
        frame.settle = [&](BatchResult& walked) {
            for (const std::size_t i : unsaved) {
                ProjectOutcome& outcome = walked.outcomes[i];
                if (unsaved_error.empty()) {
                    outcome.kind = OutcomeKind::Done;
                    outcome.reason.clear();
                    outcome.error.clear();
                } else {
                    outcome.error = unsaved_error;
                    outcome.reason = tr("các mẫu học được chưa lưu vào thư viện (") + unsaved_error + ")";
                }
            }
        };
        // Returns no line, so the frame adds no closing line of its own; the separator and the
        // totals are written here instead.
        frame.closing = [&](const BatchResult&) -> std::optional<std::string> {
            write("\n" + std::string(35, '-') + "\n");
            write(tr("🎉 TỔNG CỘNG: ") + std::to_string(learned) + tr(" MẪU MỚI\n"));
            if (learned > 0) {
                write(tr("🔄 Đang làm mới giao diện...\n"));
                if (redraw_lists) redraw_lists();
                if (unsaved_error.empty()) {
                    write(tr("✅ Đã cập nhật xong! Bạn có thể dùng ngay."));
                } else {
                    write(tr("❌ Chưa lưu được thư viện mẫu vào ") + library.file() + ": " + unsaved_error +
                          tr(". Các mẫu mới chỉ dùng được đến khi đóng chương trình."));
                }
            } else {
                write(tr("Dữ liệu không đổi, không cần làm mới."));
            }
            return std::nullopt;
        };
        const BatchResult walked = run_batch(projects, ctx, frame,
                                             [&](const ProjectEntry& project, const step::Context& step_ctx) {
            ++number;
            // Appended piece by piece: GCC 12 warns (wrongly) about "[" + std::string.
            std::string reading = "[";
            reading += std::to_string(number);
            reading += tr("] Đọc: ");
            reading += project.name;
            reading += "... ";
            write(reading);
            auto read = step::read(project, step_ctx.log);
            // A project without a document gets the short "no file" text; any other skip shows its
            // own reason. The outcome from the read is returned as it is.
            if (auto* skipped = std::get_if<ProjectOutcome>(&read)) {
                write(skipped->skip == SkipReason::NoDocument ? std::string(tr("❌ (Không có file)\n"))
                                                               : "❌ " + skipped->reason + "\n");
                return std::move(*skipped);
            }
            step::Draft& draft = std::get<step::Draft>(read);
            ProjectOutcome outcome = step::outcome_for(project);
            TemplateLibrary::Update update;
            // The inner catch adds the document's content path to library errors and rethrows. The
            // outer catch takes any std::exception, so a failed scan or merge fails only this
            // project and the batch goes on.
            try {
                try {
                    const ProjectAssets assets = scan_templates(draft.document);
                    update = library.enter_findings(assets.effects, assets.animations, assets.transitions);
                } catch (Error& e) {
                    e.add_context(draft.store.content_path());
                    throw;
                }
            } catch (const std::exception& e) {
                const std::string error = describe(e);
                // Ends the open "Đọc: ..." line before the indented error line.
                write("\n");
                write(tr("   ❌ LỖI KHI QUÉT: ") + error + "\n");
                step_ctx.log.diagnostic("DEBUG ERROR: " + error);
                outcome.kind = OutcomeKind::Failed;
                outcome.reason = outcome.error = error;
                return outcome;
            }
            // Offered records count toward the total even when the save below fails, because they
            // are already in the library in memory.
            learned += update.offered;
            if (update.offered > 0) {
                write(tr("✅ Thêm ") + tr_count(update.offered, " mẫu.\n"));
            } else {
                write(tr("⚪ (Không có mới)\n"));
            }
            outcome.kind = OutcomeKind::Done;
            // A failed save fails the project for now; its index is kept so settle can turn it
            // into Done if a later save writes the library.
            if (!update.saved) {
                write(tr("   ❌ Không lưu được thư viện mẫu: ") + update.save_error + "\n");
                unsaved_error = update.save_error;
                outcome.kind = OutcomeKind::Failed;
                unsaved.push_back(number - 1);
            } else if (update.offered > 0) {
                unsaved_error.clear();
            }
            return outcome;
        });
        // Copies only the BatchResult part of walked into the ScanResult, keeping the total set
        // above.
        static_cast<BatchResult&>(result) = walked;
        result.learned = learned;
    } catch (const std::exception& e) {
        const std::string error = describe(e);
        result.ended_by = error;
        write("\n");
        write(tr("❌ LỖI HỆ THỐNG: ") + error + "\n");
    }
    return result;
}

}  // namespace splicora::learn
