/*
 * Talks to the update server with Qt networking on the calling thread's own event loop. http_get
 * runs one GET in a local QEventLoop, hands arriving data to a callback and uses a 50 ms timer for
 * cancellation and the total time limit. check_new_version reads a capped version.txt and asks
 * newer_version, and any failure counts as nothing newer. trigger_update downloads update.exe into
 * the working folder through download, checks its code signature, then starts it and ends the
 * program. Errors are reported through the progress callback unless the run was cancelled.
 */
#include "update/updater.h"

#include "base/log.h"
#include "base/texts.h"
#include "base/random.h"
#include "json/error.h"
#include "update/check/code_signature.h"
#include "platform/file_system.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <filesystem>

namespace splicora {
namespace {

// 1 << 20 = 1,048,576 bytes of an error page are skipped before reading stops.
constexpr std::int64_t kMaxErrorPageBytes = 1 << 20;

// The run was abandoned (the window is closing); nobody is told.
struct Abandoned {};

// Wall-clock seconds, used only to make each request address differ so caches do not answer.
std::int64_t unix_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Applied both to the first address and to each redirect target.
bool allowed(const QUrl& url) {
    return url.isValid() && update::allowed_scheme_and_host(url.scheme().toStdString(), url.host().toStdString());
}

// wait becomes Qt's transfer time-out; total is enforced by the watch timer in http_get.
struct Limits {
    std::chrono::milliseconds wait{0};   // for connecting and for each piece of data; 0: none
    std::chrono::milliseconds total{0};  // for the whole answer; 0: none
};

struct Answer {
    int status = 0;  // the HTTP status; 0 when none came
    std::string reason;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    std::string error_text;
    // Set by either limit: by the watch timer for total, or after the fact for Qt's transfer
    // time-out.
    bool timed_out = false;
};

// One GET with the header User-Agent: Mozilla/5.0, on an event loop of
// the calling thread. take(reply) is called whenever data is ready and
// once more at the end; it returns false to stop reading. An exception
// from take() ends the request and passes on. Redirects are followed only
// to addresses the update settings allow.
Answer http_get(const std::string& address, Limits limits, const std::atomic<bool>* cancel,
                const std::function<bool(QNetworkReply&)>& take) {
    // In strict mode a malformed address comes out invalid, and allowed() then refuses it.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!allowed(url)) throw InvalidInput("update address '" + address + "' is not allowed");

    // The reply is declared after the manager, so it is destroyed before the manager.
    QNetworkAccessManager manager;
    // With this policy Qt follows a redirect only after redirectAllowed is emitted, which the
    // handler below does for allowed targets alone.
    manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "Mozilla/5.0");
    // AlwaysNetwork keeps Qt's own cache out of it, just as the time query keeps server caches
    // out.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (limits.wait.count() > 0) request.setTransferTimeout(static_cast<int>(limits.wait.count()));

    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    Answer answer;
    // Once take() refuses or throws, this stays false, so later readyRead signals and the final
    // feed do nothing.
    bool reading = true;
    bool abandoned = false;
    std::exception_ptr failure;
    const auto feed = [&] {
        if (!reading) return;
        try {
            if (!take(*reply)) {
                reading = false;
                reply->abort();
            }
        } catch (...) {
            failure = std::current_exception();
            reading = false;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        if (allowed(target)) {
            emit reply->redirectAllowed();
        } else {
            failure = std::make_exception_ptr(
                IoError("redirected to an address that is not allowed: " + target.toString().toStdString()));
            reading = false;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, feed);
    // An abort also ends in finished, so every way out of the request leaves the loop.
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    const auto started = std::chrono::steady_clock::now();
    QTimer watch;
    watch.setInterval(50);
    // Checked every 50 ms, so a cancel or the total limit takes effect at the next tick.
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (cancel && cancel->load()) {
            abandoned = true;
            reply->abort();
        } else if (limits.total.count() > 0 && std::chrono::steady_clock::now() - started > limits.total) {
            answer.timed_out = true;
            reply->abort();
        }
    });
    watch.start();
    // A reply that has already finished will not emit finished again, and exec would then never
    // return.
    if (!reply->isFinished()) loop.exec();
    watch.stop();

    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    answer.error = reply->error();
    answer.error_text = reply->errorString().toStdString();
    // Qt's transfer time-out aborts with OperationCanceledError; the flags tell it apart from this
    // function's own aborts.
    if (answer.error == QNetworkReply::OperationCanceledError && limits.wait.count() > 0 && !abandoned && reading &&
        !failure) {
        answer.timed_out = true;  // the transfer time-out ends a request as "canceled"
    }
    // The last feed runs only on success; after an error any remaining bytes are not handed on.
    if (answer.error == QNetworkReply::NoError) feed();  // what is left after the last readyRead
    // Abandonment wins over any other failure, so a closing window hears nothing.
    if (abandoned) throw Abandoned{};
    if (failure) std::rethrow_exception(failure);
    return answer;
}

std::string working_folder(const UpdateContext& context) {
    // An empty working_dir falls back to the process's current folder.
    if (!context.working_dir.empty()) return context.working_dir;
    return utf8_from_path(std::filesystem::current_path());
}

// Streams the updater into `target`: written under a temporary name in
// pieces as they arrive, moved over `target` only when the download is
// whole. A failed download leaves `target` as it was.
void download(const std::string& address, const std::string& target, const std::atomic<bool>* cancel) {
    write_file_atomic(target, [&](const ByteSink& sink) {
        std::int64_t received = 0;
        const Answer answer =
            http_get(address, {AutoUpdater::kDownloadStallLimit, {}}, cancel, [&](QNetworkReply& reply) {
                const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // The status is known by the first readyRead. A 2 MiB error page is skipped until
                // past 1 MiB, then reading stops and the HTTP status below is reported.
                if (status >= 400) {  // an error page: read and dropped, within reason
                    received += reply.skip(reply.bytesAvailable());
                    return received <= kMaxErrorPageBytes;
                }
                char piece[AutoUpdater::kPieceBytes];
                for (;;) {
                    const qint64 got = reply.read(piece, sizeof piece);
                    if (got <= 0) break;
                    received += got;
                    // The throw is caught by http_get's feed, which aborts the request and
                    // rethrows it, so write_file_atomic sees a failure and the target is left as
                    // it was.
                    if (received > AutoUpdater::kMaxUpdaterBytes) {
                        throw IoError(address + ": the updater is larger than " +
                                      std::to_string(AutoUpdater::kMaxUpdaterBytes >> 20) + " MB");
                    }
                    sink(std::string_view(piece, static_cast<std::size_t>(got)));
                }
                return true;
            });
        // The HTTP status is checked before the time-out and the network error, so a 404 is
        // reported as such rather than as a transport error.
        if (answer.status >= 400) {
            throw IoError("HTTP " + std::to_string(answer.status) + (answer.reason.empty() ? "" : " " + answer.reason) +
                          " for " + address);
        }
        if (answer.timed_out) {
            // Integer division: the stall limit is shown in whole seconds.
            throw IoError(address + ": no data for " + std::to_string(AutoUpdater::kDownloadStallLimit.count() / 1000) +
                          " s");
        }
        if (answer.error != QNetworkReply::NoError) throw IoError(address + ": " + answer.error_text);
    });
}

}  // namespace

