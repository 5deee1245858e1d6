/*
 * Builds the main window and drives batches from it. The window holds a path bar, the tab pages in
 * scroll areas, the project list, the log, the batch controls and a preview under the tabs.
 * Handlers start batches through press(), run_batch() or start_batch(); these settle dry runs and
 * the question about a running CapCut, then hand a job to the BatchRunner. batch_finished() reacts
 * to each ending: it keeps dry results for the preview, shows outcomes in the list, saves the
 * window state, watches saved projects and hints at undo. The window state is read once fields are
 * named, and saved after each real batch and on close.
 */
#include "gui/main_window.h"
#include "batches/apply.h"
#include "batches/buttons.h"
#include "batches/captions_sync_tab.h"
#include "batches/check.h"
#include "batches/running_capcut.h"

#include "base/log.h"
#include "library/library.h"
#include "gui/dialogs.h"
#include "gui/language.h"
#include "gui/style.h"
#include "gui/tabs/animation_tab.h"
#include "gui/tabs/auto_tab.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/effects_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui/tabs/recipe_sources.h"
#include "gui/tabs/recipe_tab.h"
#include "gui/tabs/scanner_tab.h"
#include "gui/tabs/transitions_tab.h"
#include "gui/texts.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "gui/widgets/timeline_preview.h"
#include "gui/widgets/undo_button.h"
#include "gui/save_watcher.h"
#include "gui/window_state.h"
#include "store/settings.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QCheckBox>

#include <filesystem>
#include <map>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace splicora::gui {
namespace {

// The right-hand column: its width at the window's first size, and the
// least it gives up to a narrow window.
constexpr int kRightColumnWidth = 400;
// The column is sized between this minimum and kRightColumnWidth; see setup_right_area().
constexpr int kRightColumnMinimumWidth = 300;
// window.json's "fields" key of "Chi tiết", which is on no tab.
constexpr const char* kLogDetailsField = "log/details";

// The title's font is one point larger than the label's default.
QLabel* title_label(const char* label, bool bold, bool italic, QWidget* parent) {
    auto* title = new QLabel(text::ui(label), parent);
    QFont font = title->font();
    font.setBold(bold);
    font.setItalic(italic);
    font.setPointSizeF(font.pointSizeF() + 1);
    title->setFont(font);
    return title;
}

// The scroll area of a tab page. Its least width is the page's and the
// vertical scroll bar's: a page that scrolls, because the preview under the
// tabs takes some of their height, keeps its whole width beside the bar.
class PageArea : public QScrollArea {
public:
    // A page whose least width is 380 px, beside a 15 px bar with no frame, asks for at least 395
    // px.
    QSize minimumSizeHint() const override {
        QSize hint = QScrollArea::minimumSizeHint();
        if (widget()) {
            hint.setWidth(std::max(hint.width(), widget()->minimumSizeHint().width() +
                                                     verticalScrollBar()->sizeHint().width() + 2 * frameWidth()));
        }
        return hint;
    }
};

// A tab page in a scroll area of its own: a page larger than its room
// scrolls instead of being squeezed or clipped.
QScrollArea* scrolled(QWidget* page) {
    auto* area = new PageArea;
    area->setFrameShape(QFrame::NoFrame);
    // The page stretches to the area's width and scrolls only when the area is smaller than the
    // page's minimum.
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}

}  // namespace

