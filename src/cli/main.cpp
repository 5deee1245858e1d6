#include "cli/cli.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "cli/invocation.h"
#include "platform/file_system.h"
#endif

#ifdef _WIN32
namespace {

// The console shows UTF-8 while the program runs and gets its own code page
// back at the end, so the shell that started us is left as it was.
class Utf8Console {
public:
    Utf8Console() : previous_(GetConsoleOutputCP()) {
        if (previous_ != 0) SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console() {
        if (previous_ != 0) SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;  // 0 without a console (output to a pipe or a file)
};

// The command line as UTF-16, so that Vietnamese and Chinese folder names
// arrive whole whatever the ANSI code page is.
std::vector<std::string> wide_arguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return args;
    for (int i = 1; i < count; ++i) args.push_back(splicora::utf8_from_path(std::filesystem::path(wide[i])));
    LocalFree(wide);
    return args;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argc, (void)argv;
    Utf8Console console;
    try {
        args = wide_arguments();
    } catch (const std::exception&) {
        // A name that is not valid UTF-16 cannot name a folder we could use.
        std::cerr << "splicora-cli: an argument is not valid Unicode text\n";
        return splicora::cli::kExitUsage;
    }
    const int status = splicora::cli::run(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
#else
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return splicora::cli::run(args, std::cout, std::cerr);
#endif
}
