// The project list: one row per project, newest first, a check box
// labelled with the draft name on the left and the status "+ Ready" (blue)
// on the right, under the header row "draft_name" / "status".
//
// Rows live in a model, so two thousand projects cost one list view, not
// two thousand widgets. A click anywhere on the name ticks or unticks it,
// as a labelled check box does, and highlights the row; a click on the
// status, or the arrow keys, highlight without ticking. The highlighted
// project is the one the preview shows.
#pragma once

#include "utils/project.h"

#include <QAbstractTableModel>
#include <QTreeView>

#include <vector>

namespace splicora::gui {

class ProjectListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every row; nothing is ticked afterwards.
    void set_projects(std::vector<ProjectEntry> projects);
    const std::vector<ProjectEntry>& projects() const { return projects_; }
    bool is_checked(int row) const { return checked_.at(static_cast<std::size_t>(row)); }
    void set_checked(int row, bool checked);
    // The ticked entries in list order.
    std::vector<ProjectEntry> checked_projects() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ProjectEntry> projects_;
    std::vector<bool> checked_;
};

class ProjectList : public QTreeView {
    Q_OBJECT
public:
    explicit ProjectList(QWidget* parent = nullptr);
    ProjectListModel* model() const { return model_; }

signals:
    // Another row was highlighted (clicked or reached with the keys).
    void highlighted(const splicora::ProjectEntry& project);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    ProjectListModel* model_;
};

}  // namespace splicora::gui
