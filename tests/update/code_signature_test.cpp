/*
 * Tests verify_code_signature: missing and unsigned programs, an empty expected publisher, exact
 * matching of the signer's common name, a tampered file, roots that are not trusted, and a machine
 * without the system's CA bundle. Outside Windows, the SignedPrograms suite builds one signing kit
 * and signs copies of one tiny unsigned program; it skips each test when the tools are absent.
 * WithoutSystemBundle puts a shell wrapper for osslsigncode first on PATH for its lifetime and
 * restores PATH afterwards. The last tests check the reading of osslsigncode's report and its
 * escaping of names without running any tool.
 */
#include "update/check/code_signature.h"
#include "support/signing_kit.h"
#include "support/test_support.h"
#include "platform/file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

namespace splicora {
namespace {

using test::TempDir;
using ::testing::HasSubstr;

// Turns a refusal into its message, or "(accepted)", so a test can match the reason with
// HasSubstr; any other exception type escapes to the test.
std::string refusal(const std::string& path, const SignatureOptions& options) {
    try {
        verify_code_signature(path, options);
    } catch (const SignatureError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(CodeSignature, AnUnsignedOrMissingProgramIsRefused) {
    TempDir dir;
    const std::string program = dir / "update.exe";
    test::write_tiny_program(program);
    // The options are {expected publisher, CA file}; the same unsigned file also appears in the
    // later refusals.
    EXPECT_THAT(refusal(program, {"Splicora", ""}), HasSubstr("has no signature"));
    EXPECT_THAT(refusal(dir / "missing.exe", {"Splicora", ""}), HasSubstr("missing.exe"));
    // An empty expected publisher is refused with its own message.
    EXPECT_THAT(refusal(program, {"", ""}), HasSubstr("no expected publisher"));
}

#ifndef _WIN32

// The signing kit is made once: each certificate costs a key.
class SignedPrograms : public ::testing::Test {
protected:
    // Runs once before the suite's first test; without the tools, kit_ stays null and SetUp skips
    // every test.
    static void SetUpTestSuite() {
        if (!test::SigningKit::tools_available()) return;
        dir_ = std::make_unique<TempDir>();
        kit_ = std::make_unique<test::SigningKit>(dir_->path());
        test::write_tiny_program(*dir_ / "unsigned.exe");
    }
    // The kit is reset before dir_, since its files live in that folder.
    static void TearDownTestSuite() {
        kit_.reset();
        dir_.reset();
    }
    void SetUp() override {
        if (!kit_) GTEST_SKIP() << "openssl or osslsigncode is not installed (scripts/setup installs them)";
    }
    // Each call signs unsigned.exe into `name`, so tests that reuse a name such as good.exe
    // overwrite the earlier file.
    std::string sign(const std::string& name, const std::string& subject) {
        const std::string out = *dir_ / name;
        kit_->sign(*dir_ / "unsigned.exe", out, subject);
        return out;
    }
    // Trusts the kit's own CA file, so only the publisher check decides.
    SignatureOptions trusting(const std::string& publisher) const { return {publisher, kit_->ca_file()}; }

    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<test::SigningKit> kit_;
};
std::unique_ptr<TempDir> SignedPrograms::dir_;
std::unique_ptr<test::SigningKit> SignedPrograms::kit_;

TEST_F(SignedPrograms, TheExpectedPublisherIsAcceptedAndNamed) {
    const std::string program = sign("good.exe", "/O=Splicora Test/CN=Splicora Test Publisher");
    EXPECT_EQ(verify_code_signature(program, trusting("Splicora Test Publisher")), "Splicora Test Publisher");

    // A non-ASCII subject is accepted and named as it was written; the ASCII look-alike on the
    // next line is refused, so the comparison is exact.
    const std::string vietnamese = sign("vn.exe", "/CN=Công ty Splicora/O=Nhà phát hành");
    EXPECT_EQ(verify_code_signature(vietnamese, trusting("Công ty Splicora")), "Công ty Splicora");
    EXPECT_THAT(refusal(vietnamese, trusting("Cong ty Splicora")), HasSubstr("signed by 'Công ty Splicora'"));
}

TEST_F(SignedPrograms, AnotherPublisherOrANameThatOnlyLooksRightIsRefused) {
    struct Case {
        const char* subject;
        const char* why;
    };
    // Each case gives a subject and the text its refusal must hold: a common name elsewhere,
    // escaped / and + kept inside the name, a change of case, two common names, and none.
    const Case cases[] = {
        {"/CN=Someone Else", "signed by 'Someone Else', not by 'Splicora Test Publisher'"},
        {"/O=Splicora Test Publisher/CN=Someone Else", "signed by 'Someone Else'"},
        {"/CN=Splicora Test Publisher\\/O=x", "signed by 'Splicora Test Publisher/O=x'"},
        {"/CN=Splicora Test Publisher\\+O=x", "signed by 'Splicora Test Publisher+O=x'"},
        {"/CN=splicora test publisher", "signed by 'splicora test publisher'"},
        {"/CN=Splicora Test Publisher/CN=Someone Else", "several common names"},
        {"/O=Splicora Test Publisher", "no common name"},
    };
    // Numbers the output files, so each case signs its own program.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        const std::string program = sign("other" + std::to_string(++n) + ".exe", c.subject);
        EXPECT_THAT(refusal(program, trusting("Splicora Test Publisher")), HasSubstr(c.why));
    }
}

TEST_F(SignedPrograms, AChangedFileOrAnUntrustedRootIsRefused) {
    const std::string program = sign("changed.exe", "/CN=Splicora Test Publisher");
    std::string bytes = read_file(program);
    // The file is rewritten with one byte changed and its signature left as it was.
    bytes[0x200] = static_cast<char>(0x90);  // the code, covered by the signature
    write_file_atomic(program, bytes);
    EXPECT_THAT(refusal(program, trusting("Splicora Test Publisher")), HasSubstr("does not match its signature"));

    const std::string good = sign("good.exe", "/CN=Splicora Test Publisher");
    // The system's roots do not know the test root, nor does another root.
    EXPECT_THAT(refusal(good, {"Splicora Test Publisher", ""}), HasSubstr("not trusted"));
    // A second kit with its own root, "Another Root", which did not issue the signing certificate.
    TempDir other_dir;
    test::SigningKit other(other_dir.path(), "Another Root");
    EXPECT_THAT(refusal(good, {"Splicora Test Publisher", other.ca_file()}), HasSubstr("not trusted"));
    // A CA file that does not exist gives its own message naming the file.
    EXPECT_THAT(refusal(good, {"Splicora Test Publisher", other_dir / "none.pem"}), HasSubstr("none.pem is missing"));
}

// osslsigncode as on a machine without the system's CA bundle (the package
// ca-certificates not installed): a stand-in first on PATH whose default
// bundle is a file that does not exist, and which passes everything else to
// the real osslsigncode. Its version report names that bundle, whether or
// not the real one's names its own.
class WithoutSystemBundle {
public:
    // PATH is read once; when it is unset, the empty string is kept and restored later.
    explicit WithoutSystemBundle(const TempDir& dir)
        : bundle_(dir / "ca-certificates.crt"), previous_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        const std::string real = found_on_path("osslsigncode");
        const std::string stand_in = dir / "osslsigncode";
        // REAL and BUNDLE are placeholders. On --version, the wrapper drops the real default CA
        // line and prints one naming the bundle; on verify without -CAfile, it appends -CAfile
        // with the bundle; everything else goes to the real program.
        std::string script = R"(#!/bin/sh
if [ "$1" = --version ]; then
  'REAL' --version 2>&1 | sed '/^Default -CAfile location:/d'
  echo 'Default -CAfile location: BUNDLE'
  exit 0
fi
if [ "$1" = verify ]; then
  case " $* " in *' -CAfile '*) ;; *) set -- "$@" -CAfile 'BUNDLE' ;; esac
fi
exec 'REAL' "$@"
)";
        for (const auto& [name, value] :
             {std::pair{std::string("REAL"), real}, std::pair{std::string("BUNDLE"), bundle_}}) {
            // at moves past the inserted text, so a value that itself holds a placeholder is not
            // replaced again.
            for (std::size_t at = 0; (at = script.find(name, at)) != std::string::npos; at += value.size()) {
                script.replace(at, name.size(), value);
            }
        }
        test::write_text(stand_in, script);
        // owner_all makes the script readable, writable and runnable by its owner, so the shell
        // can exec it from PATH.
        std::filesystem::permissions(stand_in, std::filesystem::perms::owner_all);
        // The wrapper's folder comes first, so it is found before the real program.
        setenv("PATH", (dir.path() + ":" + previous_path_).c_str(), 1);
    }
    // A PATH that was unset comes back as an empty PATH, not as an unset one.
    ~WithoutSystemBundle() { setenv("PATH", previous_path_.c_str(), 1); }
    const std::string& bundle() const { return bundle_; }

