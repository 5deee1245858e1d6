/*
 * Runs the recipe tab, where steps are taken from other tabs' buttons and then listed, reordered,
 * saved, loaded and run as one batch. steps_ holds the recipe, and render_steps only redraws the
 * list widget from it; the name field supplies the recipe name through current_recipe. Adding,
 * saving, loading and running all go through checked, which checks the whole recipe against a
 * library copy taken when first needed and logs any refusal. setup_recipe_tab builds the widgets
 * and must run before any handler, since every handler uses its pointers.
 */
#include "gui/tabs/recipe_tab.h"
#include "gui/window_state.h"

#include "library/library.h"
#include "gui/dialogs.h"
#include "gui/style.h"
#include "gui/tabs/template_layout.h"
#include "gui/texts.h"
#include "platform/file_system.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <variant>

namespace splicora::gui {

using namespace template_layout;

namespace {

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// "2. THÊM KEYFRAMES — add-keyframes --zoom-in=100,150 ..."
QString step_entry(std::size_t index, const recipe::Step& step) {
    // Steps are numbered from 1. A step whose action has no editing button shows its raw action
    // name instead.
    const ButtonEntry* button = editing_button(step.action);
    QString entry = text::fill(text::kRecipeStepEntry, "{n}", QString::number(index + 1));
    entry = text::fill(entry, "{button}", button ? text::ui(button->label) : utf8(step.action));
    return text::fill(entry, "{step}", utf8(recipe::describe(step)));
}

}  // namespace

RecipeTab::RecipeTab(TabHost& host, QWidget* parent) : TabPage(host, parent) {}

// sources_ is filled first because the combo entries are built from it. Each entry passes the
// source's key and per-language texts to add_choice.
void RecipeTab::setup_recipe_tab(std::vector<Source> sources) {
    sources_ = std::move(sources);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* heading = bold_label(text::kRecipeHeading, this);
    style::heading(heading, "#f39c12");
    layout->addWidget(heading);

    auto* source_row = new QHBoxLayout;
    source_row->addWidget(new QLabel(text::ui(text::kRecipeSourceLabel), this));
    combo_source_ = new QComboBox(this);
    // As narrow as the page needs; the list opens as wide as its entries.
    combo_source_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_source_->setMinimumContentsLength(16);
    for (const Source& source : sources_) {
        add_choice(*combo_source_,
                   text::fill(text::fill(text::kRecipeSourceEntry, "{tab}", source.tab), "{button}", source.button),
                   QString::fromStdString(source.key), source.texts);
    }
    combo_source_->view()->setMinimumWidth(combo_source_->view()->sizeHintForColumn(0));
    source_row->addWidget(combo_source_, 1);
    btn_add_step_ = filled_button(text::kRecipeAddButton, "#2980b9", "#3498db", this);
    btn_add_step_->setMinimumHeight(34);
    source_row->addWidget(btn_add_step_);
    layout->addLayout(source_row);

    layout->addWidget(build_steps_panel(), 1);
    layout->addWidget(horizontal_divider(this));
    layout->addWidget(build_file_row());

    btn_run_recipe_ = filled_button(text::kRecipeRunButton, "#2ecc71", "#27ae60", this);
    btn_run_recipe_->setMinimumHeight(48);
    layout->addWidget(btn_run_recipe_);

    connect(combo_source_, &QComboBox::currentIndexChanged, this, [this](int index) { show_source(index); });
    on_click(btn_add_step_, [this] { handle_add_step(); });
    on_click(btn_step_up_, [this] { handle_move_step(-1); });
    on_click(btn_step_down_, [this] { handle_move_step(+1); });
    on_click(btn_remove_step_, [this] { handle_remove_step(); });
    on_click(btn_save_recipe_, [this] { handle_save(); });
    on_click(btn_load_recipe_, [this] { handle_load(); });
    on_click(btn_run_recipe_, [this] { handle_run(); });

    // show_source is called here by hand because the index set while the entries were added came
    // before the connect above, when the add button did not yet exist.
    show_source(combo_source_->currentIndex());
    refresh_saved_recipes();
}

QWidget* RecipeTab::build_steps_panel() {
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bold_label(text::kRecipeStepsCaption, panel));
    auto* row = new QHBoxLayout;
    list_steps_ = new QListWidget(panel);
    list_steps_->setWordWrap(true);
    row->addWidget(list_steps_, 1);
    auto* buttons = new QVBoxLayout;
    btn_step_up_ = outline_button(text::kRecipeUpButton, "#ecf0f1", "#7f8c8d", panel);
    btn_step_down_ = outline_button(text::kRecipeDownButton, "#ecf0f1", "#7f8c8d", panel);
    btn_remove_step_ = outline_button(text::kRecipeRemoveButton, "#e74c3c", "#e74c3c", panel);
    for (QPushButton* button : {btn_step_up_, btn_step_down_, btn_remove_step_}) buttons->addWidget(button);
    buttons->addStretch(1);
    row->addLayout(buttons);
    layout->addLayout(row, 1);
    return panel;
}

