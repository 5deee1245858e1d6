/*
 * Builds the update server's addresses and reads its version answer. settings() takes each value
 * from an environment variable when one is given, else from a build-time default. file_address
 * checks a base address by hand: its characters, then scheme, authority, host and port, and only
 * then appends a file name. version_address and updater_address add their "?t=" query after that
 * check, because the check itself refuses any '?' in the base. newer_version compares the served
 * text with the running version as real numbers.
 */
#include "update/check/update_server.h"

#include "base/fields.h"
#include "json/error.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cctype>

#ifndef SPLICORA_UPDATE_URL_DEFAULT
// With no build-time address the default is "", which file_address refuses as "is empty", so no
// request is made.
#define SPLICORA_UPDATE_URL_DEFAULT ""
#endif
#ifndef SPLICORA_UPDATE_PUBLISHER_DEFAULT
#define SPLICORA_UPDATE_PUBLISHER_DEFAULT ""
#endif
#ifndef SPLICORA_UPDATE_CA_FILE_DEFAULT
#define SPLICORA_UPDATE_CA_FILE_DEFAULT ""
#endif

namespace splicora::update {
namespace {

// Each byte goes through unsigned char so that tolower stays defined for bytes of 0x80 or more.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool all_digits(std::string_view text) {
    // Empty text is not all digits, so an empty part such as the one in "127..0.1" fails.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// 127.a.b.c, each part a decimal number up to 255.
bool is_loopback_ipv4(std::string_view host) {
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = host.find('.', start);
        const std::string_view part = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!all_digits(part) || part.size() > 3 || std::stoi(std::string(part)) > 255) return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 4;
}

// Marked noreturn so callers can use it like a return after a failed test.
[[noreturn]] void refuse(std::string_view base_url, std::string_view why) {
    throw InvalidInput("update address '" + std::string(base_url) + "' " + std::string(why));
}

// The built-in value is used only when environment_variable yields nothing.
std::string setting(const char* variable, const char* built_in) {
    std::optional<std::string> value = environment_variable(variable);
    return value ? *value : std::string(built_in);
}

}  // namespace

Settings settings() {
    return Settings{setting("SPLICORA_UPDATE_URL", SPLICORA_UPDATE_URL_DEFAULT),
                    setting("SPLICORA_UPDATE_PUBLISHER", SPLICORA_UPDATE_PUBLISHER_DEFAULT),
                    setting("SPLICORA_UPDATE_CA_FILE", SPLICORA_UPDATE_CA_FILE_DEFAULT)};
}

bool allowed_scheme_and_host(std::string_view scheme, std::string_view host) {
    const std::string s = lower(scheme);
    const std::string h = lower(host);
    if (h.empty()) return false;
    if (s == "https") return true;
    if (s != "http") return false;
    // The bare "::1" is accepted alongside "[::1]" because a host may come with or without its
    // brackets.
    return h == "localhost" || h == "[::1]" || h == "::1" || is_loopback_ipv4(h);
}

std::string file_address(std::string_view base_url, std::string_view file) {
    if (base_url.empty()) refuse(base_url, "is empty");
    // Characters are checked before any parsing, so a blank or a control byte anywhere in the
    // address refuses it.
    for (unsigned char c : base_url) {
        if (c <= 0x20 || c == 0x7f) refuse(base_url, "holds a blank or a control character");
        if (c == '\\') refuse(base_url, "holds a backslash");
        if (c == '?' || c == '#') refuse(base_url, "holds a query or a fragment");
    }
    const std::size_t colon = base_url.find("://");
    if (colon == std::string_view::npos) refuse(base_url, "is not an absolute address");
    const std::string_view scheme = base_url.substr(0, colon);
    const std::string_view rest = base_url.substr(colon + 3);
    // The authority runs to the first '/' after "://", or to the end when there is none.
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.find('@') != std::string_view::npos) refuse(base_url, "holds user information");
    std::string_view host = authority;
    std::string_view port;
    // A bracketed IPv6 host keeps its brackets, and the port is whatever follows ']': "[::1]:8080"
    // gives host "[::1]" and port ":8080".
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) refuse(base_url, "has a broken host");
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
    } else if (const std::size_t p = host.find(':'); p != std::string_view::npos) {
        port = host.substr(p);
        host = host.substr(0, p);
    }
    if (!port.empty() && (port.front() != ':' || !all_digits(port.substr(1)))) refuse(base_url, "has a broken port");
    if (!allowed_scheme_and_host(scheme, host)) {
        refuse(base_url, "is not https (plain http is allowed to this machine only)");
    }
    std::string address(base_url);
    if (address.back() != '/') address += '/';
    return address + std::string(file);
}

std::string version_address(std::string_view base_url, std::int64_t unix_seconds) {
    return file_address(base_url, kVersionFile) + "?t=" + std::to_string(unix_seconds);
}

std::string updater_address(std::string_view base_url, std::int64_t unix_seconds, int random_suffix) {
    return file_address(base_url, kUpdaterFile) + "?t=" + std::to_string(unix_seconds) + "_" +
           std::to_string(random_suffix);
}

std::optional<std::string> newer_version(std::string_view body, std::string_view current) {
    if (body.size() > kMaxVersionBytes) return std::nullopt;
    const std::optional<double> offered = fields::parse_real(body);
    const std::optional<double> running = fields::parse_real(current);
    // The negated comparison also rejects a NaN. Against "1.8", the body "1.9\n" gives 1.9 > 1.8,
    // while "1.80" is equal and gives nothing.
    if (!offered || !running || !(*offered > *running)) return std::nullopt;
    // The text without its surrounding blanks, as the server wrote it.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!body.empty() && blank(body.front())) body.remove_prefix(1);
    while (!body.empty() && blank(body.back())) body.remove_suffix(1);
    // Returns the trimmed text, not the parsed number, so "1.90" stays "1.90".
    return std::string(body);
}

}  // namespace splicora::update
