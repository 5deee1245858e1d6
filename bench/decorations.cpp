// Keyframes, transitions, effects and animations on a large generated
// draft, against reading and writing the same draft:
//   bench_decorations [VIDEO_CLIPS...]    (default 20000, the 3-hour draft)
// Every figure is the best of several runs: wall clock with its spread
// (slowest minus fastest, in percent of the fastest), and processor time,
// which other programs on the same cores disturb less. A second table
// shows the processor time per clip at several sizes: flat when the cost
// is linear.
#include "operations/animations.h"
#include "operations/effects.h"
#include "operations/keyframes.h"
#include "operations/transitions.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/big_draft.h"
#include "platform/file_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using splicora::json::Value;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

// The processor time of this thread: less disturbed than the wall clock
// when other programs share the cores.
double cpu_seconds() {
    // CLOCK_THREAD_CPUTIME_ID counts only the calling thread, so work done on other threads is not
    // part of the figure.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Timing {
    // The huge starting values are replaced by the first run through std::min; worst starts at 0
    // for std::max.
    double best = 1e300, worst = 0;  // wall clock
    double cpu = 1e300;              // best processor time
    // Spread in percent of the fastest: best 100 ms and worst 112 ms give 12%; a best of 0 gives 0
    // rather than a division by zero.
    double spread_percent() const { return best > 0 ? (worst - best) / best * 100.0 : 0.0; }
};

// Runs prepare() untimed, then body() timed, kRuns times.
Timing measure(const std::function<void()>& prepare, const std::function<void()>& body) {
    Timing t;
    for (int i = 0; i < kRuns; ++i) {
        // prepare() runs before each timed body, so every run starts from the same state instead
        // of from the previous run's result.
        prepare();
        const double cpu_start = cpu_seconds();
        const auto start = Clock::now();
        body();
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        // The best processor time is taken on its own, so it may come from a different run than
        // the best wall time.
        t.cpu = std::min(t.cpu, cpu_seconds() - cpu_start);
        t.best = std::min(t.best, s);
        t.worst = std::max(t.worst, s);
    }
    return t;
}

void print_row(const char* name, const Timing& t, double round_trip_cpu) {
    std::printf("  %-30s %8.1f ms wall (spread %3.0f%%) %8.1f ms cpu", name, t.best * 1e3, t.spread_percent(),
                t.cpu * 1e3);
    // The read and write rows pass 0, which leaves out the percentage column; the ratio compares
    // processor times, not wall times.
    if (round_trip_cpu > 0) std::printf("  %5.1f%% of read + write", t.cpu / round_trip_cpu * 100.0);
    std::printf("\n");
}

splicora::test::DraftShape shape_for(int clips) {
    // For 20,000 clips: 20,000 subtitles, 5,000 audio clips, 2,000 overlay clips and 200 effect
    // segments.
    splicora::test::DraftShape shape;  // as bench_roundtrip generates it
    shape.video_clips = clips;
    shape.subtitles = clips;
    shape.audio_clips = clips / 4;
    shape.overlay_clips = clips / 10;
    shape.effect_segments = clips / 100;
    return shape;
}

// Every record carries the same effect and resource ids; only the name and the last part of the
// path change.
Value record(const char* name) {
    Value r = Value::object();
    r.set("name", name);
    r.set("effect_id", "7262258307128103425");
    r.set("resource_id", "7262258307128103425");
    r.set("path", std::string("C:/Users/Người dùng/AppData/Local/CapCut/User Data/Cache/effect/") + name);
    r.set("category_name", "Project Import");
    return r;
}

struct Operation {
    const char* name;
    std::function<void(Value&)> before;  // untimed: the state the operation starts from
    std::function<void(Value&)> run;
};

std::vector<Operation> operations() {
    // The logger drops every message, so no printing falls inside the timed part.
    const splicora::LogFunc quiet = [](const std::string&) {};
    splicora::operations::KeyframeOptions keyframes;
    keyframes.options["zoom_in"] = {{"Start(%)", 100.0}, {"End(%)", 150.0}};
    keyframes.options["move_x"] = {{"Start(%)", 150.0}, {"X1", 0.0}, {"X2", 500.0}};
    const splicora::operations::TransitionOptions transitions{{record("Giảm dần zoom"), record("Trượt xuống")}, 0.5};
    Value effect_records = Value::object();
    for (const char* name : {"Lật Zoom", "Đèn nháy"}) {
        Value r = record(name);
        r.set("category_id", "27296");
        effect_records.set(name, std::move(r));
    }
    // The two effect option sets differ only in their boolean field; the row labels tell them
    // apart.
    const splicora::operations::EffectOptions whole{{"Lật Zoom", "Đèn nháy"}, false, 100, effect_records};
    const splicora::operations::EffectOptions per_clip{{"Lật Zoom", "Đèn nháy"}, true, 100, effect_records};
    const splicora::operations::AnimationOptions animations{{record("Mở màn"), record("Lắc")}, 30.0, "out", 1};
    const auto nothing = [](Value&) {};
    // Entries whose before step already adds the decoration time the "again", "clear" and "remove"
    // cases on a decorated draft. The order of this list fixes the order of the rows in both
    // tables, and main matches rows to columns by position, so each call must return the same
    // list.
    return {
        {"add keyframes (zoom + move)", nothing,
         [=](Value& d) { splicora::operations::add_keyframes(d, keyframes, quiet); }},
        {"clear keyframes", [=](Value& d) { splicora::operations::add_keyframes(d, keyframes, quiet); },
         [=](Value& d) { splicora::operations::clear_keyframes(d, quiet); }},
        {"add transitions", nothing, [=](Value& d) { splicora::operations::add_transitions(d, transitions, quiet); }},
        {"add transitions again", [=](Value& d) { splicora::operations::add_transitions(d, transitions, quiet); },
         [=](Value& d) { splicora::operations::add_transitions(d, transitions, quiet); }},
        {"remove transitions", [=](Value& d) { splicora::operations::add_transitions(d, transitions, quiet); },
         [=](Value& d) { splicora::operations::remove_transitions(d, quiet); }},
        {"add effects, whole timeline", nothing, [=](Value& d) { splicora::operations::add_effects(d, whole, quiet); }},
        {"add effects, every clip", nothing, [=](Value& d) { splicora::operations::add_effects(d, per_clip, quiet); }},
        {"clear effects", [=](Value& d) { splicora::operations::add_effects(d, per_clip, quiet); },
         [=](Value& d) { splicora::operations::clear_effects(d, quiet); }},
        {"add animations", nothing, [=](Value& d) { splicora::operations::add_animations(d, animations, quiet); }},
        {"add animations again", [=](Value& d) { splicora::operations::add_animations(d, animations, quiet); },
         [=](Value& d) { splicora::operations::add_animations(d, animations, quiet); }},
        {"clear animations", [=](Value& d) { splicora::operations::add_animations(d, animations, quiet); },
         [=](Value& d) { splicora::operations::clear_animations(d, quiet); }},
    };
}

