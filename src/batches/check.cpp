/*
 * Inspects project folders without writing to them. check_project opens a folder through a
 * DraftStore whose log is discarded. It records which document a batch would edit and whether the
 * Timelines layout applies, then tries to read that document. Each existing copy is compared first
 * by bytes, then by top-level member. It also lists the side files present and, when the document
 * was read, records who saved it and its problems. run_check walks the projects in order, turns
 * each ProjectCheck into log lines and a Skipped or untouched outcome, and honours progress and
 * stop requests. The name functions map the enums to fixed English words, or to translated text
 * for a copy.
 */
#include "batches/check.h"
#include "base/texts.h"

#include "batches/batch.h"
#include "store/step.h"

#include "json/error.h"
#include "json/reader.h"
#include "platform/file_system.h"
#include "store/draft_store.h"

#include <filesystem>

namespace splicora {
namespace {

// `path` inside `folder`, with "/" between its parts.
std::string inside(const std::string& path, const std::string& folder) {
    // lexically_relative is pure path arithmetic with no disk access; backslashes then become "/",
    // so "Timelines\X\template-2.tmp" reads "Timelines/X/template-2.tmp".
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
    // A value outside the listed enumerators falls through the switch and reads "unreadable".
    return "unreadable";
}

const char* copy_state_name(ProjectCheck::Copy::State state) {
    switch (state) {
        case ProjectCheck::Copy::State::Identical: return "identical";
        case ProjectCheck::Copy::State::Differs: return "differs";
        case ProjectCheck::Copy::State::Unreadable: return "unreadable";
    }
    return "unreadable";
}

std::string copy_state_text(const ProjectCheck::Copy& copy) {
    switch (copy.state) {
        case ProjectCheck::Copy::State::Identical: return tr("giống hệt");
        case ProjectCheck::Copy::State::Unreadable: return tr("không đọc được");
        case ProjectCheck::Copy::State::Differs: break;
    }
    // A copy that differs with no member named parsed to the same top-level members, so only its
    // text layout differs; otherwise the members are listed, e.g. "khác (duration, tracks)".
    if (copy.members.empty()) return tr("khác (chỉ cách trình bày)");
    std::string text = tr("khác (");
    for (std::size_t i = 0; i < copy.members.size(); ++i) text += (i ? ", " : "") + copy.members[i];
    return text + ")";
}

namespace {

// The top-level members that differ between the document and a copy.
std::vector<std::string> differing_members(const json::Value& document, const json::Value& copy) {
    std::vector<std::string> names;
    // If either side is not an object, only whole-document equality can be judged: unequal gives
    // one whole-document entry, equal gives none.
    if (!document.is_object() || !copy.is_object()) {
        if (!(document == copy)) names.push_back(tr("(cả tài liệu)"));
        return names;
    }
    // Members are listed in the document's order, then those only the copy has; each differing key
    // appears once.
    for (const json::Member& m : document.members()) {
        const json::Value* other = copy.find(m.key.as_string());
        if (!other || !(*other == m.value)) names.emplace_back(m.key.as_string());
    }
    for (const json::Member& m : copy.members()) {
        if (!document.find(m.key.as_string())) names.emplace_back(m.key.as_string());
    }
    return names;
}

}  // namespace

ProjectCheck check_project(const ProjectEntry& project) {
    ProjectCheck check;
    check.project = project;
    // Log::discard keeps the store's own messages out of the batch log, since only the check's
    // lines should appear.
    DraftStore store(project.path, Log::discard());
    const std::string root = project.path;
    check.document = store.content_path();
    const std::string timeline = parent_path(check.document);
    // The Timelines layout is recognised by the edited document not being the top-level file; the
    // main timeline id is then its folder's name.
    check.timelines = check.document != store.top_level_path();
    if (check.timelines) check.main_timeline_id = file_name(timeline);

    std::optional<json::Value> document;
    try {
        // A read that yields nothing leaves the reading Missing, its default.
        document = store.read_content();
        if (document) check.reading = ProjectCheck::Reading::Read;
    } catch (const EncryptedDocument& e) {
        check.reading = ProjectCheck::Reading::Encrypted;
        check.error = describe(e);
    } catch (const std::exception& e) {
        check.reading = ProjectCheck::Reading::Unreadable;
        check.error = describe(e);
    }

    // These are the bytes of the document read above; when nothing was read, no copy can count as
    // identical.
    const std::optional<std::string>& bytes = store.last_read_bytes();
    // The copies CapCut keeps of the timeline, compared with the document.
    std::vector<std::string> copies;
    // The copies are checked in this order: the top-level file (Timelines layout only), the root's
    // template-2.tmp, then the main timeline's.
    if (check.timelines) copies.push_back(store.top_level_path());
    copies.push_back(join_path(root, "template-2.tmp"));
    if (check.timelines) copies.push_back(join_path(timeline, "template-2.tmp"));
    for (const std::string& path : copies) {
        if (!is_regular_file(path)) continue;
        // The copy starts as Unreadable and stays so if reading or parsing it throws.
        ProjectCheck::Copy copy{inside(path, root), ProjectCheck::Copy::State::Unreadable};
        try {
            const std::string copy_bytes = read_file(path);
            // Identical bytes settle the case without parsing. Otherwise the copy is parsed, and
            // members are compared only when the document itself was read, so they stay empty when
            // it was not.
            if (bytes && copy_bytes == *bytes) {
                copy.state = ProjectCheck::Copy::State::Identical;
            } else {
                const json::Value held = json::parse(copy_bytes);
                copy.state = ProjectCheck::Copy::State::Differs;
                if (document) copy.members = differing_members(*document, held);
            }
        } catch (const std::exception&) {
            copy.state = ProjectCheck::Copy::State::Unreadable;
        }
        check.copies.push_back(std::move(copy));
    }
    // Side files are looked for in the project folder and, with the Timelines layout, in the main
    // timeline's folder too.
    for (const std::string& folder : check.timelines ? std::vector<std::string>{root, timeline} : std::vector<std::string>{root}) {
        for (const char* side : DraftStore::kSideFiles) {
            // template-2.tmp would otherwise be listed twice, as a copy and as a side file.
            if (std::string_view(side) == "template-2.tmp") continue;  // a copy, above
            const std::string path = join_path(folder, side);
            if (is_regular_file(path)) check.side_files.push_back(inside(path, root));
        }
    }
    // The creator, the last saver and the document problems can only be known from a document that
    // was read.
    if (document) {
        check.saved_by = capcut::saved_by(*document);
        check.problems = check_document(*document);
    }
    return check;
}

}  // namespace splicora

namespace splicora {

BatchResult run_check(const std::vector<ProjectEntry>& projects, BatchContext& ctx) {
    BatchResult result;
    // The total counts every project given, even when a stop leaves some unchecked.
    result.total = projects.size();
    ctx.log.line(tr("🔎 KIỂM TRA ") + std::to_string(projects.size()) + tr(" DỰ ÁN..."));
    std::size_t clean = 0;
    for (std::size_t i = 0; i < projects.size(); ++i) {
        // Progress is reported and a stop request honoured before each project, so a stop before
        // project i leaves it and all later ones without an outcome.
        if (ctx.control) {
            ctx.control->on_progress(i, projects.size());
            if (ctx.control->stop_requested()) {
                result.stopped = true;
                break;
            }
        }
        const ProjectCheck c = check_project(projects[i]);
        ProjectOutcome outcome = step::outcome_for(projects[i]);
        const std::string& name = projects[i].name;
        if (c.reading != ProjectCheck::Reading::Read) {
            // A missing document is explained with its expected path; an encrypted or unreadable
            // one with the error recorded by check_project.
            const std::string why = c.reading == ProjectCheck::Reading::Missing
                                        ? tr("không có draft_content.json (") + c.document + ")"
                                        : c.error;
            outcome.kind = OutcomeKind::Skipped;
            outcome.reason = why;
            outcome.warnings.push_back(why);
            ctx.log.line("   ⚠️ " + name + ": " + why);
        } else if (c.problems.empty()) {
            ++clean;
            ctx.log.line("   ✔ " + name + tr(": không có lỗi."));
        } else {
            outcome.kind = OutcomeKind::Skipped;
            // The reason gives the problem count and the document path, e.g. "2 lỗi trong
            // …/draft_content.json".
            outcome.reason = tr_count(c.problems.size(), " lỗi trong ") + c.document;
            ctx.log.line("   ⚠️ " + name + ": " + outcome.reason);
            // Every problem goes into the outcome's warnings, but only the first kBroughtShown are
            // logged; with kBroughtShown + 3 problems, the log ends by counting the 3 left out.
            for (std::size_t k = 0; k < c.problems.size(); ++k) {
                outcome.warnings.push_back(c.problems[k].line());
                if (k < step::kBroughtShown) ctx.log.warning("      " + c.problems[k].line());
            }
            if (c.problems.size() > step::kBroughtShown) {
                ctx.log.warning(tr("      … và ") +
                                tr_count(c.problems.size() - step::kBroughtShown,
                                         " lỗi khác (đưa chuột lên trạng thái của dự án để xem hết)."));
            }
        }
        ++result.processed;
        // A clean project's outcome keeps whatever kind step::outcome_for gave it, yet every
        // checked project counts as skipped.
        ++result.skipped;  // nothing is written: sound or not, no project is a success
        result.outcomes.push_back(std::move(outcome));
    }
    // This final progress uses the processed count, which falls short of the total after a stop.
    if (ctx.control) ctx.control->on_progress(result.processed, projects.size());
    ctx.log.line(tr("--- KIỂM TRA XONG: ") + std::to_string(clean) + "/" +
                 tr_count(projects.size(), " dự án không có lỗi ---"));
    return result;
}

}  // namespace splicora
