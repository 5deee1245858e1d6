/*
 * Builds the animation tab: on the left, a search field above one CheckList per shelf of
 * kAnimationShelves; on the right, the duration percent field, a clear button, and two apply
 * buttons bound to faces 0 and 1 of "add-animations". anim_scrolls_ is filled in the order of
 * kAnimationShelves and sub-tab i holds anim_scrolls_[i], so the current sub-tab index,
 * shelf_index and the list slot all agree. options() turns the current sub-tab's ticked names and
 * the fields into arguments for the batch, and accepted() writes the batch's values back into the
 * fields through correct_field. setup_animation_tab must run before the other methods, since
 * options() dereferences the widgets it creates.
 */
#include "gui/tabs/animation_tab.h"
#include "batches/buttons.h"

#include "batches/animation_tab.h"
#include "library/library.h"
#include "gui/tabs/library_names.h"
#include "gui/tabs/template_layout.h"
#include "gui/texts.h"
#include "gui/widgets/check_list.h"
#include "gui/widgets/number_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <variant>

namespace splicora::gui {
namespace {

constexpr const char* kGrey = "gray";

// Percent of each clip: an animation ends with its clip at the latest.
const NumberRange kPercentRange{1, 100, 2};
// Clips left out between two animated ones.
const NumberRange kGapRange{0, 999, 0};

// Returns -1 for a shelf not in kAnimationShelves; anim_scroll then gives nullptr and
// render_anim_list does nothing for it.
int shelf_index(Shelf shelf) {
    for (std::size_t i = 0; i < kAnimationShelves.size(); ++i)
        if (kAnimationShelves[i] == shelf) return static_cast<int>(i);
    return -1;
}

}  // namespace

using namespace template_layout;

AnimationTab::AnimationTab(TabHost& host, QWidget* parent) : TabPage(host, parent) {}

CheckList* AnimationTab::anim_scroll(Shelf shelf) const {
    const int at = shelf_index(shelf);
    return at < 0 ? nullptr : anim_scrolls_[static_cast<std::size_t>(at)];
}

CheckListModel* AnimationTab::anim_checkboxes(Shelf shelf) const {
    CheckList* list = anim_scroll(shelf);
    return list ? list->model() : nullptr;
}

// Falls back to the first shelf before the sub-tabs exist or when currentIndex is negative, so the
// index into kAnimationShelves is never below zero.
Shelf AnimationTab::current_shelf() const {
    const int at = anim_sub_tabs_ ? anim_sub_tabs_->currentIndex() : 0;
    return kAnimationShelves[static_cast<std::size_t>(at < 0 ? 0 : at)];
}

void AnimationTab::setup_animation_tab() {
    two_column_page(this, text::kAnimationsHeading, build_list_panel(), build_settings_panel());

    connect(anim_search_, &QLineEdit::textChanged, this, [this] { filter_animations(); });

    // Fills every shelf's list once with no filter.
    render_anim_lists();
}

QWidget* AnimationTab::build_list_panel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 8, 0);
    anim_search_ = new QLineEdit(panel);
    anim_search_->setPlaceholderText(text::ui(text::kAnimationSearchPlaceholder));
    anim_search_->setClearButtonEnabled(true);
    layout->addWidget(anim_search_);
    layout->addWidget(bold_label(text::kAnimationListCaption, panel));
    anim_sub_tabs_ = new QTabWidget(panel);
    for (std::size_t i = 0; i < kAnimationShelves.size(); ++i) {
        anim_scrolls_[i] = new CheckList(anim_sub_tabs_);
        anim_sub_tabs_->addTab(anim_scrolls_[i], text::label(shelf_key(kAnimationShelves[i])));
    }
    anim_sub_tabs_->setCurrentIndex(0);
    layout->addWidget(anim_sub_tabs_, 1);
    return panel;
}

