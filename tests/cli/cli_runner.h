// Runs splicora-cli in the test's own process, as main() runs it, and keeps
// what it wrote: every command-line test goes through here.
#pragma once

#include "cli/cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace splicora::test {

// The text split at its line breaks (the last line need not end in one).
inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct CliResult {
    int status = 0;
    std::string out, err;
    std::vector<std::string> out_lines;  // `out`, line by line
};

inline CliResult run_cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::run(args, out, err);
    return {status, out.str(), err.str(), text_lines(out.str())};
}

}  // namespace splicora::test