// runner_ is made in the initializer list, so log() works from the first line of the body on.
MainWindow::MainWindow(Dialogs& dialogs, MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), options_(std::move(options)), runner_(new BatchRunner(this)) {
    // 1. The window. What it tells goes through the runner's log (see
    // log()), in order with the lines of a batch that runs.
    setWindowTitle(text::ui(text::kWindowTitle));
    // A first size that restore_state() may replace.
    resize(1200, 900);
    // 2. The dark appearance, for the whole program.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) style::apply_dark_appearance(*app);
    // 3. The settings; 4. the template library; 5. no projects yet.
    saved_config_ = load_config(log());
    library_ = std::make_unique<TemplateLibrary>(TemplateLibrary::default_file(), log());
    library_->load();

    // 6. The path bar; 7. the container; 8. the tabs; 9. the right column.
    auto* central = new QWidget(this);
    outer_ = new QVBoxLayout(central);
    outer_->setContentsMargins(8, 8, 8, 8);
    setCentralWidget(central);
    setup_top_settings();
    container_ = new QHBoxLayout;
    outer_->addLayout(container_, 1);
    setup_left_tabs();
    // Makes project_scroll_ and log_text_, which setup_preview() and the connections below use.
    setup_right_area();
    // Must follow both setups: it moves tabview_ out of left_column_ into a splitter and follows
    // the project list.
    setup_preview();
    // A restart passes the fields' current texts as --projects and --export; restart_arguments()
    // puts them in place of the ones given before.
    add_language_menu(menuBar(), dialogs_, this, [this](const QString& line) { write_log(line); },
                      [this] {
                          // The fields as they are, saved or not; the rest of the window
                          // is kept in window.json as the window closes.
                          restart_program(this, {QStringLiteral("--projects"), ent_capcut_path_->text(),
                                                 QStringLiteral("--export"), ent_export_path_->text()});
                      });

    connect(runner_, &BatchRunner::started, this, [this] { set_busy(true); });
    connect(runner_, &BatchRunner::finished, this, &MainWindow::batch_finished);
    save_watcher_ = new SaveWatcher(this);
    connect(save_watcher_, &SaveWatcher::overwritten, this, [this](const std::string& path, const std::string& name) {
        project_scroll_->model()->show_after_save(path, ProjectListModel::AfterSave::Overwritten);
        write_log(text::fill(text::kOverwrittenLine, "{name}", QString::fromStdString(name)));
    });
    connect(save_watcher_, &SaveWatcher::reloaded, this, [this](const std::string& path, const std::string&) {
        project_scroll_->model()->show_after_save(path, ProjectListModel::AfterSave::Reloaded);
    });
    connect(project_scroll_, &ProjectList::run_again_requested, this,
            [this](const std::vector<ProjectEntry>& projects) { run_again(projects); });
    // From here on, lines told on the interface thread show at once. Lines logged earlier in this
    // constructor are still queued and arrive on a later turn of the event loop.
    connect(runner_, &BatchRunner::lines_written, log_text_, &LogPane::append_lines);
    connect(runner_, &BatchRunner::progress, this, [this](int done, int total) {
        progress_bar_->setMaximum(total);
        progress_bar_->setValue(done);
    });

    // Small screens: the window shrinks down to its minimum, where every
    // control is whole and pages scroll.
    setMinimumSize(kMinimumSize.expandedTo(minimumSizeHint()));

    // The list is filled before restore_state(), which looks the remembered project up in it.
    refresh_projects();
    // Appended to the pane directly, so these lines show ahead of lines still waiting in the
    // runner's queue.
    log_text_->append_lines(options_.startup_lines);
    btn_undo_->refresh();
    // Last: what the window remembers of the last session.
    name_fields();
    // After name_fields(), because the saved field keys are built from object names.
    restore_state();
}

MainWindow::~MainWindow() {
    // Stops the worker before any member it might use is destroyed.
    runner_->stop_and_wait();
}

void MainWindow::setup_top_settings() {
    auto* bar = new QWidget(centralWidget());
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(4, 4, 4, 8);

    ent_capcut_path_ = new QLineEdit(bar);
    ent_export_path_ = new QLineEdit(bar);
    btn_browse_capcut_ = new QPushButton(text::label(text::kBrowseButton), bar);
    btn_browse_export_ = new QPushButton(text::label(text::kBrowseButton), bar);
    btn_browse_capcut_->setFixedWidth(36);
    btn_browse_export_->setFixedWidth(36);
    btn_save_ = new QPushButton(text::label(text::kSaveConfigButton), bar);
    // The Save button spans both rows (see below) and grows with their height.
    btn_save_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    btn_save_->setMinimumWidth(120);

    grid->addWidget(new QLabel(text::ui(text::kCapcutPathLabel), bar), 0, 0);
    grid->addWidget(ent_capcut_path_, 0, 1);
    grid->addWidget(btn_browse_capcut_, 0, 2);
    grid->addWidget(new QLabel(text::ui(text::kExportPathLabel), bar), 1, 0);
    grid->addWidget(ent_export_path_, 1, 1);
    grid->addWidget(btn_browse_export_, 1, 2);
    grid->addWidget(btn_save_, 0, 3, 2, 1);
    grid->setColumnStretch(1, 1);

    QString capcut_path = QString::fromStdString(configured_capcut_path(saved_config_));
    // The fallback is used only when the configured path is empty or is not a folder, and
    // --projects overrides both. With no config, fallback "F" and no --projects the field shows
    // "F"; with --projects "P" it shows "P".
    if (options_.fallback_projects && (capcut_path.isEmpty() || !is_directory(capcut_path.toStdString())))
        capcut_path = *options_.fallback_projects;
    if (options_.projects) capcut_path = *options_.projects;
    ent_capcut_path_->setText(QDir::toNativeSeparators(capcut_path));
    // An --export option wins over the configured export path.
    ent_export_path_->setText(QDir::toNativeSeparators(
        options_.export_folder ? *options_.export_folder : QString::fromStdString(configured_export_path(saved_config_))));

    connect(btn_browse_capcut_, &QPushButton::clicked, this, [this] { guarded([this] { browse_capcut_path(); }); });
    // Enter in the path field lists the projects again.
    connect(ent_capcut_path_, &QLineEdit::returnPressed, this, [this] { guarded([this] { refresh_projects(); }); });
    connect(btn_browse_export_, &QPushButton::clicked, this, [this] { guarded([this] { browse_export_path(); }); });
    connect(btn_save_, &QPushButton::clicked, this, [this] { guarded([this] { action_save_config(); }); });

    outer_->addWidget(bar);
}

