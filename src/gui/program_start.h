// Program start, in this order (start_program):
//
//   clean_old_backup()          "<program file>.old" left by an update
//   rename_journal::recover()   project folders a cut-short save left under
//                               their temporary name get their own back; its
//                               lines go to standard output now and to the
//                               main window's log pane once it exists
//   StartupWindow               asks the update server; when nothing newer is
//                               published (or the user skips) it closes and
//                               calls the hand-over
//   the hand-over               makes and shows the main window
//   the event loop              until the user closes the main window
#pragma once

#include "base/log.h"
#include "update/updater.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

class QApplication;

namespace splicora::gui {

struct ProgramOptions {
    // --fallback-projects DIR: the projects folder the CapCut path field
    // starts with when config.json names none that exists and CapCut's
    // default folder is absent (never written to config.json by itself).
    std::optional<QString> fallback_projects;
    // --projects DIR, --export DIR: what the two path fields start with,
    // whatever config.json holds (never written to it by themselves). The
    // language restart passes what the fields held, saved or not.
    std::optional<QString> projects;
    std::optional<QString> export_folder;
    bool help = false;
};

// The program's arguments (the first is the program itself). An unknown
// option or a missing value is an InvalidInput error naming it.
ProgramOptions parse_program_options(const QStringList& arguments);
QString program_usage();

// Deletes "<program_file>.old" when it exists, after `pause`, and says so
// as a diagnostic on `log`. Any failure is ignored. True when a file was
// deleted.
bool clean_old_backup(const std::string& program_file, const Log& log,
                      std::chrono::milliseconds pause = std::chrono::seconds(1));

class Dialogs;

// What the start does at each step; the defaults are the program's own.
// Tests put recording stand-ins in their place.
struct StartSteps {
    // clean_old_backup() of the running program file.
    std::function<void(const Log&)> remove_leftover;
    // rename_journal::recover(): one line per folder it renamed or left.
    std::function<void(const Log&)> recover_folders;
    // The start-up window's version check and update.
    UpdateContext update;
    // Standard output; the platform's dialogs.
    std::ostream* out = nullptr;
    Dialogs* dialogs = nullptr;
    // Runs the event loop and returns the exit status: QApplication::exec().
    std::function<int()> event_loop;

    StartSteps();
};

// The whole start, in order; returns the program's exit status.
int start_program(QApplication& app, const ProgramOptions& options, StartSteps steps = StartSteps());

}  // namespace splicora::gui
