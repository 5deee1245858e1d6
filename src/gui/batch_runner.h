// Runs one batch at a time on a worker thread.
//
//   interface thread            worker thread
//   handler: read fields,
//   check, ask the question
//   start(action, job) ───────> job(ctx)  ── ctx.log(line) ──> line_written  (queued, in order)
//                                         ── on_progress ───> progress(k, n)
//   stop button: request_stop() ─> the batch ends after the project in hand
//   finished() <────────────── the job returned or threw
//
// An error that escapes the job is written to standard error and logged as
// one "❌ ..." line; the rest of the batch is skipped. Every signal reaches
// the interface thread in the order it was sent.
#pragma once

#include "core/batches/batch.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QThread;

namespace splicora::gui {

class BatchRunner : public QObject {
    Q_OBJECT
public:
    using Job = std::function<void(BatchContext& ctx)>;

    explicit BatchRunner(QObject* parent = nullptr);
    // Asks a running batch to stop and waits for it.
    ~BatchRunner() override;

    // Starts the job unless a batch is running (then false). `action` names
    // the batch ("split", "random-cut", ...).
    bool start(std::string action, Job job);
    bool running() const { return thread_ != nullptr; }
    // The batch ends after the project in hand; the core logs the stop line.
    void request_stop();
    // Asks a running batch to stop and blocks until it has ended (closing
    // the window). Pending signals are dropped.
    void stop_and_wait();

signals:
    void started();
    void line_written(const QString& line);
    void progress(int done, int total);
    void finished();

private:
    void on_thread_finished();

    class Control;
    QThread* thread_ = nullptr;
    std::shared_ptr<Control> control_;
};

}  // namespace splicora::gui
