// For tests of the program's own files (config.json, user_libraries.json):
// points the data folder at a scratch folder, sends the "[SYSTEM]" lines to
// a list, and gives the library its default file back afterwards. Tests
// that use the library start with LibraryManager::load().
#pragma once

#include "base/diagnostics.h"
#include "library/library.h"
#include "support/test_support.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"

#include <optional>
#include <string>
#include <vector>

namespace splicora::test {

class AppFilesGuard {
public:
    AppFilesGuard()
        : previous_data_dir(data_folder::data_dir()), previous_env(environment_variable("SPLICORA_DATA_DIR")) {
        data_folder::set_data_dir(dir.path());
        set_environment_variable("SPLICORA_DATA_DIR", dir.path());  // the command line run in process

        LibraryManager::set_file(std::nullopt);
        set_diagnostic_sink([this](std::string_view line) { diagnostics.emplace_back(line); });
    }
    ~AppFilesGuard() {
        set_diagnostic_sink({});
        data_folder::set_data_dir(previous_data_dir);  // the test program's own, never the working directory
        set_environment_variable("SPLICORA_DATA_DIR", previous_env);
        LibraryManager::set_file(std::nullopt);
    }
    AppFilesGuard(const AppFilesGuard&) = delete;
    AppFilesGuard& operator=(const AppFilesGuard&) = delete;

    std::string file(const std::string& name) const { return dir / name; }
    std::string library_file() const { return file(LibraryManager::DATA_FILE); }

    std::string previous_data_dir;
    std::optional<std::string> previous_env;
    TempDir dir;
    std::vector<std::string> diagnostics;
};

}  // namespace splicora::test
