// The main window: the path bar on top, the eight tabs on the left, and on
// the right the project list, the log pane, the batch controls and the
// undo button.
//
//   ┌ Capcut Path: [.................] [...] ┬ [Save Config] ┐
//   │ Export Path: [.................] [...] ┘               │
//   ├──────────────────────────────────────┬─────────────────┤
//   │ Quét CapCut│Animation│Effect│...     │ Project List    │
//   │                                      │ Tên dự án  Trạng thái
//   │   (the page of the tab on show,      │ [x] Dự án  ✅ Xong│
//   │    in a scroll area)                 │ [Chọn tất cả][Bỏ chọn tất cả][Refresh List]
//   │                                      │ System Logs     │
//   │                                      │ [12:00:01] ...  │
//   │                                      │ [ k / n ][Dừng] │
//   │──────────────────────────────────────│ [Clear Log][↩] [Kiểm tra]
//   │ timeline of the highlighted project  │                 │
//   └──────────────────────────────────────┴─────────────────┘
//
// The window composes: the path bar on top (setup_top_settings), the left
// column with the tab view (setup_left_tabs) and the right column
// (setup_right_area). Each tab builds its own page (tabs/), the list and
// the log are widgets of their own (widgets/). A page larger than its room
// scrolls, so the window can shrink to its minimum size with nothing
// clipped and the tab bar whole.
//
// Before a batch that writes projects, run_batch() looks for a running
// CapCut; finding one, it says so in the log and asks whether to go on.
// Batches run on the batch runner's worker thread; while one runs, the
// path bar, the project list and every action are disabled. When one ends,
// the list shows each project's outcome, and a batch that changed a
// project ends with a line pointing at "↩ Hoàn tác".
#pragma once

#include "batches/dry_run.h"
#include "gui/batch_runner.h"
#include "gui/tabs/tab_host.h"
#include "gui/window_state.h"
#include "json/value.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace splicora::gui {

class AnimationTab;
class AutoTab;
class CaptionsSyncTab;
class KeyframesTab;
class Dialogs;
class EffectsTab;
class LogPane;
class ProjectList;
class RecipeTab;
class ScannerTab;
class TabPage;
class TimelinePreview;
class TransitionsTab;
class SaveWatcher;
class UndoButton;

struct MainWindowOptions {
    // The folder the CapCut path field starts with when the settings name
    // none that exists and CapCut's default folder is absent. Never saved
    // unless the user saves the settings.
    std::optional<QString> fallback_projects;
    // What the projects folder and export path fields start with, whatever
    // the settings hold; never saved unless the user saves the settings.
    std::optional<QString> projects;
    std::optional<QString> export_folder;
    // Lines written at the start before the log pane existed, with their
    // "[HH:MM:SS] " stamps; the pane shows them after the first refresh.
    QStringList startup_lines;
};

