/*
 * Tests that verify_code_signature accepts a program only when its signature verifies, chains to a
 * trusted root and names exactly the expected publisher, and reports each refusal through a
 * SignatureError message. The refusal helper turns each call into a string, so each case can match
 * a fragment of the message. The signed cases share one SigningKit built once per suite and are
 * skipped when its tools are absent. The osslsigncode report reader and its name escaping are
 * tested directly on text.
 */
#include "utils/code_signature.h"
#include "support/signing_kit.h"
#include "support/test_support.h"
#include "utils/fs_util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace splicora {
namespace {

using test::TempDir;
using ::testing::HasSubstr;

// Returns the exception's message, or the fixed marker "(accepted)" when verification returns
// normally, so an unexpected acceptance fails the substring match with a readable value.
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
    EXPECT_THAT(refusal(program, {"Splicora", ""}), HasSubstr("has no signature"));
    EXPECT_THAT(refusal(dir / "missing.exe", {"Splicora", ""}), HasSubstr("missing.exe"));
    // An empty expected publisher is itself a reason to refuse, and the message names it.
    EXPECT_THAT(refusal(program, {"", ""}), HasSubstr("no expected publisher"));
}

#ifndef _WIN32

// The signing kit is made once: each certificate costs a key.
class SignedPrograms : public ::testing::Test {
protected:
    // Making the kit creates certificates and keys, so it is done once for all tests; when the
    // tools are missing the statics stay null and SetUp skips each test.
    static void SetUpTestSuite() {
        if (!test::SigningKit::tools_available()) return;
        dir_ = std::make_unique<TempDir>();
        kit_ = std::make_unique<test::SigningKit>(dir_->path());
        test::write_tiny_program(*dir_ / "unsigned.exe");
    }
    // The kit is released before its folder, because it was made inside that folder.
    static void TearDownTestSuite() {
        kit_.reset();
        dir_.reset();
    }
    void SetUp() override {
        if (!kit_) GTEST_SKIP() << "openssl or osslsigncode is not installed (scripts/setup installs them)";
    }
    // Signs the shared unsigned program into a new file with a certificate for the given subject;
    // callers pass distinct names so earlier results are not overwritten.
    std::string sign(const std::string& name, const std::string& subject) {
        const std::string out = *dir_ / name;
        kit_->sign(*dir_ / "unsigned.exe", out, subject);
        return out;
    }
    // Options that expect the given publisher and trust only this kit's root certificate file.
    SignatureOptions trusting(const std::string& publisher) const { return {publisher, kit_->ca_file()}; }

    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<test::SigningKit> kit_;
};
// Static data members need one definition outside the class.
std::unique_ptr<TempDir> SignedPrograms::dir_;
std::unique_ptr<test::SigningKit> SignedPrograms::kit_;

// On success the publisher's name is returned; a non-ASCII common name is compared exactly, so an
// unaccented spelling is refused with the real name quoted.
TEST_F(SignedPrograms, TheExpectedPublisherIsAcceptedAndNamed) {
    const std::string program = sign("good.exe", "/O=Splicora Test/CN=Splicora Test Publisher");
    EXPECT_EQ(verify_code_signature(program, trusting("Splicora Test Publisher")), "Splicora Test Publisher");

    const std::string vietnamese = sign("vn.exe", "/CN=Công ty Splicora/O=Nhà phát hành");
    EXPECT_EQ(verify_code_signature(vietnamese, trusting("Công ty Splicora")), "Công ty Splicora");
    EXPECT_THAT(refusal(vietnamese, trusting("Cong ty Splicora")), HasSubstr("signed by 'Công ty Splicora'"));
}

