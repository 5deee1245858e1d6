#include "platform/file_system.h"
#include "update/check/update_server.h"
#include "json/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace splicora::update {
namespace {

TEST(NewerVersion, ComparesAsRealNumbersAndGivesTheTextAsItCame) {
    struct Case {
        std::string body;
        std::optional<std::string> offered;
    };
    const Case cases[] = {
        {"1.9\n", "1.9"},
        {" \t1.9 \r\n", "1.9"},
        {"2", "2"},
        {"2.0", "2.0"},
        {"+2", "+2"},
        {"1.81", "1.81"},
        {"1.10", std::nullopt},  // reads as 1.1
        {"1.8", std::nullopt},
        {"1.80", std::nullopt},
        {"1.7", std::nullopt},
        {"-3", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"abc", std::nullopt},
        {"1.9.1", std::nullopt},
        {"1,9", std::nullopt},
        {"v1.9", std::nullopt},
        {"1.9 beta", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
        {"0x2", std::nullopt},
        {"<html>404</html>", std::nullopt},
        {"1.9" + std::string(kMaxVersionBytes, ' '), std::nullopt},  // longer than any version file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("body '" + c.body.substr(0, 20) + "'");
        EXPECT_EQ(newer_version(c.body, "1.8"), c.offered);
    }
}

TEST(UpdateAddresses, AppendTheFileAndTheCacheBreaker) {
    EXPECT_EQ(version_address("https://updates.example/app/", 1718000000),
              "https://updates.example/app/version.txt?t=1718000000");
    EXPECT_EQ(version_address("https://updates.example/app", 7), "https://updates.example/app/version.txt?t=7");
    EXPECT_EQ(updater_address("https://updates.example/", 1718000000, 123),
              "https://updates.example/update.exe?t=1718000000_123");
    EXPECT_EQ(updater_address("http://127.0.0.1:8123/", 5, 999), "http://127.0.0.1:8123/update.exe?t=5_999");
}

TEST(UpdateAddresses, OnlyHttpsOrHttpToThisMachine) {
    const char* allowed[] = {"https://updates.example/", "HTTPS://Updates.Example:8443/a/b/",
                             "http://127.0.0.1:8080/",   "http://127.5.4.3/",
                             "http://localhost/",        "http://LOCALHOST:1/",
                             "http://[::1]:9/"};
    for (const char* base : allowed) {
        SCOPED_TRACE(base);
        EXPECT_NO_THROW(file_address(base, kVersionFile));
    }
    const char* refused[] = {
        "",
        "http://updates.example/",         // plain http elsewhere
        "http://127.0.0.1.evil.example/",  // only looks like this machine
        "http://128.0.0.1/",
        "http://[::2]/",
        "ftp://updates.example/",
        "updates.example/",
        "https:///no-host",
        "https://user:secret@updates.example/",
        "http://evil.example@127.0.0.1/",
        "https://updates.example/?channel=beta",
        "https://updates.example/#top",
        "https://updates.example/a b/",
        "https://updates.example/\n",
        "https://updates.example\\@evil/",
        "https://updates.example:80x/",
        "http://[::1/",
    };
    for (const char* base : refused) {
        SCOPED_TRACE(base);
        EXPECT_THROW(file_address(base, kVersionFile), InvalidInput);
    }
}

TEST(UpdateAddresses, TheHostRuleAlsoServesRedirects) {
    EXPECT_TRUE(allowed_scheme_and_host("https", "cdn.example"));
    EXPECT_TRUE(allowed_scheme_and_host("http", "::1"));  // as a parsed address gives it
    EXPECT_TRUE(allowed_scheme_and_host("http", "127.0.0.1"));
    EXPECT_FALSE(allowed_scheme_and_host("http", "cdn.example"));
    EXPECT_FALSE(allowed_scheme_and_host("https", ""));
    EXPECT_FALSE(allowed_scheme_and_host("file", "localhost"));
}

void set_variable(const char* name, const char* value) {
#ifdef _WIN32
    // The wide form: the narrow one reads the value in the ANSI code page.
    _wputenv_s(wide_from_utf8(name).c_str(), wide_from_utf8(value ? value : "").c_str());
#else
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

TEST(UpdateSettings, TheEnvironmentOverridesTheBuildSettings) {
    const Settings built = settings();
    set_variable("SPLICORA_UPDATE_URL", "http://127.0.0.1:9/");
    set_variable("SPLICORA_UPDATE_PUBLISHER", "Công ty Splicora");
    set_variable("SPLICORA_UPDATE_CA_FILE", "/tmp/roots.pem");
    const Settings overridden = settings();
    set_variable("SPLICORA_UPDATE_URL", nullptr);
    set_variable("SPLICORA_UPDATE_PUBLISHER", nullptr);
    set_variable("SPLICORA_UPDATE_CA_FILE", nullptr);
    EXPECT_EQ(overridden.base_url, "http://127.0.0.1:9/");
    EXPECT_EQ(overridden.publisher, "Công ty Splicora");
    EXPECT_EQ(overridden.ca_file, "/tmp/roots.pem");

    const Settings again = settings();
    EXPECT_EQ(again.base_url, built.base_url);
    EXPECT_EQ(again.publisher, built.publisher);
    // The build's own address is one the updater may use.
    EXPECT_NO_THROW(file_address(built.base_url, kVersionFile));
    EXPECT_FALSE(built.publisher.empty());
}

}  // namespace
}  // namespace splicora::update
