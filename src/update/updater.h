// The self-updater: asks the update server whether a newer version of the
// program is published, and downloads, verifies and starts the updater.
//
//   check_new_version   GET <base>version.txt?t=<seconds>             "1.9\n" -> "1.9"
//   trigger_update      GET <base>update.exe?t=<seconds>_<100..999>
//                         -> update.exe in the working folder (written under a
//                            temporary name, moved into place when whole)
//                         -> code signature of the expected publisher
//                         -> update.exe started; this program ends with status 0
//
// Both run on the calling thread with an event loop of their own, so they
// belong on a worker thread. Built on Qt Network (library splicora_update).
#pragma once

#include "base/log.h"
#include "platform/processes.h"
#include "update/check/update_server.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace splicora {

// What one run of the updater uses; the defaults are the program's own.
// Tests replace starting the updater and ending the program.
struct UpdateContext {
    update::Settings settings = update::settings();
    std::string working_dir;  // where update.exe goes and runs; "" = the current working directory
    std::function<void(const std::string& program, const std::string& working_dir)> start_program = start_detached;
    std::function<void(int status)> end_program = end_process_now;
    std::shared_ptr<std::atomic<bool>> cancel;  // set to true: the run is abandoned quietly
    Log log;  // a failed download is also an "Error: ..." diagnostic here
};

class AutoUpdater {
public:
    static constexpr const char* CURRENT_VERSION = SPLICORA_VERSION;

    // The version check waits this long to connect and for each piece of data
    // (and the whole answer no longer than kCheckTotalLimit).
    static constexpr std::chrono::milliseconds kCheckWaitLimit{5000};
    static constexpr std::chrono::milliseconds kCheckTotalLimit{15000};
    // A download is abandoned when no data came for this long.
    static constexpr std::chrono::milliseconds kDownloadStallLimit{60000};
    // update.exe is written in pieces of this size, and no larger than:
    static constexpr std::int64_t kPieceBytes = 8192;
    static constexpr std::int64_t kMaxUpdaterBytes = std::int64_t{256} << 20;

    using ProgressCallback = std::function<void(const std::string&)>;

    static std::string get_current_version();

    // The server's version text when it is newer than CURRENT_VERSION, else
    // nothing. Never fails: a network error, a time-out, a status other than
    // 200 or a text that is not a number all give nothing.
    static std::optional<std::string> check_new_version();
    static std::optional<std::string> check_new_version(const UpdateContext& context);

    // Reports "Đang tải trình cập nhật mới nhất...", downloads and verifies
    // update.exe, reports "Đang khởi động màn hình cập nhật...", starts it
    // and ends the program. On failure it reports "Lỗi tải updater: {error}",
    // writes "Error: {error}" to standard output and returns. Reports go to
    // progress_callback (when given) on the calling thread.
    static void trigger_update(const ProgressCallback& progress_callback = {});
    static void trigger_update(const ProgressCallback& progress_callback, const UpdateContext& context);
};

}  // namespace splicora
