// Read + write of a draft, the way every action does it:
//   bench_roundtrip generate FILE [VIDEO_CLIPS]   write a large generated draft
//   bench_roundtrip compact FILE [MEGABYTES]      write a dense draft on one line, as CapCut does (68 MB)
//   bench_roundtrip measure FILE                  read, parse, write; report figures
//   bench_roundtrip once FILE                     one read and one write into nothing (for a profiler)
// bench/roundtrip.sh runs both and Python's json module on the same files.
#include "json/reader.h"
#include "json/writer.h"
#include "support/big_draft.h"
#include "platform/file_system.h"

#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int generate(const char* file, int clips) {
    splicora::test::DraftShape shape;
    shape.video_clips = clips;
    shape.subtitles = clips;
    shape.audio_clips = clips / 4;
    shape.overlay_clips = clips / 10;
    shape.effect_segments = clips / 100;
    const auto doc = splicora::test::make_draft(shape);
    splicora::write_file_atomic(file, [&](const splicora::ByteSink& sink) {
        splicora::json::write(doc, splicora::json::Layout::Draft, sink);
    });
    return 0;
}

int generate_compact(const char* file, double megabytes) {
    const auto doc = splicora::test::make_draft(splicora::test::compact_shape(megabytes));
    splicora::write_file_atomic(file, [&](const splicora::ByteSink& sink) { splicora::test::write_compact(doc, sink); });
    return 0;
}

struct Round {
    double read_s, write_s;
};

// Reads, parses and writes the file once; the document is dropped after.
Round round_trip(const char* file, const std::string& out_file) {
    auto t0 = Clock::now();
    splicora::json::Value doc = splicora::json::parse_file(file);
    const double read_s = seconds_since(t0);
    auto t1 = Clock::now();
    std::FILE* f = std::fopen(out_file.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + out_file);
    splicora::json::write(doc, splicora::json::Layout::Draft,
                          [&](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), f); });
    std::fclose(f);
    return {read_s, seconds_since(t1)};
}

// Kept apart so that a profiler shows reading and writing as two calls.
[[gnu::noinline]] splicora::json::Value read_once(const char* file) {
    if (std::getenv("SPLICORA_BENCH_IN_MEMORY")) return splicora::json::parse(splicora::read_file(file));
    return splicora::json::parse_file(file);
}

[[gnu::noinline]] std::size_t write_once(const splicora::json::Value& doc) {
    std::size_t bytes = 0;
    splicora::json::write(doc, splicora::json::Layout::Draft, [&](std::string_view piece) { bytes += piece.size(); });
    return bytes;
}

int once(const char* file) {
    const splicora::json::Value doc = read_once(file);
    std::printf("%zu bytes written\n", write_once(doc));
    return 0;
}

int measure(const char* file) {
    const std::string out_file = std::string(file) + ".out";
    const double size_mb = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    const long baseline_kb = peak_rss_kb();
    // The first document of a process pays for fresh memory; the following
    // ones of a batch reuse it.
    const Round cold = round_trip(file, out_file);
    const long peak_kb = peak_rss_kb();
    const Round warm = round_trip(file, out_file);

    splicora::json::Value doc = splicora::json::parse_file(file);
    auto t2 = Clock::now();
    splicora::write_file_atomic(out_file, [&](const splicora::ByteSink& sink) {
        splicora::json::write(doc, splicora::json::Layout::Draft, sink);
    });
    const double atomic_s = seconds_since(t2);
    std::remove(out_file.c_str());

    std::printf("%.1f MB  first document: read+parse %.3f s (%.0f MB/s) write %.3f s (%.0f MB/s) round trip %.3f s  "
                "next document: round trip %.3f s  safe save (temporary file, fsync, move) %.3f s  "
                "peak %.0f MB above the program's own %.0f MB (%.2fx the file)\n",
                size_mb, cold.read_s, size_mb / cold.read_s, cold.write_s, size_mb / cold.write_s,
                cold.read_s + cold.write_s, warm.read_s + warm.write_s, atomic_s, (peak_kb - baseline_kb) / 1024.0,
                baseline_kb / 1024.0, (peak_kb - baseline_kb) / 1024.0 / size_mb);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 3 && std::strcmp(argv[1], "generate") == 0) {
            return generate(argv[2], argc >= 4 ? std::atoi(argv[3]) : 20000);
        }
        if (argc >= 3 && std::strcmp(argv[1], "compact") == 0) {
            return generate_compact(argv[2], argc >= 4 ? std::atof(argv[3]) : 68.0);
        }
        if (argc == 3 && std::strcmp(argv[1], "measure") == 0) return measure(argv[2]);
        if (argc == 3 && std::strcmp(argv[1], "once") == 0) return once(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: bench_roundtrip generate FILE [VIDEO_CLIPS] | compact FILE [MEGABYTES] | measure FILE | once FILE\n");
    return 2;
}
