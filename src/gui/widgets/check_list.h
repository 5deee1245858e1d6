// A list of names, each with its own check box, for thousands of names:
// one list view over a model instead of a widget per name.
//
//   [x] Mờ dần          <- shown, ticked
//   [ ] Trượt trái      <- shown
//   ( Lật trang )       <- hidden by a search; its tick still counts
//
// A tick belongs to a name: searching only hides and shows rows, so ticks
// survive any number of searches and a hidden ticked name is still
// reported by ticked_names(). Replacing the names either drops every tick
// or keeps the ticks of the names that remain.
//
// A click anywhere on a row ticks or unticks it, as the label of a check
// box does; Space does the same for the row that has the focus.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

#include <vector>

namespace splicora::gui {

class CheckListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    enum class Ticks { Drop, Keep };
    // Replaces the names (in this order) and shows all of them.
    void set_names(QStringList names, Ticks ticks);
    // Shows the names whose lower-case form contains `lowered_query`; an
    // empty query shows all.
    void show_matching(const QString& lowered_query);

    // Every name, shown or not, in order.
    const QStringList& names() const { return names_; }
    // The names on show, in order.
    QStringList shown_names() const;
    // The ticked names, shown or not, in order.
    QStringList ticked_names() const;
    bool is_ticked(const QString& name) const;
    // False when the list lacks the name.
    bool set_ticked(const QString& name, bool ticked);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList names_;
    QStringList lowered_;
    std::vector<char> ticked_;  // by position in names_
    std::vector<int> shown_;    // positions in names_, in order
};

class CheckList : public QListView {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);
    CheckListModel* model() const { return model_; }

private:
    CheckListModel* model_;
};

}  // namespace splicora::gui
