/*
 * Builds the transitions tab and supplies the arguments and the corrected duration for its add
 * button. render_transitions_tab lays out both panels through two_column_page, connects the search
 * field, then fills the check list from the library's Transitions shelf. render_transition_list
 * and filter_transitions return early until trans_scroll_ exists. The delete and apply buttons are
 * bound before add_other_buttons, so those two rows get no extra plain button. options() turns the
 * ticked names and the duration field into command-line arguments, and accepted() writes back the
 * duration the batch will use.
 */
#include "gui/tabs/transitions_tab.h"
#include "batches/buttons.h"

#include "batches/transitions_tab.h"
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
#include <QVBoxLayout>

#include <variant>

namespace splicora::gui {

using namespace template_layout;

namespace {

// Seconds, at most the batch's 5.
const NumberRange kDurationRange{0.1, transitions_tab::kMaxDuration, 2};

}  // namespace

TransitionsTab::TransitionsTab(TabHost& host, QWidget* parent) : TabPage(host, parent) {}

CheckListModel* TransitionsTab::trans_checkboxes() const {
    // Null until build_list_panel has run.
    return trans_scroll_ ? trans_scroll_->model() : nullptr;
}

void TransitionsTab::render_transitions_tab() {
    two_column_page(this, text::kTransitionsHeading, build_list_panel(), build_settings_panel());

    // Connected after two_column_page, which created trans_search_; each text change filters
    // again.
    connect(trans_search_, &QLineEdit::textChanged, this, [this] { filter_transitions(); });

    // Filled last, once the check list exists.
    render_transition_list();
}

QWidget* TransitionsTab::build_list_panel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 8, 0);
    trans_search_ = new QLineEdit(panel);
    trans_search_->setPlaceholderText(text::ui(text::kTransitionSearchPlaceholder));
    trans_search_->setClearButtonEnabled(true);
    layout->addWidget(trans_search_);
    layout->addWidget(bold_label(text::kTransitionListCaption, panel));
    trans_scroll_ = new CheckList(panel);
    layout->addWidget(trans_scroll_, 1);
    return panel;
}

QWidget* TransitionsTab::build_settings_panel() {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(kSettingsWidth);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 8, 4, 0);
    layout->setSpacing(10);

    auto* duration_label = new QLabel(text::ui(text::kTransitionDurationLabel), panel);
    layout->addWidget(duration_label, 0, Qt::AlignHCenter);
    ent_trans_duration_ = centred_entry(text::kTransitionDurationValue, 90, panel);
    // The same range accepted() corrects against, so field and batch agree on the limits.
    limit_field(ent_trans_duration_, kDurationRange);
    layout->addWidget(ent_trans_duration_, 0, Qt::AlignHCenter);
    auto* note = new QLabel(text::ui(text::kTransitionDurationNote), panel);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    note->setStyleSheet(QStringLiteral("color: gray;"));
    layout->addWidget(note, 0, Qt::AlignHCenter);

    layout->addSpacing(16);
    btn_delete_ = outline_button(button_label("remove-transitions"), "#e74c3c", "#e74c3c", panel);
    layout->addWidget(btn_delete_);
    btn_apply_ = filled_button(button_label("add-transitions"), "#2ecc71", "#27ae60", panel);
    btn_apply_->setMinimumHeight(44);
    layout->addWidget(btn_apply_);
    bind(btn_delete_, "remove-transitions");
    bind(btn_apply_, "add-transitions");
    add_other_buttons(layout, kTabTransitions);
    layout->addStretch(1);
    return panel;
}

void TransitionsTab::render_transition_list() {
    if (!trans_scroll_) return;
    // Ticks::Drop: the rebuilt list does not keep earlier ticks.
    trans_scroll_->model()->set_names(library_names(host().library(), Shelf::Transitions), CheckListModel::Ticks::Drop);
}

void TransitionsTab::filter_transitions() {
    if (!trans_scroll_) return;
    // Example: "  Mờ " is searched as "mờ".
    trans_scroll_->model()->show_matching(trans_search_->text().trimmed().toLower());
}

std::vector<std::string> TransitionsTab::options(const std::string& action, std::size_t) const {
    // Every other action, "remove-transitions" included, gets no options; the face is not used.
    if (action != "add-transitions") return {};
    std::vector<std::string> options;
    // Example: "Mờ dần" and "Trượt trái" ticked with "0.5" in the field give --name Mờ dần --name
    // Trượt trái --duration 0.5; with nothing ticked only the duration pair remains.
    for (const QString& name : trans_scroll_->model()->ticked_names()) {
        options.push_back("--name");
        options.push_back(name.toStdString());
    }
    options.push_back("--duration");
    // The field's raw text is passed unparsed; what it means is settled by the row's prepare().
    options.push_back(ent_trans_duration_->text().toStdString());
    return options;
}

void TransitionsTab::accepted(const std::string& action, std::size_t, const PreparedButton& prepared) {
    if (action != "add-transitions") return;
    // options_as gives null when the prepared options are of another type, and then the field is
    // left as it is.
    if (const auto* options = prepared.options_as<operations::TransitionOptions>())
        correct_field(ent_trans_duration_, text::ui(text::kTransitionDurationField), options->duration_s,
                      kDurationRange.decimals, host());
}

}  // namespace splicora::gui
