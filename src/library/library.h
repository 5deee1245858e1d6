// The template library: effects, transitions and clip animations learned
// from the user's own projects, kept in user_libraries.json. One object per
// library file, made by the front end and handed to whoever reads or learns
// from it (the tabs, the buttons' options, the learn batch).
//
//   {
//       "Effects": { name: effect record, ... },
//       "Animation": { "In": {...}, "Out": {...}, "Combo": {...} },
//       "Transitions": { name: transition record, ... }
//   }
//
// Its maps are reached by shelf (library/shelves.h), never by key.
//
// Maps keep insertion order (the order the tabs list); entering a name that
// is already there replaces its record in place, a new name goes to the
// end. Records are stored as given, never checked.
//
// The file is written in the draft layout, to a temporary file that is then
// moved over the old one, so a failed save leaves the old file whole. A file
// that exists but cannot be read (not JSON, a category of the wrong kind)
// is never overwritten silently: the next save first moves it aside to
// "<file>.unreadable-<YYYYMMDD-HHMMSS>" and says so. What the library has to
// say ("[SYSTEM] ...", "[ERROR] ...") is a diagnostic on the log it was given.
// A save that fails is an "[ERROR] ..." diagnostic, and enter_findings()
// tells its caller (the learn batch reports it as an error).
//
// Threads: load, save and enter_findings hold one lock, and so do snapshot()
// and read(), so a scan on a worker thread and the window drawing its lists
// on the interface thread never meet half-way. data() hands out the tree
// without the lock: use it only where no update can run at the same time
// (the command line before its batch, the tests). Operations never read
// it: the batches hand them the records they need in their options.
#pragma once

#include "base/log.h"
#include "json/value.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace splicora {

class TemplateLibrary {
public:
    static constexpr const char* kFileName = "user_libraries.json";

    // kFileName in the data folder.
    static std::string default_file();

    // An empty library (the three categories and the three animation
    // sub-categories, always there) kept in `file`; nothing is read until
    // load().
    TemplateLibrary(std::string file, Log log);
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    const std::string& file() const { return file_; }

    // Empties the library and reads the file into it, or creates the file
    // when it does not exist (unless `create_missing` is false: a dry run
    // touches nothing). Reports on the log.
    void load(bool create_missing = true);
    // Writes the whole library to the file; false (and an "[ERROR] ..."
    // diagnostic) when it cannot be written. Memory is unchanged either way.
    bool save();

    // Enters the scanner's findings: effects, animations ("In", "Out",
    // "Combo", any of them) and transitions, each a map name -> record, any
    // of them empty. Saves when anything was offered. Arguments of the wrong
    // kind are a DocumentError and change nothing.
    struct Update {
        std::size_t offered = 0;  // records offered, replacements included
        bool saved = true;        // false: the records are in memory only, gone at the next start
        std::string save_error;   // when not saved: why
    };
    Update enter_findings(const json::Value& new_effs, const json::Value& new_anims, const json::Value& new_trans);

    // The library itself, without the lock (see above).
    json::Value& data() { return data_; }
    const json::Value& data() const { return data_; }
    // A deep copy taken under the lock.
    json::Value snapshot() const;
    // Calls f(const json::Value& library) under the lock and returns its
    // result; f must not call back into the library.
    template <class F>
    decltype(auto) read(F&& f) const {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(std::as_const(data_));
    }

private:
    std::optional<std::string> save_locked();
    void move_aside();

    std::string file_;
    Log log_;
    mutable std::mutex mutex_;
    json::Value data_;
    bool unreadable_ = false;  // load could not take the file in: moved aside before the next save
};

}  // namespace splicora
