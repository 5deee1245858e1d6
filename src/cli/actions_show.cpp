// `show`: each project's timeline as text, and as an SVG picture with
// --svg; --before BATCH puts the document that batch kept beside it.
//
//   Phụ đề mẫu	/projects/sample-subtitles
//     now 0:30.000: 3 tracks, 10 segments
//     #1 video         segments 3     length 0:30.000  muted 0  keyframes 0  transitions 0  effects 0  animations 0
//
// Nothing is written but the SVG files. A project whose document cannot be
// read, that the batch did not change, or whose picture leaves something
// out is named on standard error ("{name} ({folder}): {what}", as a batch
// names a project that needs action) and makes the exit status 1.
#include "cli/actions.h"
#include "base/texts.h"
#include "store/backups.h"
#include "preview/reading.h"
#include "preview/svg.h"
#include "json/error.h"
#include "platform/file_system.h"

#include <filesystem>
#include <ostream>
#include <set>

namespace splicora::cli {
namespace {

std::string padded(std::string text, std::size_t width) {
    // Pads by code points, so that Vietnamese names line up too.
    std::size_t points = 0;
    for (const char c : text) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    if (points < width) text.append(width - points, ' ');
    return text;
}

void print_model(std::ostream& out, const std::string& heading, const TimelineModel& model) {
    out << "  " << heading << ' ' << format_time(model.span()) << ": " << counted(model.tracks.size(), "track")
        << ", " << counted(model.segment_count(), "segment") << '\n';
    for (const TimelineTrack& track : model.tracks) {
        std::string label = track_title(track);
        const TrackSummary sum = summarise(track);
        out << "  " << padded(label, 16) << " segments " << padded(std::to_string(sum.segments), 6) << "length "
            << format_time(sum.length) << "  muted " << sum.muted << "  keyframes " << sum.keyframes << "  transitions "
            << sum.transitions << "  effects " << sum.effects << "  animations " << sum.animations << '\n';
    }
}

// The line on standard error that names a project: "{name} ({folder}): ",
// as a batch names the projects that need action.
std::ostream& about(const Invocation& inv, const ProjectEntry& project) {
    return *inv.err << project.name << " (" << project.path << "): ";
}

// Problems of the model on standard error, each with the document it is
// in; true when the picture leaves something out.
bool report_problems(const Invocation& inv, const ProjectEntry& project, const TimelineRead& read) {
    for (const std::string& line : read.model.problems) about(inv, project) << read.path << ": " << line << '\n';
    if (read.model.problem_count > read.model.problems.size()) {
        about(inv, project) << read.path << ": and " << read.model.problem_count - read.model.problems.size()
                            << " more such places\n";
    }
    return read.model.left_out > 0;
}

// Why a read gave no model, on standard error.
void report_failure(const Invocation& inv, const ProjectEntry& project, const TimelineRead& read,
                    const std::string& batch) {
    std::ostream& err = about(inv, project);
    switch (read.status) {
        case TimelineRead::Status::NoDocument: err << "no draft_content.json (looked for " << read.path << ")"; break;
        case TimelineRead::Status::Unreadable: err << read.error; break;
        case TimelineRead::Status::NotInBatch: err << "batch " << batch << " did not change it"; break;
        case TimelineRead::Status::NoKeptDocument:
            err << "batch " << batch << " kept no document: the project had none before it";
            break;
        case TimelineRead::Status::Read: break;
    }
    err << '\n';
}

backups::BatchInfo find_batch(const std::string& ref) {
    if (ref.empty()) throw UsageError{"option '--before' needs a BATCH (see splicora-cli backups)"};
    if (std::optional<backups::BatchInfo> exact = backups::read_batch(ref)) return *exact;
    std::vector<backups::BatchInfo> found;
    for (backups::BatchInfo& batch : backups::list_batches()) {
        if (batch.id.compare(0, ref.size(), ref) == 0) found.push_back(std::move(batch));
    }
    if (found.size() == 1) return found.front();
    if (found.empty()) throw UsageError{"no backup batch '" + ref + "' (see splicora-cli backups)"};
    throw UsageError{"'" + ref + "' begins " + std::to_string(found.size()) + " backup batches; give more of its name"};
}

}  // namespace

std::vector<std::string> svg_files(const std::string& target, const Projects& projects, bool folder) {
    if (!folder && projects.size() == 1) return {target};
    if (path_exists(target) && !is_directory(target)) {
        throw UsageError{folder ? "--svg names a folder: " + target + " is a file"
                                : "with several projects, --svg names a folder: " + target + " is a file"};
    }
    std::error_code ec;
    std::filesystem::create_directories(path_from_utf8(target), ec);
    if (ec) throw UsageError{"cannot make the folder " + target + ": " + ec.message()};
    std::vector<std::string> files;
    std::set<std::string> taken;
    for (const ProjectEntry& project : projects) {
        std::string stem = file_name(project.path);
        if (stem.empty()) stem = "project";
        std::string name = stem + ".svg";
        for (int n = 2; !taken.insert(name).second; ++n) name = stem + "-" + std::to_string(n) + ".svg";
        files.push_back(join_path(target, name));
    }
    return files;
}

int action_show(Invocation& inv) {
    if (inv.projects.empty()) throw UsageError{"'show' needs at least one PROJECT_DIR"};
    const bool svg = inv.has("svg");
    const std::string svg_target = inv.value("svg").value_or("");
    if (svg && svg_target.empty()) throw UsageError{"option '--svg' needs a FILE"};
    std::optional<backups::BatchInfo> batch;
    if (inv.has("before")) batch = find_batch(inv.value("before").value_or(""));
    const std::vector<std::string> files = svg ? svg_files(svg_target, inv.projects) : std::vector<std::string>();

    bool failed = false;
    for (std::size_t i = 0; i < inv.projects.size(); ++i) {
        const ProjectEntry& project = inv.projects[i];
        *inv.out << project.name << '\t' << project.path << '\n';

        TimelineRead before;
        if (batch) {
            before = read_kept_timeline(*batch, project.path, inv.log);
            if (before.ok()) {
                print_model(*inv.out, "before (batch " + batch->id + ")", before.model);
                failed |= report_problems(inv, project, before);
            } else {
                report_failure(inv, project, before, batch->id);
                failed = true;
            }
        }
        const TimelineRead now = read_timeline(project.path, inv.log);
        if (!now.ok()) {
            report_failure(inv, project, now, "");
            failed = true;
            continue;
        }
        print_model(*inv.out, "now", now.model);
        failed |= report_problems(inv, project, now);

        if (svg) {
            std::vector<SvgPanel> panels;
            if (batch) {
                panels.push_back(SvgPanel{tr("Trước: batch ") + batch->id + " (" + batch->action + ", " + batch->time + ")",
                                          before.ok() ? &before.model : nullptr});
                panels.push_back(SvgPanel{"Sau: now", &now.model});
            } else {
                panels.push_back(SvgPanel{"", &now.model});
            }
            try {
                write_file_atomic(files[i], timeline_svg(project.name, panels));
                *inv.out << "  svg: " << files[i] << '\n';
            } catch (const std::exception& e) {
                about(inv, project) << describe(e) << '\n';
                failed = true;
            }
        }
        inv.out->flush();
    }
    return failed ? kExitFailed : kExitOk;
}

}  // namespace splicora::cli