QWidget* AnimationTab::build_settings_panel() {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(kSettingsWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 8, 4, 0);
    layout->setSpacing(10);

    layout->addWidget(new QLabel(text::ui(text::kAnimationTimeLabel), panel), 0, Qt::AlignHCenter);
    anim_dur_percent_entry_ = centred_entry(text::kAnimationTimeValue, 90, panel);
    limit_field(anim_dur_percent_entry_, kPercentRange);
    layout->addWidget(anim_dur_percent_entry_, 0, Qt::AlignHCenter);
    btn_clear_ = outline_button(button_label("clear-animations"), "#e74c3c", "#e74c3c", panel);
    layout->addWidget(btn_clear_);
    layout->addSpacing(4);
    layout->addWidget(horizontal_divider(panel));
    layout->addSpacing(4);

    layout->addWidget(bold_label(text::kNormalModeLabel, panel, kGrey), 0, Qt::AlignHCenter);
    btn_apply_continuous_ = filled_button(button_faces("add-animations")[0].c_str(), "#2ecc71", "#27ae60", panel);
    btn_apply_continuous_->setMinimumHeight(44);
    layout->addWidget(btn_apply_continuous_);
    layout->addSpacing(8);

    layout->addWidget(bold_label(text::kIntervalModeLabel, panel, kGrey), 0, Qt::AlignHCenter);
    auto* gap_row = new QHBoxLayout;
    gap_row->addStretch(1);
    gap_row->addWidget(new QLabel(text::ui(text::kIntervalBeforeLabel), panel));
    anim_interval_entry_ = centred_entry(text::kIntervalValue, 44, panel);
    limit_field(anim_interval_entry_, kGapRange);
    gap_row->addWidget(anim_interval_entry_);
    gap_row->addWidget(new QLabel(text::ui(text::kIntervalAfterLabel), panel));
    gap_row->addStretch(1);
    layout->addLayout(gap_row);
    btn_apply_interval_ = filled_button(button_faces("add-animations")[1].c_str(), "#e67e22", "#d35400", panel);
    btn_apply_interval_->setMinimumHeight(44);
    layout->addWidget(btn_apply_interval_);
    bind(btn_clear_, "clear-animations");
    bind(btn_apply_continuous_, "add-animations", 0);
    bind(btn_apply_interval_, "add-animations", 1);
    add_other_buttons(layout, kTabAnimation);
    layout->addStretch(1);
    return panel;
}

void AnimationTab::render_anim_list(Shelf shelf, const QString& filter_query) {
    CheckListModel* model = anim_checkboxes(shelf);
    if (!model) return;
    // The names are reloaded from the library on every call, including each keystroke in the
    // search field; an empty query leaves the whole list shown.
    model->set_names(library_names(host().library(), shelf), CheckListModel::Ticks::Keep);
    if (!filter_query.isEmpty()) model->show_matching(filter_query);
}

void AnimationTab::filter_animations() {
    // Every shelf is filtered, not only the visible one, so switching sub-tabs shows the same
    // search applied.
    const QString query = anim_search_->text().toLower();
    for (const Shelf shelf : kAnimationShelves) render_anim_list(shelf, query);
}

void AnimationTab::render_anim_lists() {
    for (const Shelf shelf : kAnimationShelves) render_anim_list(shelf);
}

// Builds the batch's arguments. For example, with ticked names A and B, percent "50" and face 1
// with gap "2", the result is --kind <shelf option> --name A --name B --percent 50 --gap 2. Face 0
// leaves out --gap. The field texts are passed as typed, without any check here. Any other action
// gives an empty list.
std::vector<std::string> AnimationTab::options(const std::string& action, std::size_t face) const {
    if (action != "add-animations") return {};
    const Shelf shelf = current_shelf();
    std::vector<std::string> options{"--kind", animation_option(shelf)};
    for (const QString& name : anim_checkboxes(shelf)->ticked_names()) {
        options.push_back("--name");
        options.push_back(name.toStdString());
    }
    options.push_back("--percent");
    options.push_back(anim_dur_percent_entry_->text().toStdString());
    if (face == 1) {
        options.push_back("--gap");
        options.push_back(anim_interval_entry_->text().toStdString());
    }
    return options;
}

// Writes back the values the batch used. The gap field shows step minus one, so a step of 3
// appears as gap 2, and it is corrected only for face 1. Nothing happens unless the prepared
// options are an AnimationBatch.
void AnimationTab::accepted(const std::string& action, std::size_t face, const PreparedButton& prepared) {
    if (action != "add-animations") return;
    const auto* batch = prepared.options_as<animation_tab::AnimationBatch>();
    if (!batch) return;
    correct_field(anim_dur_percent_entry_, text::ui(text::kAnimationTimeField), batch->options.percent,
                  kPercentRange.decimals, host());
    if (face == 1)
        correct_field(anim_interval_entry_, text::ui(text::kIntervalField),
                      static_cast<double>(batch->options.step - 1), 0, host());
}

}  // namespace splicora::gui
