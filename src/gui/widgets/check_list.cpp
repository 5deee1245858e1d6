/*
 * Keeps names with one tick per name and a filter of which positions are shown, and serves them to
 * a list view whose delegate toggles a tick on any left click on a row. Ticks and lower-cased
 * names are stored by position in names_, while shown_ maps each view row to such a position. So
 * every row-based call goes through shown_, and ticks never move when the filter changes.
 * set_names() rebuilds all of them in one model reset, show_matching() changes only shown_, and
 * setData() and set_ticked() change one tick and report its row when it is on show.
 */
#include "gui/widgets/check_list.h"

#include <QColor>
#include <QMouseEvent>
#include <QSet>
#include <QStyledItemDelegate>

#include <algorithm>

namespace splicora::gui {
namespace {

// A release of the left button anywhere on a row toggles its tick; the
// press and a double click do nothing more. The box is drawn lighter than
// the dark list so that it stays visible.
class TickOnClickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Rows that cannot be ticked, or are disabled, keep the base delegate's behaviour.
        if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
            case QEvent::MouseButtonRelease: {
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
                const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
                // The toggle goes through setData, so the model alone stores the tick and reports
                // the change.
                return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // Left presses and double clicks are swallowed so the base delegate does not
                // toggle as well, and one click flips the tick once.
                return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
            default:
                // Key events reach the base delegate, which toggles the focused row on Space.
                return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Set after the base has filled the option, so these colours replace the view's palette on
        // every row.
        option->palette.setColor(QPalette::Base, QColor(0x45, 0x45, 0x45));
        option->palette.setColor(QPalette::Window, QColor(0x90, 0x90, 0x90));
    }
};

}  // namespace

void CheckListModel::set_names(QStringList names, Ticks ticks) {
    if (ticks == Ticks::Keep && names == names_) {
        // The same names again (a redraw, a search): only show them all.
        show_matching(QString());
        return;
    }
    // The ticked names are few: look the new names up among them.
    QSet<QString> kept;
    // This must run before names_ is replaced, since ticked_ is indexed by the old positions. A
    // name listed twice comes back ticked at every copy if any copy was ticked.
    if (ticks == Ticks::Keep)
        for (std::size_t i = 0; i < ticked_.size(); ++i)
            if (ticked_[i]) kept.insert(names_[static_cast<qsizetype>(i)]);

    beginResetModel();
    names_ = std::move(names);
    lowered_.clear();
    lowered_.reserve(names_.size());
    // Lowered once here so that each search only compares.
    for (const QString& name : names_) lowered_.push_back(name.toLower());
    // With Drop, kept stays empty and every tick starts cleared.
    ticked_.assign(static_cast<std::size_t>(names_.size()), 0);
    if (!kept.isEmpty())
        for (qsizetype i = 0; i < names_.size(); ++i) ticked_[static_cast<std::size_t>(i)] = kept.contains(names_[i]);
    shown_.resize(static_cast<std::size_t>(names_.size()));
    // Every position is shown in order, which also clears any search.
    for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i] = static_cast<int>(i);
    endResetModel();
}

void CheckListModel::show_matching(const QString& lowered_query) {
    std::vector<int> shown;
    shown.reserve(static_cast<std::size_t>(names_.size()));
    // With names "Fade", "Slide", "fade out" and the query "fade", shown becomes {0, 2}. The query
    // must already be lower case, as contains() here matches case.
    for (qsizetype i = 0; i < lowered_.size(); ++i)
        if (lowered_query.isEmpty() || lowered_[i].contains(lowered_query)) shown.push_back(static_cast<int>(i));
    // An unchanged filter skips the reset, so the view is not reset on every keystroke that keeps
    // the same rows.
    if (shown == shown_) return;
    beginResetModel();
    shown_ = std::move(shown);
    endResetModel();
}

QStringList CheckListModel::shown_names() const {
    QStringList result;
    result.reserve(static_cast<qsizetype>(shown_.size()));
    for (int i : shown_) result.push_back(names_[i]);
    return result;
}

QStringList CheckListModel::ticked_names() const {
    QStringList result;
    for (std::size_t i = 0; i < ticked_.size(); ++i)
        if (ticked_[i]) result.push_back(names_[static_cast<qsizetype>(i)]);
    return result;
}

bool CheckListModel::is_ticked(const QString& name) const {
    // indexOf finds only the first copy of a name that appears twice.
    const qsizetype at = names_.indexOf(name);
    return at >= 0 && ticked_[static_cast<std::size_t>(at)];
}

bool CheckListModel::set_ticked(const QString& name, bool ticked) {
    const qsizetype at = names_.indexOf(name);
    if (at < 0) return false;
    ticked_[static_cast<std::size_t>(at)] = ticked;
    // The tick is stored even for a hidden name; the linear search only finds the view row to
    // repaint.
    const auto row = std::find(shown_.begin(), shown_.end(), static_cast<int>(at));
    if (row != shown_.end()) {
        const QModelIndex changed = index(static_cast<int>(row - shown_.begin()));
        emit dataChanged(changed, changed, {Qt::CheckStateRole});
    }
    // True whether or not the tick changed.
    return true;
}

int CheckListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant CheckListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int at = shown_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return names_[at];
        case Qt::CheckStateRole:
            return ticked_[static_cast<std::size_t>(at)] ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
    }
}

bool CheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole) return false;
    // The view row is mapped through shown_ to the stored position.
    const auto at = static_cast<std::size_t>(shown_[static_cast<std::size_t>(index.row())]);
    // Anything but Checked unticks, PartiallyChecked included.
    const char ticked = value.toInt() == Qt::Checked;
    // An unchanged tick emits nothing but still counts as handled.
    if (ticked_[at] == ticked) return true;
    ticked_[at] = ticked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags CheckListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // No ItemIsSelectable: rows are ticked, never selected.
    return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

CheckList::CheckList(QWidget* parent) : QListView(parent), model_(new CheckListModel(this)) {
    setModel(model_);
    setItemDelegate(new TickOnClickDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // StrongFocus lets the list take focus by Tab and by click, so Space has a row to act on.
    setFocusPolicy(Qt::StrongFocus);
    setSpacing(1);
}

}  // namespace splicora::gui
