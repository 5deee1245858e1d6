/*
 * Routes each diagnostic line to the installed sink, or to standard output when no sink is set;
 * one mutex serialises the lines and guards the sink.
 */
#include "base/diagnostics.h"

#include <cstdio>
#include <mutex>

namespace splicora {
namespace {

std::mutex g_mutex;
std::function<void(std::string_view)> g_sink;

}  // namespace

void write_to_standard_output(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void diagnostic(std::string_view line) {
    // The lock stays held while the sink runs, so a sink must not call diagnostic() itself.
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(line);
        return;
    }
    write_to_standard_output(line);
}

void set_diagnostic_sink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

}  // namespace splicora
