/*
 * Builds a minimal PE32+ image byte by byte and, outside Windows, drives openssl and osslsigncode
 * as child processes. Together they make a self-signed root, issue numbered publisher certificates
 * from it, and sign programs. The constructor must run first, because it writes extensions.cnf,
 * root.key and root.pem, which issue and sign read from the same folder. Every tool run that exits
 * with a nonzero code throws Error carrying the tool's output.
 */
#include "support/signing_kit.h"

#include "json/error.h"
#include "platform/file_system.h"
#include "platform/processes.h"

#include <cstdint>
#include <vector>

namespace splicora::test {
namespace {

// Writes v least significant byte first into bytes that already exist: put16(b, at, 0x8664) stores
// 0x64 at `at` and 0x86 at at+1. The string is never grown, so the caller sizes it first.
void put16(std::string& b, std::size_t at, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void put64(std::string& b, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

#ifndef _WIN32

constexpr std::chrono::seconds kToolLimit{60};

// argv needs at least two entries; a failure reads like "openssl req failed: " followed by the
// tool's output.
void run(const std::vector<std::string>& argv) {
    const ProgramOutput out = run_program(argv, kToolLimit, 1u << 20);
    if (out.exit_code != 0) throw Error(argv[0] + " " + argv[1] + " failed: " + out.output);
}

// The root section makes a CA that may sign certificates; the publisher section makes a non-CA
// certificate limited to code signing; the -extensions option picks one of the two.
constexpr const char* kExtensions = R"([req]
distinguished_name = dn
[dn]
[root]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[publisher]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
)";

#endif

}  // namespace

void write_tiny_program(const std::string& path) {
    // DOS header, "PE\0\0", COFF header, PE32+ optional header with 16 data
    // directories, one .text section of 0x200 bytes holding "ret".
    std::string b(0x400, '\0');
    // The 0x400 bytes hold the headers in the first 0x200 and the single section's raw data in the
    // second 0x200.
    b[0] = 'M';
    b[1] = 'Z';
    // Offset 0x3c holds where the "PE\0\0" signature starts, written just below at 0x40.
    put32(b, 0x3c, 0x40);
    b.replace(0x40, 4, std::string("PE\0\0", 4));
    // The COFF header follows the 4-byte signature.
    const std::size_t coff = 0x44;
    put16(b, coff + 0, 0x8664);  // x86-64
    put16(b, coff + 2, 1);       // one section
    put16(b, coff + 16, 240);    // size of the optional header
    put16(b, coff + 18, 0x22);   // executable, large addresses
    // The optional header follows the 20-byte COFF header.
    const std::size_t opt = coff + 20;
    put16(b, opt + 0, 0x20b);         // PE32+
    put32(b, opt + 4, 0x200);         // size of code
    put32(b, opt + 16, 0x1000);       // entry point
    put32(b, opt + 20, 0x1000);       // base of code
    put64(b, opt + 24, 0x140000000);  // image base
    put32(b, opt + 32, 0x1000);       // section alignment
    put32(b, opt + 36, 0x200);        // file alignment
    put16(b, opt + 40, 6);            // operating system 6.0
    put16(b, opt + 48, 6);            // subsystem 6.0
    put32(b, opt + 56, 0x2000);       // size of image
    put32(b, opt + 60, 0x200);        // size of headers
    put16(b, opt + 68, 3);            // console subsystem
    put16(b, opt + 70, 0x8160);       // dynamic base, NX, high entropy, terminal server aware
    put64(b, opt + 72, 0x100000);     // stack reserve
    put64(b, opt + 80, 0x1000);       // stack commit
    put64(b, opt + 88, 0x100000);     // heap reserve
    put64(b, opt + 96, 0x1000);       // heap commit
    put32(b, opt + 108, 16);          // data directories
    // The section table starts right after the 240-byte optional header whose size was written at
    // coff + 16.
    const std::size_t section = opt + 240;
    b.replace(section, 5, ".text");
    put32(b, section + 8, 0x10);         // virtual size
    put32(b, section + 12, 0x1000);      // virtual address
    put32(b, section + 16, 0x200);       // size of raw data
    put32(b, section + 20, 0x200);       // pointer to raw data
    put32(b, section + 36, 0x60000020);  // code, execute, read
    // The entry point 0x1000 is the section's virtual address, and its raw data starts at file
    // offset 0x200, so execution begins on this byte.
    b[0x200] = static_cast<char>(0xc3);  // ret
    write_file_atomic(path, b);
}

#ifndef _WIN32

SigningKit::SigningKit(std::string folder, const std::string& root_name) : folder_(std::move(folder)) {
    write_file_atomic(join_path(folder_, "extensions.cnf"), kExtensions);
    // The key is written unencrypted (-nodes), so later signing needs no passphrase; the
    // certificate is valid for 2 days.
    run({"openssl",
         "req",
         "-x509",
         "-newkey",
         "ec",
         "-pkeyopt",
         "ec_paramgen_curve:prime256v1",
         "-nodes",
         "-keyout",
         join_path(folder_, "root.key"),
         "-out",
         join_path(folder_, "root.pem"),
         "-days",
         "2",
         "-subj",
         "/CN=" + root_name,
         "-config",
         join_path(folder_, "extensions.cnf"),
         "-extensions",
         "root"});
}

// An Error thrown by run_program counts as the tools being unavailable, as does a nonzero exit
// code.
bool SigningKit::tools_available() {
    try {
        return run_program({"openssl", "version"}, kToolLimit, 4096).exit_code == 0 &&
               run_program({"osslsigncode", "--version"}, kToolLimit, 4096).exit_code == 0;
    } catch (const Error&) {
        return false;
    }
}

std::string SigningKit::ca_file() const {
    return join_path(folder_, "root.pem");
}

std::string SigningKit::issue(const std::string& subject) {
    // issued_ is incremented first, so the names run publisher1, publisher2 and so on; the
    // returned prefix gets ".key", ".pem" or ".csr" appended by callers.
    const std::string name = join_path(folder_, "publisher" + std::to_string(++issued_));
    run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
         name + ".key", "-out", name + ".csr", "-subj", subject, "-utf8", "-multivalue-rdn", "-config",
         join_path(folder_, "extensions.cnf")});
    // -CAcreateserial lets openssl create the root's serial file on the first issue.
    run({"openssl", "x509", "-req", "-in", name + ".csr", "-CA", ca_file(), "-CAkey", join_path(folder_, "root.key"),
         "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", join_path(folder_, "extensions.cnf"),
         "-extensions", "publisher"});
    return name;
}

void SigningKit::sign(const std::string& program, const std::string& signed_program, const std::string& subject) {
    // Each signing issues a fresh key and certificate, even for a subject already used.
    const std::string name = issue(subject);
    remove_file_quietly(signed_program);  // osslsigncode does not overwrite
    run({"osslsigncode", "sign", "-certs", name + ".pem", "-key", name + ".key", "-in", program, "-out",
         signed_program});
}

#endif

}  // namespace splicora::test
