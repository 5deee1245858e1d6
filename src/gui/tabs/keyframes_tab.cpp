/*
 * Builds the keyframe tab's two columns and turns their widgets into batch input.
 * render_keyframes_tab builds the left column first, with one option card per
 * keyframes_tab::cards() entry, and records each card's check box and fields in kf_entries_. It
 * then builds the right column of range, motion and button widgets, whose pointers form() and the
 * accessors read afterwards, so it must run before either. options() hands form() to
 * keyframes_tab::arguments for the add button. Once a prepared add is accepted, correct_fields
 * writes the batch's own values back into the fields.
 */
#include "gui/tabs/keyframes_tab.h"
#include "batches/buttons.h"

#include "gui/dialogs.h"
#include "gui/style.h"
#include "gui/texts.h"
#include "gui/widgets/number_field.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <variant>

namespace splicora::gui {
namespace {

// Width bounds of the right column, set in build_right_column: it keeps 300 pixels where there is
// room and shrinks to no less than 260.
constexpr int kRightColumnWidth = 300;
constexpr int kRightColumnMinimumWidth = 260;

// Seconds on the timeline, and the motion's length in seconds.
const NumberRange kTimeRange{0, 99999, 3};
const NumberRange kLengthRange{0, 3600, 2};
// A card's fields: scales in percent, positions in CapCut's units.
const NumberRange kScaleRange{1, 1000, 2};
const NumberRange kPositionRange{-99999, 99999, 2};
// Decimals that correct_fields uses for every card field, the same two that both card ranges
// carry.
constexpr int kCardDecimals = 2;

// Picks a card field's range from its caption alone. Any name holding '%', such as "Start(%)",
// gets kScaleRange, and every other caption gets kPositionRange.
const NumberRange &card_field_range(const std::string &name) {
  return name.find('%') != std::string::npos ? kScaleRange : kPositionRange;
}

// "Zoom In (Phóng to) · End(%)": a card's field as the log names it.
QString card_field_name(const std::string &key, const QString &field) {
  // Looks the key up among the card table's entries and places the field inside that card's text.
  // A key that no card has gets the bare field name back.
  for (const keyframes_tab::CardEntry &card : keyframes_tab::cards())
    if (key == card.key)
      return text::fill(text::fill(text::kKfCardField, "{card}", text::ui(card.text)), "{field}", field);
  return field;
}

QLabel *section_heading(const char *label, QWidget *parent) {
  auto *heading = new QLabel(text::ui(label), parent);
  style::heading(heading);
  return heading;
}

// A centred one-line field of fixed width. Card fields pass 80, and the range and length fields
// pass 60.
QLineEdit *number_field(const QString &value, QWidget *parent, int width = 70) {
  auto *field = new QLineEdit(value, parent);
  field->setAlignment(Qt::AlignCenter);
  field->setFixedWidth(width);
  return field;
}

} // namespace

KeyframesTab::KeyframesTab(TabHost &host, QWidget *parent)
    : TabPage(host, parent) {}

// Stretch 1 gives all extra width to the card column, while the right column stays within its own
// 260 to 300 bounds.
void KeyframesTab::render_keyframes_tab() {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(12);
  layout->addWidget(build_left_column(), 1);
  layout->addWidget(build_right_column());

  // Binding needs both buttons to exist, which build_right_column above guarantees. The lookup
  // below also relies on the clear button already sitting in the right column's layout.
  bind(btn_insert_kf_, "add-keyframes");
  bind(btn_clear_all_kf_, "clear-keyframes");
  // Under the two, in the right-hand column.
  if (auto *column = qobject_cast<QBoxLayout *>(btn_clear_all_kf_->parentWidget()->layout()))
    add_other_buttons(column, kTabKeyframes);
}

QWidget *KeyframesTab::build_left_column() {
  auto *column = new QWidget(this);
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(section_heading(text::kKfChooseHeading, column));

  auto *scroll = new QScrollArea(column);
  scroll->setWidgetResizable(true);
  auto *cards = new QWidget(scroll);
  auto *cards_layout = new QVBoxLayout(cards);
  cards_layout->setSpacing(10);
  // Cards are added in table order, so kf_entries_ and form().cards follow that same order.
  for (const keyframes_tab::CardEntry &card : keyframes_tab::cards())
    add_kf_option_row(card, cards, cards_layout);
  cards_layout->addStretch(1);
  scroll->setWidget(cards);
  // The cards scroll up and down only: the column is never narrower than
  // a card with its fields.
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // This is computed after setWidget, so the hint covers every card. For example, a 400-pixel card
  // hint, a 12-pixel scroll bar and a 1-pixel frame give 400 + 12 + 2 = 414.
  scroll->setMinimumWidth(cards->minimumSizeHint().width() +
                          scroll->verticalScrollBar()->sizeHint().width() +
                          2 * scroll->frameWidth());
  layout->addWidget(scroll, 1);
  return column;
}

void KeyframesTab::add_kf_option_row(const keyframes_tab::CardEntry &card,
                                     QWidget *parent, QVBoxLayout *layout) {
  auto *frame = new QFrame(parent);
  // Gives each card's frame a distinct name built from its key, e.g. "kf_card_zoom_in" for the key
  // "zoom_in".
  frame->setObjectName(QString::fromUtf8("kf_card_") +
                       QString::fromUtf8(card.key));
  style::panel(frame, "#34495e", true);
  auto *card_layout = new QVBoxLayout(frame);
  card_layout->setContentsMargins(12, 10, 12, 12);

  // The entry starts with no inputs. The loop below appends one (caption, field) pair per card
  // field in table order, and the entry is moved into kf_entries_ only once it is complete.
  KfEntry entry{card.key, new QCheckBox(text::label(card.text), frame), {}};
  QFont bold = entry.check->font();
  bold.setBold(true);
  entry.check->setFont(bold);
  card_layout->addWidget(entry.check);

  auto *fields = new QHBoxLayout;
  // Each field sits under its caption. Its starting text is the table's value, and its range comes
  // from the caption through card_field_range.
  for (const auto &[name, value] : card.fields) {
    auto *cell = new QVBoxLayout;
    auto *caption = new QLabel(text::ui(name), frame);
    caption->setAlignment(Qt::AlignCenter);
    caption->setStyleSheet(
        QStringLiteral("color: #bdc3c7; background: transparent;"));
    auto *field = number_field(text::ui(value), frame, 80);
    limit_field(field, card_field_range(name));
    cell->addWidget(caption);
    cell->addWidget(field);
    fields->addLayout(cell);
    // The caption text, not a position, is what form() and correct_fields later use to name this
    // field.
    entry.inputs.emplace_back(text::ui(name), field);
  }
  fields->addStretch(1);
  card_layout->addLayout(fields);
  layout->addWidget(frame);
  // Appending can move earlier entries, so pointers from kf_entry() only stay valid once every
  // card has been added.
  kf_entries_.push_back(std::move(entry));
}

// Creates the widgets that form() reads and the two action buttons. The stretch added before the
// buttons pushes them to the foot of the column.
QWidget *KeyframesTab::build_right_column() {
  auto *column = new QWidget(this);
  // Its width where there is room, narrower in a small window.
  column->setMinimumWidth(kRightColumnMinimumWidth);
  column->setMaximumWidth(kRightColumnWidth);
  auto *layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);

