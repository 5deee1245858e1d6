// For a while after a batch, watches the documents it saved: CapCut may
// have had a project open and save its own state over the edit when it
// closes it, or reload the edit and save it again in its own layout.
//
//   batch saves A, B ──> watch(batch)
//   every 2 s: A's file changed?  ── edit kept   ──> reloaded(A)     (said once)
//                                 └─ edit gone   ──> overwritten(A)  (A no longer watched)
//   ten minutes later, or the next watch(): nothing is watched
//
// A file is read again only when its size or time of writing changed; what
// became of it is backups::since_save(): the bytes the batch wrote, or its
// edit's fingerprint in a document CapCut rewrote. That reading and parsing
// happens on the watcher's own thread, one document at a time, so that a
// large document rewritten never stalls the window; the answers come back to
// the interface thread, where the signals are emitted.
#pragma once

#include "store/backups.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace splicora::gui {

class SaveWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::minutes kWatchFor{10};
    static constexpr std::chrono::milliseconds kInterval{2000};

    explicit SaveWatcher(QObject* parent = nullptr);
    ~SaveWatcher() override;

    struct Saved {
        std::string path;  // the project as the list names it
        std::string name;
        backups::ProjectRecord record;
    };
    // Watches these documents (and no others) from now on, for kWatchFor.
    void watch(std::vector<Saved> saved);
    void stop();
    bool watching() const { return !watched_.empty(); }
    // Looks at every watched document now (the timer does every kInterval).
    // A changed one is judged on the watcher's thread; its signal follows
    // once the answer is back, through the event loop.
    void check_now();
    // Documents being judged on the watcher's thread right now.
    std::size_t judging() const;

    // Tests: called on the watcher's thread before each document is judged.
    static void set_judge_hook(std::function<void()> hook);

signals:
    void overwritten(const std::string& path, const std::string& name);
    void reloaded(const std::string& path, const std::string& name);

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t written = 0;  // the file's time of writing, in its clock's ticks
        bool present = false;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp_of(const std::string& path);
    struct Watched {
        Saved saved;
        Stamp stamp;
        bool reload_said = false;
        bool judging = false;  // sent to the judge, not answered yet
    };
    class Judge;
    void judged(std::uint64_t round, std::string document, Stamp stamp, backups::SinceSave since);

    std::vector<Watched> watched_;
    std::uint64_t round_ = 0;  // which watch() an answer belongs to
    QTimer timer_;
    std::chrono::steady_clock::time_point until_;
    std::unique_ptr<Judge> judge_;  // last: its thread stops first
};

}  // namespace splicora::gui
