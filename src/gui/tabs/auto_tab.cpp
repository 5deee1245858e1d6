/*
 * Builds the Auto tab as a large orange heading over one dark panel that holds four tall batch
 * buttons, then the tab's other buttons. Each button is labelled by button_label from an action
 * key and then bound to that same key, so the label and the batch it starts always match. The
 * panel's pointers are stored so the getters in the header can reach the buttons after setup.
 */
#include "gui/tabs/auto_tab.h"
#include "batches/buttons.h"

#include "gui/style.h"
#include "gui/texts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace splicora::gui {

AutoTab::AutoTab(TabHost& host, QWidget* parent) : TabPage(host, parent) {}

void AutoTab::setup_auto_tab() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* heading = new QLabel(text::ui(text::kAutoHeading), this);
    style::heading(heading, "#f39c12");
    // The heading's font is copied, grown by 4 points and set back, on top of whatever
    // style::heading applied.
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() + 4);
    heading->setFont(font);
    layout->addWidget(heading);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("auto_panel"));
    style::panel(panel, "#2c3e50");
    auto* buttons = new QVBoxLayout(panel);
    buttons->setContentsMargins(16, 16, 16, 16);
    buttons->setSpacing(12);
    // Every button is parented to the panel, goes into the panel's own layout and gets a minimum
    // height of 48.
    const auto add = [&](const char* label, const char* color, const char* hover) {
        auto* button = new QPushButton(text::label(label), panel);
        style::fill_button(button, color, hover);
        button->setMinimumHeight(48);
        buttons->addWidget(button);
        return button;
    };
    btn_auto_sort_ = add(button_label("sort-by-number"), "#2980b9", "#3498db");
    btn_auto_video_mp3_ = add(button_label("fit-video-to-audio"), "#c0392b", "#e74c3c");
    btn_auto_sub_mp3_ = add(button_label("fit-subs-to-audio"), "#27ae60", "#2ecc71");
    btn_auto_video_sub_ = add(button_label("fit-video-to-subs"), "#8e44ad", "#9b59b6");
    layout->addWidget(panel);

    bind(btn_auto_sort_, "sort-by-number");
    bind(btn_auto_video_mp3_, "fit-video-to-audio");
    bind(btn_auto_sub_mp3_, "fit-subs-to-audio");
    bind(btn_auto_video_sub_, "fit-video-to-subs");
    // The other buttons are added to the panel's layout, not the outer one, so they sit under the
    // four; the stretch then pushes the whole panel to the top.
    add_other_buttons(buttons, kTabAuto);
    layout->addStretch(1);
}

}  // namespace splicora::gui
