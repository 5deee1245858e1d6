// The page of one tab. While a batch runs, every control on it is disabled
// (buttons, fields, check boxes, lists) and afterwards given back the state
// it had.
//
// The buttons of the button table are bound to their row (bind()): a click
// goes to the window's one handler (TabHost::press), which asks the page
// for the button's options (options()) and tells it what the row accepted
// (accepted()) and when the batch ended (finished()). A row of the page's
// tab that the page does not lay out itself gets a plain button at the
// end of the page (add_other_buttons()).
#pragma once

#include "batches/buttons.h"
#include "gui/tabs/tab_host.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

class QBoxLayout;
class QPushButton;

namespace splicora::gui {

class TabPage : public QWidget {
    Q_OBJECT
public:
    explicit TabPage(TabHost& host, QWidget* parent = nullptr);

    void set_actions_enabled(bool enabled);

    // The tab's settings for face `face` of `action`'s button, as the
    // command line writes them; none by default.
    virtual std::vector<std::string> options(const std::string& action, std::size_t face) const;
    // The row accepted the options: the page shows the values the batch
    // will use where they differ from what its fields say.
    virtual void accepted(const std::string& action, std::size_t face, const PreparedButton& prepared);
    // The batch a button of the page started has ended.
    virtual void finished(const std::string& action);

    // The buttons of the button table on the page: action, face, button.
    struct TableButton {
        std::string action;
        std::size_t face;
        QAbstractButton* button;
    };
    const std::vector<TableButton>& table_buttons() const { return table_buttons_; }
    // The button of face `face` of `action`, or nullptr.
    QAbstractButton* table_button(const std::string& action, std::size_t face = 0) const;

protected:
    TabHost& host() { return host_; }

    // Binds `button` to face `face` of `action`'s row: its click is a press.
    void bind(QAbstractButton* button, const std::string& action, std::size_t face = 0);
    // A plain button for each face of each row of `tab` that has no button
    // bound yet, appended to `layout`.
    void add_other_buttons(QBoxLayout* layout, const char* tab);

    // Runs `handler` when the button is clicked, under host().guarded().
    template <class Handler>
    void on_click(QAbstractButton* button, Handler handler) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, handler] { host_.guarded(handler); });
    }

private:
    TabHost& host_;
    std::vector<QPointer<QWidget>> disabled_;
    std::vector<TableButton> table_buttons_;
};

}  // namespace splicora::gui
