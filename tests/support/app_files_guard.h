// For tests of the program's own files (config.json, user_libraries.json):
// points the data folder at a scratch folder and gives the test a log that
// keeps the "[SYSTEM]" lines, and a library kept in the scratch folder's
// default file. Tests that use the library start with library.load().
#pragma once

#include "base/log.h"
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
    }
    ~AppFilesGuard() {
        data_folder::set_data_dir(previous_data_dir);  // the test program's own, never the working directory
        set_environment_variable("SPLICORA_DATA_DIR", previous_env);
    }
    AppFilesGuard(const AppFilesGuard&) = delete;
    AppFilesGuard& operator=(const AppFilesGuard&) = delete;

    std::string file(const std::string& name) const { return dir / name; }
    std::string library_file() const { return file(TemplateLibrary::kFileName); }

    std::string previous_data_dir;
    std::optional<std::string> previous_env;
    TempDir dir;
    std::vector<std::string> diagnostics;
    // Diagnostics to `diagnostics`, the rest to standard output.
    Log log{Log::Sink([this](LogKind kind, std::string_view text) {
        if (kind == LogKind::Diagnostic) {
            diagnostics.emplace_back(text);
        } else {
            Log().write(kind, text);
        }
    })};
    TemplateLibrary library{library_file(), log};
};

}  // namespace splicora::test