void MainWindow::setup_left_tabs() {
    left_column_ = new QVBoxLayout;
    left_column_->setContentsMargins(0, 0, 0, 0);
    tabview_ = new QTabWidget(centralWidget());
    // Every title stays whole: no scroll arrows, no eliding. The tab bar's
    // width is part of the window's minimum width.
    tabview_->setUsesScrollButtons(false);
    // No eliding and no expanding, so each tab keeps its full title.
    tabview_->tabBar()->setElideMode(Qt::ElideNone);
    tabview_->tabBar()->setExpanding(false);
    style::compact_tabs(tabview_->tabBar());
    tab_scanner_ = new ScannerTab(*this, tabview_);
    tab_animation_ = new AnimationTab(*this, tabview_);
    tab_effect_ = new EffectsTab(*this, tabview_);
    tab_transitions_ = new TransitionsTab(*this, tabview_);
    tab_keyframes_ = new KeyframesTab(*this, tabview_);
    tab_sync_ = new CaptionsSyncTab(*this, tabview_);
    tab_auto_ = new AutoTab(*this, tabview_);
    tab_recipe_ = new RecipeTab(*this, tabview_);
    // The order of addTab fixes the indices that window.json's "tab" stores.
    tabview_->addTab(scrolled(tab_scanner_), text::label(text::kTabScanner));
    tabview_->addTab(scrolled(tab_animation_), text::label(text::kTabAnimation));
    tabview_->addTab(scrolled(tab_effect_), text::label(text::kTabEffect));
    tabview_->addTab(scrolled(tab_transitions_), text::label(text::kTabTransitions));
    tabview_->addTab(scrolled(tab_keyframes_), text::label(text::kTabKeyframes));
    tabview_->addTab(scrolled(tab_sync_), text::label(text::kTabSync));
    tabview_->addTab(scrolled(tab_auto_), text::label(text::kTabAuto));
    tabview_->addTab(scrolled(tab_recipe_), text::label(text::kTabRecipe));
    tabview_->setCurrentIndex(0);
    left_column_->addWidget(tabview_, 1);
    container_->addLayout(left_column_, 1);

    // Contents in the order Transitions, KeyFrames, Captions & Sync, Effect,
    // Animation, Quét CapCut, Auto.
    tab_transitions_->render_transitions_tab();
    tab_keyframes_->render_keyframes_tab();
    tab_sync_->render_sync_tab_content();
    tab_effect_->setup_effects_tab();
    tab_animation_->setup_animation_tab();
    tab_scanner_->setup_scanner_tab();
    // The scanner calls back here so that the effect, animation and transition lists show the
    // library as it changed.
    tab_scanner_->set_redraw_lists([this] { redraw_template_lists(); });
    tab_auto_->setup_auto_tab();
    // Last: its steps come from the other tabs' settings.
    tab_recipe_->setup_recipe_tab(recipe_sources({{tab_animation_, kTabAnimation},
                                                  {tab_effect_, kTabEffect},
                                                  {tab_transitions_, kTabTransitions},
                                                  {tab_keyframes_, kTabKeyframes},
                                                  {tab_sync_, kTabSync},
                                                  {tab_auto_, kTabAuto}}));
}

void MainWindow::redraw_template_lists() {
    // The library is read only inside the callback; a missing effects shelf gives an empty Value.
    library_->read([this](const json::Value& library) {
        const json::Value* effects = find_shelf(library, Shelf::Effects);
        tab_effect_->render_effect_list(effects ? *effects : json::Value());
    });
    tab_animation_->render_anim_lists();
    tab_transitions_->render_transition_list();
}

void MainWindow::show_tab(const QWidget* page) {
    for (int i = 0; i < tabview_->count(); ++i)
        if (tab_page(i) == page) return tabview_->setCurrentIndex(i);
}

TabPage* MainWindow::tab_page(int index) const {
    auto* area = qobject_cast<QScrollArea*>(tabview_->widget(index));
    // Null for a tab whose page is not a TabPage.
    return area ? qobject_cast<TabPage*>(area->widget()) : nullptr;
}

