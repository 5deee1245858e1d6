/*
 * Implements Log by sending every write through one Sink. The default sink writes Text raw to
 * standard output, Error as a flushed line on standard error, and the other kinds as flushed lines
 * on standard output. A Log built from a LogFunc hands only Line and Warning to that function and
 * keeps the default for the other kinds. The same file holds the local-time helpers the front ends
 * use for stamps.
 */
#include "base/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace splicora {
namespace {

// Flushes after every line so that what a batch writes shows at once.
void write_line(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Text gets no newline added because it carries its own line breaks.
void write_standard(LogKind kind, std::string_view text) {
    if (kind == LogKind::Text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return;
    }
    write_line(kind == LogKind::Error ? stderr : stdout, text);
}

}  // namespace

void write_to_standard_output(std::string_view line) { write_line(stdout, line); }
void write_to_standard_error(std::string_view line) { write_line(stderr, line); }

Log::Log() : sink_(write_standard) {}

// An empty sink falls back to the default, so write() never calls an empty std::function.
Log::Log(Sink sink) : sink_(sink ? std::move(sink) : Sink(write_standard)) {}

Log::Log(LogFunc lines) {
    if (!lines) {
        sink_ = write_standard;
        return;
    }
    sink_ = [lines = std::move(lines)](LogKind kind, std::string_view text) {
        if (is_line(kind)) {
            lines(std::string(text));
        } else {
            write_standard(kind, text);
        }
    };
}

Log Log::discard() {
    return Log(Sink([](LogKind, std::string_view) {}));
}

void Log::write(LogKind kind, std::string_view text) const { sink_(kind, text); }


std::tm local_time(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

std::string format_local_time(std::time_t t, const char* format) {
    const std::tm local = local_time(t);
    char buf[64];
    // The format receives six ints in this fixed order; a result longer than 63 characters is cut
    // short by snprintf.
    std::snprintf(buf, sizeof buf, format, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return buf;
}

std::string time_stamp() {
    const std::tm local = local_time(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    char buf[16];
    std::snprintf(buf, sizeof buf, "[%02d:%02d:%02d] ", local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

}  // namespace splicora
