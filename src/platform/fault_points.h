// Test seam of the save path. Each step that can fail on a real disk asks
// here first; a test installs a hook that makes chosen steps fail, so that
// every failure path of a save can be exercised on an ordinary folder.
// Without a hook (the program) every step runs normally.
//
//   backup kept -> document written to its temporary file -> moved over
//   -> side files deleted -> folder renamed away -> renamed back
#pragma once

#include <functional>
#include <string_view>

namespace splicora::fault {

enum class Point {
    BackupWritten,     // the replaced bytes and the batch record are on disk
    DocumentWritten,   // the new document is whole in its temporary file
    Replace,           // a temporary file is moved over the file it replaces
                       // (the document, a backup, a record)
    SideFileDelete,    // one side file is deleted
    RenameAway,        // the project folder becomes "<name>_sync"
    RenameBack,        // and its own name again (every attempt)
};

// true: the step at `point` fails as if the disk had refused it. `subject`
// is the file or folder the step works on (a document, a side file, the
// project folder), so a hook can single out one of several writes.
using Hook = std::function<bool(Point point, std::string_view subject)>;

// Installs a hook for the whole process; an empty hook removes it. The
// hook is called from whichever thread runs the step, one call at a time.
void set_hook(Hook hook);

// Asked by the step itself: true when the step must fail.
bool fails(Point point, std::string_view subject);

// Installs a hook for the lifetime of the object.
class ScopedHook {
public:
    explicit ScopedHook(Hook hook) { set_hook(std::move(hook)); }
    ~ScopedHook() { set_hook({}); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
};

}  // namespace splicora::fault