void MainWindow::setup_right_area() {
    auto* column = new QWidget(centralWidget());
    // As wide as it was made where there is room; narrower, down to its
    // minimum, in a small window.
    column->setMinimumWidth(kRightColumnMinimumWidth);
    column->setMaximumWidth(kRightColumnWidth);
    column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(8, 0, 0, 0);

    layout->addWidget(title_label(text::kProjectListTitle, true, false, column));
    project_scroll_ = new ProjectList(column);
    // The list and the log share the column's height 2 to 3.
    layout->addWidget(project_scroll_, 2);
    auto* list_row = new QHBoxLayout;
    btn_select_all_ = new QPushButton(text::label(text::kSelectAllButton), column);
    btn_select_none_ = new QPushButton(text::label(text::kSelectNoneButton), column);
    btn_refresh_ = new QPushButton(text::label(button_label("list")), column);
    list_row->addWidget(btn_select_all_);
    list_row->addWidget(btn_select_none_);
    list_row->addWidget(btn_refresh_, 1);
    layout->addLayout(list_row);

    auto* log_title_row = new QHBoxLayout;
    log_title_row->addWidget(title_label(text::kSystemLogsTitle, false, true, column));
    log_title_row->addStretch(1);
    // The developer's lines show only when asked for.
    chk_log_details_ = new QCheckBox(text::label(text::kLogDetailsSwitch), column);
    chk_log_details_->setObjectName(QStringLiteral("log_details"));
    chk_log_details_->setToolTip(text::ui(text::kLogDetailsTip));
    log_title_row->addWidget(chk_log_details_);
    layout->addLayout(log_title_row);
    log_text_ = new LogPane(column);
    layout->addWidget(log_text_, 3);

    auto* batch_row = new QHBoxLayout;
    progress_bar_ = new QProgressBar(column);
    // The bar shows no text until set_busy() gives it a format.
    reset_progress();  // "k / n" once a batch runs
    progress_bar_->setTextVisible(true);
    btn_stop_ = new QPushButton(text::label(text::kStopButton), column);
    btn_stop_->setToolTip(text::ui(text::kStopTip));
    btn_stop_->setEnabled(false);
    chk_dry_run_ = new QCheckBox(text::label(text::kDryRunSwitch), column);
    chk_dry_run_->setToolTip(text::ui(text::kDryRunTip));
    btn_apply_ = new QPushButton(text::label(button_label("apply")), column);
    btn_apply_->setToolTip(text::ui(text::kApplyTip));
    // Enabled only while dry results can be applied; see set_busy() and drop_dry_results().
    btn_apply_->setEnabled(false);
    batch_row->addWidget(chk_dry_run_);
    batch_row->addWidget(progress_bar_, 1);
    batch_row->addWidget(btn_apply_);
    batch_row->addWidget(btn_stop_);
    layout->addLayout(batch_row);

    auto* log_row = new QHBoxLayout;
    btn_clear_log_ = new QPushButton(text::label(text::kClearLogButton), column);
    btn_undo_ = new UndoButton(*this, column);
    // "Kiểm tra" checks the ticked projects: it sits below the list's own
    // row, which has no room left at the window's smallest size.
    btn_check_ = new QPushButton(text::label(button_label("check")), column);
    btn_check_->setToolTip(text::ui(text::kCheckTip));
    log_row->addWidget(btn_clear_log_);
    log_row->addWidget(btn_undo_);
    log_row->addStretch(1);
    log_row->addWidget(btn_check_);
    layout->addLayout(log_row);

    connect(btn_refresh_, &QPushButton::clicked, this, [this] { guarded([this] { refresh_projects(); }); });
    connect(btn_check_, &QPushButton::clicked, this, [this] { guarded([this] { check_projects(); }); });
    connect(btn_select_all_, &QPushButton::clicked, this, [this] { project_scroll_->model()->set_all_checked(true); });
    connect(btn_select_none_, &QPushButton::clicked, this,
            [this] { project_scroll_->model()->set_all_checked(false); });
    connect(btn_clear_log_, &QPushButton::clicked, log_text_, &LogPane::clear);
    connect(chk_log_details_, &QCheckBox::toggled, log_text_, &LogPane::set_show_details);
    connect(btn_apply_, &QPushButton::clicked, this, [this] { guarded([this] { apply_dry_run(); }); });
    connect(btn_stop_, &QPushButton::clicked, this, [this] {
        // The button is disabled at once so a stop is asked only once; set_busy() enables it again
        // for the next batch.
        runner_->request_stop();
        btn_stop_->setEnabled(false);
    });

    container_->addWidget(column);
}

// The preview of the highlighted project goes under the tabs, in a
// splitter that lets the user give either more room.
void MainWindow::setup_preview() {
    auto* left = new QSplitter(Qt::Vertical, centralWidget());
    left->setObjectName(QStringLiteral("preview_splitter"));
    left->setChildrenCollapsible(false);
    // replaceWidget returns the old layout item, which is deleted here; tabview_ then moves into
    // the splitter.
    delete left_column_->replaceWidget(tabview_, left);
    left->addWidget(tabview_);
    preview_ = new TimelinePreview(left);
    left->addWidget(preview_);
    // The preview keeps its height when the window shrinks: the tabs' pages
    // scroll, the preview does not. It gets about 240 px, enough for a
    // "Trước" and a "Sau" of four tracks with their names.
    left->setStretchFactor(0, 1);
    left->setStretchFactor(1, 0);
    // First sizes, which restore_state() replaces with those saved under "preview_splitter".
    left->setSizes({600, 250});
    preview_->follow(project_scroll_, runner_);
}

