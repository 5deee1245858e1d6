// The first window: it asks the update server for the published version
// while the user waits (or skips), then hands over to the main window, or,
// when a newer version is published, offers only the update.
//
//   checking   "Đang kiểm tra phiên bản..." (grey)          [Bỏ qua]
//      |-- nothing newer, or "Bỏ qua" ------------------> closes, hand_over()
//      '-- newer: "Phát hiện bản mới: v1.9" (orange)       [⬇️ CẬP NHẬT NGAY (v1.9)]
//             '-- pressed: "Đang khởi động..." (disabled); progress in red;
//                 the program ends once the updater runs, or the error stays
//
// The check and the update run on worker threads that never touch a
// widget: their results come back as calls queued on the interface thread.
// Closing the window ends the program; the workers are told to stop and do
// not hold it open.
#pragma once

#include "update/updater.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QThread;
class QPushButton;
class QVBoxLayout;

namespace splicora::gui {

class StartupWindow : public QWidget {
    Q_OBJECT

public:
    using HandOver = std::function<void()>;

    // Starts the version check at once. hand_over() runs on the interface
    // thread when the window finishes; it makes and shows the main window.
    explicit StartupWindow(HandOver hand_over, UpdateContext context = {}, QWidget* parent = nullptr);
    ~StartupWindow() override;

    void check_update_on_start();
    void handle_check_result(const std::optional<std::string>& new_ver);
    void action_update();
    // Safe from any thread: the text reaches the status line (in red) through
    // the interface thread's event queue.
    void update_progress(const std::string& msg);
    void finish();

    QLabel* lbl_status() const { return lbl_status_; }
    QPushButton* btn_update() const { return btn_update_; }  // null until a newer version is known
    QPushButton* btn_skip() const { return btn_skip_; }

    // The status line's colours.
    static constexpr const char* kGrey = "#95a5a6";
    static constexpr const char* kOrange = "#e67e22";
    static constexpr const char* kRed = "#e74c3c";
    static constexpr const char* kUpdateFill = "#c0392b";

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Stage { Checking, Offered, Updating, Finished, Closed };

    void set_status(const QString& text, const char* colour);

    HandOver hand_over_;
    UpdateContext context_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    Stage stage_ = Stage::Checking;
    QVBoxLayout* bottom_ = nullptr;
    QLabel* lbl_status_ = nullptr;
    QPushButton* btn_update_ = nullptr;
    QPushButton* btn_skip_ = nullptr;
    // QThreads, not std::thread: with the MinGW runtime, a std::thread that
    // made an https request frees its thread_local storage before the
    // destructors that still use it run (Qt's regular expressions keep one).
    std::unique_ptr<QThread> check_worker_;
    std::unique_ptr<QThread> update_worker_;
};

}  // namespace splicora::gui
