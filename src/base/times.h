// Times as people read them: the one way every time a user reads is
// written, in log lines, problems, summaries, pictures and the window.
//
//   format_time(65250000)          "1:05.250"
//   format_time(3723000000, false) "1:02:03"
//   format_time(-1500)             "-0:00.001"
//
// Minutes and seconds always, hours only when needed; with `millis` the
// thousandths follow. A negative time keeps its sign, and its value is
// cut to the millisecond toward zero as a positive one is.
#pragma once

#include <cstdint>
#include <string>

namespace splicora {

std::string format_time(std::int64_t micros, bool millis = true);
void append_time(std::string& out, std::int64_t micros, bool millis = true);

}  // namespace splicora
