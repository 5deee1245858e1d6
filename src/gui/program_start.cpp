#include "gui/program_start.h"

#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/texts.h"
#include "json/error.h"
#include "utils/fs_util.h"

#include <QApplication>

#include <iostream>
#include <memory>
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
        "usage: splicora [--fallback-projects DIR]\n"
        "  --fallback-projects DIR  list the projects of DIR when config.json names no projects\n"
        "                           folder that exists and CapCut's default folder is absent;\n"
        "                           DIR is not saved unless \"Save Config\" is pressed\n");
}

bool clean_old_backup(const std::string& program_file, std::chrono::milliseconds pause) {
    const std::string leftover = program_file + ".old";
    if (!is_regular_file(leftover)) return false;
    std::this_thread::sleep_for(pause);
    if (!remove_file_quietly(leftover)) return false;
    std::cout << "--- Đã xóa file backup phiên bản cũ ---" << std::endl;
    return true;
}

int start_program(QApplication& app, const ProgramOptions& options) {
    try {
        clean_old_backup(executable_path());
    } catch (...) {
        // The start goes on whatever happened to the leftover.
    }
    QtDialogs dialogs;
    std::unique_ptr<MainWindow> window;
    const auto hand_over = [&] {
        window = std::make_unique<MainWindow>(dialogs, MainWindowOptions{options.fallback_projects, {}});
        window->show();
    };
    hand_over();
    return app.exec();
}

}  // namespace splicora::gui
