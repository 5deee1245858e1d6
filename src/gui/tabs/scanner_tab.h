// The "Quét CapCut" tab: learns templates from the ticked projects into the
// library, reporting in a scan log of its own, then has the other template
// tabs redraw their lists.
//
//           QUÉT HIỆU ỨNG TỪ PROJECT ĐÃ CHỌN
//                     Cách dùng:
//     1. Trong danh sách dự án bên phải (Project List), tích chọn ...
//     2. Nhấn nút bên dưới để Tool tự động học ...
//   [          CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN          ]
//   Chi tiết quét:
//   ┌──────────────────────────────────────────────────────┐
//   │ 🚀 Đang quét 2 project...                             │
//   │ [1] Đọc: Dự án A... ✅ Thêm 3 mẫu.                    │
//   └──────────────────────────────────────────────────────┘
//
// The scan runs on the batch runner's worker thread. What it writes (texts
// that continue the current line unless they end one, the emptying of the
// log, the redraw of the lists) is queued and carried out on the interface
// thread in the order it was written, as soon as the event loop turns. The
// user cannot type into the log; there are no time stamps in it.
#pragma once

#include "gui/tabs/tab_page.h"

#include <QString>

#include <deque>
#include <functional>
#include <mutex>

class QPlainTextEdit;
class QPushButton;

namespace splicora::gui {

class ScannerTab : public TabPage {
    Q_OBJECT
public:
    explicit ScannerTab(TabHost& host, QWidget* parent = nullptr);

    // Builds the controls; called once by the window.
    void setup_scanner_tab();
    // What redraws the other tabs' lists after a scan that learned
    // something; run on the interface thread, after the line
    // "🔄 Đang làm mới giao diện..." is on show.
    void set_redraw_lists(std::function<void()> redraw) { redraw_lists_ = std::move(redraw); }

    void handle_import_from_project();

    QPushButton* btn_import_project() const { return btn_import_project_; }
    QPlainTextEdit* scanner_log() const { return scanner_log_; }
    // The scan log's whole text.
    QString scan_log_text() const;

private:
    struct Step {
        enum class Kind { Clear, Write, Redraw } kind;
        QString text;
    };
    void post(Step step);  // any thread
    void deliver();        // interface thread
    void write(const QString& text);
    void clear_log();

    std::function<void()> redraw_lists_;
    QPushButton* btn_import_project_ = nullptr;
    QPlainTextEdit* scanner_log_ = nullptr;

    std::mutex steps_mutex_;
    std::deque<Step> steps_;
    bool delivery_posted_ = false;
};

}  // namespace splicora::gui
