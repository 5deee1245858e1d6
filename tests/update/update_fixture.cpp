#include "update/update_fixture.h"

#include "support/signing_kit.h"
#include "platform/file_system.h"

namespace splicora::test {

std::vector<Recorder::Start> Recorder::starts() const {
    std::lock_guard lock(mutex_);
    return starts_;
}

std::vector<int> Recorder::ends() const {
    std::lock_guard lock(mutex_);
    return ends_;
}

void Recorder::attach(UpdateContext& context) {
    context.start_program = [this](const std::string& program, const std::string& working_dir) {
        std::lock_guard lock(mutex_);
        starts_.push_back({program, working_dir});
    };
    context.end_program = [this](int status) {
        std::lock_guard lock(mutex_);
        ends_.push_back(status);
    };
}

UpdateFixture::UpdateFixture() {
    if (SigningKit::tools_available()) kit_ = std::make_unique<SigningKit>(keys_.path().toStdString());
}

UpdateFixture::~UpdateFixture() = default;

std::string UpdateFixture::updater_path() const {
    return join_path(folder().toStdString(), "update.exe");
}

UpdateContext UpdateFixture::context() {
    UpdateContext context;
    context.settings.base_url = server.base_url().toStdString();
    context.settings.publisher = kPublisher;
    context.settings.ca_file = kit_ ? kit_->ca_file() : std::string();
    context.working_dir = folder().toStdString();
    recorder.attach(context);
    return context;
}

QByteArray UpdateFixture::unsigned_program() {
    const std::string path = join_path(keys_.path().toStdString(), "unsigned.exe");
    write_tiny_program(path);
    const std::string bytes = read_file(path);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<QByteArray> UpdateFixture::signed_program(const std::string& subject) {
    if (!kit_) return std::nullopt;
    const std::string in = join_path(keys_.path().toStdString(), "unsigned.exe");
    const std::string out = join_path(keys_.path().toStdString(), "signed" + std::to_string(++made_) + ".exe");
    write_tiny_program(in);
    kit_->sign(in, out, subject);
    const std::string bytes = read_file(out);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace splicora::test
