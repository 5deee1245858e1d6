/*
 * Builds the Effect tab as a stretching list column and a fixed-width settings column, and keeps
 * queue_, the names clicked in the list, in click order. A click on a name in the ButtonList goes
 * to effects_tab::queue_effect. Only when that reports a change is the read-only box below the
 * list rewritten. The search field redraws the list from the library each time and never touches
 * the queue. For the add button, options() turns the queue into --name pairs plus the percent and
 * the each-clip flag. accepted() writes the batch's percent back into the field when it applies.
 * finished() then empties the queue and the box.
 */
#include "gui/tabs/effects_tab.h"
#include "batches/buttons.h"

#include "batches/effects_tab.h"
#include "library/library.h"
#include "gui/tabs/library_names.h"
#include "gui/tabs/template_layout.h"
#include "gui/texts.h"
#include "gui/widgets/button_list.h"
#include "gui/widgets/number_field.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace splicora::gui {

using namespace template_layout;

namespace {

// Whole percents of the timeline's length.
const NumberRange kPercentRange{1, 100, 0};

}  // namespace

EffectsTab::EffectsTab(TabHost& host, QWidget* parent) : TabPage(host, parent) {}

void EffectsTab::setup_effects_tab() {
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(12, 12, 12, 12);
    columns->addWidget(build_list_column(), 1);
    columns->addWidget(vertical_divider(this));
    columns->addWidget(build_settings_column());

    // These connections need eff_search_ and eff_list_scroll_, which build_list_column sets, so
    // they follow the column builds.
    connect(eff_search_, &QLineEdit::textChanged, this, [this] { filter_effects(); });
    connect(eff_list_scroll_, &ButtonList::picked, this, [this](const QString& name) { add_to_apply_list(name); });

    // If the library has no Effects shelf, an empty json::Value is drawn instead of a null being
    // dereferenced.
    host().library().read([this](const json::Value& library) {
        const json::Value* effects = find_shelf(library, Shelf::Effects);
        render_effect_list(effects ? *effects : json::Value());
    });
}

QWidget* EffectsTab::build_list_column() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->addWidget(bold_label(text::kEffectsHeading, column));
    eff_search_ = new QLineEdit(column);
    eff_search_->setPlaceholderText(text::ui(text::kEffectSearchPlaceholder));
    eff_search_->setClearButtonEnabled(true);
    layout->addWidget(eff_search_);

    // The list under its caption, framed as one box.
    auto* box = new QFrame(column);
    box->setObjectName(QStringLiteral("effect_list_box"));
    // The selector names this frame's object name, so the border and radius apply to this box
    // alone and not to the frames nested inside it.
    box->setStyleSheet(QStringLiteral("QFrame#effect_list_box { border: 1px solid #3a3a3a; border-radius: 6px; }"));
    auto* box_layout = new QVBoxLayout(box);
    box_layout->setContentsMargins(6, 6, 6, 6);
    auto* caption = new QLabel(text::ui(text::kEffectListCaption), box);
    caption->setAlignment(Qt::AlignCenter);
    box_layout->addWidget(caption);
    eff_list_scroll_ = new ButtonList(text::ui(text::kEffectButtonLabel), box);
    // The list drops its own frame so the box's rounded border is the only outline.
    eff_list_scroll_->setFrameShape(QFrame::NoFrame);
    box_layout->addWidget(eff_list_scroll_, 1);
    layout->addWidget(box, 1);

    layout->addWidget(new QLabel(text::ui(text::kEffectQueueCaption), column), 0, Qt::AlignLeft);
    // The box is only ever set in code by refresh_selected_textbox, so it is read-only, has no
    // undo history and keeps a fixed 110 px height.
    selected_eff_listbox_ = new QPlainTextEdit(column);
    selected_eff_listbox_->setReadOnly(true);
    selected_eff_listbox_->setUndoRedoEnabled(false);
    selected_eff_listbox_->setFixedHeight(110);
    layout->addWidget(selected_eff_listbox_);
    return column;
}