const std::vector<ProjectEntry>& MainWindow::all_projects() const {
    return project_scroll_->model()->projects();
}

Projects MainWindow::selected_projects() const {
    return project_scroll_->model()->checked_projects();
}

void MainWindow::write_log(const QString& message) {
    // Goes through the runner's log, so the line keeps its place among a batch's lines.
    log().line(message.toStdString());
}

bool MainWindow::run_batch(std::string action, Projects projects, ProjectsJob job) {
    // Batches started through here may become dry runs.
    return start_batch(std::move(action), std::move(projects), std::move(job), true);
}

void MainWindow::press(TabPage& tab, const std::string& action, std::size_t face) {
    // An action with no button entry does nothing.
    const ButtonEntry* row = editing_button(action);
    if (!row) return;
    const Projects projects = selected_projects();
    const GivenOptions given = parse_arguments(action, row->options, tab.options(action, face)).options;
    // The library reference given to prepare() is valid only inside this read.
    Checked<PreparedButton> checked = library_->read([&](const json::Value& library) {
        return row->prepare(projects, given, [&library]() -> const json::Value& { return library; });
    });
    // A refusal is logged and nothing runs.
    if (const auto* refusal = std::get_if<Refusal>(&checked)) return write_log(QString::fromStdString(refusal->line));
    const PreparedButton prepared = std::get<PreparedButton>(std::move(checked));
    // The tab is told the preparation was accepted before the question is asked, so it hears of it
    // even when the user then says no.
    tab.accepted(action, face, prepared);
    if (prepared.question && !dialogs_.ask_yes_no(this, QString::fromStdString(prepared.question->title),
                                                  QString::fromStdString(prepared.question->text)))
        return;
    // The page is remembered only when a batch started, so batch_finished() tells it of exactly
    // that batch.
    if (!run_batch(action, projects, prepared.run)) return;
    pressed_page_ = &tab;
    pressed_action_ = action;
}

bool MainWindow::start_batch(std::string action, Projects projects, ProjectsJob job, bool may_run_dry) {
    // While a batch runs, nothing is asked or started.
    if (runner_->running()) return false;
    // A dry run writes nothing: no question, and what it would write is held.
    const bool dry = may_run_dry && chk_dry_run_->isChecked() && writes_projects(action);
    // A CapCut that has a project open may write over the edit when it
    // saves: the user is told, and asked once for the whole batch.
    if (!dry && writes_projects(action) && capcut_running(log())) {
        write_log(text::ui(kCapcutRunningLine));
        const QString question = text::fill(text::kCapcutRunningQuestion, "{line}", text::ui(kCapcutRunningLine));
        if (!dialogs_.ask_yes_no(this, text::ui(text::kCapcutRunningTitle), question)) {
            write_log(text::ui(text::kCapcutRunningCancelledLine));
            return false;
        }
    }
    // The worker sees the results through ctx.dry. Its copy of the shared pointer keeps them alive
    // until the window takes them in batch_finished().
    auto results = dry ? std::make_shared<dry_run::Results>(true) : nullptr;
    // Taken before the batch, so batch_finished() can tell whether the batch made a new undo
    // target.
    const std::string undo_target = btn_undo_->target() ? btn_undo_->target()->id : std::string();
    // Only a batch with projects is marked watched.
    LastBatch batch{action, job, !projects.empty()};
    if (!runner_->start(std::move(action),
                        [projects = std::move(projects), job = std::move(job), results](BatchContext& ctx) {
                            ctx.dry = results.get();
                            return job(projects, ctx);
                        }))
        return false;
    // A dry run leaves last_batch_, undo_target_before_ and the earlier dry results untouched.
    if (dry) {
        dry_running_ = std::move(results);
        return true;
    }
    undo_target_before_ = undo_target;
    // Documents a real batch edits are no longer what a dry run read.
    if (writes_projects(batch.action)) drop_dry_results();
    // A batch without projects keeps the last batch for run_again(), but marks it unwatched, so
    // watch_saves() skips it.
    if (batch.watched) last_batch_ = std::move(batch);
    else if (last_batch_) last_batch_->watched = false;
    return true;
}

bool MainWindow::run_again(const Projects& projects) {
    if (!last_batch_ || projects.empty()) return false;
    // A copy, because run_batch() replaces last_batch_.
    const LastBatch again = *last_batch_;
    return run_batch(again.action, projects, again.job);
}

