#include "support/test_support.h"

#include "core/draft_manager.h"
#include "json/reader.h"
#include "json/writer.h"
#include "utils/fs_util.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>

namespace splicora::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device device;
    const fs::path base = fs::temp_directory_path() / ("splicora-test-" + std::to_string(device()) + "-" +
                                                      std::to_string(counter++));
    fs::create_directories(base);
    path_ = utf8_from_path(base);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_from_utf8(path_), ec);
}

std::string TempDir::operator/(const std::string& name) const { return join_path(path_, name); }

std::optional<std::string> real_fixtures_dir() {
    std::string dir = SPLICORA_TEST_SHARED_DIR "/fixtures/real";
    if (auto env = environment_variable("SPLICORA_FIXTURES")) dir = *env;
    if (!is_directory(dir)) return std::nullopt;
    return dir;
}

std::string samples_dir() {
    if (auto env = environment_variable("SPLICORA_SAMPLES")) return *env;
    return SPLICORA_TEST_SAMPLES_DIR;
}

std::vector<std::string> readable_fixture_names() {
    std::vector<std::string> names;
    auto dir = real_fixtures_dir();
    if (!dir) return names;
    for (const auto& entry : fs::directory_iterator(path_from_utf8(*dir))) {
        if (!entry.is_directory()) continue;
        const std::string name = utf8_from_path(entry.path().filename());
        if (name != "lv-encrypted") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void copy_tree(const std::string& from, const std::string& to) {
    fs::create_directories(path_from_utf8(to));
    fs::copy(path_from_utf8(from), path_from_utf8(to), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // Fixtures are read-only; the copies must be writable.
    for (const auto& entry : fs::recursive_directory_iterator(path_from_utf8(to))) {
        std::error_code ec;
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    std::error_code ec;
    fs::permissions(path_from_utf8(to), fs::perms::owner_write, fs::perm_options::add, ec);
}

std::string read_text(const std::string& path) { return read_file(path); }

void write_text(const std::string& path, const std::string& bytes) {
    fs::create_directories(path_from_utf8(parent_path(path)));
    write_file_atomic(path, bytes);
}

json::Value parse_text(const std::string& text) { return json::parse(text); }

json::Value read_json(const std::string& path) { return json::parse(read_file(path)); }

namespace {

// Every test program runs its saves without the 0.3 s pause.
struct ShortPause {
    ShortPause() { DraftManager::set_rename_pause(std::chrono::milliseconds(0)); }
} g_short_pause;

}  // namespace

}  // namespace splicora::test

namespace splicora::json {

void PrintTo(const Value& value, std::ostream* os) { *os << to_text(value); }

}  // namespace splicora::json