QWidget* RecipeTab::build_file_row() {
    auto* row_widget = new QWidget(this);
    auto* row = new QHBoxLayout(row_widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(text::ui(text::kRecipeNameLabel), row_widget));
    ent_recipe_name_ = new QLineEdit(row_widget);
    ent_recipe_name_->setPlaceholderText(text::ui(text::kRecipeNamePlaceholder));
    row->addWidget(ent_recipe_name_, 1);
    btn_save_recipe_ = filled_button(text::kRecipeSaveButton, "#16a085", "#1abc9c", row_widget);
    row->addWidget(btn_save_recipe_);
    row->addSpacing(16);
    row->addWidget(new QLabel(text::ui(text::kRecipeSavedLabel), row_widget));
    combo_saved_ = new QComboBox(row_widget);
    combo_saved_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_saved_->setMinimumContentsLength(10);
    row->addWidget(combo_saved_, 1);
    btn_load_recipe_ = outline_button(text::kRecipeLoadButton, "#ecf0f1", "#7f8c8d", row_widget);
    row->addWidget(btn_load_recipe_);
    return row_widget;
}

// An index of -1 (no sources) or any out-of-range index leaves the tab name empty in the button
// text.
void RecipeTab::show_source(int index) {
    const QString tab = index >= 0 && index < static_cast<int>(sources_.size()) ? sources_[index].tab : QString();
    // The tab's title may hold "&" ("Captions & Sync"): the text is made a
    // label once filled in.
    btn_add_step_->setText(text::label(text::fill(text::kRecipeAddButton, "{tab}", tab)));
}

// Rebuilds the whole list from steps_. A selected value outside the list, such as -1 after the
// only step is removed, leaves no row selected.
void RecipeTab::render_steps(int selected) {
    list_steps_->clear();
    for (std::size_t i = 0; i < steps_.size(); ++i) list_steps_->addItem(step_entry(i, steps_[i]));
    if (selected >= 0 && selected < list_steps_->count()) list_steps_->setCurrentRow(selected);
}

// Keeps the shown name across the refill when it is still saved. Otherwise the box falls back to
// its first entry, or stays empty when recipes/ has none.
void RecipeTab::refresh_saved_recipes() {
    const QString shown = combo_saved_->currentText();
    combo_saved_->clear();
    for (const std::string& name : recipe::list()) combo_saved_->addItem(utf8(name));
    const int again = combo_saved_->findText(shown);
    if (again >= 0) combo_saved_->setCurrentIndex(again);
}

// The name is trimmed, so a name of spaces counts as empty. The steps are copied, so edits to the
// result leave steps_ untouched.
recipe::Recipe RecipeTab::current_recipe() const {
    return recipe::Recipe{ent_recipe_name_->text().trimmed().toStdString(), steps_};
}

// The view fills holder at its first call and hands back that same copy afterwards. A check that
// never asks for the library takes no copy.
LibraryView RecipeTab::library_snapshot(std::shared_ptr<json::Value> holder) {
    return [holder, library = &host().library(), taken = false]() mutable -> const json::Value& {
        if (!taken) *holder = library->snapshot();
        taken = true;
        return *holder;
    };
}

std::optional<recipe::Ready> RecipeTab::checked(const recipe::Recipe& candidate) {
    // A fresh holder for each check, so every check sees the library as it is when that check
    // first asks for it.
    auto result = recipe::check(candidate, library_snapshot(std::make_shared<json::Value>()));
    if (const auto* refusal = std::get_if<Refusal>(&result)) {
        host().write_log(refusal->line);
        return std::nullopt;
    }
    return std::get<recipe::Ready>(std::move(result));
}

// The new step is checked as part of the whole recipe, placed after the existing steps. The
// placeholder name applies only to this check and leaves the name field empty.
void RecipeTab::handle_add_step() {
    const int index = combo_source_->currentIndex();
    if (index < 0 || index >= static_cast<int>(sources_.size())) return;
    const Source& source = sources_[index];
    recipe::Recipe candidate = current_recipe();
    if (candidate.name.empty()) candidate.name = text::kRecipeUnnamed;
    candidate.steps.push_back(recipe::Step{source.action, source.options()});
    // Read as the button reads it, in the place it takes.
    if (!checked(candidate)) return;
    // Only the new step joins steps_. It is selected and logged with its 1-based number, e.g. 3
    // when two steps came before it.
    steps_.push_back(candidate.steps.back());
    render_steps(static_cast<int>(steps_.size()) - 1);
    QString line = text::fill(text::kRecipeAddedLine, "{n}", QString::number(steps_.size()));
    line = text::fill(line, "{tab}", source.tab);
    host().write_log(text::fill(line, "{step}", utf8(recipe::describe(steps_.back()))));
}

