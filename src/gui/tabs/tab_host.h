// What a tab needs from the main window: the ticked projects, the log, the
// template library, the dialogs, the batch runner, and the one handler of
// every button of the button table (press()).
//
// press() asks the tab for the button's options (its widgets, written as
// the command line writes them), runs the row's prepare() with the ticked
// projects (a refusal is logged with write_log), lets the tab show the
// values the batch will use, asks the row's question through dialogs(), and
// hands the prepared batch to run_batch(), which looks for a running
// CapCut (and asks about it) before it runs the batch on a worker thread.
#pragma once

#include "batches/batch.h"
#include "gui/batch_runner.h"
#include "library/library.h"

#include <QString>

#include <functional>
#include <string>

namespace splicora::gui {

class Dialogs;
class TabPage;

class TabHost {
public:
    virtual ~TabHost() = default;

    // The ticked projects in list order, as they are now.
    virtual Projects selected_projects() const = 0;
    // One time-stamped line in the log pane: log().line(message).
    virtual void write_log(const QString& message) = 0;
    void write_log(const std::string& message) { write_log(QString::fromStdString(message)); }
    // What the window tells outside a batch: lines and diagnostics reach the
    // log pane (diagnostics also standard output), errors the log pane and
    // standard error. Any thread may write to it.
    virtual const Log& log() const = 0;
    // The template library the tabs list and the buttons draw from.
    virtual TemplateLibrary& library() = 0;
    virtual Dialogs& dialogs() = 0;
    // The widget that dialogs belong to.
    virtual QWidget* dialog_parent() = 0;
    // Runs the batch on the worker thread; false when one is running, or
    // when a CapCut runs and the user chose not to go on (a batch that
    // writes projects asks first: batches/running_capcut.h).
    // `job` is given `projects`; the window may run it again later on some
    // of them ("Chạy lại" after CapCut wrote over their edit).
    using ProjectsJob = std::function<BatchResult(const Projects& projects, BatchContext& ctx)>;
    virtual bool run_batch(std::string action, Projects projects, ProjectsJob job) = 0;
    // The one handler of the buttons of the button table: face `face` of
    // `action`'s button on `tab` was clicked.
    virtual void press(TabPage& tab, const std::string& action, std::size_t face) = 0;
    // A batch that is never run again (undo, and tests).
    bool run_batch(std::string action, BatchRunner::Job job) {
        return run_batch(std::move(action), Projects{},
                         [job = std::move(job)](const Projects&, BatchContext& ctx) { return job(ctx); });
    }

    // Runs a handler on the interface thread. An error that escapes it ends
    // the handler only: it is one "❌ ..." error on log(), and the window
    // goes on.
    void guarded(const std::function<void()>& handler);
};

}  // namespace splicora::gui
