// Throwaway code-signing certificates for the tests: a root made with
// openssl, publisher certificates issued by it, and small Windows programs
// signed with osslsigncode. Not on Windows (the tools are the Linux ones).
#pragma once

#include <string>

namespace splicora::test {

// The smallest program Windows would load (a PE32+ image whose entry point
// returns at once), for signing.
void write_tiny_program(const std::string& path);

#ifndef _WIN32

class SigningKit {
public:
    // Makes a root certificate named `root_name` in `folder`.
    SigningKit(std::string folder, const std::string& root_name = "Splicora Test Root");

    // True when openssl and osslsigncode can be run.
    static bool tools_available();

    // The root's certificate, to be trusted as a CA file.
    std::string ca_file() const;

    // Signs `program` into `signed_program` with a code-signing certificate
    // issued by this root to the subject `subject` ("/O=Org/CN=Name").
    void sign(const std::string& program, const std::string& signed_program, const std::string& subject);

private:
    std::string issue(const std::string& subject);

    std::string folder_;
    int issued_ = 0;
};

#endif

}  // namespace splicora::test