// Read + write of the document as every action does it, then each operation.
std::vector<double> run_size(int clips, const std::string& scratch, bool print) {
    // The generated draft is built once per size and never changed; every run works on a copy of
    // it.
    const Value original = splicora::test::make_draft(shape_for(clips));
    const std::string file = scratch + "/draft_content.json";
    // Written once, untimed, so that the read measurement has a file on disk.
    splicora::write_file_atomic(file, [&](const splicora::ByteSink& sink) {
        splicora::json::write(original, splicora::json::Layout::Draft, sink);
    });
    Value doc;
    // doc keeps the document from the last read run, which the write runs then save.
    const Timing read = measure([] {}, [&] { doc = splicora::json::parse_file(file); });
    const Timing write = measure([] {},
                                 [&] {
                                     // Writing to a separate .out file leaves the source file
                                     // intact for later reads.
                                     splicora::write_file_atomic(file + ".out", [&](const splicora::ByteSink& sink) {
                                         splicora::json::write(doc, splicora::json::Layout::Draft, sink);
                                     });
                                 });
    // The denominator of every percentage: the best read processor time plus the best write
    // processor time.
    const double round_trip_cpu = read.cpu + write.cpu;
    if (print) {
        // The overlay and audio counts repeat the divisions in shape_for, so the header matches
        // the generated draft.
        std::printf("%d video clips (+%d overlay, %d subtitles, %d audio), %.1f MB; best of %d runs\n", clips,
                    clips / 10, clips, clips / 4, static_cast<double>(std::filesystem::file_size(file)) / 1e6, kRuns);
        print_row("read + parse", read, 0);
        print_row("write (temporary file, move)", write, 0);
        // Printed by hand because the round trip is a sum of two Timings, not a measurement of its
        // own.
        std::printf("  %-30s %8.1f ms wall %28.1f ms cpu\n", "read + write", (read.best + write.best) * 1e3,
                    round_trip_cpu * 1e3);
    }
    std::vector<double> per_clip;
    for (const Operation& op : operations()) {
        Value work;
        const Timing t = measure(
            [&] {
                // The old copy goes first, so that the allocator has taken
                // back its memory before the timed part (as when a batch
                // reads the next project after dropping the last one).
                work = Value();
                // The fresh copy and before() are both in the untimed prepare step, so the timed
                // body meets the same starting draft in every run.
                work = original;
                op.before(work);
            },
            [&] { op.run(work); });
        // Processor nanoseconds per video clip: 0.2 s over 20,000 clips gives 10,000 ns.
        per_clip.push_back(t.cpu / clips * 1e9);
        if (print) print_row(op.name, t, round_trip_cpu);
    }
    return per_clip;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<int> sizes;
        // Each argument is one draft size; atoi turns text that is not a number into 0.
        for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
        if (sizes.empty()) sizes = {20000};
        const std::string scratch = (std::filesystem::temp_directory_path() / "splicora-bench-decorations").string();
        std::filesystem::create_directories(scratch);

        std::vector<std::vector<double>> per_clip;
        // Only the first size prints its full table; every size adds one row of per-clip figures.
        for (std::size_t i = 0; i < sizes.size(); ++i) per_clip.push_back(run_size(sizes[i], scratch, i == 0));
        std::filesystem::remove_all(scratch);
        // The per-clip table appears only with two or more sizes: one column per size and one row
        // per operation.
        if (sizes.size() > 1) {
            std::printf("\nprocessor time per video clip, ns (best of %d):\n  %-30s", kRuns, "");
            for (int n : sizes) std::printf(" %9d", n);
            std::printf("\n");
            const auto ops = operations();
            for (std::size_t k = 0; k < ops.size(); ++k) {
                std::printf("  %-30s", ops[k].name);
                // row[k] relies on run_size having filled per_clip in the same order that
                // operations() returns here.
                for (const auto& row : per_clip) std::printf(" %9.0f", row[k]);
                std::printf("\n");
            }
        }
    } catch (const std::exception& e) {
        // Any exception, including one from a filesystem call, ends the whole run with exit status
        // 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
