#include "cli/cli.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "utils/fs_util.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    // The command line as UTF-16, so that Vietnamese folder names survive
    // whatever the console's code page is.
    (void)argc, (void)argv;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) args.push_back(splicora::utf8_from_path(std::filesystem::path(wide[i])));
    if (wide) LocalFree(wide);
    SetConsoleOutputCP(CP_UTF8);
#else
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
#endif
    return splicora::cli::run(args, std::cout, std::cerr);
}
