// The code signature of a downloaded program (Authenticode): it must be
// there, intact, chain up to a trusted root, and name the expected
// publisher as its signer's common name. Nothing that fails here is
// started.
//
// Windows asks the system's trust check (WinVerifyTrust, revocation checked
// for the whole chain but the root) and reads the signer's common name from
// the certificate. Other systems run `osslsigncode verify` against a CA
// file, or else the system's CA bundle (the one osslsigncode reads by
// default), and read the signer from its report; a CA file or bundle that
// is missing is a refusal that names it.
#pragma once

#include "json/error.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora {

class SignatureError : public Error {
public:
    using Error::Error;
};

struct SignatureOptions {
    std::string expected_publisher;
    std::string ca_file;                        // not Windows: trusted roots; "" = the system's bundle
    const std::atomic<bool>* cancel = nullptr;  // stops a running check (not Windows)
};

// The signer's common name when the signature holds and names the expected
// publisher; a SignatureError saying what failed otherwise, naming the file.
std::string verify_code_signature(const std::string& path, const SignatureOptions& options);

#ifndef _WIN32

// The report of `osslsigncode verify` reduced to what the check needs.
struct OsslsigncodeReport {
    bool verified = false;  // the primary signature verified with a trusted chain
    // The primary signer's common names as printed: a byte of 0x80 or more
    // as \xHH, '/' and '+' with a backslash before them.
    std::vector<std::string> common_names;
    std::string problem;  // why it did not verify, when known
};
OsslsigncodeReport read_osslsigncode_report(std::string_view report);

// A name as osslsigncode prints it in a subject (see above).
std::string osslsigncode_escaped(std::string_view name);
// And back, for messages.
std::string osslsigncode_unescaped(std::string_view printed);

#endif

}  // namespace splicora
