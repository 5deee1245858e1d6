/*
 * Builds the Captions & Sync tab from top to bottom: the cut panel, the utilities panel, an italic
 * sync title and the sync row. The build_* helpers create the widgets and store them in members.
 * render_sync_tab_content binds each stored button to its action key afterwards, so the builders
 * must run first. When a bound batch asks for them, options() reads the live widgets. It gives the
 * cut mode for "cut-subs", the two count fields' raw text for "random-cut", and the sync mode's
 * key or the typed text for "sync". Any other action gets an empty list.
 */
#include "gui/tabs/captions_sync_tab.h"
#include "gui/window_state.h"
#include "batches/buttons.h"

#include "batches/captions_sync_tab.h"
#include "gui/style.h"
#include "gui/texts.h"
#include "gui/widgets/number_field.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <variant>

namespace splicora::gui {
namespace {

QPushButton* action_button(const char* label, const char* color, const char* hover, QWidget* parent) {
    auto* button = new QPushButton(text::label(label), parent);
    style::fill_button(button, color, hover);
    return button;
}

QLabel* panel_heading(const char* label, QWidget* parent) {
    auto* heading = new QLabel(text::ui(label), parent);
    style::heading(heading);
    return heading;
}

// How many stretches the random cut drops after each kept piece.
QLineEdit* count_entry(const char* value, QWidget* parent) {
    auto* entry = new QLineEdit(QString::fromUtf8(value), parent);
    entry->setAlignment(Qt::AlignCenter);
    entry->setFixedWidth(50);
    // The typed count is bounded by the range {0, 99, 0}; the fixed 50 px width is enough for two
    // digits.
    limit_field(entry, {0, 99, 0});
    return entry;
}

// QString::toStdString yields UTF-8, so the Vietnamese and English texts reach the batch arguments
// intact.
std::string utf8(const QString& s) {
    return s.toStdString();
}

}  // namespace

CaptionsSyncTab::CaptionsSyncTab(TabHost& host, QWidget* parent) : TabPage(host, parent) {}

void CaptionsSyncTab::render_sync_tab_content() {
    // The widgets are added in screen order; the italic title is made from a copy of the default
    // font.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);
    layout->addWidget(build_cut_panel());
    layout->addWidget(build_utilities_panel());

    auto* sync_title = new QLabel(text::ui(text::kSyncTitle), this);
    QFont italic = sync_title->font();
    italic.setItalic(true);
    sync_title->setFont(italic);
    sync_title->setAlignment(Qt::AlignLeft);
    layout->addWidget(sync_title);
    layout->addWidget(build_sync_box());

    // The pointers bound here are set by the build_* calls above; calling bind before them would
    // pass null buttons.
    bind(btn_cut_srt_, "cut-subs");
    bind(btn_mute_, "mute");
    bind(btn_random_cut_, "random-cut");
    bind(btn_split_, "split");
    bind(btn_shuffle_, "shuffle");
    bind(btn_sync_, "sync");
    add_other_buttons(layout, kTabSync);
    layout->addStretch(1);
}

QWidget* CaptionsSyncTab::build_cut_panel() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("cut_panel"));
    style::panel(frame, "#2c3e50");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->addWidget(panel_heading(text::kCutSubsHeading, frame));

    auto* modes = new QHBoxLayout;
    rad_cut_normal_ = new QRadioButton(text::label(text::kCutModeNormalText), frame);
    rad_cut_merge_ = new QRadioButton(text::label(text::kCutModeMergeText), frame);
    // The group makes the two radios exclusive, and checking "normal" at the start means
    // cut_mode() returns "normal" until the user picks merge.
    auto* group = new QButtonGroup(frame);
    group->addButton(rad_cut_normal_);
    group->addButton(rad_cut_merge_);
    rad_cut_normal_->setChecked(true);
    modes->addWidget(rad_cut_normal_);
    modes->addWidget(rad_cut_merge_);
    modes->addStretch(1);
    layout->addLayout(modes);

    btn_cut_srt_ = action_button(button_label("cut-subs"), "#c0392b", "#e74c3c", frame);
    layout->addWidget(btn_cut_srt_);
    return frame;
}

