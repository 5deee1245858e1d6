#include "gui/tabs/tab_page.h"

#include "gui/texts.h"
#include "json/error.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>


namespace splicora::gui {
namespace {

// The line edit and the list of an editable combo box go with their box.
bool inside_combo_box(const QWidget* widget, const QWidget* page) {
    for (const QWidget* w = widget->parentWidget(); w && w != page; w = w->parentWidget())
        if (qobject_cast<const QComboBox*>(w)) return true;
    return false;
}

}  // namespace

void TabHost::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        const std::string description = describe_current_exception();
        log().error(text::fill(text::kBatchErrorLine, "{error}", QString::fromStdString(description)).toStdString());
    }
}

TabPage::TabPage(TabHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

void TabPage::set_actions_enabled(bool enabled) {
    if (enabled) {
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
        if (!control || !widget->isEnabled()) continue;
        if (inside_combo_box(widget, this)) continue;
        widget->setEnabled(false);
        disabled_.emplace_back(widget);
    }
}

}  // namespace splicora::gui