class MainWindow : public QMainWindow, public TabHost {
    Q_OBJECT
public:
    explicit MainWindow(Dialogs& dialogs, MainWindowOptions options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- TabHost ----
    Projects selected_projects() const override;
    using TabHost::write_log;
    void write_log(const QString& message) override;
    const Log& log() const override { return runner_->log(); }
    TemplateLibrary& library() override { return *library_; }
    Dialogs& dialogs() override { return dialogs_; }
    QWidget* dialog_parent() override { return this; }
    using TabHost::run_batch;
    bool run_batch(std::string action, Projects projects, ProjectsJob job) override;
    void press(TabPage& tab, const std::string& action, std::size_t face) override;
    // The last batch that was given its projects, again on `projects`
    // ("Chạy lại"); false when there is none or one is running.
    bool run_again(const Projects& projects);
    SaveWatcher* save_watcher() const { return save_watcher_; }

    // The smallest size the window takes.
    static constexpr QSize kMinimumSize{960, 640};

    // Lists the folder of the CapCut path field anew, then says in the log
    // why any folder of it is not listed or has no document.
    void refresh_projects();
    // "Kiểm tra": checks the ticked projects (batches/check.h); writes nothing.
    void check_projects();
    void browse_capcut_path();
    void browse_export_path();
    void action_save_config();
    // After a scan that learned something: the Effect, Animation and
    // Transitions lists drawn anew, in this order, from the whole library.
    void redraw_template_lists();

    const json::Value& saved_config() const { return saved_config_; }
    // The entries now in the project list, in list order.
    const std::vector<ProjectEntry>& all_projects() const;
    bool busy() const { return runner_->running(); }
    BatchRunner* batch_runner() const { return runner_; }

    QLineEdit* ent_capcut_path() const { return ent_capcut_path_; }
    QLineEdit* ent_export_path() const { return ent_export_path_; }
    QPushButton* btn_browse_capcut() const { return btn_browse_capcut_; }
    QPushButton* btn_browse_export() const { return btn_browse_export_; }
    QPushButton* btn_save() const { return btn_save_; }
    QTabWidget* tabview() const { return tabview_; }
    // Shows the tab whose page is `page` (a tab page sits in a scroll area).
    void show_tab(const QWidget* page);
    // The page of the tab at `index`, in the order of the tab bar.
    TabPage* tab_page(int index) const;
    ScannerTab* tab_scanner() const { return tab_scanner_; }
    AnimationTab* tab_animation() const { return tab_animation_; }
    EffectsTab* tab_effect() const { return tab_effect_; }
    TransitionsTab* tab_transitions() const { return tab_transitions_; }
    KeyframesTab* tab_keyframes() const { return tab_keyframes_; }
    CaptionsSyncTab* tab_sync() const { return tab_sync_; }
    AutoTab* tab_auto() const { return tab_auto_; }
    RecipeTab* tab_recipe() const { return tab_recipe_; }
    ProjectList* project_scroll() const { return project_scroll_; }
    QPushButton* btn_refresh() const { return btn_refresh_; }
    QPushButton* btn_check() const { return btn_check_; }
    QPushButton* btn_select_all() const { return btn_select_all_; }
    QPushButton* btn_select_none() const { return btn_select_none_; }
    LogPane* log_text() const { return log_text_; }
    QPushButton* btn_clear_log() const { return btn_clear_log_; }
    // "Chi tiết": the developer's lines in the log pane (off at first).
    QCheckBox* chk_log_details() const { return chk_log_details_; }
    UndoButton* btn_undo() const { return btn_undo_; }
    TimelinePreview* preview() const { return preview_; }
    QPushButton* btn_stop() const { return btn_stop_; }
    QProgressBar* progress_bar() const { return progress_bar_; }
    QCheckBox* chk_dry_run() const { return chk_dry_run_; }
    QPushButton* btn_apply() const { return btn_apply_; }
    // What the last dry run held, until it is applied, a real batch edits
    // projects, or it is a day old; nullptr when none.
    const std::shared_ptr<dry_run::Results>& dry_results() const { return dry_results_; }
    // "Áp dụng": writes what the last dry run held for the ticked projects.
    void apply_dry_run();

    // What window.json keeps of the window now (see window_state.h).
    WindowState current_state() const;
    // Writes it to window.json: when the window closes and after each batch.
    void save_state();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_top_settings();
    void setup_left_tabs();
    void setup_right_area();
    void setup_preview();
    void set_busy(bool busy);
    // The objectNames window.json keys the tabs' fields by.
    void name_fields();
    // Puts back what window.json kept; a damaged file is set aside.
    void restore_state();
    // The bar empty, without "k / n".
    void reset_progress();
    // run_batch(); with `may_run_dry`, dry when "Chạy thử" is on.
    bool start_batch(std::string action, Projects projects, ProjectsJob job, bool may_run_dry);
    void drop_dry_results();
    // The list shows each project's outcome; the undo line follows.
    void batch_finished();
    std::vector<TabPage*> pages() const;

    Dialogs& dialogs_;
    MainWindowOptions options_;
    json::Value saved_config_;
    BatchRunner* runner_;
    std::unique_ptr<TemplateLibrary> library_;
    QVBoxLayout* outer_ = nullptr;      // path bar over the container
    QHBoxLayout* container_ = nullptr;  // the left column beside the right-hand column
    QVBoxLayout* left_column_ = nullptr;  // the tab view

    QLineEdit* ent_capcut_path_ = nullptr;
    QLineEdit* ent_export_path_ = nullptr;
    QPushButton* btn_browse_capcut_ = nullptr;
    QPushButton* btn_browse_export_ = nullptr;
    QPushButton* btn_save_ = nullptr;
    QTabWidget* tabview_ = nullptr;
    ScannerTab* tab_scanner_ = nullptr;
    AnimationTab* tab_animation_ = nullptr;
    EffectsTab* tab_effect_ = nullptr;
    TransitionsTab* tab_transitions_ = nullptr;
    KeyframesTab* tab_keyframes_ = nullptr;
    CaptionsSyncTab* tab_sync_ = nullptr;
    AutoTab* tab_auto_ = nullptr;
    RecipeTab* tab_recipe_ = nullptr;
    ProjectList* project_scroll_ = nullptr;
    QPushButton* btn_refresh_ = nullptr;
    QPushButton* btn_check_ = nullptr;
    QPushButton* btn_select_all_ = nullptr;
    QPushButton* btn_select_none_ = nullptr;
    LogPane* log_text_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QPushButton* btn_stop_ = nullptr;
    QCheckBox* chk_dry_run_ = nullptr;
    QPushButton* btn_apply_ = nullptr;
    std::shared_ptr<dry_run::Results> dry_running_;  // the running batch's, when it runs dry
    std::shared_ptr<dry_run::Results> dry_results_;
    QPushButton* btn_clear_log_ = nullptr;
    QCheckBox* chk_log_details_ = nullptr;
    UndoButton* btn_undo_ = nullptr;
    TimelinePreview* preview_ = nullptr;
    // The batch the undo button would take back when the running batch
    // started ("" for none): a batch that leaves a newer one can be undone.
    std::string undo_target_before_;
    // The last batch given its projects, which "Chạy lại" runs again.
    struct LastBatch {
        std::string action;
        ProjectsJob job;
        bool watched = false;  // its saves are watched once it ends
    };
    std::optional<LastBatch> last_batch_;
    // The page whose button started the running batch, told when it ends.
    QPointer<TabPage> pressed_page_;
    std::string pressed_action_;
    SaveWatcher* save_watcher_ = nullptr;
    // The folder the list was last filled from.
    std::optional<QString> listed_folder_;
    // Watches what the batch just ended saved.
    void watch_saves();
};

}  // namespace splicora::gui
