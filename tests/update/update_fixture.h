// What the updater's tests share: the local server, a scratch working
// folder, throwaway signed programs, and stand-ins that record starting the
// updater and ending the program instead of doing either.
#pragma once

#include "support/local_http_server.h"
#include "update/updater.h"

#include <QTemporaryDir>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace splicora::test {

class SigningKit;

struct Recorder {
    struct Start {
        std::string program;
        std::string working_dir;
    };
    std::vector<Start> starts() const;
    std::vector<int> ends() const;
    // Installs the stand-ins into a context.
    void attach(UpdateContext& context);

private:
    mutable std::mutex mutex_;
    std::vector<Start> starts_;
    std::vector<int> ends_;
};

class UpdateFixture {
public:
    static constexpr const char* kPublisher = "Splicora Test Publisher";

    UpdateFixture();
    ~UpdateFixture();

    // Where update.exe is written, and the file itself.
    QString folder() const { return work_.path(); }
    std::string updater_path() const;

    // A context aimed at the local server, trusting the kit's root (when
    // there is one), with the recording stand-ins.
    UpdateContext context();

    // Program bytes: unsigned, or signed for `subject` by the kit's root.
    // signed_program() is empty when openssl or osslsigncode is missing.
    QByteArray unsigned_program();
    bool can_sign() const { return kit_ != nullptr; }
    std::optional<QByteArray> signed_program(const std::string& subject);

    LocalHttpServer server;
    Recorder recorder;

private:
    QTemporaryDir work_;
    QTemporaryDir keys_;
    std::unique_ptr<SigningKit> kit_;
    int made_ = 0;
};

}  // namespace splicora::test
