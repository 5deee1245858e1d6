// Renders the start-up window offscreen against a local update server and
// saves what it shows as PNG files: checking, a newer version offered, a
// failed download, and the hand-over when the server offers nothing newer.
//   splicora_startup_screenshots OUT_DIR
#include "update/startup_window.h"
#include "support/local_http_server.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace splicora;
using gui::StartupWindow;

namespace {

// Pumps events in 20 ms slices until done() holds or the deadline passes, then asks done() once
// more; with a done() that is always false, it just waits `ms` while the window keeps working.
bool wait_for(const std::function<bool()>& done, int ms = 15000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Fusion and a fixed dark palette make the pictures independent of the system's theme.
void dark_appearance(QApplication& app) {
    app.setStyle(QStyleFactory::create("Fusion"));
    QPalette p;
    p.setColor(QPalette::Window, QColor(43, 43, 43));
    p.setColor(QPalette::WindowText, QColor(220, 220, 220));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::Text, QColor(220, 220, 220));
    p.setColor(QPalette::Button, QColor(58, 58, 58));
    p.setColor(QPalette::ButtonText, QColor(220, 220, 220));
    p.setColor(QPalette::Highlight, QColor(31, 106, 165));
    p.setColor(QPalette::HighlightedText, Qt::white);
    app.setPalette(p);
}

bool save(QWidget& window, const QString& path) {
    // The file format follows the path's extension; every save is reported on standard output.
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller chose a platform; this has to be set before QApplication is
    // built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    dark_appearance(app);

    test::LocalHttpServer server;
    QTemporaryDir work;
    UpdateContext context;
    context.settings.base_url = server.base_url().toStdString();
    context.working_dir = work.path().toStdString();
    // Both do nothing, so no window in this run starts or ends a program.
    context.start_program = [](const std::string&, const std::string&) {};
    context.end_program = [](int) {};
    bool ok = true;

    // The version request is never answered, so the window is still checking when it is saved 200
    // ms later.
    server.set_route("/version.txt", test::silent());
    {
        StartupWindow window([] {}, context);
        window.show();
        wait_for([] { return false; }, 200);
        ok &= save(window, out.filePath("startup-checking.png"));
    }

    // 1.9 is offered, and the download then gets a 404, so pressing update fails.
    server.set_route("/version.txt", test::answer("1.9\n"));
    server.set_route("/update.exe", test::answer("gone", 404));
    {
        StartupWindow window([] {}, context);
        window.show();
        // The offer is shown only once the update button exists.
        ok &= wait_for([&] { return window.btn_update() != nullptr; });
        wait_for([] { return false; }, 100);
        ok &= save(window, out.filePath("startup-offer.png"));
        window.btn_update()->click();
        // Waits for the status text to start with the error word the window shows.
        ok &= wait_for([&] { return window.lbl_status()->text().startsWith(QStringLiteral("Lỗi")); });
        ok &= save(window, out.filePath("startup-update-failed.png"));
    }

    // 1.8 is nothing newer, so the window should call its hand-over function and hide itself.
    server.set_route("/version.txt", test::answer("1.8\n"));
    {
        bool handed_over = false;
        StartupWindow window([&] { handed_over = true; }, context);
        window.show();
        ok &= wait_for([&] { return handed_over; });
        // The hand-over is printed only: it does not change the exit code.
        std::printf("offered 1.8: %s\n",
                    handed_over && !window.isVisible() ? "handed over to the main window" : "no hand-over");
    }
    // Exits 1 if any save or any counted wait failed.
    return ok ? 0 : 1;
}
