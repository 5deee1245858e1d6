// The project list: one row per project, newest first, a check box
// labelled with the draft name on the left and the status on the right,
// under the header row "Tên dự án" / "Trạng thái".
//
//   Tên dự án                 Trạng thái
//   [x] Dự án A               ✅ Xong           (tool tip: why)
//   [ ] 0429                  + Ready           (tool tip: "0429" and the folder's path)
//   [ ] Dự án C               ⚠ Không có file
//
// After a refresh every status is "+ Ready" (blue), or "⚠ Không có file"
// for a folder without a document; a batch then shows its outcome for each
// project it went through, until the next refresh.
//
// Rows live in a model, so two thousand projects cost one list view, not
// two thousand widgets. A click on the check box ticks or unticks the
// project, as Space does on the highlighted row; a click anywhere else on
// the row (the name, the status), or the arrow keys, highlight it without
// ticking. The highlighted project is the one the preview shows.
#pragma once

#include "store/outcome.h"
#include "store/projects.h"
#include "store/project.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace splicora::gui {

class ProjectListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row by the listing's projects; nothing is ticked
    // afterwards and every status is "+ Ready", but for the projects the
    // listing found without a document.
    void set_listing(ProjectSurvey listing);
    const std::vector<ProjectEntry>& projects() const { return projects_; }
    bool is_checked(int row) const { return checked_.at(static_cast<std::size_t>(row)); }
    void set_checked(int row, bool checked);
    // Ticks or unticks every row.
    void set_all_checked(bool checked);
    // The ticked entries in list order.
    std::vector<ProjectEntry> checked_projects() const;
    // Shows each outcome in the row of its project (by path); rows that
    // the outcomes do not name show no status ("+ Ready"). `done_tip` is the tool
    // tip of a project done without a reason of its own: what "done" meant
    // to the batch (written and reloaded, or read for its templates).
    // After an undo (`undone`) a project put back reads "↩ Đã hoàn tác".
    void show_outcomes(const std::vector<ProjectOutcome>& outcomes, const char* done_tip, bool undone = false);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What CapCut did with a project the last batch saved.
    enum class AfterSave { Watching, Reloaded, Overwritten };
    void show_after_save(const std::string& path, AfterSave state);
    // After "Kiểm tra": each project sound, or its problems in the tool tip;
    // rows not checked show no status, but for an overwritten save's
    // "Chạy lại".
    void show_checks(const std::vector<ProjectOutcome>& outcomes);
    // The projects whose edit CapCut wrote over, in list order.
    std::vector<ProjectEntry> overwritten_projects() const;
    bool overwritten(int row) const;

private:
    struct Status {
        bool no_document = false;
        std::optional<ProjectOutcome> outcome;  // of the last batch through the project
        const char* done_tip = nullptr;         // with a Done outcome
        bool undone = false;                    // the outcome is an undo's
        AfterSave after_save = AfterSave::Watching;
        bool checked = false;  // the outcome is a check's, not a batch's
    };
    struct StatusLook {
        const char* text;  // nullptr: a dry run's project, which shows its sum-up
        const char* color;
        QString tip;
    };
    static StatusLook status_look(const Status& status);
    // The row shows no status (the listing's "no document" stays).
    void forget_status(std::size_t row);
    static StatusLook outcome_look(const Status& status);
    // The CapCut that last saved the project in `row`; empty when unknown.
    const std::string& saved_by(std::size_t row) const;
    std::vector<ProjectEntry> projects_;
    std::vector<bool> checked_;
    std::vector<Status> status_;
    mutable std::vector<std::optional<std::string>> saved_by_;  // by row; nothing until first asked
};

// The lines a refresh logs after "Đã nạp {count} dự án." for the listing
// of `base`: why the folder gave nothing (missing, not a folder,
// unreadable), or one line per folder not listed or without a document.
QStringList listing_lines(const ProjectSurvey& listing, const QString& base);

class ProjectList : public QTreeView {
    Q_OBJECT
public:
    explicit ProjectList(QWidget* parent = nullptr);
    ProjectListModel* model() const { return model_; }
    // Where the check box of `row` is drawn, in the viewport's coordinates.
    QRect check_box_rect(int row) const;

signals:
    // Another row was highlighted (clicked or reached with the keys).
    void highlighted(const splicora::ProjectEntry& project);
    // "Chạy lại" on the status of a project CapCut wrote over: the same batch
    // again for every such project.
    void run_again_requested(const std::vector<splicora::ProjectEntry>& projects);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ProjectListModel* model_;
};

}  // namespace splicora::gui
