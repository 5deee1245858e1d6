#include "gui/widgets/undo_button.h"

#include "base/log.h"
#include "batches/buttons.h"
#include "batches/undo.h"
#include "gui/dialogs.h"
#include "gui/tabs/tab_host.h"
#include "gui/texts.h"
#include "json/error.h"

#include <variant>

namespace splicora::gui {
namespace {

// "{button}", "{time}" and "{projects}" of a batch filled into `text`: the label
// of the button that made it (the action's name when no button did).
QString describe_batch(const char* text, const backups::BatchInfo& batch) {
    const char* label = button_label(batch.action);
    QString filled = text::fill(text, "{button}", label ? text::ui(label) : QString::fromStdString(batch.action));
    filled = text::fill(filled, "{time}", QString::fromStdString(batch.time));
    return text::fill(filled, "{projects}", text::count(text::kProjectCount, static_cast<long long>(batch.projects.size())));
}

}  // namespace

UndoButton::UndoButton(TabHost& host, QWidget* parent) : QPushButton(text::label(text::kUndoButton), parent), host_(host) {
    setEnabled(false);
    setToolTip(text::ui(text::kUndoNothingTip));
    connect(this, &QPushButton::clicked, this, [this] { host_.guarded([this] { handle_undo(); }); });
}

QString UndoButton::question(const backups::BatchInfo& batch) {
    return describe_batch(text::kUndoQuestion, batch);
}

void UndoButton::refresh() {
    std::optional<backups::BatchInfo> batch;
    try {
        auto checked = undo::check_undo("");
        if (auto* found = std::get_if<backups::BatchInfo>(&checked)) batch = std::move(*found);
    } catch (...) {
        // Backups that cannot be read give nothing to undo; pressing the
        // button later would only meet the same error.
        host_.log().diagnostic("[ERROR] " + describe_current_exception());
    }
    setEnabled(batch.has_value());
    setToolTip(batch ? describe_batch(text::kUndoTip, *batch) : text::ui(text::kUndoNothingTip));
    target_ = std::move(batch);
}

void UndoButton::handle_undo() {
    // The backups may have changed since the last refresh (the command
    // line undid a batch, the folder was cleaned): ask the core again.
    const auto checked = undo::check_undo("");
    if (const auto* refusal = std::get_if<Refusal>(&checked)) {
        host_.write_log(refusal->line);
        refresh();
        return;
    }
    const backups::BatchInfo batch = std::get<backups::BatchInfo>(checked);
    if (!host_.dialogs().ask_yes_no(host_.dialog_parent(), text::ui(text::kUndoTitle), question(batch))) return;
    host_.run_batch("undo", [batch](BatchContext& ctx) { return undo::run_undo(batch, undo::UndoOptions{}, ctx).batch; });
}

}  // namespace splicora::gui