private:
    // Searches the saved PATH, not the changed one, so the wrapper cannot find itself; the first
    // runnable match wins. A miss fails the test and returns the bare name.
    std::string found_on_path(const std::string& name) {
        std::stringstream folders(previous_path_);
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        ADD_FAILURE() << name << " is not on PATH";
        return name;
    }
    std::string bundle_;
    std::string previous_path_;
};

TEST_F(SignedPrograms, AMissingSystemCABundleIsARefusalThatNamesIt) {
    const std::string good = sign("good.exe", "/CN=Splicora Test Publisher");
    const std::string unsigned_program = *dir_ / "unsigned.exe";
    TempDir dir;
    WithoutSystemBundle machine(dir);
    // The signed and the unsigned program get the same message, so the missing bundle is reported
    // whatever the file holds.
    for (const std::string& program : {good, unsigned_program}) {
        EXPECT_EQ(
            refusal(program, {"Splicora Test Publisher", ""}),
            "signature check of " + program + " failed: the system's CA bundle " + machine.bundle() + " is missing");
    }
    // The CA file of the settings does without the system's bundle.
    EXPECT_EQ(verify_code_signature(good, trusting("Splicora Test Publisher")), "Splicora Test Publisher");
    // A bundle or CA file that is there but holds no certificate.
    test::write_text(machine.bundle(), "");
    // An empty CA file falls back to the system's bundle, and the bundle given directly behaves
    // the same: both refusals name it.
    for (const std::string& ca_file : {std::string(), machine.bundle()}) {
        EXPECT_EQ(
            refusal(good, {"Splicora Test Publisher", ca_file}),
            "signature check of " + good + " failed: no trusted CA certificate could be read from " + machine.bundle());
    }
}