TEST_F(SignedPrograms, AnotherPublisherOrANameThatOnlyLooksRightIsRefused) {
    struct Case {
        const char* subject;
        const char* why;
    };
    // Subjects that only resemble the expected name: a different CN, the name in O instead, an
    // escaped slash or plus that keeps the extra text inside one CN, different case, two CNs, and
    // none at all.
    const Case cases[] = {
        {"/CN=Someone Else", "signed by 'Someone Else', not by 'Splicora Test Publisher'"},
        {"/O=Splicora Test Publisher/CN=Someone Else", "signed by 'Someone Else'"},
        {"/CN=Splicora Test Publisher\\/O=x", "signed by 'Splicora Test Publisher/O=x'"},
        {"/CN=Splicora Test Publisher\\+O=x", "signed by 'Splicora Test Publisher+O=x'"},
        {"/CN=splicora test publisher", "signed by 'splicora test publisher'"},
        {"/CN=Splicora Test Publisher/CN=Someone Else", "several common names"},
        {"/O=Splicora Test Publisher", "no common name"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject);
        // Each case signs its own numbered file, other1.exe onward.
        const std::string program = sign("other" + std::to_string(++n) + ".exe", c.subject);
        EXPECT_THAT(refusal(program, trusting("Splicora Test Publisher")), HasSubstr(c.why));
    }
}

TEST_F(SignedPrograms, AChangedFileOrAnUntrustedRootIsRefused) {
    const std::string program = sign("changed.exe", "/CN=Splicora Test Publisher");
    std::string bytes = read_file(program);
    // Changing one byte inside the signed content must make the digest check fail; the whole file
    // is then rewritten.
    bytes[0x200] = static_cast<char>(0x90);  // the code, covered by the signature
    write_file_atomic(program, bytes);
    EXPECT_THAT(refusal(program, trusting("Splicora Test Publisher")), HasSubstr("does not match its signature"));

    const std::string good = sign("good.exe", "/CN=Splicora Test Publisher");
    // The system's roots do not know the test root, nor does another root.
    EXPECT_THAT(refusal(good, {"Splicora Test Publisher", ""}), HasSubstr("not trusted"));
    TempDir other_dir;
    // A second kit with its own root: trusting it does not make the first kit's signature trusted,
    // and a CA file that does not exist is reported by name.
    test::SigningKit other(other_dir.path(), "Another Root");
    EXPECT_THAT(refusal(good, {"Splicora Test Publisher", other.ca_file()}), HasSubstr("not trusted"));
    EXPECT_THAT(refusal(good, {"Splicora Test Publisher", other_dir / "none.pem"}), HasSubstr("none.pem is missing"));
}

// The report holds a primary and a nested signature; only Signer #0 of the primary one gives
// names, so the root in its chain and the nested signer are ignored, and the name is kept in its
// escaped printed form.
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
    EXPECT_EQ(read.common_names, std::vector<std::string>{"C\\xC3\\xB4ng ty"});

    const OsslsigncodeReport unsigned_file =
        read_osslsigncode_report("No signature found\nSignature verification: failed\n");
    EXPECT_FALSE(unsigned_file.verified);
    EXPECT_EQ(unsigned_file.problem, "the file has no signature");

    // A failed nested signature fails the whole file.
    std::string nested_failed = report;
    // rfind finds the last ": ok", which is the nested signature's verification line, and turns it
    // into a failure.
    nested_failed.replace(nested_failed.rfind(": ok"), 4, ": failed");
    EXPECT_FALSE(read_osslsigncode_report(nested_failed).verified);
}

TEST(OsslsigncodeReport, NamesAreComparedInThePrintedForm) {
    // Escaping writes each non-ASCII byte as \xHH and puts a backslash before / and +, while a
    // lone trailing backslash is left as it is; unescaping reverses both.
    EXPECT_EQ(osslsigncode_escaped("Công ty/A+B\\"), "C\\xC3\\xB4ng ty\\/A\\+B\\");
    EXPECT_EQ(osslsigncode_unescaped("C\\xC3\\xB4ng ty\\/A\\+B\\"), "Công ty/A+B\\");
    EXPECT_EQ(osslsigncode_unescaped("a\\x4"), "a\\x4");  // not a whole escape
}

#endif

}  // namespace
}  // namespace splicora
