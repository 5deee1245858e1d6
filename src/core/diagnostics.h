// Lines for the developer, never for the log pane: "[SYSTEM] ...",
// "[ERROR] ...", "--- [DEBUG] ...", "DEBUG ERROR: ...". They go to standard
// output unless a front end sends them elsewhere (the command line keeps its
// standard output for log lines and sends these to standard error).
#pragma once

#include <functional>
#include <string_view>

namespace splicora {

void diagnostic(std::string_view line);
void set_diagnostic_sink(std::function<void(std::string_view)> sink);  // empty: standard output

}  // namespace splicora
