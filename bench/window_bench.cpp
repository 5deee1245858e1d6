// Timings of the window at scale, offscreen unless a display is given:
//   1. the main window over a projects folder of 2,000 projects (each with a
//      draft_meta_info.json taken in turn from the real drafts, 1 KB to
//      33 KB; a small one where they are absent): built, shown and painted;
//   2. "Refresh List" over the same folder, list repainted;
//   3. the log pane: 100,000 lines written from a batch on the worker
//      thread, while a timer on the interface thread measures how late
//      the event loop answers; then one more line, a repaint, scrolling to
//      the top and back, and "Clear Log".
// Prints the median and the slowest of several runs.
//
//   bench_window [FIXTURES_DIR] [PROJECT_COUNT] [LOG_LINES]
#include "store/draft_store.h"
#include "gui/batch_runner.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "platform/data_folder.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace splicora;
using Clock = std::chrono::steady_clock;

namespace {

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process (all its threads), which a busy machine
// disturbs less than wall time.
double cpu_ms() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void report(const char* what, std::vector<double> runs, std::vector<double> cpu = {}) {
    std::sort(runs.begin(), runs.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-44s median %7.1f ms, slowest %7.1f ms", what, runs[runs.size() / 2], runs.back());
    if (!cpu.empty()) std::printf("; cpu median %7.1f ms", cpu[cpu.size() / 2]);
    std::printf("  (%zu runs)\n", runs.size());
}

class NoDialogs : public gui::Dialogs {
public:
    std::optional<QString> choose_folder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    void inform(QWidget*, const QString&, const QString&) override {}
    bool ask_yes_no(QWidget*, const QString&, const QString&) override { return false; }
};

// Lets the window finish what it queued and paints it now.
void settle_and_paint(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
}

std::vector<std::string> meta_files(const std::string& fixtures) {
    std::vector<std::string> metas;
    if (is_directory(fixtures)) {
        for (const auto& entry : fs::directory_iterator(path_from_utf8(fixtures))) {
            const std::string meta = join_path(utf8_from_path(entry.path()), kMetaInfoName);
            if (is_regular_file(meta)) metas.push_back(read_file(meta));
        }
    }
    if (metas.empty()) metas.push_back(R"({"draft_name": "Dự án mẫu", "tm_duration": 18000000})");
    return metas;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string fixtures = argc > 1 ? argv[1] : SPLICORA_BENCH_FIXTURES;
    const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int log_lines = argc > 3 ? std::atoi(argv[3]) : 100000;

    QTemporaryDir scratch;
    data_folder::set_data_dir(scratch.path().toStdString());
    qputenv("LOCALAPPDATA", scratch.path().toUtf8());
    const std::string base = join_path(scratch.path().toStdString(), "projects");
    const std::vector<std::string> metas = meta_files(fixtures);
    for (int i = 0; i < count; ++i) {
        const fs::path folder = path_from_utf8(join_path(base, "Dự án " + std::to_string(i)));
        fs::create_directories(folder);
        write_file_atomic(utf8_from_path(folder / kMetaInfoName), metas[static_cast<std::size_t>(i) % metas.size()]);
        // A document too, as every CapCut project has: the refresh looks for it.
        write_file_atomic(utf8_from_path(folder / "draft_content.json"), R"({"tracks": []})");
        fs::last_write_time(folder, fs::file_time_type(std::chrono::seconds(1'600'000'000 + (i * 7919) % count)));
    }
    std::printf("projects folder: %d projects; platform %s\n", count, qPrintable(QApplication::platformName()));

    NoDialogs dialogs;
    gui::MainWindowOptions options;
    options.fallback_projects = QString::fromStdString(base);

    // 1. Ready: built (settings, library, tabs, the first listing), shown, painted.
    std::vector<double> ready, ready_cpu;
    for (int run = 0; run < 7; ++run) {
        const double cpu_start = cpu_ms();
        const auto start = Clock::now();
        auto window = std::make_unique<gui::MainWindow>(dialogs, options);
        window->show();
        settle_and_paint(*window);
        ready.push_back(ms_since(start));
        ready_cpu.push_back(cpu_ms() - cpu_start);
        if (window->all_projects().size() != static_cast<std::size_t>(count)) {
            std::fprintf(stderr, "listed %zu projects, expected %d\n", window->all_projects().size(), count);
            return 1;
        }
    }
    report("window ready (built, listed, shown, painted)", ready, ready_cpu);

    gui::MainWindow window(dialogs, options);
    window.show();
    settle_and_paint(window);

    // 2. Refresh List, with every project ticked before.
    std::vector<double> refresh, refresh_cpu, listing, listing_cpu;
    for (int run = 0; run < 11; ++run) {
        auto* model = window.project_scroll()->model();
        for (int row = 0; row < model->rowCount(); ++row) model->set_checked(row, true);
        double cpu_start = cpu_ms();
        auto start = Clock::now();
        window.btn_refresh()->click();
        settle_and_paint(window);
        refresh.push_back(ms_since(start));
        refresh_cpu.push_back(cpu_ms() - cpu_start);
        // The listing alone, for comparison.
        cpu_start = cpu_ms();
        start = Clock::now();
        const auto listed = list_capcut_projects(base, Log{});
        listing.push_back(ms_since(start));
        listing_cpu.push_back(cpu_ms() - cpu_start);
        if (listed.size() != static_cast<std::size_t>(count)) return 1;
    }
    report("refresh list (with its listing)", refresh, refresh_cpu);
    report("  of which the listing alone", listing, listing_cpu);

    // 3. The log pane under a batch that writes log_lines lines.
    window.log_text()->clear();
    double worst_latency = 0;
    QElapsedTimer ticker;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (ticker.isValid()) worst_latency = std::max(worst_latency, static_cast<double>(ticker.elapsed()) - 10.0);
        ticker.restart();
    });
    QEventLoop wait;
    QObject::connect(window.batch_runner(), &gui::BatchRunner::finished, &wait, &QEventLoop::quit);
    const double batch_cpu_start = cpu_ms();
    const auto start = Clock::now();
    probe.start();
    window.run_batch("bench", [log_lines](BatchContext& ctx) {
        for (int i = 0; i < log_lines; ++i)
            ctx.log("   Đang xử lý: Dự án " + std::to_string(i) + "... ✅ Thành công! -> Đã băm nhỏ 5 đoạn.");
        return BatchResult{};
    });
    wait.exec();
    probe.stop();
    const double batch_ms = ms_since(start);
    std::printf("%-44s %7.1f ms (cpu %7.1f ms) for %d lines; the event loop answered at worst %.1f ms late\n",
                "log lines from the worker, all shown", batch_ms, cpu_ms() - batch_cpu_start, log_lines, worst_latency);

    const int blocks = window.log_text()->blockCount();
    std::vector<double> one_more, scroll, paint;
    for (int run = 0; run < 11; ++run) {
        auto t = Clock::now();
        window.write_log(QStringLiteral("một dòng nữa"));
        settle_and_paint(window);
        one_more.push_back(ms_since(t));
        t = Clock::now();
        QScrollBar* bar = window.log_text()->verticalScrollBar();
        bar->setValue(0);
        settle_and_paint(window);
        bar->setValue(bar->maximum());
        settle_and_paint(window);
        scroll.push_back(ms_since(t));
        t = Clock::now();
        window.repaint();
        paint.push_back(ms_since(t));
    }
    std::printf("log pane holds %d lines\n", blocks);
    report("one more line after them, painted", one_more);
    report("scroll to the top and back, painted", scroll);
    report("repaint of the whole window", paint);
    auto t = Clock::now();
    window.btn_clear_log()->click();
    settle_and_paint(window);
    report("Clear Log", {ms_since(t)});
    return 0;
}
