/*
 * Prefixes error messages with the context where they arose and turns any exception into a
 * one-line text for the log.
 */
#include "base/error.h"

#include <new>

namespace splicora {

void Error::add_context(std::string_view context) {
    if (context.empty()) return;
    std::string prefix = std::string(context) + ": ";
    // Adds nothing when the message already starts with the prefix, e.g. context "a.json" on
    // "a.json: x".
    if (message_.compare(0, prefix.size(), prefix) == 0) return;
    message_ = prefix + message_;
}

std::string describe(const std::exception& e) {
    std::string text = e.what();
    if (dynamic_cast<const std::bad_alloc*>(&e)) text = "out of memory";
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (text.empty()) text = "unknown error";
    return text;
}

std::string describe_current_exception() {
    try {
        // Rethrows the exception being handled, so it is only valid inside a catch handler.
        throw;
    } catch (const std::exception& e) {
        return describe(e);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace splicora
