// Runs one batch at a time on a worker thread.
//
//   interface thread            worker thread
//   handler: read fields,
//   check, ask the question
//   start(action, job) ───────> job(ctx)  ── ctx.log(line) ──> lines_written  (stamped, in order)
//                                         ── on_progress ───> progress(k, n)
//   stop button: request_stop() ─> the batch ends after the project in hand
//   finished() <────────────── the job returned its result, or threw
//
// Log lines are stamped with the time they were written and kept in a queue
// that the interface thread takes in chunks, one chunk per turn of the
// event loop, so a batch that writes thousands of lines a second never
// floods it. Every line has been handed over before finished() is sent, and
// running() stays true until then.
//
// The job returns the batch's result (one outcome per project), kept as
// last_result() for whoever shows it. An error that ended the batch at a
// project is logged by the batch itself and also written to standard
// error; an error that escapes the job is one "❌ ..." error on log() (the
// log pane and standard error), and the rest of the batch is skipped.
#pragma once

#include "batches/batch.h"
#include "gui/widgets/log_pane.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QThread;

namespace splicora::gui {

class BatchRunner : public QObject {
    Q_OBJECT
public:
    using Job = std::function<BatchResult(BatchContext& ctx)>;
    // The most lines handed over at once; the rest follow in the next turn
    // of the event loop.
    static constexpr int kLinesPerDelivery = 500;

    explicit BatchRunner(QObject* parent = nullptr);
    // Asks a running batch to stop and waits for it.
    ~BatchRunner() override;

    // Starts the job unless a batch is running (then false). `action` names
    // the batch ("split", "random-cut", ...).
    bool start(std::string action, Job job);
    bool running() const { return thread_ != nullptr; }
    // The action of the batch started last ("split", "undo", ...).
    const std::string& last_action() const { return last_action_; }
    // The batch ends after the project in hand; the core logs the stop line.
    void request_stop();
    // The result of the last batch that ended (empty before the first, and
    // for a job that threw).
    const BatchResult& last_result() const { return last_result_; }
    // From any thread: one line for the log pane, stamped now and handed
    // over through the same queue as the batch's lines, so that lines
    // written while a batch runs keep their order.
    void post_line(std::string line);
    // The route of everything the window tells, from any thread: lines go to
    // the log pane (as post_line), diagnostics also to standard output,
    // errors also to standard error. A batch's steps write to it. A line or
    // an error told on the interface thread is handed over at once (once
    // lines_written has a receiver), ahead of lines still waiting: what the
    // user's click answers shows before the click returns.
    const Log& log() const { return log_; }
    // Asks a running batch to stop and blocks until it has ended (closing
    // the window). Lines not yet handed over are dropped.
    void stop_and_wait();

signals:
    void started();
    // Lines as the log pane shows them: "[HH:MM:SS] message"; `marks`
    // tells, line by line, the developer's diagnostics and the warnings
    // from the rest.
    void lines_written(const QStringList& lines, const QList<splicora::gui::LineMark>& marks);
    void progress(int done, int total);
    void finished();

private:
    class Control;
    void tell(LogKind kind, std::string_view text);  // log_'s sink
    void enqueue(std::string line, LineMark mark);
    void deliver();                    // interface thread
    void on_thread_finished();
    void finish();

    QThread* thread_ = nullptr;
    std::shared_ptr<Control> control_;
    std::string last_action_;
    std::mutex queue_mutex_;
    struct Queued {
        QString stamped;
        LineMark mark = LineMark::Plain;
    };
    std::deque<Queued> queue_;
    bool delivery_posted_ = false;  // a deliver() is queued
    bool worker_done_ = false;      // the job has returned; lines may remain
    BatchResult result_;            // written by the worker, read once it has ended
    BatchResult last_result_;
    Log log_;
};

}  // namespace splicora::gui
