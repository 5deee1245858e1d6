// The one route of everything Splicora tells: a batch's lines, the
// developer's diagnostics ("[SYSTEM] ...", "[ERROR] ...", "--- [DEBUG] ...")
// and errors no line of the user's covers. Whoever does the work is handed a
// Log by whoever asked for it, and writes to it; nothing is global, nothing
// is kept per thread.
//
//   the window        Line, Diagnostic -> the log pane   (Diagnostic and Error
//                                                          also on standard output / error)
//   the command line  Line -> standard output, stamped; Diagnostic, Error -> standard error
//   a batch's step    every kind held back with the project's lines and
//                     handed on in order (see batches/in_flight.h)
//   the tests         a Log that keeps what it is told
//
// Lines come without a time stamp; the front ends put "[HH:MM:SS] " in
// front where they show one.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace splicora {

// One line for the user, as the older interfaces take it.
using LogFunc = std::function<void(const std::string&)>;

enum class LogKind {
    Line,        // the user's: what a batch did, project by project
    Warning,     // the user's too, telling of something to look at (a
                 // project skipped, a problem found): shown as a warning
                 // whatever its words
    Diagnostic,  // the developer's, shown where the user can read it
    Error,       // a fault with no line of the user's to carry it
    Text,        // a piece of a text box of its own (the learn batch's scan
                 // log): written as given, line breaks included, no stamp
};

class Log {
public:
    using Sink = std::function<void(LogKind, std::string_view)>;

    // Lines and diagnostics on standard output (texts as they are), errors
    // on standard error.
    Log();
    explicit Log(Sink sink);
    // Lines to `lines` (standard output when empty); diagnostics and errors
    // as Log() sends them.
    Log(LogFunc lines);  // NOLINT(google-explicit-constructor): every LogFunc is a Log
    // So is any function of one line.
    template <class F>
        requires(std::is_invocable_v<F&, const std::string&> && !std::is_same_v<std::decay_t<F>, Log> &&
                 !std::is_same_v<std::decay_t<F>, LogFunc>)
    Log(F lines)  // NOLINT(google-explicit-constructor)
        : Log(LogFunc(std::move(lines))) {}

    // Tells nothing to anyone.
    static Log discard();

    void write(LogKind kind, std::string_view text) const;
    void line(std::string_view text) const { write(LogKind::Line, text); }
    void warning(std::string_view text) const { write(LogKind::Warning, text); }
    void diagnostic(std::string_view text) const { write(LogKind::Diagnostic, text); }
    void error(std::string_view text) const { write(LogKind::Error, text); }
    void text(std::string_view text) const { write(LogKind::Text, text); }
    // A Log is also a LogFunc.
    void operator()(const std::string& text) const { line(text); }

private:
    Sink sink_;
};

// Whether a diagnostic is one of the developer's detail lines ("--- [DEBUG] …"),
// which the front ends show only when asked ("Chi tiết", --verbose).
inline bool is_detail(std::string_view diagnostic) { return diagnostic.starts_with("--- [DEBUG]"); }

// Whether lines of this kind are the user's (Line and Warning).
inline bool is_line(LogKind kind) { return kind == LogKind::Line || kind == LogKind::Warning; }

// The line on standard output (standard error), flushed.
void write_to_standard_output(std::string_view line);
void write_to_standard_error(std::string_view line);

// "[09:05:03] " for the local time of day now.
std::string time_stamp();

// The local calendar time of `t`, on Windows and elsewhere alike.
std::tm local_time(std::time_t t);
// `format` (printf style) filled with year, month, day, hour, minute and
// second of the local time of `t`, in that order:
// format_local_time(t, "%04d-%02d-%02d %02d:%02d:%02d") == "2024-06-12 15:30:12".
std::string format_local_time(std::time_t t, const char* format);

}  // namespace splicora
