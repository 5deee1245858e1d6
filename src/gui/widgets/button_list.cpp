/*
 * Shows one flat button per name as the rows of a single list view over a list model. The model
 * builds each row's text from the label pattern. The view turns a click, or Enter, Return or Space
 * on the current row, into picked() with that row's plain name. set_names() resets the model, so
 * the view rebuilds its rows from the new list.
 */
#include "gui/widgets/button_list.h"

#include <QKeyEvent>

namespace splicora::gui {

ButtonListModel::ButtonListModel(QString label, QObject* parent) : QAbstractListModel(parent) {
    const QString key = QStringLiteral("{name}");
    // Only the first "{name}" splits the label: "[+] {name}" gives "[+] " before and nothing
    // after. A label without it is put wholly before the name, so "Go " shows "Go Fade".
    const qsizetype at = label.indexOf(key);
    before_ = at < 0 ? label : label.left(at);
    after_ = at < 0 ? QString() : label.mid(at + key.size());
}

void ButtonListModel::set_names(QStringList names) {
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

int ButtonListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant ButtonListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return before_ + names_[index.row()] + after_;
        case Qt::ToolTipRole:
            // The tooltip is the bare name, without the label around it.
            return names_[index.row()];
        default:
            return {};
    }
}

ButtonList::ButtonList(const QString& label, QWidget* parent)
    : QListView(parent), model_(new ButtonListModel(label, this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);  // the row under the pointer lights up
    setCursor(Qt::PointingHandCursor);
    setSpacing(1);
    // Flat buttons: no frame of their own, lit under the pointer.
    setStyleSheet(QStringLiteral("QListView::item { padding: 4px 8px; border-radius: 4px; }"
                                 "QListView::item:hover { background-color: #3a3a3a; }"
                                 "QListView::item:pressed { background-color: #1f6aa5; }"));
    // Clicks and keys both end in press(), which checks the row against the current names.
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { press(index.row()); });
}

void ButtonList::press(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    emit picked(model_->names()[row]);
}

void ButtonList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // No selection mode still leaves a current index for arrow keys to move. These keys
            // press that row and stop there; without a current row the key goes on to the view.
            if (currentIndex().isValid()) {
                press(currentIndex().row());
                return;
            }
            break;
        default:
            break;
    }
    QListView::keyPressEvent(event);
}

}  // namespace splicora::gui
