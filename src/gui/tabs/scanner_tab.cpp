/*
 * Builds the scan tab's page and scans the ticked projects for templates, sending the scan's text
 * lines to the tab's own read-only log. When learn::check_selection returns true, run_learn runs
 * at once on the calling thread and writes straight into the box. Otherwise the scan is handed to
 * the host as the "learn" batch, whose sink posts Steps from the worker thread. post() queues
 * steps under steps_mutex_ and keeps at most one queued deliver() pending, and deliver() drains
 * the queue on the widget's thread in posting order. setup_scanner_tab must run before anything is
 * written, since write and clear_log use scanner_log_.
 */
#include "gui/tabs/scanner_tab.h"
#include "batches/buttons.h"

#include "batches/learn.h"
#include "gui/style.h"
#include "gui/texts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace splicora::gui {

ScannerTab::ScannerTab(TabHost& host, QWidget* parent) : TabPage(host, parent) {}

void ScannerTab::setup_scanner_tab() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* heading = new QLabel(text::ui(text::kScannerHeading), this);
    style::heading(heading);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() + 5);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    auto* guide = new QLabel(text::ui(text::kScannerGuide), this);
    guide->setAlignment(Qt::AlignCenter);
    guide->setStyleSheet(QStringLiteral("color: #bdc3c7;"));
    layout->addWidget(guide);

    btn_import_project_ = new QPushButton(text::label(button_label("learn")), this);
    style::fill_button(btn_import_project_, "#27ae60", "#2ecc71");
    btn_import_project_->setMinimumHeight(56);
    layout->addWidget(btn_import_project_);

    layout->addWidget(new QLabel(text::ui(text::kScanDetailsCaption), this), 0, Qt::AlignLeft);
    scanner_log_ = new QPlainTextEdit(this);
    scanner_log_->setObjectName(QStringLiteral("scanner_log"));
    scanner_log_->setReadOnly(true);
    scanner_log_->setUndoRedoEnabled(false);
    scanner_log_->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #101010; color: #e6e6e6; }"));
    QFont log_font = scanner_log_->font();
    log_font.setPointSizeF(log_font.pointSizeF() + 1);
    scanner_log_->setFont(log_font);
    // Stretch 1 gives the log all the spare height below the fixed controls.
    layout->addWidget(scanner_log_, 1);
    // Written after scanner_log_ exists; the trailing newline puts the first scan line on a line
    // of its own.
    write(text::ui(learn::kWelcomeText) + QLatin1Char('\n'));

    on_click(btn_import_project_, [this] { handle_import_from_project(); });
}

QString ScannerTab::scan_log_text() const {
    return scanner_log_->toPlainText();
}

void ScannerTab::handle_import_from_project() {
    // A snapshot of the ticked projects; the batch lambda captures this copy by value, so ticking
    // other projects during the scan does not change what it reads.
    const Projects projects = host().selected_projects();
    if (learn::check_selection(projects)) {
        // Nothing to scan: the log says so at once.
        clear_log();
        // Only LogKind::Text goes into the tab's box; every other kind goes to the window's log.
        const Log log(Log::Sink([this](LogKind kind, std::string_view text) {
            if (kind == LogKind::Text) {
                write(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            } else {
                host().log().write(kind, text);
            }
        }));
        learn::run_learn(projects, host().library(), log);
        return;
    }
    host().run_batch("learn", [this, projects](BatchContext& ctx) {
        // The scan log's texts go to the tab's box, what else is told to the
        // batch's log.
        post({Step::Kind::Clear, {}});
        const Log log(Log::Sink([this, &ctx](LogKind kind, std::string_view text) {
            if (kind == LogKind::Text) {
                post({Step::Kind::Write, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))});
            } else {
                ctx.log.write(kind, text);
            }
        }));
        // The redraw callback only posts a Redraw step, so redraw_lists_ runs on the interface
        // thread after every text posted before it.
        return learn::run_learn(
            projects, host().library(), log, [this] { post({Step::Kind::Redraw, {}}); }, ctx.control);
    });
}

void ScannerTab::post(Step step) {
    std::lock_guard lock(steps_mutex_);
    steps_.push_back(std::move(step));
    // A deliver() is already queued and has not yet swapped the queue, so it will pick this step
    // up; three quick writes cost one call.
    if (delivery_posted_) return;
    delivery_posted_ = true;
    // Queued, so deliver() runs on the tab's thread when the event loop turns, even when post() is
    // called from that thread.
    QMetaObject::invokeMethod(this, &ScannerTab::deliver, Qt::QueuedConnection);
}

void ScannerTab::deliver() {
    std::deque<Step> steps;
    {
        std::lock_guard lock(steps_mutex_);
        // The flag is reset under the same lock as the swap, so a step posted after it schedules a
        // fresh deliver() and none is lost; widget work then happens outside the lock.
        steps.swap(steps_);
        delivery_posted_ = false;
    }
    // Texts in a row go in as one insertion.
    QString pending;
    const auto flush = [&] {
        if (pending.isEmpty()) return;
        write(pending);
        pending.clear();
    };
    for (Step& step : steps) {
        switch (step.kind) {
            case Step::Kind::Write:
                // Example: "[1] Đọc: Dự án A... " then "✅ Thêm 3 mẫu.\n" become one insertion.
                pending += step.text;
                break;
            case Step::Kind::Clear:
                // Pending texts were posted before the Clear and would be erased anyway, so they
                // are dropped unwritten.
                pending.clear();
                clear_log();
                break;
            case Step::Kind::Redraw:
                flush();
                // The line that announces the redraw is on screen before it.
                scanner_log_->viewport()->repaint();
                // redraw_lists_ is empty until set_redraw_lists is called; guarded() turns an
                // exception into one error line on the log.
                if (redraw_lists_) host().guarded(redraw_lists_);
                break;
        }
    }
    // Texts after the last Redraw or Clear are written here.
    flush();
}

void ScannerTab::write(const QString& text) {
    QTextCursor cursor(scanner_log_->document());
    // Inserting at the end appends whatever the user has selected; setReadOnly only blocks typing,
    // not this cursor.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    QScrollBar* bar = scanner_log_->verticalScrollBar();
    // Scrolls to the bottom after each insertion so the newest line stays in view.
    bar->setValue(bar->maximum());
}

void ScannerTab::clear_log() {
    scanner_log_->clear();
}

}  // namespace splicora::gui
