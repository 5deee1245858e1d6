// splicora: the window.
#include "gui/program_start.h"
#include "json/error.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>

namespace {

// On Windows the program has no console: what it says about its own
// command line is shown in a box as well.
void tell(const QString& title, const QString& text, bool error) {
    (error ? std::cerr : std::cout) << text.toStdString();
#ifdef _WIN32
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, title, text.trimmed());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
#else
    (void)title;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    splicora::gui::ProgramOptions options;
    try {
        options = splicora::gui::parse_program_options(QApplication::arguments());
    } catch (const splicora::Error& e) {
        tell(QStringLiteral("Splicora"),
             QStringLiteral("splicora: ") + QString::fromStdString(e.what()) + QLatin1Char('\n') +
                 splicora::gui::program_usage(),
             true);
        return 2;
    }
    if (options.help) {
        tell(QStringLiteral("Splicora"), splicora::gui::program_usage(), false);
        return 0;
    }
    return splicora::gui::start_program(app, options);
}