void MainWindow::watch_saves() {
    const BatchResult& result = runner_->last_result();
    std::vector<SaveWatcher::Saved> saved;
    // A backup batch is read only when the last batch is watched and this result named one.
    const std::optional<backups::BatchInfo> batch =
        last_batch_ && last_batch_->watched && !result.backup_batch.empty() ? backups::read_batch(result.backup_batch)
                                                                           : std::nullopt;
    if (batch) {
        // The records name each folder as an absolute path; the outcomes as the list does.
        const auto normal = [](const std::string& path) {
            // Both sides go through absolute paths with "." and ".." removed, so "D:/p/./a" and
            // "D:/p/a" meet.
            return std::filesystem::absolute(path_from_utf8(path)).lexically_normal();
        };
        std::map<std::filesystem::path, const backups::ProjectRecord*> by_folder;
        for (const backups::ProjectRecord& record : batch->projects) by_folder.emplace(normal(record.folder), &record);
        for (const ProjectOutcome& outcome : result.outcomes) {
            // Only projects that ended as Done are watched.
            if (outcome.kind != OutcomeKind::Done) continue;
            if (const auto it = by_folder.find(normal(outcome.path)); it != by_folder.end())
                saved.push_back({outcome.path, outcome.name, *it->second});
        }
    }
    // Called with an empty list when no project matched.
    save_watcher_->watch(std::move(saved));
}

void MainWindow::drop_dry_results() {
    dry_results_.reset();
    preview_->set_dry_results(nullptr);
    btn_apply_->setEnabled(false);
}

void MainWindow::apply_dry_run() {
    if (runner_->running() || !dry_results_) return;
    // Results that can no longer be applied are dropped with a line.
    if (!dry_run::appliable(*dry_results_, dry_run::now_seconds())) {
        drop_dry_results();
        return write_log(text::ui(text::kApplyStaleLine));
    }
    const Projects ticked = selected_projects();
    // At least one ticked project needs pictures in the dry results.
    const bool any = std::any_of(ticked.begin(), ticked.end(), [&](const ProjectEntry& project) {
        return dry_results_->pictures(project.path).has_value();
    });
    if (!any) return write_log(text::ui(text::kApplyNothingTickedLine));
    const std::shared_ptr<const dry_run::Results> results = dry_results_;
    // Runs the dry run's action for real: may_run_dry is false, so the switch being ticked does
    // not make it dry again.
    start_batch(results->action(), ticked,
                [results](const Projects& projects, BatchContext& ctx) { return dry_run::apply(*results, projects, ctx); },
                false);
}

void MainWindow::refresh_projects() {
    const QString base = ent_capcut_path_->text();
    ProjectSurvey survey = survey_capcut_projects(base.toStdString(), log());
    const QStringList notes = listing_lines(survey, base);
    const auto count = survey.projects.size();
    project_scroll_->model()->set_listing(std::move(survey));
    // The last batch's count belongs to the folder it ran in.
    if (listed_folder_ && *listed_folder_ != base) reset_progress();
    listed_folder_ = base;
    // The count line comes before any notes from the survey.
    write_log(text::fill(text::kProjectsLoadedLine, "{count}", QString::number(count)));
    for (const QString& line : notes) write_log(line);
}

void MainWindow::check_projects() {
    const Projects projects = selected_projects();
    // With nothing ticked there is a line and no batch.
    if (projects.empty()) return write_log(text::ui(captions_sync_tab::kNoProjectLine));
    run_batch("check", [projects](BatchContext& ctx) { return run_check(projects, ctx); });
}

void MainWindow::browse_capcut_path() {
    const auto folder = dialogs_.choose_folder(this, text::ui(text::kChooseCapcutFolder), ent_capcut_path_->text());
    // Cancelling leaves the field unchanged.
    if (!folder) return;
    ent_capcut_path_->setText(QDir::toNativeSeparators(*folder));
    // The projects are listed before the change is logged, so the count line shows first.
    refresh_projects();
    write_log(text::fill(text::kCapcutPathChangedLine, "{path}", *folder));
}

void MainWindow::browse_export_path() {
    const auto folder = dialogs_.choose_folder(this, text::ui(text::kChooseExportFolder), ent_export_path_->text());
    if (folder) ent_export_path_->setText(QDir::toNativeSeparators(*folder));
}

void MainWindow::action_save_config() {
    // The paths are saved as the fields show them, whether or not they were listed.
    save_config(ent_capcut_path_->text().toStdString(), ent_export_path_->text().toStdString());
    dialogs_.inform(this, text::ui(text::kConfigSavedTitle), text::ui(text::kConfigSavedText));
    write_log(text::ui(text::kConfigSavedLine));
}

std::vector<TabPage*> MainWindow::pages() const {
    return {tab_scanner_, tab_animation_, tab_effect_, tab_transitions_,
            tab_keyframes_, tab_sync_, tab_auto_, tab_recipe_};
}