std::string AutoUpdater::get_current_version() {
    return CURRENT_VERSION;
}

std::optional<std::string> AutoUpdater::check_new_version() {
    return check_new_version(UpdateContext{});
}

std::optional<std::string> AutoUpdater::check_new_version(const UpdateContext& context) {
    try {
        const std::string address = update::version_address(context.settings.base_url, unix_seconds());
        std::string body;
        const Answer answer =
            http_get(address, {kCheckWaitLimit, kCheckTotalLimit}, context.cancel.get(), [&](QNetworkReply& reply) {
                // At most one byte past the cap is read. With the cap at 1024, a body that reaches
                // 1025 bytes returns false and aborts the request, and the error then rejects it.
                body += reply.read(static_cast<qint64>(update::kMaxVersionBytes + 1 - body.size())).toStdString();
                return body.size() <= update::kMaxVersionBytes;
            });
        // Only an answer of exactly 200 counts; a redirect target must also end in 200.
        if (answer.error != QNetworkReply::NoError || answer.status != 200) return std::nullopt;
        return update::newer_version(body, CURRENT_VERSION);
    } catch (...) {
        return std::nullopt;
    }
}

void AutoUpdater::trigger_update(const ProgressCallback& progress_callback) {
    trigger_update(progress_callback, UpdateContext{});
}

void AutoUpdater::trigger_update(const ProgressCallback& progress_callback, const UpdateContext& context) {
    const auto report = [&](const std::string& text) {
        if (progress_callback) progress_callback(text);
    };
    report(splicora::tr("Đang tải trình cập nhật mới nhất..."));
    try {
        const std::string address =
            update::updater_address(context.settings.base_url, unix_seconds(), static_cast<int>(uniform_int(100, 999)));
        const std::string folder = working_folder(context);
        const std::string target = join_path(folder, update::kUpdaterFile);
        download(address, target, context.cancel.get());
        // The signature is checked on the file in place before anything runs it; a failure throws,
        // so nothing is started.
        verify_code_signature(target, {context.settings.publisher, context.settings.ca_file, context.cancel.get()});
        // A stop raised during the check ends the run without starting the updater.
        if (context.cancel && context.cancel->load()) return;
        report(splicora::tr("Đang khởi động màn hình cập nhật..."));
        context.start_program(target, folder);
        context.end_program(0);
    } catch (const Abandoned&) {
        return;
    } catch (const std::exception& e) {
        // After a stop, errors are not reported, because the window is closing.
        if (context.cancel && context.cancel->load()) return;
        const std::string error = describe(e);
        report(splicora::tr("Lỗi tải updater: ") + error);
        context.log.diagnostic("Error: " + error);
    }
}

}  // namespace splicora
