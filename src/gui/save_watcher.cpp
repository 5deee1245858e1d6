#include "gui/save_watcher.h"

#include "platform/file_system.h"

#include <filesystem>

namespace splicora::gui {

SaveWatcher::SaveWatcher(QObject* parent) : QObject(parent) {
    timer_.setInterval(static_cast<int>(kInterval.count()));
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (std::chrono::steady_clock::now() >= until_) return stop();
        check_now();
    });
}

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
    for (Saved& s : saved) {
        Watched w;
        w.stamp = stamp_of(s.record.document);
        w.saved = std::move(s);
        watched_.push_back(std::move(w));
    }
    until_ = std::chrono::steady_clock::now() + kWatchFor;
    if (watched_.empty()) timer_.stop();
    else timer_.start();
}

void SaveWatcher::stop() {
    watched_.clear();
    timer_.stop();
}

void SaveWatcher::check_now() {
    for (std::size_t i = 0; i < watched_.size();) {
        Watched& w = watched_[i];
        const Stamp now = stamp_of(w.saved.record.document);
        if (now == w.stamp) {
            ++i;
            continue;
        }
        switch (backups::since_save(w.saved.record)) {
            case backups::SinceSave::AsSaved:
                w.stamp = now;  // touched, not changed
                break;
            case backups::SinceSave::EditKept:
                w.stamp = now;
                if (!w.reload_said) {
                    w.reload_said = true;
                    emit reloaded(w.saved.path, w.saved.name);
                }
                break;
            case backups::SinceSave::Overwritten: {
                const Saved gone = w.saved;
                watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(i));
                emit overwritten(gone.path, gone.name);
                continue;
            }
            case backups::SinceSave::Changed:
                w.stamp = now;  // nothing to tell it by: looked at again only when it changes again
                break;
            case backups::SinceSave::Missing:
            case backups::SinceSave::Unreadable:
                // Being written, or the folder renamed for a moment: look again next time.
                break;
        }
        ++i;
    }
    if (watched_.empty()) timer_.stop();
}

}  // namespace splicora::gui