void MainWindow::set_busy(bool busy) {
    for (QWidget* widget : std::initializer_list<QWidget*>{ent_capcut_path_, ent_export_path_, btn_browse_capcut_,
                                                           btn_browse_export_, btn_save_, project_scroll_,
                                                           btn_select_all_, btn_select_none_, btn_refresh_, btn_check_})
        widget->setEnabled(!busy);
    for (TabPage* page : pages()) page->set_actions_enabled(!busy);
    chk_dry_run_->setEnabled(!busy);
    // Apply is enabled only when idle and when dry results exist and can still be applied.
    btn_apply_->setEnabled(!busy && dry_results_ && dry_run::appliable(*dry_results_, dry_run::now_seconds()));
    // Every batch leaves a backup batch behind: what undo would put back
    // is read again once one has ended.
    if (busy)
        btn_undo_->setEnabled(false);
    else
        btn_undo_->refresh();
    btn_stop_->setEnabled(busy);
    if (busy) {
        // Until the first progress, the range is 0 to 1 at value 0.
        progress_bar_->setFormat(text::ui(text::kProgressFormat));
        progress_bar_->setRange(0, 1);
        progress_bar_->setValue(0);
    }
}

void MainWindow::reset_progress() {
    progress_bar_->setFormat(QString());
    progress_bar_->setRange(0, 1);
    progress_bar_->setValue(0);
}

void MainWindow::batch_finished() {
    // exchange clears the page, so it is told once; a page destroyed meanwhile reads null through
    // the QPointer.
    if (QPointer<TabPage> page = std::exchange(pressed_page_, nullptr)) page->finished(pressed_action_);
    const bool dry = dry_running_ != nullptr;
    // dry_running_ is set only when start_batch() started a dry run.
    if (dry) {
        // The dry run's results replace any earlier ones; an undo's cannot be applied.
        dry_results_ = std::move(dry_running_);
        dry_running_.reset();
        preview_->set_dry_results(dry_results_);
    }
    set_busy(false);
    // A batch that ended in an error reports no outcomes: its line says so.
    // The scan reads its projects for their templates and writes none.
    if (runner_->last_action() == "check") {
        project_scroll_->model()->show_checks(runner_->last_result().outcomes);
    } else {
        project_scroll_->model()->show_outcomes(runner_->last_result().outcomes,
                                                runner_->last_action() == "learn" ? text::kLearnedTip : text::kDoneTip,
                                                runner_->last_action() == "undo");
    }
    if (dry) {
        // Apply enabled means the new dry results can be applied.
        if (btn_apply_->isEnabled()) write_log(text::ui(text::kDryRunDoneLine));
        else if (runner_->last_action() == "undo") write_log(text::ui(text::kDryUndoDoneLine));
        // A dry run saves no state, starts no watch and gives no undo hint.
        return;
    }
    save_state();
    // A batch that saved nothing (the scan, a check) leaves the watch on the last one that did.
    if (!runner_->last_result().backup_batch.empty()) watch_saves();
    // The batch can be undone when it left a backup batch of its own, which
    // the undo button now takes back. (It never takes back an undo.)
    const std::optional<backups::BatchInfo>& target = btn_undo_->target();
    // The hint shows when the undo button's target is a new backup batch with this batch's action.
    // For example, the target was batch A before a "split" and is now B with action "split".
    if (runner_->last_action() != "undo" && target && target->id != undo_target_before_ &&
        target->action == runner_->last_action())
        write_log(text::ui(text::kUndoHintLine));
}

void MainWindow::name_fields() {
    // Each page and each of its option fields by a name of its own: the
    // keys of window.json's "fields".
    const std::pair<TabPage*, const char*> page_names[] = {
        {tab_scanner_, "scanner"},   {tab_animation_, "animation"}, {tab_effect_, "effect"},
        {tab_transitions_, "transitions"}, {tab_keyframes_, "keyframes"}, {tab_sync_, "sync"},
        {tab_auto_, "auto"},         {tab_recipe_, "recipe"}};
    // These names are the prefixes of the field keys, e.g. "effect/".
    for (const auto& [page, name] : page_names) page->setObjectName(QLatin1String(name));
    const std::pair<QWidget*, const char*> fields[] = {
        {tab_animation_->anim_dur_percent_entry(), "percent"},
        {tab_animation_->anim_interval_entry(), "gap"},
        {tab_effect_->eff_time_spin(), "percent"},
        {tab_effect_->check_each_seg(), "each_clip"},
        {tab_transitions_->ent_trans_duration(), "duration"},
        {tab_keyframes_->ent_global_min(), "from"},
        {tab_keyframes_->ent_global_max(), "to"},
        {tab_keyframes_->chk_main_track_only(), "main_track_only"},
        {tab_keyframes_->chk_full_duration(), "full_clip"},
        {tab_keyframes_->ent_anim_duration(), "length"},
        {tab_keyframes_->chk_alternate_all(), "alternate"},
        {tab_sync_->rad_cut_normal(), "cut_normal"},
        {tab_sync_->rad_cut_merge(), "cut_merge"},
        {tab_sync_->ent_random_from(), "random_from"},
        {tab_sync_->ent_random_to(), "random_to"},
        {tab_sync_->combo_sync_mode(), "sync_mode"},
        {tab_recipe_->combo_source(), "source"},
        {tab_recipe_->ent_recipe_name(), "name"},
    };
    // Names repeat across pages: "percent" is both "animation/percent" and "effect/percent" once
    // the page prefix is added.
    for (const auto& [field, name] : fields) field->setObjectName(QLatin1String(name));
    for (const KeyframesTab::KfEntry& card : tab_keyframes_->kf_entries()) {
        card.check->setObjectName(QString::fromStdString(card.key));
        // A card's inputs are named after the card key, a dot and the input's name.
        for (const auto& [name, input] : card.inputs) input->setObjectName(QString::fromStdString(card.key) + u'.' + name);
    }
}

