// The template library: effects, transitions and clip animations learned
// from the user's own projects, one store for the whole process, kept in
// user_libraries.json.
//
//   {
//       "Effects": { name: effect record, ... },
//       "Animation": { "In": {...}, "Out": {...}, "Combo": {...} },
//       "Transitions": { name: transition record, ... }
//   }
//
// Maps keep insertion order (the order the tabs list); entering a name that
// is already there replaces its record in place, a new name goes to the
// end. Records are stored as given, never checked.
//
// The file is written in the draft layout, to a temporary file that is then
// moved over the old one, so a failed save leaves the old file whole. A file
// that exists but cannot be read (not JSON, a category of the wrong kind)
// is never overwritten silently: the next save first moves it aside to
// "<file>.unreadable-<YYYYMMDD-HHMMSS>" and says so on standard output.
// A save that fails is an "[ERROR] ..." diagnostic, and enter_findings()
// tells its caller (the scan reports it as an error).
//
// Threads: load, save and update_data hold one lock, and so do snapshot()
// and read(), so a scan on a worker thread and the window drawing its lists
// on the interface thread never meet half-way. data() hands out the tree
// without the lock: use it only where no update can run at the same time
// (the command line before its batch, the tests). Operations never read
// it: the batches hand them the records they need in their options.
#pragma once

#include "json/value.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace splicora {

class LibraryManager {
public:
    static constexpr const char* DATA_FILE = "user_libraries.json";

    LibraryManager() = delete;

    // The library itself. Starts with the three categories and the three
    // animation sub-categories, all empty; they are always there.
    static json::Value& data();

    // Rebuilds the library from the built-in tables and the file, and
    // creates the file when it does not exist. Reports on standard output.
    static void load();
    // Writes the whole library to the file; false (and an "[ERROR] ..."
    // line) when it cannot be written. Memory is unchanged either way.
    static bool save();
    // Enters the scanner's findings: effects, animations ("In", "Out",
    // "Combo", any of them) and transitions, each a map name -> record, any
    // of them empty. Saves when anything was offered. Returns the number of
    // records offered, replacements included. Arguments of the wrong kind
    // are a DocumentError and change nothing.
    static std::size_t update_data(const json::Value& new_effs, const json::Value& new_anims,
                                   const json::Value& new_trans);
    // The same, telling also whether the file was written: when it was not,
    // the records are in memory only and gone at the next start.
    struct Update {
        std::size_t offered = 0;
        bool saved = true;
        std::string save_error;  // when not saved: why
    };
    static Update enter_findings(const json::Value& new_effs, const json::Value& new_anims,
                                 const json::Value& new_trans);

    // The library file: DATA_FILE in the data folder (app_paths), unless
    // set_file named another one (the command line's --library FILE);
    // set_file(std::nullopt) goes back to the default.
    static std::string file();
    static void set_file(std::optional<std::string> path);

    // A deep copy taken under the lock.
    static json::Value snapshot();
    // Calls f(const json::Value& library) under the lock and returns its
    // result; f must not call back into LibraryManager.
    template <class F>
    static decltype(auto) read(F&& f) {
        std::lock_guard lock(mutex());
        return std::forward<F>(f)(std::as_const(data()));
    }

private:
    static std::mutex& mutex();
};

}  // namespace splicora