// by is -1 or +1. A move past either end, such as moving the first row up, does nothing and logs
// nothing.
void RecipeTab::handle_move_step(int by) {
    const int row = list_steps_->currentRow();
    if (row < 0) return host().write_log(text::ui(text::kRecipeNoSelectionLine));
    const int to = row + by;
    if (to < 0 || to >= static_cast<int>(steps_.size())) return;
    std::swap(steps_[row], steps_[to]);
    render_steps(to);
}

void RecipeTab::handle_remove_step() {
    const int row = list_steps_->currentRow();
    if (row < 0) return host().write_log(text::ui(text::kRecipeNoSelectionLine));
    steps_.erase(steps_.begin() + row);
    // The selection stays on the same row, or moves back one when the last row was removed. For
    // example, removing row 2 of three leaves two steps and selects min(2, 1) = 1.
    render_steps(std::min(row, static_cast<int>(steps_.size()) - 1));
}

// The checks run in order: the name, then at least one step, then the whole recipe. Only after
// those does it ask before overwriting an existing file, and declining saves nothing.
void RecipeTab::handle_save() {
    const recipe::Recipe candidate = current_recipe();
    if (auto refusal = recipe::check_name(candidate.name)) return host().write_log(refusal->line);
    if (candidate.steps.empty()) return host().write_log(text::ui(text::kRecipeNoStepLine));
    if (!checked(candidate)) return;
    if (is_regular_file(recipe::file_of(candidate.name)) &&
        !host().dialogs().ask_yes_no(host().dialog_parent(), text::ui(text::kRecipeConfirmTitle),
                                     text::fill(text::kRecipeOverwriteQuestion, "{name}", utf8(candidate.name))))
        return;
    const std::string path = recipe::save(candidate);
    QString line = text::fill(text::kRecipeSavedLine, "{name}", utf8(candidate.name));
    line = text::fill(line, "{steps}", text::count(text::kStepCount, static_cast<long long>(candidate.steps.size())));
    host().write_log(text::fill(line, "{path}", utf8(path)));
    refresh_saved_recipes();
    // The saved name is selected after the refill, so a newly saved recipe is shown right away.
    combo_saved_->setCurrentIndex(combo_saved_->findText(utf8(candidate.name)));
}

void RecipeTab::handle_load() {
    // An index below 0 means the box holds no saved recipes.
    if (combo_saved_->currentIndex() < 0) return host().write_log(text::ui(text::kRecipeNothingSavedLine));
    const auto loaded = recipe::load(combo_saved_->currentText().toStdString());
    if (const auto* refusal = std::get_if<Refusal>(&loaded)) return host().write_log(refusal->line);
    const recipe::Recipe& opened = std::get<recipe::Recipe>(loaded);
    // The loaded steps and name replace the current ones before the check and stay even when the
    // check refuses.
    steps_ = opened.steps;
    ent_recipe_name_->setText(utf8(opened.name));
    render_steps(0);
    QString line = text::fill(text::kRecipeLoadedLine, "{name}", utf8(opened.name));
    host().write_log(text::fill(line, "{steps}", text::count(text::kStepCount, static_cast<long long>(opened.steps.size()))));
    // A step that can no longer run (a template the library lost) is named
    // now; it stays in the list so that it can be removed.
    checked(opened);
}

// The project selection is checked before anything else. An empty name is given the placeholder
// because the batch action is named after the recipe.
void RecipeTab::handle_run() {
    const Projects projects = host().selected_projects();
    if (auto refusal = recipe::check_selection(projects)) return host().write_log(refusal->line);
    recipe::Recipe candidate = current_recipe();
    if (candidate.steps.empty()) return host().write_log(text::ui(text::kRecipeNoStepLine));
    if (candidate.name.empty()) candidate.name = text::kRecipeUnnamed;
    std::optional<recipe::Ready> ready = checked(candidate);
    if (!ready) return;
    // Each step line starts with a newline, and mid(1) below drops the first one, so two steps
    // read "1. …\n2. …".
    QString steps;
    for (std::size_t i = 0; i < candidate.steps.size(); ++i)
        steps += QStringLiteral("\n%1. %2").arg(i + 1).arg(utf8(recipe::describe(candidate.steps[i])));
    QString question = text::fill(text::kRecipeRunQuestion, "{name}", utf8(candidate.name));
    question = text::fill(question, "{count}", text::count(text::kStepCount, static_cast<long long>(candidate.steps.size())));
    question = text::fill(question, "{projects}", text::count(text::kProjectCount, static_cast<long long>(projects.size())));
    question = text::fill(question, "{steps}", steps.mid(1));
    if (!host().dialogs().ask_yes_no(host().dialog_parent(), text::ui(text::kRecipeConfirmTitle), question)) return;
    // The checked Ready is moved into the batch, so the run uses exactly what was confirmed even
    // if steps_ changes afterwards.
    host().run_batch(recipe::batch_action(candidate.name), projects, [ready = std::move(*ready)](const Projects& projects, BatchContext& ctx) {
        return recipe::run(projects, ready, ctx);
    });
}

}  // namespace splicora::gui