WindowState MainWindow::current_state() const {
    WindowState state;
    // normalGeometry keeps the restored size of a maximized window; maximized is stored apart.
    state.geometry = normalGeometry();
    state.maximized = isMaximized();
    for (const QSplitter* splitter : findChildren<QSplitter*>()) {
        // Only splitters with a name are saved, under that name.
        if (splitter->objectName().isEmpty()) continue;
        const QList<int> sizes = splitter->sizes();
        state.splitters[splitter->objectName().toStdString()] = std::vector<int>(sizes.begin(), sizes.end());
    }
    state.tab = tabview_->currentIndex();
    const QModelIndex current = project_scroll_->currentIndex();
    // A current row past the end of the list stores no project.
    if (current.isValid() && current.row() < static_cast<int>(all_projects().size()))
        state.project = all_projects()[static_cast<std::size_t>(current.row())].path;
    for (const TabPage* page : pages()) {
        const std::string prefix = page->objectName().toStdString() + "/";
        for (auto& [name, value] : field_values(*page)) state.fields[prefix + name] = std::move(value);
    }
    // A key with no page prefix, so no page's fields claim it.
    state.fields[kLogDetailsField] = chk_log_details_->isChecked();
    return state;
}

void MainWindow::restore_state() {
    const WindowState state = load_window_state(log());
    if (state.geometry) {
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) screens << screen->availableGeometry();
        const QScreen* primary = QGuiApplication::primaryScreen();
        // The saved geometry is fitted to the available area of the screens present now.
        setGeometry(placed_on_screens(*state.geometry, screens, primary ? primary->availableGeometry() : QRect()));
    }
    // Maximized after the geometry is set, so un-maximizing returns to the saved size.
    if (state.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    for (QSplitter* splitter : findChildren<QSplitter*>()) {
        const auto sizes = state.splitters.find(splitter->objectName().toStdString());
        if (splitter->objectName().isEmpty() || sizes == state.splitters.end()) continue;
        // Sizes saved for a different number of panes are skipped.
        if (static_cast<int>(sizes->second.size()) != splitter->count()) continue;
        splitter->setSizes(QList<int>(sizes->second.begin(), sizes->second.end()));
    }
    // A saved tab index outside the current tabs is ignored.
    if (state.tab && *state.tab >= 0 && *state.tab < tabview_->count()) tabview_->setCurrentIndex(*state.tab);
    for (TabPage* page : pages()) {
        const std::string prefix = page->objectName().toStdString() + "/";
        std::map<std::string, json::Value> values;
        for (const auto& [key, value] : state.fields)
            if (key.starts_with(prefix)) values[key.substr(prefix.size())] = value;
        apply_field_values(*page, values);
    }
    if (const auto details = state.fields.find(kLogDetailsField);
        details != state.fields.end() && details->second.is_bool())
        chk_log_details_->setChecked(details->second.as_bool());
    if (state.project) {
        const auto& projects = all_projects();
        for (std::size_t row = 0; row < projects.size(); ++row) {
            // The project is found by path; if it is no longer listed, the current row is left as
            // it is.
            if (projects[row].path != *state.project) continue;
            const QModelIndex index = project_scroll_->model()->index(static_cast<int>(row), 0);
            project_scroll_->setCurrentIndex(index);
            project_scroll_->scrollTo(index);
            break;
        }
    }
}

void MainWindow::save_state() {
    save_window_state(current_state(), log());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The batch is stopped first, so the saved state is not read while a batch runs; lines not yet
    // shown are dropped.
    runner_->stop_and_wait();
    save_state();
    QMainWindow::closeEvent(event);
}

}  // namespace splicora::gui
