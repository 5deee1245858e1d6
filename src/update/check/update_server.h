// The update server: where it is, what the program asks it and how the
// answers are read. It publishes two files under one base address:
//
//   <base>version.txt   "1.9\n"       the latest version, a decimal number
//   <base>update.exe                  the updater program, code-signed
//
// Versions are compared as real numbers, not part by part: against 1.8,
// "1.9" and "2" are newer, "1.10" (= 1.1) and "1.80" are not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace splicora::update {

inline constexpr const char* kVersionFile = "version.txt";
inline constexpr const char* kUpdaterFile = "update.exe";

// The largest version.txt read; anything longer is not a version.
inline constexpr std::size_t kMaxVersionBytes = 1024;

// Where to ask and whom to trust. The defaults are build settings (CMake
// cache variables SPLICORA_UPDATE_URL, SPLICORA_UPDATE_PUBLISHER,
// SPLICORA_UPDATE_CA_FILE); environment variables of the same names override
// them at run time.
struct Settings {
    std::string base_url;   // version.txt and update.exe are appended to it
    std::string publisher;  // the common name the updater's signer must carry
    std::string ca_file;    // trusted roots where the system's store is not
                            // used (not Windows); "" = the system's bundle
};
Settings settings();

// True for https with any host, and for http to this machine only
// (localhost, 127.x.x.x, [::1]): the tests' local server.
bool allowed_scheme_and_host(std::string_view scheme, std::string_view host);

// base_url + file, with a "/" put between when the base lacks one.
// InvalidInput naming the address when it is not an absolute http(s)
// address allowed above, holds user information, a query, a fragment,
// blanks or control characters.
std::string file_address(std::string_view base_url, std::string_view file);

// "<base>version.txt?t=1718000000": the time keeps caches from answering
// with an old version.
std::string version_address(std::string_view base_url, std::int64_t unix_seconds);

// "<base>update.exe?t=1718000000_123"; random_suffix is 100..999.
std::string updater_address(std::string_view base_url, std::int64_t unix_seconds, int random_suffix);

// The version that version.txt announces when it is newer than `current`:
// the body without the blanks around it, as it came ("1.9" from "1.9\n").
// Nothing for a body that is not a decimal number or not greater.
std::optional<std::string> newer_version(std::string_view body, std::string_view current);

}  // namespace splicora::update
