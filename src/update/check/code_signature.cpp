/*
 * Checks a file's Authenticode signature and requires the primary signer's common name to equal
 * options.expected_publisher, returning that name; every refusal throws SignatureError through
 * refuse. On Windows, WinVerifyTrust checks the file with revocation checks along the chain, and
 * the signer's certificate is read from its state before that state is closed. Elsewhere,
 * osslsigncode is run: the trusted roots come from the settings, from its version report or from a
 * known system bundle path, and the text it prints is parsed for the primary signature's status
 * and subject. There, names are compared in osslsigncode's escaped form.
 */
#include "update/check/code_signature.h"

#include "platform/file_system.h"
#include "platform/processes.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h:
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>
#endif

namespace splicora {

namespace {

// Every failure ends here, so each message reads "signature check of PATH failed: reason".
[[noreturn]] void refuse(const std::string& path, const std::string& why) {
    throw SignatureError("signature check of " + path + " failed: " + why);
}

}  // namespace

#ifdef _WIN32

namespace {

// Known trust failures get a plain phrase; any other status gets the system's text plus its code,
// printed as "0x" and eight uppercase hex digits, which fits the 16-byte buffer with its
// terminator.
std::string trust_problem(LONG status) {
    switch (static_cast<HRESULT>(status)) {
        case TRUST_E_NOSIGNATURE:
            return "the file has no signature";
        case TRUST_E_BAD_DIGEST:
            return "the file does not match its signature";
        case CERT_E_UNTRUSTEDROOT:
            return "the signature chains up to a root that is not trusted";
        case CERT_E_CHAINING:
            return "the signer's certificate chain is incomplete";
        case CERT_E_EXPIRED:
            return "the signer's certificate has expired";
        case CERT_E_REVOKED:
            return "the signer's certificate has been revoked";
        case TRUST_E_EXPLICIT_DISTRUST:
            return "the signer is explicitly distrusted";
        case TRUST_E_SUBJECT_NOT_TRUSTED:
            return "the signer is not trusted";
        default:
            break;
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    return windows_error_text(static_cast<unsigned long>(status)) + " (" + code + ")";
}

// The first call asks for the size, counting the terminating null, so a size of 1 or less means
// there is no name. The second call fills the buffer, and the resize drops the null before
// converting to UTF-8.
std::string common_name(PCCERT_CONTEXT certificate) {
    // CertGetNameStringW takes the attribute OID through a non-const void pointer, hence the cast.
    void* oid = const_cast<char*>(szOID_COMMON_NAME);
    const DWORD needed = CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, oid, nullptr, 0);
    if (needed <= 1) return {};
    std::wstring name(needed, L'\0');
    const DWORD got = CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, oid, name.data(), needed);
    name.resize(got > 0 ? got - 1 : 0);
    return utf8_from_path(std::filesystem::path(name));
}

}  // namespace

std::string verify_code_signature(const std::string& path, const SignatureOptions& options) {
    // An empty expected publisher is refused before anything runs, so no signature can pass
    // against an empty name.
    if (options.expected_publisher.empty()) refuse(path, "no expected publisher is set");
    const std::wstring file = wide_from_utf8(path);
    WINTRUST_FILE_INFO file_info{};
    file_info.cbStruct = sizeof file_info;
    file_info.pcwszFilePath = file.c_str();
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    // Revocation is checked for every certificate in the chain except the root.
    trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &file_info;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    trust.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
    const HWND no_window = static_cast<HWND>(INVALID_HANDLE_VALUE);
    const LONG status = WinVerifyTrust(no_window, &action, &trust);
    std::string signer;
    // The signer is read only on success and only while the state data is still open; signer 0 is
    // the primary signature, and element 0 of its chain is the signing certificate.
    if (status == ERROR_SUCCESS) {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(trust.hWVTStateData);
        CRYPT_PROVIDER_SGNR* primary = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
        if (primary && primary->csCertChain > 0 && primary->pasCertChain && primary->pasCertChain[0].pCert) {
            signer = common_name(primary->pasCertChain[0].pCert);
        }
    }
    // The close call runs whatever the status, to release the state that the verify call kept;
    // that is why the refusals come only after it.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(no_window, &action, &trust);

    if (status != ERROR_SUCCESS) refuse(path, trust_problem(status));
    if (signer.empty()) refuse(path, "the signer's certificate carries no common name");
    if (signer != options.expected_publisher) {
        refuse(path, "signed by '" + signer + "', not by '" + options.expected_publisher + "'");
    }
    return signer;
}

#else

