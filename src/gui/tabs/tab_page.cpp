/*
 * Runs handlers under TabHost::guarded and gives TabPage its default hooks, its record of bound
 * table buttons, its extra buttons and the disabling of controls during a batch. bind() stores
 * each button in table_buttons_ and routes its click through guarded() to host.press().
 * add_other_buttons() asks table_button() first, so a subclass must bind its own buttons before
 * calling it, or those faces get a second button. set_actions_enabled(false) records in disabled_
 * what it disabled, and set_actions_enabled(true) re-enables only those.
 */
#include "gui/tabs/tab_page.h"

#include "gui/texts.h"
#include "json/error.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>


namespace splicora::gui {
namespace {

// The line edit and the list of an editable combo box go with their box.
bool inside_combo_box(const QWidget* widget, const QWidget* page) {
    // Walks the parents up to, but not including, the page, and stops at a null parent.
    for (const QWidget* w = widget->parentWidget(); w && w != page; w = w->parentWidget())
        if (qobject_cast<const QComboBox*>(w)) return true;
    return false;
}

}  // namespace

void TabHost::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        // catch (...) also takes exceptions that are not std::exception; the handler's remaining
        // work is skipped and the window goes on.
        const std::string description = describe_current_exception();
        log().error(text::fill(text::kBatchErrorLine, "{error}", QString::fromStdString(description)).toStdString());
    }
}

TabPage::TabPage(TabHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

std::vector<std::string> TabPage::options(const std::string&, std::size_t) const { return {}; }

void TabPage::accepted(const std::string&, std::size_t, const PreparedButton&) {}

void TabPage::finished(const std::string&) {}

QAbstractButton* TabPage::table_button(const std::string& action, std::size_t face) const {
    for (const TableButton& bound : table_buttons_)
        if (bound.action == action && bound.face == face) return bound.button;
    return nullptr;
}

void TabPage::bind(QAbstractButton* button, const std::string& action, std::size_t face) {
    table_buttons_.push_back({action, face, button});
    QObject::connect(button, &QAbstractButton::clicked, this,
                     [this, action, face] { host_.guarded([this, &action, face] { host_.press(*this, action, face); }); });
}

void TabPage::add_other_buttons(QBoxLayout* layout, const char* tab) {
    for (const ButtonEntry& row : buttons()) {
        // Rows of other tabs, and rows without prepare, get no button.
        if (std::string_view(row.tab) != tab || !row.prepare) continue;
        const std::vector<std::string>& faces = button_faces(row.action);
        for (std::size_t face = 0; face < faces.size(); ++face) {
            // Example: the transitions tab binds "add-transitions" face 0 first, so that face is
            // skipped here.
            if (table_button(row.action, face)) continue;
            auto* button = new QPushButton(text::label(faces[face].c_str()), this);
            button->setMinimumHeight(36);
            layout->addWidget(button);
            bind(button, row.action, face);
        }
    }
}

void TabPage::set_actions_enabled(bool enabled) {
    if (enabled) {
        // A QPointer turns null when its widget is deleted, so a control destroyed during the
        // batch is skipped.
        for (const QPointer<QWidget>& widget : disabled_)
            if (widget) widget->setEnabled(true);
        disabled_.clear();
        return;
    }
    const auto controls = findChildren<QWidget*>();
    for (QWidget* widget : controls) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                             qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                             qobject_cast<QAbstractItemView*>(widget);
        // A control that was already disabled is not recorded, so it stays disabled when the batch
        // ends; a second disabling call likewise adds nothing.
        if (!control || !widget->isEnabled()) continue;
        // A combo box's inner line edit and list view are left alone; disabling the box itself
        // covers them.
        if (inside_combo_box(widget, this)) continue;
        widget->setEnabled(false);
        disabled_.emplace_back(widget);
    }
}

}  // namespace splicora::gui
