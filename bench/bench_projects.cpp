// Timings of the project list and the scanner:
//   1. list_capcut_projects over a projects folder of 2,000 project folders,
//      each with a draft_meta_info.json taken in turn from the real drafts
//      (1 KB to 33 KB; a small one where the real drafts are absent);
//   2. scan_templates on the largest real draft.
// Prints the median and the slowest of several runs.
//
//   bench_projects [FIXTURES_DIR] [PROJECT_COUNT]
#include "json/reader.h"
#include "library/scan.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace splicora;

namespace {

// Wall time, and the processor time of this process, which a busy machine
// disturbs less.
template <class F>
void time_runs(const char* what, int runs, F&& f) {
    // Wall and processor times are kept in separate vectors and sorted independently, so the
    // printed wall median and the processor median can come from different runs.
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        // std::clock counts the processor time of the whole process, summed over all its threads,
        // not only this one.
        const std::clock_t cpu_start = std::clock();
        const auto start = std::chrono::steady_clock::now();
        f();
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC);
    }
    // After sorting, index size / 2 is the median (15 runs: index 7, the eighth fastest) and
    // back() is the slowest; runs must be at least 1, or the indexing reads an empty vector.
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-40s wall: median %7.1f ms, slowest %7.1f ms; cpu: median %7.1f ms  (%d runs)\n", what,
                wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2], runs);
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument, the fixtures folder is the one the build sets in SPLICORA_BENCH_FIXTURES;
    // a project count that atoi cannot read becomes 0, which creates and lists no folders.
    const std::string fixtures = argc > 1 ? argv[1] : SPLICORA_BENCH_FIXTURES;
    const int count = argc > 2 ? std::atoi(argv[2]) : 2000;

    std::vector<std::string> metas;
    std::string largest;
    std::uintmax_t largest_size = 0;
    // Each entry of the fixtures folder adds its meta info, if it has one, and is a candidate for
    // the largest draft_content.json; entries without that file give an error code and are passed
    // over.
    if (is_directory(fixtures)) {
        for (const auto& entry : fs::directory_iterator(path_from_utf8(fixtures))) {
            const std::string dir = utf8_from_path(entry.path());
            const std::string meta = join_path(dir, kMetaInfoName);
            if (is_regular_file(meta)) metas.push_back(read_file(meta));
            const std::string doc = join_path(dir, "draft_content.json");
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(path_from_utf8(doc), ec);
            if (!ec && size > largest_size) {
                largest_size = size;
                largest = doc;
            }
        }
    }
    // The fallback keeps metas non-empty, so the modulo that picks a meta for each folder never
    // divides by zero.
    if (metas.empty()) metas.push_back(R"({"draft_name": "Dự án mẫu", "tm_duration": 18000000})");

    // The random suffix keeps two runs at the same time from sharing one projects folder.
    const fs::path base = fs::temp_directory_path() / ("splicora-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(base);
    std::size_t meta_bytes = 0;
    for (int i = 0; i < count; ++i) {
        const fs::path folder = base / ("Dự án " + std::to_string(i));
        fs::create_directories(folder);
        // The metas are taken in turn: with 3 metas, folders 0, 3, 6 and so on get the first one.
        const std::string& meta = metas[static_cast<std::size_t>(i) % metas.size()];
        meta_bytes += meta.size();
        write_file_atomic(utf8_from_path(folder / kMetaInfoName), meta);
        // Because 7919 is prime, (i * 7919) % count visits every value from 0 to count - 1 once
        // unless count is a multiple of 7919, so the folder times are a shuffle of creation order;
        // with 2,000 folders, folder 1 gets offset 1919.
        fs::last_write_time(folder, fs::file_time_type(std::chrono::seconds(1'600'000'000 + (i * 7919) % count)));
    }
    std::printf("projects folder: %d project folders, %.1f MB of draft_meta_info.json\n", count,
                static_cast<double>(meta_bytes) / 1e6);

    std::size_t listed = 0;
    // Log{} is passed as the logger; listed keeps the size from the last run.
    time_runs("list_capcut_projects", 15, [&] { listed = list_capcut_projects(utf8_from_path(base), Log{}).size(); });
    std::printf("  listed %zu projects\n", listed);
    std::error_code ec;
    // The error_code form means a failed cleanup does not throw; the folder is gone before the
    // scan is timed.
    fs::remove_all(base, ec);

    if (!largest.empty()) {
        std::size_t found = 0;
        char label[96];
        std::snprintf(label, sizeof label, "scan_templates (%.1f MB draft)", static_cast<double>(largest_size) / 1e6);
        time_runs(label, 15, [&] {
            // The file is read and parsed inside every timed run, so the figure includes reading
            // and parsing, not only the scan.
            const ProjectAssets assets = scan_templates(json::parse(read_file(largest)));
            found = assets.effects.size() + assets.transitions.size();
        });
        std::printf("  %zu effects and transitions learned from %s\n", found, largest.c_str());
    }
    return 0;
}