QWidget* CaptionsSyncTab::build_utilities_panel() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("utilities_panel"));
    style::panel(frame, "#34495e");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->addWidget(panel_heading(text::kUtilitiesHeading, frame));
    btn_mute_ = action_button(button_label("mute"), "#7f8c8d", "#95a5a6", frame);
    layout->addWidget(btn_mute_);

    layout->addSpacing(6);
    layout->addWidget(panel_heading(text::kRandomCutHeading, frame));
    // The count row reads "from [1] to [3] parts"; the stretches on both sides centre it. The
    // defaults "1" and "3" are what random-cut sends if the user leaves the fields alone.
    auto* counts = new QHBoxLayout;
    counts->addStretch(1);
    counts->addWidget(new QLabel(text::ui(text::kRandomFromLabel), frame));
    ent_random_from_ = count_entry("1", frame);
    counts->addWidget(ent_random_from_);
    counts->addWidget(new QLabel(text::ui(text::kRandomToLabel), frame));
    ent_random_to_ = count_entry("3", frame);
    counts->addWidget(ent_random_to_);
    counts->addWidget(new QLabel(text::ui(text::kRandomPartsLabel), frame));
    counts->addStretch(1);
    layout->addLayout(counts);

    btn_random_cut_ = action_button(button_label("random-cut"), "#e67e22", "#d35400", frame);
    btn_split_ = action_button(button_label("split"), "#2980b9", "#3498db", frame);
    btn_shuffle_ = action_button(button_label("shuffle"), "#9b59b6", "#8e44ad", frame);
    layout->addWidget(btn_random_cut_);
    layout->addWidget(btn_split_);
    layout->addWidget(btn_shuffle_);
    return frame;
}

QWidget* CaptionsSyncTab::build_sync_box() {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 10, 8);
    row->addWidget(new QLabel(text::ui(text::kSyncLabel), frame));
    combo_sync_mode_ = new QComboBox(frame);
    // The box is editable, so a user may type a mode that is not in the list; options() then sends
    // that text, as typed, in place of a key.
    combo_sync_mode_->setEditable(true);
    // Each mode by its key; the first is also what the box shows at first.
    for (std::size_t i = 0; i < std::size(captions_sync_tab::kSyncModes); ++i) {
        const char* mode = captions_sync_tab::kSyncModes[i];
        // Each item gets its mode string and that string's English form as extra texts. Item 0
        // also carries the initial-mode string in both forms.
        QStringList texts{QString::fromUtf8(mode), QString::fromUtf8(tr_in(Language::English, mode))};
        if (i == 0) {
            texts << QString::fromUtf8(captions_sync_tab::kSyncInitialMode)
                  << QString::fromUtf8(tr_in(Language::English, captions_sync_tab::kSyncInitialMode));
        }
        add_choice(*combo_sync_mode_, text::ui(mode), QString::fromUtf8(captions_sync_tab::kSyncModeKeys[i]), texts);
    }
    // The box starts with the initial-mode text shown, not the first item's label.
    combo_sync_mode_->setEditText(text::ui(captions_sync_tab::kSyncInitialMode));
    combo_sync_mode_->setMinimumWidth(280);
    row->addWidget(combo_sync_mode_, 1);
    btn_sync_ = new QPushButton(text::label(button_label("sync")), frame);
    row->addWidget(btn_sync_);
    return frame;
}

// The result is "merge" only while the merge radio is checked; in every other state it is
// "normal".
QString CaptionsSyncTab::cut_mode() const {
    return QString::fromUtf8(rad_cut_merge_->isChecked() ? "merge" : "normal");
}

// The values are passed on unparsed, for example {"--from", "1", "--to", "3"} with the default
// counts.
std::vector<std::string> CaptionsSyncTab::options(const std::string& action, std::size_t) const {
    if (action == "cut-subs") return {"--mode", utf8(cut_mode())};
    if (action == "random-cut") return {"--from", utf8(ent_random_from_->text()), "--to", utf8(ent_random_to_->text())};
    if (action == "sync") {
        // A mode by its key; a text typed in the box as it is.
        const QString key = choice_key(*combo_sync_mode_);
        return {"--mode", utf8(key.isEmpty() ? combo_sync_mode_->currentText() : key)};
    }
    return {};
}

}  // namespace splicora::gui
