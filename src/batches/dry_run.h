// A dry run: every project is read, edited and serialized in memory as the
// real batch does it, and the save hands what it would write to Results
// instead of writing it. Nothing is written, renamed, deleted, backed up or
// journalled; the batch's lines are its own, after kDryRunLine, and every
// project that would have been saved gets its sum-up:
//
//   🔍 Chạy thử: không ghi gì vào dự án.
//   ✂️ BẮT ĐẦU BĂM NHỎ VIDEO...
//      Đang xử lý: Dự án 1...
//      ↳ +6 đoạn, 3 chuyển cảnh
//
// What the dry run held can then be applied: apply() writes exactly those
// bytes (the same random draws, the same new ids) through the normal save,
// for every project whose document is still what the dry run read, and
// names the others. The window holds the results in memory; the command
// line keeps them in the data folder under a name (keep(), load_kept())
// for a day.
#pragma once

#include "preview/model.h"
#include "store/draft_store.h"
#include "store/project.h"
#include "store/step.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace splicora::dry_run {

inline constexpr const char* kDryRunLine = "🔍 Chạy thử: không ghi gì vào dự án.";
// How long held results stay appliable.
inline constexpr std::chrono::hours kHeldFor{24};

// One project's save as the dry run left it unwritten.
struct Held {
    std::string name;          // as the project list names it
    std::string folder;        // the project folder
    std::string content_path;  // the document the save would replace
    std::string read_digest;   // of the bytes read (backups::digest); empty: there was no document
    std::string bytes;         // what the save would write; empty when not kept
    std::vector<DraftStore::PutBack> put_back;
    std::string summary;       // the sum-up, without its "   ↳ "
    // The timeline before and after, for pictures.
    std::shared_ptr<const TimelineModel> before;
    std::shared_ptr<const TimelineModel> after;
};

// What one dry-run batch held, in the batch's order.
class Results {
public:
    // With `keep_bytes`, what each save would write is kept for apply();
    // without, only the sum-ups and pictures (the command line's dry run
    // without --keep).
    explicit Results(bool keep_bytes = true) : keep_bytes_(keep_bytes) {}
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    // The batch about to run, by its action and its projects.
    void begin(const std::string& action, const Projects& projects);
    // From a project's step (any thread): its save, and the timeline as it
    // read it (nothing: taken from the bytes read). Returns the sum-up.
    std::string hold(std::size_t index, step::Unwritten unwritten, std::shared_ptr<const TimelineModel> before);

    const std::string& action() const { return action_; }
    // Seconds since the epoch when the batch began.
    std::int64_t made() const { return made_; }
    bool keeps_bytes() const { return keep_bytes_; }
    // Every project held, in the batch's order.
    std::vector<Held> held() const;
    // The one held for `folder`, or nothing.
    std::optional<Held> held_for(const std::string& folder) const;
    // Its timeline before and after, or nothing.
    struct Pictures {
        std::shared_ptr<const TimelineModel> before;
        std::shared_ptr<const TimelineModel> after;
    };
    std::optional<Pictures> pictures(const std::string& folder) const;
    bool empty() const;

    // For load_kept().
    void restore(std::string action, std::int64_t made, std::vector<Held> held);

private:
    bool keep_bytes_;
    std::string action_;
    std::int64_t made_ = 0;
    Projects projects_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::size_t, Held>> held_;
};

// What changed between two timelines, in a few words: clips added, removed,
// moved and otherwise changed; keyframes, transitions, effects and
// animations added or removed; clips muted or given their sound back.
std::string sum_up(const TimelineModel& before, const TimelineModel& after);

// Whether held results can still be applied: an undo's dry run cannot (the
// undo itself is what puts a batch back), nor one older than kHeldFor.
bool appliable(const Results& results, std::int64_t now);

// ---- held in the data folder (the command line) ----

// Refuses a name that could not be a folder's name of its own.
std::optional<std::string> bad_name(const std::string& name);
// Keeps the results (bytes included) as dry-runs/NAME in the data folder,
// replacing what that name held. Throws an IoError when they cannot be
// written; then nothing of them is left behind.
void keep(const Results& results, const std::string& name);
// The results kept as NAME; nothing when none are.
std::unique_ptr<Results> load_kept(const std::string& name);
// Deletes what NAME held; deletes every kept result older than kHeldFor.
void drop_kept(const std::string& name);
void drop_stale(std::int64_t now, const Log& log);

std::int64_t now_seconds();

}  // namespace splicora::dry_run
