// Timings of the timeline preview on the 3-hour draft (bench/support/
// big_draft: 20,000 clips, 2,000 overlay clips, 20,000 subtitles, 5,000
// audio clips, 200 effect segments), decorated as the buttons decorate it
// (a transition between every two clips, an out animation and zoom
// keyframes on every main-track clip), after its parse:
//   1. building the timeline model (build_timeline_model);
//   2. the SVG picture of `show --svg` (timeline_svg), one panel and the
//      before/after pair;
//   3. the preview widget's paint into a QImage, one panel and the pair;
//   4. the preview reading the written draft from disk on its own thread
//      (parse and model) while a 10 ms timer on the interface thread
//      records how late the event loop answers.
// Prints the median, fastest and slowest of REPEATS runs, in wall time and
// in the processor time of the thread, and the machine's load average.
//
//   bench_preview [VIDEO_CLIPS] [REPEATS] [model] [plain]
//     model: step 1 only (for a profiler); plain: the draft without the decorations
#include "operations/animations.h"
#include "operations/keyframes.h"
#include "operations/transitions.h"
#include "preview/model.h"
#include "preview/svg.h"
#include "gui/widgets/timeline_preview.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/big_draft.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace splicora;
using Clock = std::chrono::steady_clock;

namespace {

double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

void time_it(const char* what, int repeats, const std::function<void()>& run) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < repeats; ++i) {
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_ms();
        run();
        cpu.push_back(thread_cpu_ms() - cpu_start);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-46s wall median %7.1f ms (fastest %7.1f, slowest %7.1f); cpu median %7.1f ms\n", what,
                wall[wall.size() / 2], wall.front(), wall.back(), cpu[cpu.size() / 2]);
}

json::Value draft(int clips, bool decorated) {
    test::DraftShape shape;
    shape.video_clips = clips;
    shape.overlay_clips = clips / 10;
    shape.subtitles = clips;
    shape.audio_clips = clips / 4;
    shape.effect_segments = 200;
    json::Value doc = test::make_draft(shape);
    if (!decorated) return doc;
    const LogFunc quiet = [](const std::string&) {};
    operations::TransitionOptions transitions;
    transitions.records.push_back(json::parse(R"({"name": "Mix", "effect_id": "1", "resource_id": "2", "path": "p"})"));
    operations::add_transitions(doc, transitions, quiet);
    operations::AnimationOptions animations;
    animations.records.push_back(json::parse(R"({"name": "Mờ dần", "effect_id": "9", "path": "q"})"));
    animations.type = "out";
    animations.percent = 30.0;
    operations::add_animations(doc, animations, quiet);
    operations::KeyframeOptions keyframes;
    keyframes.options["zoom_in"] = {{"Start(%)", 100.0}, {"End(%)", 150.0}};
    keyframes.full_clip = true;
    operations::add_keyframes(doc, keyframes, quiet);
    return doc;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int clips = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 11;
    bool model_only = false, plain = false;
    for (int i = 3; i < argc; ++i) {
        model_only |= std::string(argv[i]) == "model";
        plain |= std::string(argv[i]) == "plain";
    }
    std::printf("load average at start: %s\n", load_average().c_str());

    const json::Value doc = draft(clips, !plain);
    TimelineModel model = build_timeline_model(doc);
    std::printf("draft: %d clips; %zu tracks, %zu segments; span %s\n", clips, model.tracks.size(),
                model.segment_count(), format_time(model.span()).c_str());

    time_it("build the model", repeats, [&] { model = build_timeline_model(doc); });
    if (model_only) return 0;

    std::size_t svg_bytes = 0;
    const SvgPanel one[] = {{"", &model}};
    time_it("SVG, one panel", repeats, [&] { svg_bytes = timeline_svg("Dự án lớn", one).size(); });
    std::printf("%-46s %.1f MB\n", "  its size", static_cast<double>(svg_bytes) / 1e6);
    const SvgPanel two[] = {{"Trước", &model}, {"Sau", &model}};
    time_it("SVG, before and after", repeats, [&] { svg_bytes = timeline_svg("Dự án lớn", two).size(); });

    gui::TimelinePreview preview;
    preview.resize(1200, 320);
    QImage image(preview.size(), QImage::Format_ARGB32_Premultiplied);
    const ProjectEntry project{"big", "Dự án lớn", ""};
    preview.show_models(project, model);
    time_it("preview paint into a QImage, one panel", repeats, [&] { preview.render(&image); });
    preview.show_models(project, model, model);
    time_it("preview paint into a QImage, before and after", repeats, [&] { preview.render(&image); });

    // Reading the draft from disk on the preview's thread.
    QTemporaryDir dir;
    const std::string folder = join_path(dir.path().toStdString(), "big");
    std::filesystem::create_directories(path_from_utf8(folder));
    write_file_atomic(join_path(folder, "draft_content.json"),
                      [&](const ByteSink& sink) { json::write(doc, json::Layout::Draft, sink); });
    std::printf("%-46s %.1f MB\n", "draft written", static_cast<double>(std::filesystem::file_size(
                                                        path_from_utf8(join_path(folder, "draft_content.json")))) /
                                                        1e6);
    std::vector<double> reads, worst_delays;
    for (int i = 0; i < std::max(3, repeats / 3); ++i) {
        preview.clear();
        double worst = 0;
        QElapsedTimer since_tick;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            worst = std::max(worst, static_cast<double>(since_tick.nsecsElapsed()) / 1e6 - 10.0);
            since_tick.restart();
        });
        since_tick.start();
        ticker.start();
        const auto start = Clock::now();
        preview.show_project(ProjectEntry{"big", "Dự án lớn", folder});
        if (!QTest::qWaitFor([&] { return !preview.loading(); }, 120000)) {
            std::printf("the preview did not show the draft within 2 minutes\n");
            return 1;
        }
        reads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ticker.stop();
        worst_delays.push_back(worst);
    }
    std::sort(reads.begin(), reads.end());
    std::sort(worst_delays.begin(), worst_delays.end());
    std::printf("%-46s median %7.1f ms (fastest %7.1f, slowest %7.1f)\n", "read + model on the preview's thread",
                reads[reads.size() / 2], reads.front(), reads.back());
    std::printf("%-46s median %7.1f ms (slowest %7.1f)\n", "  event loop's worst delay meanwhile",
                worst_delays[worst_delays.size() / 2], worst_delays.back());
    std::printf("load average at end: %s\n", load_average().c_str());
    return preview.after() && preview.after()->segment_count() == model.segment_count() ? 0 : 1;
}
