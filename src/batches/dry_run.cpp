/*
 * Keeps the results of a dry run. For each project it holds the bytes an edit would write,
 * timeline models before and after, and a one-line summary of the difference from sum_up. Results
 * takes its mutex in every member shown here. begin resets it for a batch, hold adds one project's
 * result under the project's index, and held returns the results in project order. keep saves the
 * results to a named folder under the data folder, using a staging folder that is renamed at the
 * end. load_kept reads such a folder back through restore, and drop_stale removes folders whose
 * age has reached kHeldFor. appliable decides whether held results may still be written.
 */
#include "batches/dry_run.h"
#include "base/texts.h"

#include "base/files.h"
#include "json/error.h"
#include "json/reader.h"
#include "batches/command_options.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "store/backups.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace splicora::dry_run {
namespace {

constexpr const char* kKeptFolder = "dry-runs";
constexpr const char* kIndexName = "held.json";

std::shared_ptr<const TimelineModel> model_of(std::string_view bytes) {
    try {
        // Only Error is caught: a parse failure becomes a model holding its one description as a
        // problem, so a summary can still be made.
        return std::make_shared<const TimelineModel>(build_timeline_model(json::parse(bytes)));
    } catch (const Error& e) {
        TimelineModel model;
        model.problems.push_back(describe(e));
        model.problem_count = 1;
        return std::make_shared<const TimelineModel>(std::move(model));
    }
}

// "3 chuyển cảnh" for what was added, "bỏ 3 chuyển cảnh" for what was removed.
void add_change(std::vector<std::string>& parts, std::int64_t delta, const char* noun) {
    // A delta of 3 gives "3 chuyển cảnh", -3 gives "bỏ 3 chuyển cảnh", and 0 adds nothing.
    if (delta > 0) parts.push_back(tr_count(delta, noun));
    if (delta < 0) parts.push_back(tr("bỏ ") + tr_count(-delta, noun));
}

// Counts become signed so that after minus before can go below zero.
std::int64_t signed_count(std::size_t n) { return static_cast<std::int64_t>(n); }

// Where the main video track ends (the first video track of flag 0);
// nothing when there is none.
std::optional<std::int64_t> main_track_end(const TimelineModel& model) {
    for (const TimelineTrack& track : model.tracks) {
        // The first track that is both video and main decides; later ones are ignored.
        if (track.type == "video" && track.main) return track.end;
    }
    return std::nullopt;
}

// "9:24 → 3:00"; to the millisecond when whole seconds would read alike;
// nothing when even the milliseconds do.
std::optional<std::string> length_change(std::int64_t before, std::int64_t after) {
    // Whole seconds are compared first. Only when they read alike are milliseconds shown, and when
    // those match too there is no change to report.
    const bool millis = format_time(before, false) == format_time(after, false);
    if (millis && format_time(before) == format_time(after)) return std::nullopt;
    return format_time(before, millis) + " → " + format_time(after, millis);
}

}  // namespace

// ---- sum-up ----

