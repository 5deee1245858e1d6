// What a fuzz target reports as a finding: a broken promise, printed and
// ended with abort() so that libFuzzer keeps the input (and the replay of
// the regression inputs fails).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

[[noreturn]] inline void fuzz_fail(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "finding: %.*s%s%.*s\n", static_cast<int>(what.size()), what.data(),
                 detail.empty() ? "" : ": ", static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void fuzz_check(bool holds, std::string_view what) {
    if (!holds) fuzz_fail(what);
}