  auto *range = new QGroupBox(column);
  auto *range_layout = new QVBoxLayout(range);
  range_layout->addWidget(section_heading(text::kKfRangeHeading, range));
  auto *note = new QLabel(text::ui(text::kKfRangeNote), range);
  note->setWordWrap(true);
  range_layout->addWidget(note);
  auto *range_row = new QHBoxLayout;
  // Both range fields start at "0" and are passed kTimeRange.
  ent_global_min_ = number_field(QStringLiteral("0"), range, 60);
  ent_global_max_ = number_field(QStringLiteral("0"), range, 60);
  limit_field(ent_global_min_, kTimeRange);
  limit_field(ent_global_max_, kTimeRange);
  range_row->addWidget(new QLabel(text::ui(text::kKfFromLabel), range));
  range_row->addWidget(ent_global_min_);
  range_row->addWidget(new QLabel(text::ui(text::kKfToLabel), range));
  range_row->addWidget(ent_global_max_);
  range_row->addStretch(1);
  range_layout->addLayout(range_row);
  auto *hint = new QLabel(text::ui(text::kKfRangeHint), range);
  hint->setWordWrap(true);
  hint->setStyleSheet(QStringLiteral("color: #95a5a6;"));
  range_layout->addWidget(hint);
  chk_main_track_only_ =
      new QCheckBox(text::label(text::kKfMainTrackOnly), range);
  // Main-track-only starts ticked, while full duration and alternate start unticked.
  chk_main_track_only_->setChecked(true);
  range_layout->addWidget(chk_main_track_only_);
  layout->addWidget(range);

  auto *motion = new QGroupBox(column);
  auto *motion_layout = new QVBoxLayout(motion);
  motion_layout->addWidget(section_heading(text::kKfSpeedHeading, motion));
  chk_full_duration_ =
      new QCheckBox(text::label(text::kKfFullDuration), motion);
  motion_layout->addWidget(chk_full_duration_);
  auto *duration_row = new QHBoxLayout;
  // The motion length starts at 2.0 seconds and is passed kLengthRange.
  ent_anim_duration_ = number_field(QStringLiteral("2.0"), motion, 60);
  limit_field(ent_anim_duration_, kLengthRange);
  duration_row->addWidget(new QLabel(text::ui(text::kKfDurationLabel), motion));
  duration_row->addWidget(ent_anim_duration_);
  duration_row->addStretch(1);
  motion_layout->addLayout(duration_row);
  chk_alternate_all_ = new QCheckBox(text::label(text::kKfAlternate), motion);
  motion_layout->addWidget(chk_alternate_all_);
  layout->addWidget(motion);

