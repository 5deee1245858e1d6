// The undo button beside "Clear Log": puts back the documents that the
// newest batch not yet undone replaced, through the core's undo.
//
//   [↩ Hoàn tác]   enabled while there is a batch to undo (its tool tip names it)
//       pressed ─> check_undo("")        nothing left: the core's line, button disabled
//               ─> "Hoàn tác lô 'CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)' (2024-06-12 15:30:12)? 2 dự án ..."
//                  (the label of the button that made the batch)       no: nothing happens
//               ─> yes: run_undo() on the batch runner's worker thread, as any batch
//
// Every batch leaves a backup batch behind (an undo as well), so the window
// calls refresh() at start and whenever a batch has ended.
#pragma once

#include "store/backups.h"

#include <QPushButton>

#include <optional>

namespace splicora::gui {

class TabHost;

class UndoButton : public QPushButton {
    Q_OBJECT
public:
    explicit UndoButton(TabHost& host, QWidget* parent = nullptr);

    // Reads the backups again: enabled when a batch can be undone.
    void refresh();
    // The batch the button would undo, as the last refresh() found it.
    const std::optional<backups::BatchInfo>& target() const { return target_; }
    // The button's action: asks, then hands the undo to the batch runner.
    void handle_undo();

    // The question asked before `batch` is undone.
    static QString question(const backups::BatchInfo& batch);

private:
    TabHost& host_;
    std::optional<backups::BatchInfo> target_;
};

}  // namespace splicora::gui
