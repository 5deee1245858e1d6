/*
 * Runs the start-up window through its stages: Checking, then Offered and Updating, or Finished or
 * Closed. The constructor builds the layout and starts the check on a QThread. The check runs
 * AutoUpdater::check_new_version on a copy of context_ and queues handle_check_result back onto
 * the interface thread. No newer version, or the skip button, leads to finish(), which closes the
 * window and calls hand_over_. A newer version replaces skip with an update button, which runs
 * trigger_update on a second QThread whose progress comes back through update_progress. The flag
 * stop_ is shared with both workers through context_.cancel and is set on finish, on close and on
 * destruction.
 */
#include "update/startup_window.h"

#include "update/startup_texts.h"
#include "json/error.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <iostream>

namespace splicora::gui {

namespace texts = startup_texts;

StartupWindow::StartupWindow(HandOver hand_over, UpdateContext context, QWidget* parent)
    : QWidget(parent), hand_over_(std::move(hand_over)), context_(std::move(context)) {
    // This must happen before any worker copies context_, so that every copy points at the same
    // flag.
    context_.cancel = stop_;
    const QString version = QString::fromStdString(AutoUpdater::get_current_version());
    setWindowTitle(texts::window_title(version));
    setFixedSize(400, 550);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 48, 24, 24);
    root->setSpacing(12);

    auto* name = new QLabel(texts::program_name(), this);
    QFont name_font = name->font();
    name_font.setPointSize(26);
    name_font.setBold(true);
    name->setFont(name_font);
    name->setAlignment(Qt::AlignCenter);
    root->addWidget(name);

    auto* version_label = new QLabel(texts::version_line(version), this);
    version_label->setAlignment(Qt::AlignCenter);
    version_label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(kGrey)));
    root->addWidget(version_label);

    root->addSpacing(32);
    lbl_status_ = new QLabel(this);
    lbl_status_->setAlignment(Qt::AlignCenter);
    lbl_status_->setWordWrap(true);
    lbl_status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    root->addWidget(lbl_status_);
    root->addStretch(1);

    bottom_ = new QVBoxLayout;
    bottom_->setSpacing(8);
    btn_skip_ = new QPushButton(texts::skip(), this);
    btn_skip_->setMinimumHeight(36);
    // Skipping takes the same path as "nothing newer"; finish ignores it once an update is
    // offered.
    connect(btn_skip_, &QPushButton::clicked, this, &StartupWindow::finish);
    bottom_->addWidget(btn_skip_);
    root->addLayout(bottom_);

    check_update_on_start();
}

// The flag is raised first so that a running request is aborted at the next watch tick. The waits
// keep the workers, whose lambdas hold this, from outliving the window.
StartupWindow::~StartupWindow() {
    stop_->store(true);
    if (check_worker_) check_worker_->wait();
    if (update_worker_) update_worker_->wait();
}

void StartupWindow::check_update_on_start() {
    // A second call would replace a running thread, so only one check is made per window.
    if (check_worker_) return;  // one check per window
    set_status(texts::checking(), kGrey);
    // The worker gets its own copy of the context, and through it the shared stop flag, so it
    // never reads the window's member.
    check_worker_.reset(QThread::create([this, context = context_] {
        const std::optional<std::string> new_ver = AutoUpdater::check_new_version(context);
        // The queued call runs handle_check_result on the window's thread, not on the worker.
        QMetaObject::invokeMethod(
            this, [this, new_ver] { handle_check_result(new_ver); }, Qt::QueuedConnection);
    }));
    check_worker_->start();
}

void StartupWindow::handle_check_result(const std::optional<std::string>& new_ver) {
    // A result that arrives after a skip or a close is dropped, so the hand-over never runs twice.
    if (stage_ != Stage::Checking) return;  // skipped or closed meanwhile
    if (!new_ver) {
        // check_new_version also returns nothing on any failure, so a failed check hands over just
        // as "nothing newer" does.
        set_status(QString(), kGrey);
        finish();
        return;
    }
    stage_ = Stage::Offered;
    const QString version = QString::fromStdString(*new_ver);
    set_status(texts::new_version_found(version), kOrange);
    btn_skip_->hide();
    // Created only here, so btn_update() is null until a newer version is known.
    btn_update_ = new QPushButton(texts::update_now(version), this);
    btn_update_->setMinimumHeight(48);
    btn_update_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; font-weight: bold;"
                                              " border: none; border-radius: 4px; padding: 8px; }"
                                              "QPushButton:disabled { color: #f2d7d5; }")
                                   .arg(QLatin1String(kUpdateFill)));
    connect(btn_update_, &QPushButton::clicked, this, &StartupWindow::action_update);
    bottom_->addWidget(btn_update_);
    // A widget added to a shown layout would only appear at the next turn of
    // the event loop; the offer is shown whole at once.
    btn_update_->show();
    layout()->activate();
}

void StartupWindow::action_update() {
    if (stage_ != Stage::Offered) return;
    stage_ = Stage::Updating;
    // Disabling the button and moving to Updating keep a second click from starting another
    // download.
    btn_update_->setEnabled(false);
    btn_update_->setText(texts::update_starting());
    update_worker_.reset(QThread::create([this, context = context_] {
        // The callback runs on the worker thread, which is why update_progress posts the text
        // rather than setting it.
        AutoUpdater::trigger_update([this](const std::string& msg) { update_progress(msg); }, context);
    }));
    update_worker_->start();
}

void StartupWindow::update_progress(const std::string& msg) {
    const QString text = QString::fromStdString(msg);
    QMetaObject::invokeMethod(
        this, [this, text] { set_status(text, kRed); }, Qt::QueuedConnection);
}

void StartupWindow::finish() {
    if (stage_ != Stage::Checking) return;  // an offered update is the only way on
    stage_ = Stage::Finished;
    stop_->store(true);                       // a check still running is no longer wanted
    // Without this, closing the last shown window would quit the application before the main
    // window appears.
    setAttribute(Qt::WA_QuitOnClose, false);  // the main window takes over
    // The stage is already Finished, so the closeEvent that close() raises does not mark the
    // window Closed.
    close();
    try {
        if (hand_over_) hand_over_();
    } catch (const std::exception& e) {
        // Nothing is left on screen: say why and end.
        context_.log.error(describe(e));
        // exit(1) ends the event loop, since the closed start-up window leaves nothing on screen.
        QCoreApplication::exit(1);
    }
}

void StartupWindow::closeEvent(QCloseEvent* event) {
    if (stage_ != Stage::Finished) {
        // A close while Updating also raises the stop flag, so trigger_update then returns without
        // reporting anything.
        stage_ = Stage::Closed;  // closed by the user: no hand-over any more
        stop_->store(true);
    }
    QWidget::closeEvent(event);
}

void StartupWindow::set_status(const QString& text, const char* colour) {
    lbl_status_->setText(text);
    lbl_status_->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
}

}  // namespace splicora::gui
