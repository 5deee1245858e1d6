#include "gui/batch_runner.h"

#include "gui/texts.h"
#include "json/error.h"

#include <QThread>

#include <iostream>
#include <utility>

namespace splicora::gui {

// The stop flag and the progress sink that the core sees.
class BatchRunner::Control : public BatchControl {
public:
    explicit Control(BatchRunner* runner) : runner_(runner) {}
    void on_progress(std::size_t done, std::size_t total) override {
        emit runner_->progress(static_cast<int>(done), static_cast<int>(total));
    }

private:
    BatchRunner* runner_;
};

BatchRunner::BatchRunner(QObject* parent) : QObject(parent) {}

BatchRunner::~BatchRunner() {
    stop_and_wait();
}

bool BatchRunner::start(std::string action, Job job) {
    if (thread_) return false;
    control_ = std::make_shared<Control>(this);
    auto control = control_;
    thread_ = QThread::create([this, control, action = std::move(action), job = std::move(job)] {
        BatchContext ctx{[this](const std::string& line) { emit line_written(QString::fromStdString(line)); },
                         control.get(), action};
        try {
            job(ctx);
        } catch (...) {
            const std::string description = describe_current_exception();
            std::cerr << description << std::endl;
            emit line_written(text::fill(text::kBatchErrorLine, "{error}", QString::fromStdString(description)));
        }
    });
    connect(thread_, &QThread::finished, this, &BatchRunner::on_thread_finished);
    emit started();
    thread_->start();
    return true;
}

void BatchRunner::request_stop() {
    if (control_) control_->request_stop();
}

void BatchRunner::stop_and_wait() {
    if (!thread_) return;
    request_stop();
    thread_->wait();
    disconnect(thread_, nullptr, this, nullptr);
    delete thread_;
    thread_ = nullptr;
    control_.reset();
}

void BatchRunner::on_thread_finished() {
    if (!thread_) return;
    thread_->wait();
    thread_->deleteLater();
    thread_ = nullptr;
    control_.reset();
    emit finished();
}

}  // namespace splicora::gui
