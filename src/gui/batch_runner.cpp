/*
 * Runs each batch's job on a QThread made for that batch and brings what it writes back to the
 * interface thread. Log lines from any thread pass through tell() and enqueue() into a
 * mutex-guarded queue. A queued deliver() hands the queue over in chunks. Control turns the core's
 * progress into the progress signal. The worker writes result_. Whichever of on_thread_finished()
 * and the last deliver() runs second calls finish(), which moves result_ into last_result_ and
 * emits finished(). stop_and_wait() tears all of this down at once and drops the lines still
 * waiting.
 */
#include "gui/batch_runner.h"

#include "base/log.h"
#include "gui/texts.h"
#include "batches/buttons.h"
#include "json/error.h"

#include <QMetaMethod>
#include <QThread>

#include <utility>

namespace splicora::gui {

// The stop flag and the progress sink that the core sees.
class BatchRunner::Control : public BatchControl {
public:
    // Holds the runner without owning it; the worker's copy of the shared pointer keeps the
    // Control alive until the job has returned, even after control_ is reset.
    explicit Control(BatchRunner* runner) : runner_(runner) {}
    void on_progress(std::size_t done, std::size_t total) override {
        // Emitted on the worker thread, so receivers on the interface thread get it queued; the
        // counts are narrowed to int for the signal.
        emit runner_->progress(static_cast<int>(done), static_cast<int>(total));
    }

private:
    BatchRunner* runner_;
};

BatchRunner::BatchRunner(QObject* parent)
    : QObject(parent), log_(Log::Sink([this](LogKind kind, std::string_view text) { tell(kind, text); })) {}

BatchRunner::~BatchRunner() {
    // Once this returns, the worker no longer touches this object.
    stop_and_wait();
}

bool BatchRunner::start(std::string action, Job job) {
    // thread_ stays set until finish() or stop_and_wait(), so a batch whose last lines are still
    // being handed over also counts as running.
    if (thread_) return false;
    // A new Control for each batch, so a stop asked of an earlier batch has no hold on this one.
    control_ = std::make_shared<Control>(this);
    // A job that throws leaves this empty value, which finish() then makes last_result().
    result_ = BatchResult{};
    last_action_ = action;
    auto control = control_;
    // The lines that name a project's first few problems point to the
    // window's own button for the rest.
    std::string check_hint = text::label(button_label("check")).toStdString();
    // The job runs on the new thread; ctx borrows log_ and the Control, which outlive it.
    thread_ = QThread::create([this, control, action = std::move(action), job = std::move(job),
                               check_hint = std::move(check_hint)] {
        BatchContext ctx{log_, control.get(), action};
        ctx.check_hint = check_hint;
        try {
            result_ = job(ctx);
            // The batch has said it in the log pane already.
            if (!result_.ended_by.empty()) write_to_standard_error(result_.ended_by);
        } catch (...) {
            // The exception's text becomes one error line, so it also reaches standard error
            // through tell().
            const std::string description = describe_current_exception();
            log_.error(text::fill(text::kBatchErrorLine, "{error}", QString::fromStdString(description)).toStdString());
        }
    });
    // finished is emitted on the worker thread and reaches on_thread_finished() queued, on this
    // object's thread.
    connect(thread_, &QThread::finished, this, &BatchRunner::on_thread_finished);
    // Sent before the thread starts, so the window is busy before any line or progress of the job
    // arrives.
    emit started();
    thread_->start();
    return true;
}

void BatchRunner::post_line(std::string line) {
    enqueue(std::move(line), LineMark::Plain);
}

// Stamped as written, not as delivered.
void BatchRunner::enqueue(std::string line, LineMark mark) {
    QString stamped = QString::fromStdString(time_stamp() + line);
    std::lock_guard lock(queue_mutex_);
    queue_.push_back({std::move(stamped), mark});
    // At most one deliver() is queued at a time: three lines written in a row ride on the same
    // delivery.
    if (delivery_posted_) return;
    delivery_posted_ = true;
    QMetaObject::invokeMethod(this, &BatchRunner::deliver, Qt::QueuedConnection);
}

void BatchRunner::tell(LogKind kind, std::string_view text) {
    if (kind == LogKind::Diagnostic) write_to_standard_output(text);
    if (kind == LogKind::Error) write_to_standard_error(text);
    // A line told on the worker thread, or before anything is connected to lines_written, waits in
    // the queue. Lines written in the window's constructor before it connects the signal are kept
    // this way and not lost.
    const bool now = kind != LogKind::Diagnostic && QThread::currentThread() == thread() &&
                     isSignalConnected(QMetaMethod::fromSignal(&BatchRunner::lines_written));
    const LineMark mark = kind == LogKind::Diagnostic ? LineMark::Diagnostic
                          : kind == LogKind::Warning  ? LineMark::Warning
                                                      : LineMark::Plain;
    if (now) {
        emit lines_written(QStringList{QString::fromStdString(time_stamp() + std::string(text))}, QList<LineMark>{mark});
    } else {
        enqueue(std::string(text), mark);
    }
}

void BatchRunner::deliver() {
    QStringList lines;
    QList<LineMark> marks;
    bool more = false;
    {
        std::lock_guard lock(queue_mutex_);
        // At most kLinesPerDelivery lines per turn: 1200 queued lines go over as 500, 500 and 200.
        const auto n = std::min<std::size_t>(queue_.size(), kLinesPerDelivery);
        lines.reserve(static_cast<qsizetype>(n));
        marks.reserve(static_cast<qsizetype>(n));
        for (std::size_t i = 0; i < n; ++i) {
            lines.push_back(std::move(queue_.front().stamped));
            marks.push_back(queue_.front().mark);
            queue_.pop_front();
        }
        more = !queue_.empty();
        // Queues itself again while lines remain, and delivery_posted_ stays true so enqueue()
        // posts no second delivery.
        if (more)
            QMetaObject::invokeMethod(this, &BatchRunner::deliver, Qt::QueuedConnection);
        else
            delivery_posted_ = false;
    }
    // Emitted after the lock is released: a receiver that logs goes back through enqueue(), which
    // takes the same mutex.
    if (!lines.isEmpty()) emit lines_written(lines, marks);
    // When the worker ended while lines were still waiting, the delivery that empties the queue
    // ends the batch.
    if (!more && worker_done_) finish();
}

void BatchRunner::request_stop() {
    // Does nothing when no batch is running.
    if (control_) control_->request_stop();
}

void BatchRunner::stop_and_wait() {
    if (!thread_) return;
    request_stop();
    thread_->wait();
    // After this, thread_ is null, so a finished notification still in flight returns at once in
    // on_thread_finished().
    disconnect(thread_, nullptr, this, nullptr);
    delete thread_;
    thread_ = nullptr;
    control_.reset();
    worker_done_ = false;
    std::lock_guard lock(queue_mutex_);
    queue_.clear();
}

void BatchRunner::on_thread_finished() {
    if (!thread_) return;
    // The worker has returned, so result_ is complete before finish() reads it.
    thread_->wait();
    worker_done_ = true;
    bool pending = false;
    {
        std::lock_guard lock(queue_mutex_);
        // A pending delivery will call finish() itself, because worker_done_ is now set.
        pending = delivery_posted_;
    }
    // The last lines are handed over first; the last delivery ends the batch.
    if (!pending) finish();
}

void BatchRunner::finish() {
    // A second call for the same batch finds thread_ null and does nothing.
    if (!thread_) return;
    last_result_ = std::move(result_);
    result_ = BatchResult{};
    // deleteLater, because this runs inside a chain that began with the thread's own finished
    // signal.
    thread_->deleteLater();
    thread_ = nullptr;
    control_.reset();
    worker_done_ = false;
    // Sent after thread_ is cleared and every line is handed over, so receivers see running() as
    // false.
    emit finished();
}

}  // namespace splicora::gui