QWidget* EffectsTab::build_settings_column() {
    auto* column = new QWidget(this);
    column->setFixedWidth(kSettingsWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 0, 4, 0);
    layout->setSpacing(10);
    layout->addWidget(bold_label(text::kSettingsTitle, column), 0, Qt::AlignHCenter);
    btn_clear_ = outline_button(button_label("clear-effects"), "#e74c3c", "#5a5a5a", column);
    layout->addWidget(btn_clear_);
    btn_apply_ = filled_button(button_label("add-effects"), "#2ecc71", "#27ae60", column);
    btn_apply_->setMinimumHeight(44);
    layout->addWidget(btn_apply_);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(text::ui(text::kEffectTimeLabel), column), 0, Qt::AlignHCenter);
    // The percent entry starts at kEffectTimeValue and is limited to whole values from 1 to 100 by
    // kPercentRange.
    eff_time_spin_ = centred_entry(text::kEffectTimeValue, 90, column);
    limit_field(eff_time_spin_, kPercentRange);
    layout->addWidget(eff_time_spin_, 0, Qt::AlignHCenter);
    check_each_seg_ = new QCheckBox(text::label(text::kEachClipCheck), column);
    layout->addWidget(check_each_seg_, 0, Qt::AlignHCenter);
    bind(btn_clear_, "clear-effects");
    bind(btn_apply_, "add-effects");
    add_other_buttons(layout, kTabEffect);
    layout->addStretch(1);
    return column;
}

void EffectsTab::render_effect_list(const json::Value& effects) {
    show_names(names_of(effects));
}

void EffectsTab::show_names(QStringList names) {
    // set_names replaces the model's whole name list, so each redraw shows exactly the given names
    // in the given order.
    eff_list_scroll_->model()->set_names(std::move(names));
}

void EffectsTab::filter_effects() {
    // Each search re-reads the full shelf from the library, so clearing the text brings every name
    // back. For example, "MƯA" becomes "mưa"; "Mưa rơi" is kept and "Lấp lánh" is dropped.
    const QString query = eff_search_->text().toLower();
    QStringList names = library_names(host().library(), Shelf::Effects);
    if (!query.isEmpty()) names.removeIf([&query](const QString& name) { return !name.toLower().contains(query); });
    show_names(std::move(names));
}

void EffectsTab::add_to_apply_list(const QString& name) {
    // queue_effect returns true only when it added the name, so clicking a name that is already
    // queued leaves the box as it is.
    if (effects_tab::queue_effect(queue_, name.toStdString())) refresh_selected_textbox();
}

void EffectsTab::refresh_selected_textbox() {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(queue_.size()));
    for (const std::string& name : queue_) lines.push_back(QString::fromStdString(name));
    // One name per line in queue order, for example {"Lấp lánh", "Mưa rơi"} becomes "Lấp lánh\nMưa
    // rơi".
    selected_eff_listbox_->setPlainText(lines.join(QLatin1Char('\n')));
}

// For the queue {"A", "B"}, the percent "90" and the box ticked, the result is {"--name", "A",
// "--name", "B", "--percent", "90", "--each-clip"}. An empty queue gives only the percent pair,
// and the percent text is sent unparsed.
std::vector<std::string> EffectsTab::options(const std::string& action, std::size_t) const {
    if (action != "add-effects") return {};
    std::vector<std::string> options;
    for (const std::string& name : queue_) {
        options.push_back("--name");
        options.push_back(name);
    }
    options.push_back("--percent");
    options.push_back(eff_time_spin_->text().toStdString());
    if (check_each_seg_->isChecked()) options.push_back("--each-clip");
    return options;
}

void EffectsTab::accepted(const std::string& action, std::size_t, const PreparedButton& prepared) {
    if (action != "add-effects") return;
    // options_as returns null when the prepared options are not EffectOptions, and the field is
    // then left alone.
    const auto* options = prepared.options_as<operations::EffectOptions>();
    // On every clip the percent is not used.
    if (options && !options->each_clip)
        correct_field(eff_time_spin_, text::ui(text::kEffectTimeField), options->percent, 0, host());
}

void EffectsTab::finished(const std::string& action) {
    // The queue is cleared before the refresh so that the box ends up empty as well.
    if (action != "add-effects") return;
    queue_.clear();
    refresh_selected_textbox();
}

}  // namespace splicora::gui
