#include "gui/program_start.h"

#include "base/log.h"
#include "base/texts.h"
#include "store/rename_journal.h"
#include "gui/dialogs.h"
#include "gui/language.h"
#include "gui/main_window.h"
#include "update/startup_window.h"
#include "gui/style.h"
#include "gui/texts.h"
#include "json/error.h"
#include "platform/file_system.h"

#include <QApplication>

#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace splicora::gui {

ProgramOptions parse_program_options(const QStringList& arguments) {
    ProgramOptions options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--fallback-projects")) {
            if (i + 1 >= arguments.size()) throw InvalidInput("option --fallback-projects needs a folder");
            options.fallback_projects = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--fallback-projects="))) {
            options.fallback_projects = argument.mid(static_cast<int>(qstrlen("--fallback-projects=")));
        } else if (argument == QLatin1String("--projects") || argument == QLatin1String("--export")) {
            if (i + 1 >= arguments.size()) throw InvalidInput("option " + argument.toStdString() + " needs a folder");
            (argument == QLatin1String("--projects") ? options.projects : options.export_folder) = arguments[++i];
        } else if (argument.startsWith(QLatin1Char('-'))) {
            // Qt's own options (-platform, -style, ...) were taken out by QApplication.
            throw InvalidInput("unknown option: " + argument.toStdString());
        } else {
            throw InvalidInput("unexpected argument: " + argument.toStdString());
        }
    }
    return options;
}

QString program_usage() {
    return QStringLiteral(
        "usage: splicora [--fallback-projects DIR] [--projects DIR] [--export DIR]\n"
        "  --fallback-projects DIR  list the projects of DIR when config.json names no projects\n"
        "                           folder that exists and CapCut's default folder is absent;\n"
        "                           DIR is not saved unless \"Save Config\" is pressed\n"
        "  --projects DIR           start with DIR in the projects folder field, whatever\n"
        "                           config.json holds (not saved unless \"Save Config\" is pressed)\n"
        "  --export DIR             the same for the Export Path field\n");
}

bool clean_old_backup(const std::string& program_file, const Log& log, std::chrono::milliseconds pause) {
    const std::string leftover = program_file + ".old";
    if (!is_regular_file(leftover)) return false;
    std::this_thread::sleep_for(pause);
    if (!remove_file_quietly(leftover)) return false;
    log.diagnostic(splicora::tr("--- Đã xóa file backup phiên bản cũ ---"));
    return true;
}

StartSteps::StartSteps()
    : remove_leftover([](const Log& log) { clean_old_backup(executable_path(), log); }),
      recover_folders([](const Log& log) { rename_journal::recover(log); }) {}

int start_program(QApplication& app, const ProgramOptions& options, StartSteps steps) {
    std::ostream& out = steps.out ? *steps.out : std::cout;
    // Until the main window exists, what the start tells goes to standard
    // output (errors to standard error) and waits for its log pane, each
    // line with the time it was written.
    QStringList early;
    std::mutex early_mutex;
    const Log early_log(Log::Sink([&](LogKind kind, std::string_view text) {
        const std::string stamped = time_stamp() + std::string(text);
        if (kind == LogKind::Error) {
            write_to_standard_error(text);
        } else if (kind == LogKind::Diagnostic) {
            write_to_standard_output(text);
        } else {
            out << stamped << std::endl;
        }
        std::lock_guard lock(early_mutex);
        early << QString::fromStdString(stamped);
    }));
    // 0. The language of config.json, before anything is shown.
    start_language(app, early_log);
    // 1. The update leftover; the start goes on whatever happens to it.
    try {
        if (steps.remove_leftover) steps.remove_leftover(early_log);
    } catch (...) {
    }

    // 2. Folders left under their temporary name by a save cut short.
    try {
        if (steps.recover_folders) steps.recover_folders(early_log);
    } catch (...) {
        early_log.error(describe_current_exception());
    }
    // The start-up window's failures are told the same way.
    steps.update.log = early_log;

    // 3. The start-up window, in the same dark appearance as the main
    // window; 4. its hand-over makes the main window.
    style::apply_dark_appearance(app);
    QtDialogs qt_dialogs;
    Dialogs& dialogs = steps.dialogs ? *steps.dialogs : qt_dialogs;
    std::unique_ptr<MainWindow> window;
    StartupWindow startup(
        [&] {
            MainWindowOptions window_options{options.fallback_projects, options.projects, options.export_folder, {}};
            {
                std::lock_guard lock(early_mutex);
                window_options.startup_lines = early;
            }
            window = std::make_unique<MainWindow>(dialogs, window_options);
            window->show();
        },
        steps.update);
    startup.show();

    // 5. One event loop, until the main window (or the start-up window,
    // before the hand-over) is closed.
    return steps.event_loop ? steps.event_loop() : app.exec();
}

}  // namespace splicora::gui
