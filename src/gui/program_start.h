// Program start, in this order (start_program):
//
//   clean_old_backup()          "<program file>.old" left by an update
//   the hand-over               makes and shows the main window
//   the event loop              until the user closes the main window
//
// A start-up window that checks for a newer version goes in front of the
// hand-over and calls it when it has finished.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <string>

class QApplication;

namespace splicora::gui {

struct ProgramOptions {
    // --fallback-projects DIR: the projects folder the CapCut path field
    // starts with when config.json names none that exists and CapCut's
    // default folder is absent (never written to config.json by itself).
    std::optional<QString> fallback_projects;
    bool help = false;
};

// The program's arguments (the first is the program itself). An unknown
// option or a missing value is an InvalidInput error naming it.
ProgramOptions parse_program_options(const QStringList& arguments);
QString program_usage();

// Deletes "<program_file>.old" when it exists, after `pause`, and says so
// on standard output. Any failure is ignored. True when a file was deleted.
bool clean_old_backup(const std::string& program_file, std::chrono::milliseconds pause = std::chrono::seconds(1));

// The whole start, in order; returns the program's exit status.
int start_program(QApplication& app, const ProgramOptions& options);

}  // namespace splicora::gui
