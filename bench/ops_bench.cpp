// Timeline operations on a large generated draft, next to the time it takes
// to read and write that draft (what every action pays anyway):
//   bench_ops [REPEATS] [VIDEO_CLIPS...]      default: 7 repeats, 10000 and 20000 clips
// Each draft has as many subtitles as clips and a quarter as many audio clips
// (20000 clips: the 3-hour project). Every figure is the best of the repeats
// and the spread (slowest - best); each repeat works on a fresh copy, whose
// making is not timed.
#include "operations/number_order.h"
#include "operations/cut_subs.h"
#include "operations/length_sync.h"
#include "base/random.h"
#include "json/reader.h"
#include "json/writer.h"
#include "support/big_draft.h"
#include "platform/file_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using splicora::json::Value;
using Clock = std::chrono::steady_clock;

// The best and worst of the repeats, in seconds; the tables print the spread as worst minus best.
struct Figure {
    double best = 1e300;
    double worst = 0;
    void add(double seconds) {
        best = std::min(best, seconds);
        worst = std::max(worst, seconds);
    }
};

template <class Fn>
double timed(Fn&& fn) {
    const auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Keeps the first `keep` (a fraction) of the segments of the first track of `type`.
Value shortened(const Value& doc, const char* type, double keep) {
    // The input draft is not touched; only the copy is shortened, and a draft without a track of
    // that type comes back unchanged.
    Value copy = doc;
    for (Value& t : copy.array_at("tracks").items()) {
        if (t.string_at("type") != type) continue;
        Value& segs = t.array_at("segments");
        // The count is rounded down: 5,000 audio clips at 0.8 keep 4,000, and 7 segments at 0.5
        // keep 3.
        const auto n = static_cast<std::size_t>(static_cast<double>(segs.size()) * keep);
        while (segs.size() > n) segs.erase(segs.size() - 1);
        // Only the first matching track is shortened; any later track of the same type keeps all
        // its segments.
        break;
    }
    return copy;
}

// The clips of the main track and the audio in a random order, as they are
// before someone arranges them by number.
Value shuffled(const Value& doc) {
    Value copy = doc;
    // A fixed seed gives the same shuffled order in every run; the engine is shared, so its state
    // after this call is what later users of random_engine see.
    splicora::seed_random_engine(3);
    for (Value& t : copy.array_at("tracks").items()) {
        const std::string_view type = t.string_at("type");
        // Unlike shortened, this shuffles every video and audio track, not only the first one.
        if (type == "video" || type == "audio") t.array_at("segments").shuffle(splicora::random_engine());
    }
    return copy;
}

void run_size(int clips, int repeats) {
    splicora::test::DraftShape shape;
    shape.video_clips = clips;
    shape.subtitles = clips;
    shape.audio_clips = clips / 4;
    const Value base = splicora::test::make_draft(shape);
    // Built once per size: music cut to 80% for the three audio sync modes, video cut to 50% for
    // the loop-video mode.
    const Value short_music = shortened(base, "audio", 0.8);
    const Value short_video = shortened(base, "video", 0.5);
    const Value unordered = shuffled(base);

    const std::string file = (std::filesystem::temp_directory_path() / "splicora-bench-ops.json").string();
    splicora::write_file_atomic(file, [&](const splicora::ByteSink& sink) {
        splicora::json::write(base, splicora::json::Layout::Draft, sink);
    });
    const double size_mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    Figure read, write;
    for (int r = 0; r < repeats; ++r) {
        Value doc;
        // Each repeat writes the document it has just read.
        read.add(timed([&] { doc = splicora::json::parse_file(file); }));
        write.add(timed([&] {
            // A plain fopen and fwrite, with no temporary file or move, so the write figure covers
            // only serialising and writing the bytes.
            std::FILE* f = std::fopen(file.c_str(), "wb");
            splicora::json::write(doc, splicora::json::Layout::Draft,
                                  [&](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), f); });
            std::fclose(f);
        }));
    }
    std::remove(file.c_str());
    // The denominator of the last column: the best read plus the best write.
    const double io = read.best + write.best;
    std::printf(
        "== %d clips, %d subtitles, %d audio clips: %.1f MB; read %.3f s (+%.3f), write %.3f s (+%.3f), "
        "read + write %.3f s\n",
        shape.video_clips, shape.subtitles, shape.audio_clips, size_mb, read.best, read.worst - read.best, write.best,
        write.worst - write.best, io);
    std::printf("%-34s %10s %10s %14s\n", "operation", "best ms", "spread ms", "of read+write");

    const splicora::LogFunc quiet = [](const std::string&) {};
    struct Op {
        const char* name;
        // Points to one of the drafts prepared above; the same draft is copied for every repeat.
        const Value* input;
        std::function<bool(Value&)> run;
    };
    const std::vector<Op> ops = {
        {"cut along subtitles, normal", &base,
         [&](Value& d) { return splicora::operations::cut_subs(d, "normal", quiet); }},
        {"cut along subtitles, merge", &base,
         [&](Value& d) { return splicora::operations::cut_subs(d, "merge", quiet); }},
        {"sync: cut (music 80 %)", &short_music,
         [&](Value& d) { return splicora::operations::sync(d, splicora::operations::SyncMode::Cut, quiet); }},
        {"sync: speed-up (music 80 %)", &short_music,
         [&](Value& d) { return splicora::operations::sync(d, splicora::operations::SyncMode::SpeedUp, quiet); }},
        {"sync: loop audio (music 80 %)", &short_music,
         [&](Value& d) { return splicora::operations::sync(d, splicora::operations::SyncMode::LoopAudio, quiet); }},
        {"sync: loop video (video 50 %)", &short_video,
         [&](Value& d) { return splicora::operations::sync(d, splicora::operations::SyncMode::LoopVideo, quiet); }},
        {"arrange by number (shuffled)", &unordered,
         [&](Value& d) { return splicora::operations::sort_by_number(d, quiet); }},
        {"fit video to numbered audio", &base,
         [&](Value& d) { return splicora::operations::fit_video_to_audio(d, quiet); }},
        {"align subtitles to audio", &base, [&](Value& d) { return splicora::operations::fit_subs_to_audio(d, quiet); }},
        {"fit video to subtitles", &base, [&](Value& d) { return splicora::operations::fit_video_to_subs(d, quiet); }},
    };
    for (const Op& op : ops) {
        Figure f;
        for (int r = 0; r < repeats; ++r) {
            // The copy is made outside timed(), so copying the draft is not counted.
            Value doc = *op.input;
            bool modified = false;
            f.add(timed([&] { modified = op.run(doc); }));
            // Printed once for every repeat that reports no change.
            if (!modified) std::printf("   (%s changed nothing)\n", op.name);
        }
        // The last column compares the operation's best time with the best read plus write: 40 ms
        // against 0.8 s gives 5.0%.
        std::printf("%-34s %10.1f %10.1f %13.1f%%\n", op.name, f.best * 1e3, (f.worst - f.best) * 1e3,
                    100.0 * f.best / io);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A repeat count of 0, or one that atoi cannot read, becomes 1, so every Figure gets at least
    // one time.
    const int repeats = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {10000, 20000};
    try {
        // An exception at one size stops the sizes after it and ends the program with status 1.
        for (int clips : sizes) run_size(clips, repeats);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