namespace {

// How long the check may take: osslsigncode may fetch revocation lists.
constexpr std::chrono::seconds kCheckLimit{60};
// The bound on the report handed to run_program with kCheckLimit: 1u << 20, that is 1048576.
constexpr std::size_t kMaxReport = 1u << 20;

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int hex_value(char c) {
    // OR-ing with 0x20 lowers an ASCII letter, so both cases map alike; for example, 'B' (0x42)
    // becomes 'b' (0x62), which gives 11.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The trailing '\r' is dropped as well, so lines ending in CRLF compare the same as LF lines.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The lines of `text` from `from` on, up to `to` (exclusive).
std::string_view between(std::string_view text, std::string_view from, std::string_view to) {
    // If `from` is missing the result is empty; if `to` is missing, everything after `from` is
    // returned.
    const std::size_t start = text.find(from);
    if (start == std::string_view::npos) return {};
    text = text.substr(start + from.size());
    const std::size_t end = text.find(to);
    return end == std::string_view::npos ? text : text.substr(0, end);
}

// "/O=Org/CN=Name+OU=Unit": the attributes of a printed subject. A
// separator is a '/' or '+' without a backslash before it; every '/' and
// '+' inside a value is printed with one.
std::vector<std::string_view> subject_attributes(std::string_view subject) {
    std::vector<std::string_view> attributes;
    // A subject that does not start with '/' yields no attributes, and then no common name is
    // found.
    if (subject.empty() || subject.front() != '/') return attributes;
    std::size_t start = 1;
    // i runs up to size inclusive so the last attribute is pushed too. For example,
    // "/O=Org/CN=A\/B" gives "O=Org" and "CN=A\/B", with the escape kept for the later comparison.
    for (std::size_t i = 1; i <= subject.size(); ++i) {
        const bool end = i == subject.size();
        if (end || ((subject[i] == '/' || subject[i] == '+') && subject[i - 1] != '\\')) {
            attributes.push_back(subject.substr(start, i - start));
            start = i + 1;
        }
    }
    return attributes;
}

std::string first_line_with(std::string_view text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) return {};
    // Widens the first match to its whole line, between the newlines on either side, then trims
    // it.
    std::size_t start = text.rfind('\n', at);
    start = start == std::string_view::npos ? 0 : start + 1;
    std::size_t end = text.find('\n', at);
    return std::string(trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
}

// osslsigncode's lines when its CA file cannot be read or holds no
// certificate.
constexpr const char* kNoRoots = "no trusted CA certificate could be read";

std::string problem_in(std::string_view report) {
    // The order matters: an unreadable CA file is named first, before the generic failure texts
    // that osslsigncode prints with it; a report that matches none of the texts gives an empty
    // problem.
    if (report.find("Use the \"-CAfile\" option") != std::string_view::npos ||
        report.find("Failed to add store lookup file") != std::string_view::npos) {
        return kNoRoots;
    }
    if (report.find("No signature found") != std::string_view::npos) return "the file has no signature";
    if (report.find("MISMATCH") != std::string_view::npos) return "the file does not match its signature";
    if (const std::size_t at = report.find("Verify error:"); at != std::string_view::npos) {
        // 13 is the length of "Verify error:", so rest starts right after it, and only that line
        // is kept.
        std::string_view rest = report.substr(at + 13);
        rest = trim(rest.substr(0, rest.find('\n')));
        return "the signer's certificate is not trusted: " + std::string(rest);
    }
    const std::string failed = first_line_with(report, "verification: failed");
    return failed.empty() ? std::string() : failed;
}

// osslsigncode's version report names the CA bundle that it reads when it
// is given none.
constexpr std::string_view kDefaultRootsLine = "Default -CAfile location:";

// Where the system's CA bundle lies, for an osslsigncode whose version
// report does not name it (Debian 12's does not): Debian's and Ubuntu's
// first, which is the one named when none is there.
constexpr const char* kSystemBundles[] = {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt",
                                          "/etc/ssl/cert.pem"};

std::string system_bundle_by_place() {
    // The first bundle that exists wins; if none exists, the first path is returned so the
    // missing-file refusal names it.
    for (const char* bundle : kSystemBundles) {
        if (is_regular_file(bundle)) return bundle;
    }
    return kSystemBundles[0];
}

ProgramOutput run_osslsigncode(const std::string& path, const std::vector<std::string>& command,
                               const SignatureOptions& options) {
    // Any Error from run_program becomes a SignatureError naming the file being checked.
    try {
        return run_program(command, kCheckLimit, kMaxReport, options.cancel);
    } catch (const Error& e) {
        refuse(path, e.what());
    }
}

}  // namespace

// Mirrors how osslsigncode prints a subject: each byte from 0x80 up becomes \x and two uppercase
// hex digits, and '/' and '+' get a backslash. For example, "A/B" becomes "A\/B", and the UTF-8
// bytes C3 B4 become "\xC3\xB4".
std::string osslsigncode_escaped(std::string_view name) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x80) {
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            if (c == '/' || c == '+') out += '\\';
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Undoes osslsigncode_escaped, accepting hex digits in either case; a lone trailing backslash or
// an incomplete \x sequence is copied through unchanged.
std::string osslsigncode_unescaped(std::string_view printed) {
    std::string out;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] == '\\' && i + 1 < printed.size()) {
            const char next = printed[i + 1];
            if (next == '/' || next == '+') {
                out += next;
                ++i;
                continue;
            }
            if (next == 'x' && i + 3 < printed.size() && is_hex(printed[i + 2]) && is_hex(printed[i + 3])) {
                out += static_cast<char>(hex_value(printed[i + 2]) * 16 + hex_value(printed[i + 3]));
                i += 3;
                continue;
            }
        }
        out += printed[i];
    }
    return out;
}

