// A list of flat, left-aligned buttons, one per name, each labelled by a
// pattern such as "[+] {name}"; pressing one says which name. Thousands of them cost one
// list view over a model, not a widget each.
//
//   [+] Lấp lánh        <- a click (or Enter / Space on the focused row)
//   [+] Mưa rơi            sends picked("Lấp lánh")
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

namespace splicora::gui {

class ButtonListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // `label`: the text of each button, "{name}" standing for the name.
    explicit ButtonListModel(QString label, QObject* parent = nullptr);

    // Replaces the buttons by one per name, in this order.
    void set_names(QStringList names);
    const QStringList& names() const { return names_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString before_;  // the label around "{name}"
    QString after_;
    QStringList names_;
};

class ButtonList : public QListView {
    Q_OBJECT
public:
    explicit ButtonList(const QString& label, QWidget* parent = nullptr);
    ButtonListModel* model() const { return model_; }
    // Presses the button of `row`, as a click does.
    void press(int row);

signals:
    void picked(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ButtonListModel* model_;
};

}  // namespace splicora::gui