std::string sum_up(const TimelineModel& before, const TimelineModel& after) {
    // Summary totals of keyframes, transitions, effects, animations and muted clips are compared
    // as plain differences below.
    const TrackSummary total_before = summarise(before);
    const TrackSummary total_after = summarise(after);

    // Clips are the same clip by their id; failing that (an edit that
    // makes every clip anew), by their place: track, start, length and what
    // they show.
    struct Place {
        // An index into before.tracks, so a clip that changes track counts as moved.
        std::size_t track;
        // Points into before, which must outlive these maps.
        const TimelineSegment* segment;
    };
    // The keys view the ids stored in before, and clips with an empty id are not indexed; with
    // duplicate ids, emplace keeps the first.
    std::unordered_map<std::string_view, Place> by_id;
    // A multimap, because several clips can share the same track, start, length and name.
    std::multimap<std::tuple<std::size_t, std::int64_t, std::int64_t, std::string_view>, const TimelineSegment*> by_place;
    // Every earlier clip starts unmatched; whatever is still unmatched at the end counts as
    // removed.
    std::unordered_set<const TimelineSegment*> unmatched;
    for (std::size_t t = 0; t < before.tracks.size(); ++t) {
        for (const TimelineSegment& s : before.tracks[t].segments) {
            unmatched.insert(&s);
            if (!s.id.empty()) by_id.emplace(s.id, Place{t, &s});
            by_place.emplace(std::tuple(t, s.start, s.duration, std::string_view(s.name)), &s);
        }
    }
    std::size_t added = 0;
    std::size_t moved = 0;
    std::size_t changed = 0;
    std::vector<std::pair<std::size_t, const TimelineSegment*>> without_id_match;
    for (std::size_t t = 0; t < after.tracks.size(); ++t) {
        for (const TimelineSegment& s : after.tracks[t].segments) {
            const auto found = s.id.empty() ? by_id.end() : by_id.find(s.id);
            // An id match counts only once: a second later clip with an id already claimed falls
            // through to matching by place.
            if (found == by_id.end() || !unmatched.count(found->second.segment)) {
                without_id_match.emplace_back(t, &s);
                continue;
            }
            const Place place = found->second;
            unmatched.erase(place.segment);
            const TimelineSegment& old = *place.segment;
            // Moving is checked first, so a clip that both moves and changes length counts only as
            // moved.
            if (place.track != t || old.start != s.start) {
                ++moved;
            } else if (old.duration != s.duration || old.speed != s.speed || old.name != s.name) {
                ++changed;
            }
        }
    }
    // The place key includes neither id nor speed, and a match by place counts as neither moved
    // nor changed.
    for (const auto& [t, s] : without_id_match) {
        const auto range = by_place.equal_range(std::tuple(t, s->start, s->duration, std::string_view(s->name)));
        // Among clips at the same place, the first one still unmatched is claimed.
        const auto same = std::find_if(range.first, range.second, [&](const auto& entry) { return unmatched.count(entry.second) != 0; });
        if (same == range.second) {
            ++added;
        } else {
            unmatched.erase(same->second);
        }
    }
    const std::size_t removed = unmatched.size();

    std::vector<std::string> parts;
    if (added) parts.push_back("+" + tr_count(added, " đoạn"));
    if (removed) parts.push_back("-" + tr_count(removed, " đoạn"));
    if (moved) parts.push_back(tr_count(moved, " đoạn dời chỗ"));
    if (changed) parts.push_back(tr_count(changed, " đoạn đổi độ dài hoặc nội dung"));
    const std::optional<std::int64_t> end_before = main_track_end(before);
    const std::optional<std::int64_t> end_after = main_track_end(after);
    // The main video's length is compared only when both models have a main video track.
    if (end_before && end_after) {
        if (const auto change = length_change(*end_before, *end_after)) parts.push_back(tr("video chính dài ") + *change);
    }
    add_change(parts, signed_count(total_after.keyframes) - signed_count(total_before.keyframes), " khung hình chính");
    add_change(parts, signed_count(total_after.transitions) - signed_count(total_before.transitions), " chuyển cảnh");
    add_change(parts, signed_count(total_after.effects) - signed_count(total_before.effects), " hiệu ứng");
    add_change(parts, signed_count(total_after.animations) - signed_count(total_before.animations), " hoạt ảnh");
    const std::int64_t muted = signed_count(total_after.muted) - signed_count(total_before.muted);
    if (muted > 0) parts.push_back(tr_count(muted, " đoạn tắt tiếng"));
    // A negative delta means clips that had been muted have sound again.
    if (muted < 0) parts.push_back(tr_count(-muted, " đoạn có lại tiếng"));
    // With no visible difference, the summary says the timeline looks unchanged and only internal
    // data differs.
    if (parts.empty()) return tr("timeline trông như cũ (chỉ đổi dữ liệu bên trong)");
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

// ---- results ----

std::int64_t now_seconds() {
    // Seconds since the system clock's epoch; made_ and the ages in appliable and drop_stale are
    // all measured this way.
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// begin must come before hold, because hold looks up each project's name and folder by its index
// in these projects.
void Results::begin(const std::string& action, const Projects& projects) {
    std::lock_guard lock(mutex_);
    action_ = action;
    made_ = now_seconds();
    projects_ = projects;
    held_.clear();
}

// Only the lookup of name and folder holds the lock, so building models and the summary does not
// block other callers.
std::string Results::hold(std::size_t index, step::Unwritten unwritten, std::shared_ptr<const TimelineModel> before) {
    Held held;
    {
        std::lock_guard lock(mutex_);
        // An index outside the projects leaves name and folder empty.
        if (index < projects_.size()) {
            held.name = projects_[index].name;
            held.folder = projects_[index].path;
        }
    }
    held.content_path = unwritten.content_path;
    if (unwritten.read_digest) held.read_digest = *unwritten.read_digest;
    // The before model comes from the one passed in, else from the bytes read, else it is an empty
    // model.
    held.before = before ? std::move(before)
                         : unwritten.bytes_read ? model_of(*unwritten.bytes_read)
                                                : std::make_shared<const TimelineModel>();
    held.after = unwritten.document ? std::make_shared<const TimelineModel>(build_timeline_model(*unwritten.document))
                                    : model_of(unwritten.bytes);
    held.summary = sum_up(*held.before, *held.after);
    // Without keep_bytes_, only the models and summary are kept, so appliable refuses these
    // results.
    if (keep_bytes_) {
        held.bytes = std::move(unwritten.bytes);
        held.put_back = std::move(unwritten.put_back);
    }
    // The summary is copied before held is moved into held_.
    std::string summary = held.summary;
    std::lock_guard lock(mutex_);
    held_.emplace_back(index, std::move(held));
    return summary;
}

std::vector<Held> Results::held() const {
    std::lock_guard lock(mutex_);
    // Results may arrive out of order, so they are copied and stable-sorted by project index;
    // equal indices keep their order of arrival.
    std::vector<std::pair<std::size_t, Held>> in_order = held_;
    std::stable_sort(in_order.begin(), in_order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Held> out;
    for (auto& [index, held] : in_order) out.push_back(std::move(held));
    return out;
}

std::optional<Held> Results::held_for(const std::string& folder) const {
    std::lock_guard lock(mutex_);
    // The first result held for that folder is returned, as a copy.
    for (const auto& [index, held] : held_) {
        if (held.folder == folder) return held;
    }
    return std::nullopt;
}

std::optional<Results::Pictures> Results::pictures(const std::string& folder) const {
    std::lock_guard lock(mutex_);
    for (const auto& [index, held] : held_) {
        if (held.folder == folder) return Pictures{held.before, held.after};
    }
    return std::nullopt;
}

bool Results::empty() const {
    std::lock_guard lock(mutex_);
    return held_.empty();
}

// The projects are rebuilt from the held results, and each result's index becomes its position.
void Results::restore(std::string action, std::int64_t made, std::vector<Held> held) {
    std::lock_guard lock(mutex_);
    action_ = std::move(action);
    made_ = made;
    held_.clear();
    projects_.clear();
    for (std::size_t i = 0; i < held.size(); ++i) {
        projects_.push_back(ProjectEntry{file_name(held[i].folder), held[i].name, held[i].folder});
        held_.emplace_back(i, std::move(held[i]));
    }
}

bool appliable(const Results& results, std::int64_t now) {
    // For example, results made at time T apply only while now − T is below kHeldFor in seconds,
    // and never for an undo run.
    return results.keeps_bytes() && results.action() != "undo" && !results.empty() &&
           now - results.made() < std::chrono::duration_cast<std::chrono::seconds>(kHeldFor).count();
}


// ---- held in the data folder ----

namespace {

std::string kept_folder(const std::string& name) {
    return join_path(data_folder::data_file(kKeptFolder), name);
}

void remove_folder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::remove_all(path_from_utf8(folder), ec);
}

}  // namespace

std::optional<std::string> bad_name(const std::string& name) {
    // Accepts 1 to 64 ASCII letters, digits, '-', '_' and '.', not beginning with a dot. "." and
    // ".." are therefore refused, and no path separator can pass.
    if (name.empty()) return "the name is empty";
    if (name.size() > 64) return "the name is longer than 64 characters";
    if (name.front() == '.') return "the name begins with a dot";
    for (const char c : name) {
        const bool fine = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!fine) return "only letters a-z, digits, '-', '_' and '.' may name held results";
    }
    return std::nullopt;
}

void keep(const Results& results, const std::string& name) {
    // The name is checked before the data folder is touched.
    if (const auto bad = bad_name(name)) throw UsageError{"cannot keep the dry run as '" + name + "': " + *bad};
    const std::string folder = kept_folder(name);
    // Everything is written under name + ".new" first; the kept folder is replaced only when every
    // file is written.
    const std::string staging = folder + ".new";
    remove_folder(staging);
    try {
        std::filesystem::create_directories(path_from_utf8(staging));
        json::Value projects = json::Value::array();
        std::size_t n = 0;
        for (const Held& held : results.held()) {
            ++n;
            std::string file = std::to_string(n);
            // File names are padded to three digits: 7 gives "007.json", while 1234 stays
            // "1234.json".
            file.insert(0, 3 - std::min<std::size_t>(3, file.size()), '0');
            file += ".json";
            write_file_atomic(join_path(staging, file), held.bytes);
            json::Value entry = json::Value::object();
            entry.set("name", json::Value(held.name));
            entry.set("folder", json::Value(held.folder));
            entry.set("document", json::Value(held.content_path));
            entry.set("read", json::Value(held.read_digest));
            entry.set("summary", json::Value(held.summary));
            entry.set("file", json::Value(file));
            projects.push_back(std::move(entry));
        }
        json::Value index = json::Value::object();
        index.set("action", json::Value(results.action()));
        index.set("made", json::Value(results.made()));
        index.set("projects", std::move(projects));
        // The index is written last, after every project file it names.
        write_file_atomic(join_path(staging, kIndexName), json::to_text(index, json::Layout::Draft));
        remove_folder(folder);
        // The old folder is removed just before the rename, because a rename onto an existing
        // folder can fail.
        std::filesystem::rename(path_from_utf8(staging), path_from_utf8(folder));
    } catch (const std::filesystem::filesystem_error& e) {
        // On any failure the staging folder is removed; a filesystem_error becomes an IoError
        // naming the kept folder, and any other error is rethrown unchanged.
        remove_folder(staging);
        throw IoError("cannot keep the dry run in " + folder + ": " + e.code().message());
    } catch (...) {
        remove_folder(staging);
        throw;
    }
}

std::unique_ptr<Results> load_kept(const std::string& name) {
    if (const auto bad = bad_name(name)) throw UsageError{"no held results can be named '" + name + "': " + *bad};
    const std::string folder = kept_folder(name);
    const std::string index_path = join_path(folder, kIndexName);
    // No index file means nothing is kept under that name, which gives nullptr rather than an
    // error.
    if (!is_regular_file(index_path)) return nullptr;
    json::Value index;
    try {
        index = json::parse(read_file(index_path));
    } catch (Error& e) {
        e.add_context(index_path);
        throw;
    }
    try {
        std::vector<Held> held;
        for (const json::Value& entry : index.array_at("projects").items()) {
            Held h;
            h.name = std::string(entry.string_at("name"));
            h.folder = std::string(entry.string_at("folder"));
            h.content_path = std::string(entry.string_at("document"));
            h.read_digest = std::string(entry.string_at("read"));
            h.summary = std::string(entry.string_at("summary"));
            const std::string file = std::string(entry.string_at("file"));
            // Each file name must pass bad_name, so it has no separator or leading dot and stays
            // inside the kept folder; "001.json" passes.
            if (bad_name(file)) throw json::DocumentError("'file' names no file of its own: " + file);
            h.bytes = read_file(join_path(folder, file));
            held.push_back(std::move(h));
        }
        // The loaded results keep their bytes, so appliable can accept them while they are young
        // enough.
        auto results = std::make_unique<Results>(true);
        results->restore(std::string(index.string_at("action")), index.int_at("made"), std::move(held));
        return results;
    } catch (Error& e) {
        e.add_context(index_path);
        throw;
    }
}

void drop_kept(const std::string& name) {
    // A name that bad_name refuses is quietly ignored, so no path outside the kept folders is
    // removed.
    if (bad_name(name)) return;
    remove_folder(kept_folder(name));
}

void drop_stale(std::int64_t now, const Log& log) {
    const std::string root = data_folder::data_file(kKeptFolder);
    std::error_code ec;
    // With an error_code, a data folder that does not exist yet simply yields no entries.
    for (const auto& entry : std::filesystem::directory_iterator(path_from_utf8(root), ec)) {
        const std::string folder = utf8_from_path(entry.path());
        const std::string index_path = join_path(folder, kIndexName);
        std::int64_t made = 0;
        try {
            made = json::parse(read_file(index_path)).int_at("made");
        } catch (const std::exception&) {
            // An entry with a missing or unreadable index, such as a leftover ".new" staging
            // folder, counts as made at 0 and is removed as stale.
            made = 0;  // unreadable: nothing could apply it
        }
        if (now - made >= std::chrono::duration_cast<std::chrono::seconds>(kHeldFor).count()) {
            remove_folder(folder);
            log.diagnostic(tr("[SYSTEM] Đã xóa kết quả chạy thử cũ: ") + folder);
        }
    }
}

}  // namespace splicora::dry_run