// A report with a primary and a nested signature; only the primary's Signer #0 subject is read,
// and its issuer, the chain and the nested signer are ignored.
TEST(OsslsigncodeReport, ReadsThePrimarySignerOnly) {
    const std::string report =
        "Signature Index: 0  (Primary Signature)\n"
        "Signer's certificate:\n\t------------------\n\tSigner #0:\n"
        "\t\tSubject: /O=A\\/B/CN=C\\xC3\\xB4ng ty+OU=Unit\n\t\tIssuer : /CN=Root\n"
        "Authenticated attributes:\n\tSigning time: now\n"
        "Signing certificate chain verified using:\n\tSigner #1:\n\t\tSubject: /CN=Root\n"
        "Signature verification: ok\n"
        "Signature Index: 1  (Nested Signature)\n"
        "Signer's certificate:\n\tSigner #0:\n\t\tSubject: /CN=Nested Signer\n"
        "Signature verification: ok\n"
        "Number of verified signatures: 2\nSucceeded\n";
    const OsslsigncodeReport read = read_osslsigncode_report(report);
    EXPECT_TRUE(read.verified);
    // The common name ends at "+OU=" and keeps osslsigncode's escapes as printed.
    EXPECT_EQ(read.common_names, std::vector<std::string>{"C\\xC3\\xB4ng ty"});

    const OsslsigncodeReport unsigned_file =
        read_osslsigncode_report("No signature found\nSignature verification: failed\n");
    EXPECT_FALSE(unsigned_file.verified);
    EXPECT_EQ(unsigned_file.problem, "the file has no signature");

    // A failed nested signature fails the whole file.
    std::string nested_failed = report;
    // rfind reaches the last ": ok", which belongs to the nested signature.
    nested_failed.replace(nested_failed.rfind(": ok"), 4, ": failed");
    EXPECT_FALSE(read_osslsigncode_report(nested_failed).verified);
}

TEST(OsslsigncodeReport, NamesAreComparedInThePrintedForm) {
    // Non-ASCII bytes become \x escapes, and / and + get a backslash; a lone backslash is left as
    // it is, and unescaping reverses all of it.
    EXPECT_EQ(osslsigncode_escaped("Công ty/A+B\\"), "C\\xC3\\xB4ng ty\\/A\\+B\\");
    EXPECT_EQ(osslsigncode_unescaped("C\\xC3\\xB4ng ty\\/A\\+B\\"), "Công ty/A+B\\");
    EXPECT_EQ(osslsigncode_unescaped("a\\x4"), "a\\x4");  // not a whole escape
}

#endif

}  // namespace
}  // namespace splicora
