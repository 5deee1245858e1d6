/*
 * Polls the watched project documents on the interface thread and sends each one whose size or
 * write time moved to a worker thread, which runs backups::since_save on one request at a time, in
 * the order submitted. Each watch() or stop() increments round_ and drops queued requests of older
 * rounds, and judged() ignores any answer whose round no longer matches, so a late answer from an
 * earlier batch never touches the current list. A watched entry stays marked judging until its
 * answer arrives, which keeps check_now from queuing the same document twice. Answers come back
 * through a queued call, so judged() and the signals it emits run on the owner's thread.
 */
#include "gui/save_watcher.h"

#include "platform/file_system.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>

namespace splicora::gui {

namespace {
// Guarded by a mutex because set_judge_hook runs on the caller's thread while call_hook reads the
// hook on the judge's thread.
std::mutex g_hook_mutex;
std::function<void()> g_judge_hook;
}  // namespace

// Reads and judges one document at a time, in the order asked; answers
// through the owner's event loop.
class SaveWatcher::Judge {
public:
    struct Request {
        std::uint64_t round = 0;
        backups::ProjectRecord record;
        Stamp stamp;  // taken before the document is read
    };

    // The thread starts inside the constructor, so every member it uses must already exist;
    // thread_ is declared last for that reason.
    explicit Judge(SaveWatcher* owner) : owner_(owner), thread_(QThread::create([this] { run(); })) {
        thread_->start();
    }
    // quit_ is set and the queue emptied under the lock before waking, so run returns at its next
    // check instead of judging what was left. wait() blocks until a judgement already under way
    // has finished.
    ~Judge() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        thread_->wait();
    }

    void submit(Request request) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(request));
        }
        wake_.notify_all();
    }
    // Answers to rounds before `round` are not wanted any more.
    void drop_before(std::uint64_t round) {
        std::lock_guard lock(mutex_);
        // Only queued requests go; one run has already taken is still answered, and judged() then
        // discards it by its round.
        std::erase_if(queue_, [round](const Request& r) { return r.round < round; });
    }

private:
    void run() {
        for (;;) {
            Request request;
            {
                std::unique_lock lock(mutex_);
                // quit_ is tested before the queue, so requests still waiting at shutdown are
                // never judged.
                wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
                if (quit_) return;
                request = std::move(queue_.front());
                queue_.pop_front();
            }
            // Called outside the lock, so a test hook that blocks does not hold up submit() or
            // drop_before().
            call_hook();
            const backups::SinceSave since = backups::since_save(request.record);
            // The document path is moved out of the record because the request is not used again;
            // the posted call runs on owner_'s thread.
            QMetaObject::invokeMethod(
                owner_,
                [owner = owner_, round = request.round, document = std::move(request.record.document),
                 stamp = request.stamp, since]() mutable { owner->judged(round, std::move(document), stamp, since); },
                Qt::QueuedConnection);
        }
    }

    static void call_hook() {
        std::function<void()> hook;
        {
            std::lock_guard lock(g_hook_mutex);
            // The hook is copied under the lock and called after it is released, so set_judge_hook
            // can replace it while a call is running.
            hook = g_judge_hook;
        }
        if (hook) hook();
    }

    SaveWatcher* owner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Request> queue_;
    bool quit_ = false;
    // A QThread, not a std::thread: it posts to the interface thread, and
    // with the MinGW runtime a std::thread that used Qt frees its
    // thread_local storage before the destructors that still use it.
    std::unique_ptr<QThread> thread_;  // last: started once the rest is ready
};

// Every kInterval (2000 ms) the timer checks the documents; once until_ has passed, it calls
// stop() instead.
SaveWatcher::SaveWatcher(QObject* parent) : QObject(parent), judge_(std::make_unique<Judge>(this)) {
    timer_.setInterval(static_cast<int>(kInterval.count()));
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (std::chrono::steady_clock::now() >= until_) return stop();
        check_now();
    });
}

SaveWatcher::~SaveWatcher() = default;

void SaveWatcher::set_judge_hook(std::function<void()> hook) {
    std::lock_guard lock(g_hook_mutex);
    g_judge_hook = std::move(hook);
}

// Any filesystem error gives a default Stamp with present false. A file still missing therefore
// compares equal to its earlier missing stamp, and a file that reappears differs from it.
SaveWatcher::Stamp SaveWatcher::stamp_of(const std::string& path) {
    Stamp s;
    std::error_code ec;
    const std::filesystem::path p = path_from_utf8(path);
    s.size = std::filesystem::file_size(p, ec);
    if (ec) return Stamp{};
    const auto written = std::filesystem::last_write_time(p, ec);
    if (ec) return Stamp{};
    s.written = static_cast<std::int64_t>(written.time_since_epoch().count());
    s.present = true;
    return s;
}

void SaveWatcher::watch(std::vector<Saved> saved) {
    watched_.clear();
    // Incrementing round_ first makes answers already on their way for the old list fail the round
    // test in judged().
    judge_->drop_before(++round_);
    for (Saved& s : saved) {
        Watched w;
        w.stamp = stamp_of(s.record.document);
        w.saved = std::move(s);
        watched_.push_back(std::move(w));
    }
    // Each call restarts the full kWatchFor (ten minutes) from now.
    until_ = std::chrono::steady_clock::now() + kWatchFor;
    if (watched_.empty()) timer_.stop();
    else timer_.start();
}

void SaveWatcher::stop() {
    watched_.clear();
    judge_->drop_before(++round_);
    timer_.stop();
}

std::size_t SaveWatcher::judging() const {
    return static_cast<std::size_t>(
        std::count_if(watched_.begin(), watched_.end(), [](const Watched& w) { return w.judging; }));
}

// The stored stamp is not updated here but in judged, by verdict, so after Missing or Unreadable
// the old stamp stays and the next tick submits the document again.
void SaveWatcher::check_now() {
    for (Watched& w : watched_) {
        if (w.judging) continue;
        const Stamp now = stamp_of(w.saved.record.document);
        if (now == w.stamp) continue;
        w.judging = true;
        judge_->submit({round_, w.saved.record, now});
    }
}

void SaveWatcher::judged(std::uint64_t round, std::string document, Stamp stamp, backups::SinceSave since) {
    if (round != round_) return;
    // An answer carries only the document path, so the entry is found by path among those still
    // waiting for an answer.
    const auto it = std::find_if(watched_.begin(), watched_.end(),
                                 [&](const Watched& w) { return w.judging && w.saved.record.document == document; });
    if (it == watched_.end()) return;
    Watched& w = *it;
    w.judging = false;
    switch (since) {
        case backups::SinceSave::AsSaved:
            w.stamp = stamp;  // touched, not changed
            break;
        case backups::SinceSave::EditKept:
            w.stamp = stamp;
            if (!w.reload_said) {
                w.reload_said = true;
                emit reloaded(w.saved.path, w.saved.name);
            }
            break;
        // The entry is copied before erase because erase invalidates w and it.
        case backups::SinceSave::Overwritten: {
            const Saved gone = w.saved;
            watched_.erase(it);
            if (watched_.empty()) timer_.stop();
            emit overwritten(gone.path, gone.name);
            break;
        }
        case backups::SinceSave::Changed:
            w.stamp = stamp;  // nothing to tell it by: looked at again only when it changes again
            break;
        case backups::SinceSave::Missing:
        case backups::SinceSave::Unreadable:
            // Being written, or the folder renamed for a moment: look again next time.
            break;
    }
}

}  // namespace splicora::gui