OsslsigncodeReport read_osslsigncode_report(std::string_view report) {
    OsslsigncodeReport result;
    // Only the primary signature counts, as on Windows.
    const std::string_view primary = between(report, "Signature Index: 0", "Signature Index: 1");
    const std::string_view signers = between(primary, "Signer's certificate:", "Authenticated attributes:");
    const std::string subject_line = first_line_with(signers, "Subject:");
    if (!subject_line.empty()) {
        // The subject is the text after the first ':' of the "Subject:" line; only attributes
        // starting with "CN=" are collected, with their escapes still in place.
        const std::string_view subject = trim(std::string_view(subject_line).substr(subject_line.find(':') + 1));
        for (std::string_view attribute : subject_attributes(subject)) {
            if (attribute.substr(0, 3) == "CN=") result.common_names.emplace_back(attribute.substr(3));
        }
    }
    // Verified needs an ok line in the primary section and no failed line anywhere in the report.
    result.verified = primary.find("Signature verification: ok") != std::string_view::npos &&
                      report.find("Signature verification: failed") == std::string_view::npos;
    if (!result.verified) result.problem = problem_in(report);
    return result;
}

std::string verify_code_signature(const std::string& path, const SignatureOptions& options) {
    if (options.expected_publisher.empty()) refuse(path, "no expected publisher is set");
    if (!is_regular_file(path)) refuse(path, "the file is missing");
    // The trusted roots: the CA file of the settings, else the system's
    // bundle that osslsigncode reads by default. Without them osslsigncode
    // only ends with status 255, so a missing one is named here.
    std::string roots = options.ca_file;
    // With no CA file set, a --version run of osslsigncode supplies its default bundle path; if
    // that line is missing, a known system path is used instead.
    const bool system_bundle = roots.empty();
    if (system_bundle) {
        const std::string line =
            first_line_with(run_osslsigncode(path, {"osslsigncode", "--version"}, options).output, kDefaultRootsLine);
        roots = line.empty() ? system_bundle_by_place()
                             : std::string(trim(std::string_view(line).substr(kDefaultRootsLine.size())));
    }
    // A named bundle that does not exist is refused here, because osslsigncode would otherwise end
    // with status 255 and no clear reason.
    if (!roots.empty() && !is_regular_file(roots)) {
        refuse(path, (system_bundle ? "the system's CA bundle " : "the CA file ") + roots + " is missing");
    }
    std::vector<std::string> command = {"osslsigncode", "verify", "-in", path};
    if (!roots.empty()) command.insert(command.end(), {"-CAfile", roots});
    const ProgramOutput run = run_osslsigncode(path, command, options);
    const OsslsigncodeReport report = read_osslsigncode_report(run.output);
    // A nonzero exit and a report that was not verified both fail; with no recognised problem, the
    // exit status is named instead.
    if (run.exit_code != 0 || !report.verified) {
        std::string problem = report.problem;
        if (problem == kNoRoots && !roots.empty()) problem += " from " + roots;
        refuse(path,
               problem.empty() ? "osslsigncode verify ended with status " + std::to_string(run.exit_code) : problem);
    }
    // Exactly one common name is required, so a subject with zero or several CN attributes is
    // refused.
    if (report.common_names.size() != 1) {
        refuse(path, report.common_names.empty() ? "the signer's certificate carries no common name"
                                                 : "the signer's certificate carries several common names");
    }
    // Compared as printed: a name that prints the same is the same name.
    const std::string& printed = report.common_names.front();
    const std::string signer = osslsigncode_unescaped(printed);
    // The expected name is escaped and compared with the printed name, so non-ASCII bytes and '/'
    // or '+' compare the same way on both sides; the unescaped name is what gets returned.
    if (printed != osslsigncode_escaped(options.expected_publisher)) {
        refuse(path, "signed by '" + signer + "', not by '" + options.expected_publisher + "'");
    }
    return signer;
}

#endif

}  // namespace splicora
