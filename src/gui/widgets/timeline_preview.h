// The timeline of the highlighted project, drawn from the core's timeline
// model: one row per track, segments as boxes in proportion to time, marks
// for transitions, animations, keyframes and effects, a time ruler.
//
//   Phụ đề mẫu   0:30.000 · 3 track · 10 đoạn
//   Trước  0:00     0:10     0:20
//   video  [clip_1 ][clip_2  ◆][clip_3 ]
//   Sau
//   video  [c][c][c][c][c][c][c][c][c]
//
// Documents are read and the model built on a worker thread of the
// preview's own; the interface thread only draws. A newer request
// supersedes an older one: at most one read is under way and one waits,
// and a result that is no longer wanted is dropped. After a batch, a
// project that the batch changed (outcome done or written but stranded)
// shows "Trước" (the document the batch's backup kept) over "Sau" (the
// document now). Hovering a segment shows its time range and material.
// What the preview cannot show (a document that cannot be read, places of
// the model that could not be drawn) is said in the widget and written to
// the log.
#pragma once

#include "batches/batch.h"
#include "batches/dry_run.h"
#include "store/project.h"
#include "preview/layout.h"
#include "preview/model.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QPainter;

namespace splicora::gui {

class BatchRunner;
class ProjectList;

class TimelinePreview : public QWidget {
    Q_OBJECT
public:
    explicit TimelinePreview(QWidget* parent = nullptr);
    // Waits for a read under way.
    ~TimelinePreview() override;

    // Shows the project highlighted in `list`, clears at each refresh of the
    // list, and after every batch of `runner` reads the highlighted project
    // again, with its "before" when the batch changed it. What the preview
    // reports goes to the runner's log.
    void follow(ProjectList* list, BatchRunner* runner);

    // Reads and shows a project (superseding any earlier request).
    void show_project(const ProjectEntry& project);
    // The projects `result` changed get their before and after from now on
    // (until the next batch); the project on show is read again.
    void take_batch(const BatchResult& result);
    // A dry run's results: a project they hold shows its "Trước" and "Sau"
    // from them, read from nothing (until they are set to nullptr).
    void set_dry_results(std::shared_ptr<const dry_run::Results> results);
    // Nothing on show; a read under way is dropped.
    void clear();
    // Shows models read elsewhere (what the reading thread hands over;
    // pictures and benchmarks). A read under way is dropped.
    void show_models(const ProjectEntry& project, TimelineModel after, std::optional<TimelineModel> before = {});

    // What is on show.
    bool loading() const { return loading_; }
    const std::optional<ProjectEntry>& project() const { return project_; }
    const TimelineModel* after() const { return after_ ? &*after_ : nullptr; }
    const TimelineModel* before() const { return before_ ? &*before_ : nullptr; }
    // The line under the title: statistics, or why nothing is drawn.
    const QString& status() const { return status_; }
    // What hovering at `pos` shows: a segment's details, or a track's whole
    // label over the label column; empty elsewhere.
    QString tooltip_at(const QPoint& pos) const;
    // The box of segment `segment` of track `track` in the "after" (or
    // "before") drawing; hovering inside it shows the segment. Nothing when
    // its track is not drawn.
    std::optional<QRect> segment_box(std::size_t track, std::size_t segment, bool in_before = false) const;

    // The track labels' font, and the label column's width: what the
    // longest label on show needs, up to two fifths of the widget.
    QFont label_font() const;
    int label_width() const;

    // Called on the reading thread before each document is read (tests
    // hold a read there to see it superseded).
    static void set_read_hook(std::function<void()> hook);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A read has been put on show.
    void shown();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Changed {
        std::string batch;            // backup batch id
        std::string stranded_folder;  // where the folder is now, when not renamed back
    };
    struct Request;
    struct Delivery;
    class Reader;

    void request(const ProjectEntry& project);
    void deliver(Delivery delivery);
    // Where the models on show go in the widget as it is now; nothing when
    // none is on show. The labels of its panels: "Trước" and "Sau", or none.
    std::optional<PreviewLayout> layout() const;
    QString panel_label(std::size_t panel) const;

    void paint_panel(QPainter& painter, const PreviewLayout& layout, std::size_t panel) const;
    void paint_marks(QPainter& painter, const PreviewLayout& layout, const PanelLayout& panel, std::size_t row) const;
    void report(const Delivery& delivery) const;

    std::unique_ptr<Reader> reader_;
    std::optional<Log> log_;  // the runner's, once following
    std::map<std::string, Changed> changed_;  // by project path, from the last batch
    std::optional<ProjectEntry> project_;
    quint64 generation_ = 0;  // of the newest request
    bool loading_ = false;
    QString status_;
    std::optional<TimelineModel> after_;
    std::optional<TimelineModel> before_;
    std::shared_ptr<const dry_run::Results> dry_;
};

}  // namespace splicora::gui