  layout->addStretch(1);
  // Both button texts come from the button table through the same action names that
  // render_keyframes_tab binds.
  btn_insert_kf_ = new QPushButton(text::label(button_label("add-keyframes")), column);
  style::fill_button(btn_insert_kf_, "#27ae60", "#2ecc71");
  btn_insert_kf_->setMinimumHeight(52);
  QFont big = btn_insert_kf_->font();
  big.setPointSizeF(big.pointSizeF() + 2);
  btn_insert_kf_->setFont(big);
  layout->addWidget(btn_insert_kf_);
  btn_clear_all_kf_ =
      new QPushButton(text::label(button_label("clear-keyframes")), column);
  btn_clear_all_kf_->setCursor(Qt::PointingHandCursor);
  btn_clear_all_kf_->setMinimumHeight(34);
  btn_clear_all_kf_->setStyleSheet(QStringLiteral(
      "QPushButton { background: transparent; color: #e74c3c; border: 2px "
      "solid #e74c3c;"
      " border-radius: 6px; padding: 4px 10px; }"
      "QPushButton:hover { background-color: rgba(231, 76, 60, 40); }"
      "QPushButton:disabled { color: #7f7f7f; border-color: #5a5a5a; }"));
  layout->addWidget(btn_clear_all_kf_);
  return column;
}

// A linear search by key over the cards in table order. The returned pointer points into
// kf_entries_.
const KeyframesTab::KfEntry *
KeyframesTab::kf_entry(const std::string &key) const {
  for (const KfEntry &entry : kf_entries_)
    if (entry.key == key)
      return &entry;
  return nullptr;
}

// Copies the widget text as strings without parsing it, so empty or malformed input reaches
// keyframes_tab::arguments unchanged. Every card, ticked or not, is included with its checked
// state.
keyframes_tab::Form KeyframesTab::form() const {
  keyframes_tab::Form form;
  for (const KfEntry &entry : kf_entries_) {
    keyframes_tab::Card card{entry.key, entry.check->isChecked(), {}};
    for (const auto &[name, field] : entry.inputs)
      card.fields.emplace_back(name.toStdString(), field->text().toStdString());
    form.cards.push_back(std::move(card));
  }
  form.global_min = ent_global_min_->text().toStdString();
  form.global_max = ent_global_max_->text().toStdString();
  form.full_duration = chk_full_duration_->isChecked();
  form.anim_duration = ent_anim_duration_->text().toStdString();
  form.alternate = chk_alternate_all_->isChecked();
  form.main_track_only = chk_main_track_only_->isChecked();
  return form;
}

// The face index is ignored, and only the add action has options. The clear action, like any other
// action, gets an empty list.
std::vector<std::string> KeyframesTab::options(const std::string &action, std::size_t) const {
  if (action == "add-keyframes") return keyframes_tab::arguments(form());
  return {};
}

// Only an accepted add whose prepared options hold KeyframeOptions leads to corrections. A null
// result from options_as leaves the fields as typed.
void KeyframesTab::accepted(const std::string &action, std::size_t, const PreparedButton &prepared) {
  if (action != "add-keyframes") return;
  if (const auto *options = prepared.options_as<operations::KeyframeOptions>()) correct_fields(*options);
}

// The range fields are corrected with kTimeRange's 3 decimals and the length with kLengthRange's
// 2. The length field is skipped whenever options.full_clip is set.
void KeyframesTab::correct_fields(const operations::KeyframeOptions &options) {
  correct_field(ent_global_min_, text::ui(text::kKfFromField), options.from_s, kTimeRange.decimals, host());
  correct_field(ent_global_max_, text::ui(text::kKfToField), options.to_s, kTimeRange.decimals, host());
  if (!options.full_clip)
    correct_field(ent_anim_duration_, text::ui(text::kKfDurationField), options.anim_duration,
                  kLengthRange.decimals, host());
  // Card values are matched first by card key, then by the field's caption. A card or field that
  // is missing from the batch's maps keeps its text.
  for (const KfEntry &entry : kf_entries_) {
    const auto card = options.options.find(entry.key);
    if (card == options.options.end())
      continue;
    for (const auto &[name, field] : entry.inputs) {
      const auto value = card->second.find(name.toStdString());
      if (value != card->second.end())
        correct_field(field, card_field_name(entry.key, name), value->second, kCardDecimals, host());
    }
  }
}

} // namespace splicora::gui
