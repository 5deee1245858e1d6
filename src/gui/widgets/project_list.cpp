#include "gui/widgets/project_list.h"

#include "gui/texts.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace splicora::gui {
namespace {

constexpr int kNameColumn = 0;
constexpr int kStatusColumn = 1;

// A press anywhere on the name ticks or unticks it, as the label of a check
// box does; a double click does nothing more.
class CheckOnClickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The check box is drawn in the view's base colour with a frame darker
    // than the window colour: lighter colours keep it visible on the dark
    // list.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->palette.setColor(QPalette::Base, QColor(0x45, 0x45, 0x45));
        option->palette.setColor(QPalette::Window, QColor(0x90, 0x90, 0x90));
    }

public:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
            case QEvent::MouseButtonRelease: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::LeftButton) return false;
                const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            default:
                return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }
};

}  // namespace

void ProjectListModel::set_projects(std::vector<ProjectEntry> projects) {
    beginResetModel();
    projects_ = std::move(projects);
    checked_.assign(projects_.size(), false);
    endResetModel();
}

void ProjectListModel::set_checked(int row, bool checked) {
    setData(index(row, kNameColumn), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

std::vector<ProjectEntry> ProjectListModel::checked_projects() const {
    std::vector<ProjectEntry> result;
    for (std::size_t i = 0; i < projects_.size(); ++i)
        if (checked_[i]) result.push_back(projects_[i]);
    return result;
}

int ProjectListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(projects_.size());
}

int ProjectListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant ProjectListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (index.column() == kNameColumn) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return QString::fromStdString(projects_[row].name);
        if (role == Qt::CheckStateRole) return checked_[row] ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole) return text::ui(text::kReadyStatus);
    if (role == Qt::ForegroundRole) return QColor(0x34, 0x98, 0xdb);
    return {};
}

bool ProjectListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != kNameColumn || role != Qt::CheckStateRole) return false;
    const auto row = static_cast<std::size_t>(index.row());
    const bool checked = value.toInt() == Qt::Checked;
    if (checked_[row] == checked) return true;
    checked_[row] = checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags ProjectListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Selectable: the highlighted row is shown selected.
    if (index.column() == kNameColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant ProjectListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return text::ui(section == kNameColumn ? text::kNameColumn : text::kStatusColumn);
}

ProjectList::ProjectList(QWidget* parent) : QTreeView(parent), model_(new ProjectListModel(this)) {
    setModel(model_);
    setItemDelegate(new CheckOnClickDelegate(this));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFocusPolicy(Qt::StrongFocus);
    setAllColumnsShowFocus(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(kStatusColumn, QHeaderView::ResizeToContents);
    header()->setSectionsMovable(false);
}

void ProjectList::mousePressEvent(QMouseEvent* event) {
    // The delegate takes the press on the name for the tick; the row is
    // highlighted all the same.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mousePressEvent(event);
    if (index.isValid() && event->button() == Qt::LeftButton && index.row() != currentIndex().row())
        setCurrentIndex(model_->index(index.row(), 0));
}

void ProjectList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (current.isValid() && current.row() != previous.row() && current.row() < model_->rowCount())
        emit highlighted(model_->projects()[static_cast<std::size_t>(current.row())]);
}

}  // namespace splicora::gui
