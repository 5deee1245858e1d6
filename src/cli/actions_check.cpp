// `check`: each project as it is on disk (batches/check.h), as text or as
// JSON; nothing is written.
//
// The labels and the problems are in the chosen language; the JSON's keys
// and texts are English.
//
//   Phụ đề mẫu	/projects/sample-subtitles
//     layout    the folder's own document
//     document  /projects/sample-subtitles/draft_content.json
//     copies    template-2.tmp identical
//     side      draft_content.json.bak, template.tmp
//     CapCut    made by 6.9.0, last saved by 8.7.0, format 360000
//     problems  none
//
// Exit 0 when every project was read and shows no problem, 1 otherwise.
#include "batches/check.h"
#include "cli/actions.h"
#include "json/writer.h"
#include "base/texts.h"

#include <optional>

#include <ostream>

namespace splicora::cli {
namespace {

// "  layout    ": the label in the chosen language, padded to one column.
std::string label(const char* vietnamese) {
    // The label text comes from tr, so both its length and the padding below depend on the chosen
    // language.
    std::string text = std::string("  ") + tr(vietnamese);
    std::size_t letters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 letter and are skipped, so each letter counts
    // once. "  lỗi" is 7 bytes but 5 letters, and gets 12 - 5 = 7 spaces.
    for (const char c : text) letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // Labels are padded to 12 columns. A label of 12 letters or more still gets one space, so the
    // value never touches it.
    return text + std::string(letters < 12 ? 12 - letters : 1, ' ');
}

const char* reading_text(ProjectCheck::Reading reading) {
    switch (reading) {
        case ProjectCheck::Reading::Read: return tr("đã đọc");
        case ProjectCheck::Reading::Missing: return tr("thiếu");
        case ProjectCheck::Reading::Encrypted: return tr("mã hóa");
        case ProjectCheck::Reading::Unreadable: return tr("hỏng");
    }
    // This is reached only by a value outside the four named cases; it is shown as unreadable.
    return tr("hỏng");
}

void print_text(std::ostream& out, const ProjectCheck& c) {
    out << c.project.name << '\t' << c.project.path << '\n';
    out << label("bố cục")
        << (c.timelines ? tr("Timelines/, timeline chính ") + c.main_timeline_id
                        : std::string(tr("tài liệu riêng của thư mục")))
        << '\n';
    out << label("tài liệu") << c.document;
    // The reading state is added in brackets only when the document was not read.
    if (c.reading != ProjectCheck::Reading::Read) out << " (" << reading_text(c.reading) << ")";
    out << '\n';
    if (!c.error.empty()) out << label("lỗi đọc") << c.error << '\n';
    out << label("bản sao");
    if (c.copies.empty()) out << tr("không có");
    for (std::size_t i = 0; i < c.copies.size(); ++i) {
        // Copies are listed on one line, separated by commas, each followed by its state text.
        out << (i ? ", " : "") << c.copies[i].path << ' ' << copy_state_text(c.copies[i]);
    }
    out << '\n' << label("tệp phụ");
    if (c.side_files.empty()) out << tr("không có");
    for (std::size_t i = 0; i < c.side_files.size(); ++i) out << (i ? ", " : "") << c.side_files[i];
    out << '\n';
    // The version and problem lines appear only for a document that was read, since otherwise
    // there is nothing to report on.
    if (c.reading == ProjectCheck::Reading::Read) {
        const capcut::SavedBy& v = c.saved_by;
        out << label("CapCut")
            << fill(tr("tạo bởi {made}, lưu lần cuối bởi {saved}"),
                    {{"made", v.created.empty() ? "?" : v.created}, {"saved", v.last_saved.empty() ? "?" : v.last_saved}});
        if (v.format) out << fill(tr(", định dạng {format}"), {{"format", std::to_string(*v.format)}});
        // Only the presence of a result is used here, and it adds a fixed note.
        if (const auto newer = capcut::newer_than_known(v)) out << tr(" (mới hơn mọi bản đã thử)");
        out << '\n';
        // The line shows either the word for none or the number of problems; each problem then
        // gets its own indented line.
        out << label("lỗi") << (c.problems.empty() ? std::string(tr("không có")) : std::to_string(c.problems.size()))
            << '\n';
        for (const DocumentProblem& p : c.problems) out << "    " << p.line() << '\n';
    }
}

json::Value to_json(const ProjectCheck& c) {
    json::Value o = json::Value::object();
    o.set("name", c.project.name);
    o.set("folder", c.project.path);
    // A project without Timelines is reported as "flat".
    o.set("layout", c.timelines ? "timelines" : "flat");
    if (c.timelines) o.set("main_timeline_id", c.main_timeline_id);
    o.set("document", c.document);
    o.set("reading", reading_name(c.reading));
    if (!c.error.empty()) o.set("error", c.error);
    json::Value copies = json::Value::array();
    for (const ProjectCheck::Copy& copy : c.copies) {
        json::Value e = json::Value::object();
        e.set("path", copy.path);
        e.set("state", copy_state_name(copy.state));
        // Member names are listed only for a copy whose state is Differs.
        if (copy.state == ProjectCheck::Copy::State::Differs) {
            json::Value members = json::Value::array();
            for (const std::string& m : copy.members) members.push_back(m);
            e.set("members", std::move(members));
        }
        copies.push_back(std::move(e));
    }
    o.set("copies", std::move(copies));
    json::Value sides = json::Value::array();
    for (const std::string& s : c.side_files) sides.push_back(s);
    o.set("side_files", std::move(sides));
    if (c.reading == ProjectCheck::Reading::Read) {
        json::Value capcut = json::Value::object();
        capcut.set("created_by", c.saved_by.created);
        capcut.set("last_saved_by", c.saved_by.last_saved);
        if (c.saved_by.format) capcut.set("format", *c.saved_by.format);
        // Only whether the optional has a value is stored, as a boolean.
        capcut.set("newer_than_checked", capcut::newer_than_known(c.saved_by).has_value());
        o.set("capcut", std::move(capcut));
        json::Value problems = json::Value::array();
        for (const DocumentProblem& p : c.problems) {
            json::Value e = json::Value::object();
            e.set("kind", problem_kind_name(p.kind));
            e.set("place", p.place());
            // Track and segment are written only when present, as 64-bit integers.
            if (p.track) e.set("track", static_cast<std::int64_t>(*p.track));
            if (p.segment) e.set("segment", static_cast<std::int64_t>(*p.segment));
            if (!p.id.empty()) e.set("id", p.id);
            e.set("text", p.text);
            problems.push_back(std::move(e));
        }
        o.set("problems", std::move(problems));
    }
    return o;
}

}  // namespace

int action_check(Invocation& inv) {
    // An empty selection is a usage error, not a refusal.
    if (inv.projects.empty()) throw UsageError{"'check' needs at least one PROJECT_DIR"};
    const bool as_json = inv.has("json");
    json::Value all = json::Value::array();
    bool clean = true;
    for (const ProjectEntry& project : inv.projects) {
        // The JSON report is for programs: its texts are English in every
        // language, as its keys are.
        std::optional<LanguageScope> english;
        // The scope is made fresh for each project and ends with the loop body, so check_project
        // and to_json both produce English text. Text output makes no scope and keeps the chosen
        // language.
        if (as_json) english.emplace(Language::English);
        const ProjectCheck c = check_project(project);
        // One unclean project makes the exit status a failure, but the rest are still checked and
        // reported.
        clean = clean && c.clean();
        if (as_json) all.push_back(to_json(c));
        else print_text(*inv.out, c);
    }
    if (as_json) {
        // Carriage returns are removed from the text, so the report's lines end with LF alone
        // whatever to_text produces.
        std::string text = json::to_text(all);
        std::string lf;
        lf.reserve(text.size());
        for (const char ch : text) {
            if (ch != '\r') lf += ch;
        }
        *inv.out << lf << '\n';
    }
    return clean ? kExitOk : kExitFailed;
}

}  // namespace splicora::cli
