// splicora: the window.
#include "gui/program_start.h"
#include "json/error.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    splicora::gui::ProgramOptions options;
    try {
        options = splicora::gui::parse_program_options(QApplication::arguments());
    } catch (const splicora::Error& e) {
        std::cerr << "splicora: " << e.what() << '\n' << splicora::gui::program_usage().toStdString();
        return 2;
    }
    if (options.help) {
        std::cout << splicora::gui::program_usage().toStdString();
        return 0;
    }
    return splicora::gui::start_program(app, options);
}
