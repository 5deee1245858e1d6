// The page of one tab. While a batch runs, every control on it is disabled
// (buttons, fields, check boxes, lists) and afterwards given back the state
// it had.
#pragma once

#include "gui/tabs/tab_host.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace splicora::gui {

class TabPage : public QWidget {
    Q_OBJECT
public:
    explicit TabPage(TabHost& host, QWidget* parent = nullptr);

    void set_actions_enabled(bool enabled);

protected:
    TabHost& host() { return host_; }

    // Runs `handler` when the button is clicked, under host().guarded().
    template <class Handler>
    void on_click(QAbstractButton* button, Handler handler) {
        QObject::connect(button, &QAbstractButton::clicked, this, [this, handler] { host_.guarded(handler); });
    }

private:
    TabHost& host_;
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace splicora::gui
