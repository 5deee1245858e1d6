// Lines for the developer: "[SYSTEM] ...", "[ERROR] ...", "--- [DEBUG] ...",
// "DEBUG ERROR: ...". They go to standard output unless a front end sends
// them elsewhere: the command line keeps its standard output for log lines
// and sends these to standard error; the window writes them to standard
// output and to its log pane (on Windows it has no console).
#pragma once

#include <functional>
#include <string_view>

namespace splicora {

void diagnostic(std::string_view line);
// Empty: standard output. The sink may be called from any thread, one line
// at a time.
void set_diagnostic_sink(std::function<void(std::string_view)> sink);
// What diagnostic() does without a sink: the line on standard output.
void write_to_standard_output(std::string_view line);

}  // namespace splicora
