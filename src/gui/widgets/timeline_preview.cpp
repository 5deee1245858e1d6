/*
 * Shows a project's timeline in a widget and keeps slow document reads off the interface thread.
 * show_project, take_batch and set_dry_results all lead to request(), which raises generation_,
 * blanks the view and hands a Request to the Reader. The Reader's thread reads the current
 * document and, when a batch is named, the document that batch kept. It then posts a Delivery back
 * to deliver(), which drops it unless its generation is still the newest. Painting and tooltips
 * both rebuild a PreviewLayout from after_ and before_ on each call, so what is drawn and what is
 * hovered always agree.
 */
#include "gui/widgets/timeline_preview.h"

#include "preview/reading.h"
#include "gui/batch_runner.h"
#include "gui/texts.h"
#include "gui/widgets/project_list.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

namespace splicora::gui {
namespace {

// Height of the band holding the title and status line; the panels start 2 px below it.
constexpr int kTitleHeight = 22;
constexpr int kMargin = 6;

// Rows fitted into the widget, on whole pixels.
constexpr LayoutStyle kStyle{
    .label_width = 92,
    .heading_height = 16,
    .ruler_height = 16,
    .row_pitch = 22,
    .min_row_pitch = 5,
    .row_gap = 1,
    .panel_gap = 6,
    .min_tick_gap = 70,
    .box_inset = 1,
    .min_box_width = 1,
    .min_marked_width = 8,
    .pixels = true,
    .fit = true,
};
// The label column: as wide as its longest label needs, within these.
constexpr int kLeastLabelWidth = 48;
constexpr int kLabelPadding = 10;
// A model's tracks measured for it: more never fit in the widget's rows.
constexpr std::size_t kMeasuredTracks = 64;
// The ruler height as a whole number, so tick lines and tick labels can be placed on pixels.
constexpr int kRulerHeight = static_cast<int>(kStyle.ruler_height);

// A layout's box as pixels (its edges are whole already).
QRect pixels(const Box& b) {
    // Each field is rounded on its own; for example, x = 5.6 becomes 6.
    return QRect(static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)),
                 static_cast<int>(std::lround(b.width)), static_cast<int>(std::lround(b.height)));
}

// A single hook shared by every preview. It is set on the interface thread and read on the reading
// threads, so each access takes this mutex.
std::mutex g_hook_mutex;
std::function<void()> g_read_hook;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The value from track_colour is taken as a QRgb, so one track type always gets the same colour.
QColor colour_of(const std::string& type) {
    return QColor::fromRgb(static_cast<QRgb>(track_colour(type)));
}

// The placeholders are filled one after another into the same string. The left-out count is added
// only when something was left out.
QString stats(const TimelineModel& model) {
    QString s = text::fill(text::kPreviewStats, "{duration}", q(format_time(model.span())));
    s = text::fill(s, "{tracks}", text::count(text::kPreviewTrackCount, static_cast<long long>(model.tracks.size())));
    s = text::fill(s, "{segments}",
                   text::count(text::kPreviewSegmentCount, static_cast<long long>(model.segment_count())));
    if (model.left_out > 0) s += text::count(text::kPreviewLeftOut, static_cast<long long>(model.left_out));
    return s;
}

// Why a read gave no model, in the window's words.
QString failure(const TimelineRead& read, const std::string& batch) {
    // NotInBatch and NoKeptDocument give the same message, naming the batch. A successful read
    // gives an empty string.
    switch (read.status) {
        case TimelineRead::Status::NoDocument: return text::fill(text::kPreviewNoDocument, "{path}", q(read.path));
        case TimelineRead::Status::Unreadable: return text::fill(text::kPreviewUnreadable, "{error}", q(read.error));
        case TimelineRead::Status::NotInBatch:
        case TimelineRead::Status::NoKeptDocument: return text::fill(text::kPreviewNoKept, "{batch}", q(batch));
        case TimelineRead::Status::Read: break;
    }
    return {};
}

QString track_label(const TimelineTrack& track) { return q(track_words(track)); }

}  // namespace

// ---- the reading thread ----

struct TimelinePreview::Request {
    // Matches generation_ at the moment of the request; the reader compares it with latest_.
    quint64 generation = 0;
    ProjectEntry project;
    std::string folder;  // where the document is now
    std::string batch;   // the backup batch that changed it, or empty
    Log log = Log::discard();  // where the reading says what it found
};

// `before` is set only when the request named a batch. `batch_time` is set only when that batch's
// information could be read.
struct TimelinePreview::Delivery {
    quint64 generation = 0;
    ProjectEntry project;
    TimelineRead after;
    std::optional<TimelineRead> before;
    std::string batch;
    std::string batch_time;
};

class TimelinePreview::Reader {
public:
    // The thread starts in the body, after every member is built, because run() uses all of them.
    explicit Reader(TimelinePreview* owner) : owner_(owner), thread_(QThread::create([this] { run(); })) {
        thread_->start();
    }
    ~Reader() {
        {
            std::lock_guard lock(mutex_);
            // quit_ is set under the lock so that the wait's predicate sees it. The pending
            // request is discarded so run() returns rather than taking it.
            quit_ = true;
            pending_.reset();
        }
        // Requests are numbered from 1 (generation_ is raised before use), so latest_ = 0 makes an
        // in-flight read fail its next wanted() check and post nothing. wait() then joins the
        // thread.
        latest_ = 0;
        wake_.notify_all();
        thread_->wait();
    }

    // Replaces the request that waits, if any.
    void submit(Request request) {
        // latest_ is set before the slot is replaced, so a read already under way stops at its
        // next check.
        latest_ = request.generation;
        {
            std::lock_guard lock(mutex_);
            // Only one request can wait; a newer one overwrites the one not yet taken.
            pending_ = std::move(request);
        }
        wake_.notify_all();
    }
    // Nothing older than `generation` is wanted any more.
    void drop_before(quint64 generation) {
        // clear() and show_models() pass a generation that no Request carries, so any read under
        // way becomes unwanted. A waiting request is removed only if it is older.
        latest_ = generation;
        std::lock_guard lock(mutex_);
        if (pending_ && pending_->generation < generation) pending_.reset();
    }

private:
    // Only the exact newest generation is wanted, not anything newer or older.
    bool wanted(quint64 generation) const { return latest_.load() == generation; }

    void run() {
        for (;;) {
            Request request;
            {
                std::unique_lock lock(mutex_);
                // quit_ is tested first, so a request still waiting at shutdown is never read.
                wake_.wait(lock, [this] { return quit_ || pending_; });
                if (quit_) return;
                request = std::move(*pending_);
                pending_.reset();
            }
            // wanted() is checked between the slow steps (hook, current read, kept read), so a
            // superseded read is abandoned as soon as possible.
            if (!wanted(request.generation)) continue;
            call_hook();
            if (!wanted(request.generation)) continue;
            Delivery delivery;
            delivery.generation = request.generation;
            delivery.project = request.project;
            delivery.batch = request.batch;
            delivery.after = read_timeline(request.folder, request.log);
            if (!wanted(request.generation)) continue;
            // The kept document is read only when the project was changed by a batch.
            if (!request.batch.empty()) {
                if (const std::optional<backups::BatchInfo> batch = backups::read_batch(request.batch)) {
                    delivery.batch_time = batch->time;
                    delivery.before = read_kept_timeline(*batch, request.project.path, request.log);
                } else {
                    // A batch whose information cannot be read counts as "not in batch", so
                    // deliver() and report() can say why no "before" was shown.
                    delivery.before = TimelineRead{};
                    delivery.before->status = TimelineRead::Status::NotInBatch;
                }
                if (!wanted(request.generation)) continue;
            }
            // The posted lambda captures only a pointer; deliver() receives the contents moved out
            // of it.
            auto shared = std::make_shared<Delivery>(std::move(delivery));
            // A queued call, so deliver() runs on the thread owner_ lives in, never on this
            // reading thread.
            QMetaObject::invokeMethod(
                owner_, [owner = owner_, shared] { owner->deliver(std::move(*shared)); }, Qt::QueuedConnection);
        }
    }

    // The hook is copied under the lock and called after releasing it. A hook that blocks (to hold
    // a read) then does not block set_read_hook.
    static void call_hook() {
        std::function<void()> hook;
        {
            std::lock_guard lock(g_hook_mutex);
            hook = g_read_hook;
        }
        if (hook) hook();
    }

    TimelinePreview* owner_;
    std::mutex mutex_;
    std::condition_variable wake_;
    // Holds at most one request; it is guarded by mutex_, as is quit_.
    std::optional<Request> pending_;
    bool quit_ = false;
    // Read without the lock by wanted(); written by the interface thread in submit, drop_before
    // and the destructor.
    std::atomic<quint64> latest_{0};
    // A QThread, not a std::thread: it posts to the interface thread, and
    // with the MinGW runtime a std::thread that used Qt frees its
    // thread_local storage before the destructors that still use it.
    std::unique_ptr<QThread> thread_;  // last: started once the rest is ready
};

// ---- the widget ----

TimelinePreview::TimelinePreview(QWidget* parent) : QWidget(parent), reader_(std::make_unique<Reader>(this)) {
    // paintEvent fills the whole rectangle first, so Qt need not erase the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    status_ = text::ui(text::kPreviewHint);
}

TimelinePreview::~TimelinePreview() = default;

void TimelinePreview::set_read_hook(std::function<void()> hook) {
    std::lock_guard lock(g_hook_mutex);
    g_read_hook = std::move(hook);
}

QSize TimelinePreview::sizeHint() const { return {600, 220}; }
QSize TimelinePreview::minimumSizeHint() const { return {240, 90}; }

void TimelinePreview::follow(ProjectList* list, BatchRunner* runner) {
    // The runner's log is copied here; report() writes to it from then on.
    log_ = runner->log();
    connect(list, &ProjectList::highlighted, this, &TimelinePreview::show_project);
    // A model reset makes the highlighted entry stale, so the view is cleared.
    connect(list->model(), &QAbstractItemModel::modelReset, this, &TimelinePreview::clear);
    connect(runner, &BatchRunner::finished, this, [this, runner] { take_batch(runner->last_result()); });
}

void TimelinePreview::show_project(const ProjectEntry& project) {
    // Kept so that take_batch and set_dry_results can read it again.
    project_ = project;
    request(project);
}

void TimelinePreview::take_batch(const BatchResult& result) {
    // Only the latest batch's projects get a "before"; earlier entries are forgotten.
    changed_.clear();
    if (!result.backup_batch.empty()) {
        for (const ProjectOutcome& outcome : result.outcomes) {
            // Only outcomes whose documents were written (done, or written but stranded) have a
            // kept document to compare against.
            if (outcome.kind == OutcomeKind::Done || outcome.kind == OutcomeKind::Stranded)
                changed_[outcome.path] = Changed{result.backup_batch, outcome.stranded_folder};
        }
    }
    if (project_) request(*project_);
}

void TimelinePreview::clear() {
    project_.reset();
    // Raising generation_ makes any delivery already posted fail deliver()'s check. drop_before
    // stops the reader's work and any waiting request.
    reader_->drop_before(++generation_);
    loading_ = false;
    after_.reset();
    before_.reset();
    status_ = text::ui(text::kPreviewHint);
    update();
}

void TimelinePreview::show_models(const ProjectEntry& project, TimelineModel after, std::optional<TimelineModel> before) {
    project_ = project;
    // A read still under way would otherwise replace these models when it arrives.
    reader_->drop_before(++generation_);
    loading_ = false;
    status_ = stats(after);
    after_ = std::move(after);
    before_ = std::move(before);
    update();
    emit shown();
}

void TimelinePreview::set_dry_results(std::shared_ptr<const dry_run::Results> results) {
    dry_ = std::move(results);
    if (project_) request(*project_);
}

void TimelinePreview::request(const ProjectEntry& project) {
    // Dry-run pictures take priority and are shown at once, with no thread involved. Projects they
    // do not hold fall through to a normal read.
    if (dry_) {
        if (const auto pictures = dry_->pictures(project.path)) {
            show_models(project, *pictures->after, *pictures->before);
            return;
        }
    }
    Request r;
    r.generation = ++generation_;
    r.project = project;
    r.folder = project.path;
    // For a changed project, the batch is named. If the folder was left stranded, the document is
    // read from there instead of the project path.
    if (const auto it = changed_.find(project.path); it != changed_.end()) {
        r.batch = it->second.batch;
        if (!it->second.stranded_folder.empty()) r.folder = it->second.stranded_folder;
    }
    if (log_) r.log = *log_;
    // The old models are dropped and the loading text shown before the read is handed over, so
    // stale drawings never sit beside the new status.
    loading_ = true;
    after_.reset();
    before_.reset();
    status_ = text::fill(text::kPreviewLoading, "{name}", q(project.name));
    update();
    reader_->submit(std::move(r));
}

void TimelinePreview::deliver(Delivery d) {
    // For example, a request gets generation 3 and clear() then raises it to 4; the delivery for 3
    // arrives later and is ignored.
    if (d.generation != generation_) return;  // superseded
    loading_ = false;
    // Runs before the models are moved out, because it reads each read's problem list.
    report(d);
    if (d.after.ok()) {
        after_ = std::move(d.after.model);
        status_ = stats(*after_);
    } else {
        status_ = failure(d.after, d.batch);
    }
    // The "before" is shown only beside a drawn "after". A failed before adds its reason after a
    // separator, but only when the after was read; otherwise only the log hears of it.
    if (d.before && d.before->ok() && after_) {
        before_ = std::move(d.before->model);
    } else if (d.before && after_) {
        status_ += QStringLiteral(" · ") + failure(*d.before, d.batch);
    }
    update();
    emit shown();
}

void TimelinePreview::report(const Delivery& d) const {
    if (!log_) return;
    const QString name = q(d.project.name);
    auto line = [&](const QString& what) {
        log_->line(text::fill(text::fill(text::kPreviewProblemLine, "{name}", name), "{text}", what).toStdString());
    };
    auto model_lines = [&](const TimelineRead& read) {
        if (!read.ok()) {
            line(failure(read, d.batch));
            return;
        }
        // At most three problems per read are logged. For example, problem_count 7 gives three
        // lines plus one saying 4 more.
        constexpr std::size_t kShown = 3;
        const auto& problems = read.model.problems;
        for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) line(q(problems[i]));
        if (read.model.problem_count > kShown) {
            log_->line(text::fill(text::fill(text::kPreviewMoreProblemsLine, "{name}", name), "{count}",
                                  QString::number(read.model.problem_count - kShown))
                           .toStdString());
        }
    };
    model_lines(d.after);
    if (d.before) model_lines(*d.before);
}

QFont TimelinePreview::label_font() const {
    QFont small = font();
    // 1.5 points smaller than the widget font, but not below 6.5: a 9 pt font gives 7.5, a 7 pt
    // font gives 6.5.
    small.setPointSizeF(std::max(6.5, small.pointSizeF() - 1.5));
    return small;
}

int TimelinePreview::label_width() const {
    const QFontMetrics metrics(label_font());
    QFont bold = label_font();
    bold.setBold(true);
    int widest = 0;
    for (std::size_t panel = 0; panel < 2; ++panel)
        widest = std::max(widest, QFontMetrics(bold).horizontalAdvance(panel_label(panel)));
    for (const std::optional<TimelineModel>* model : {&before_, &after_}) {
        if (!*model) continue;
        const auto& tracks = (*model)->tracks;
        // Only the first kMeasuredTracks tracks of each model are measured, which bounds the work
        // on large models.
        for (std::size_t i = 0; i < tracks.size() && i < kMeasuredTracks; ++i)
            widest = std::max(widest, metrics.horizontalAdvance(track_label(tracks[i])));
    }
    // The plot keeps most of the width: a label longer than that is elided.
    const int most = std::max(kLeastLabelWidth, (width() - 2 * kMargin) * 2 / 5);
    return std::clamp(widest + kLabelPadding, kLeastLabelWidth, most);
}

std::optional<PreviewLayout> TimelinePreview::layout() const {
    if (!after_) return std::nullopt;
    // The body lies 2 px below the title band, with kMargin on the left, right and bottom.
    const Box body{kMargin, kTitleHeight + 2, static_cast<double>(width() - 2 * kMargin),
                   static_cast<double>(height() - kTitleHeight - 2 - kMargin)};
    std::vector<PanelContent> shown;
    // Panels run top to bottom: the before first when present, then the after.
    if (before_) shown.push_back(PanelContent{&*before_, true});
    shown.push_back(PanelContent{&*after_, before_.has_value()});
    LayoutStyle style = kStyle;
    // Measured on every call, so the column follows resizes and model changes.
    style.label_width = label_width();
    return PreviewLayout(shown, body, style);
}

QString TimelinePreview::panel_label(std::size_t panel) const {
    // With a single panel no headings are drawn, and panel_label gives nothing to measure.
    if (!before_) return {};
    return text::ui(panel == 0 ? text::kPreviewBefore : text::kPreviewAfter);
}

void TimelinePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1e, 0x1e, 0x1e));
    QFont title_font = font();
    title_font.setBold(true);
    painter.setFont(title_font);
    painter.setPen(QColor(0xf0, 0xf0, 0xf0));
    const QString title = project_ ? q(project_->name) : QString();
    // Measured with the painter's own font metrics, as it draws.
    const int title_width = std::min(painter.fontMetrics().horizontalAdvance(title) + 2, width() / 2);
    painter.drawText(QRect(kMargin, 0, title_width, kTitleHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, title_width));
    painter.setFont(font());
    painter.setPen(QColor(0xa8, 0xa8, 0xa8));
    // A 12 px gap separates the title from the status line, but only when there is a title.
    const int status_left = kMargin + title_width + (title.isEmpty() ? 0 : 12);
    painter.drawText(QRect(status_left, 0, width() - status_left - kMargin, kTitleHeight),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(status_, Qt::ElideRight, width() - status_left - kMargin));
    // The layout is recomputed on each paint from the current size and models.
    if (const std::optional<PreviewLayout> drawing = layout()) {
        for (std::size_t i = 0; i < drawing->panels().size(); ++i) paint_panel(painter, *drawing, i);
    }
}

void TimelinePreview::paint_panel(QPainter& painter, const PreviewLayout& layout, std::size_t index) const {
    const PanelLayout& panel = layout.panels()[index];
    const int label_width = static_cast<int>(layout.style().label_width);
    const QFont small = label_font();
    painter.setFont(small);
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect area = pixels(panel.area);
    // The plot spans the layout's plot column for the full height of this panel.
    const QRect plot(static_cast<int>(layout.plot_left()), area.top(), static_cast<int>(layout.plot_width()),
                     area.height());

    if (const QString label = panel_label(index); !label.isEmpty()) {
        QFont bold = small;
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(QColor(0xf0, 0xf0, 0xf0));
        painter.drawText(QRect(area.left(), area.top(), label_width, static_cast<int>(kStyle.heading_height)),
                         Qt::AlignVCenter, label);
        painter.setFont(small);
    }

    // The ruler.
    const int ruler_top = static_cast<int>(panel.ruler_top);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    for (const RulerTick& tick : layout.ticks()) {
        const int x = static_cast<int>(tick.x);
        painter.drawLine(x, ruler_top + kRulerHeight - 5, x, ruler_top + kRulerHeight - 1);
        const QString label = q(tick.label);
        // The last labels stand left of their tick, inside the widget.
        const int label_width = painter.fontMetrics().horizontalAdvance(label);
        // For example, with x = 580, a label 40 px wide and plot.right() = 590, x + 42 passes 590,
        // so the label starts at 538.
        painter.drawText(
            QPoint(x + 2 + label_width > plot.right() ? x - 2 - label_width : x + 2, ruler_top + kRulerHeight - 5), label);
    }

    const TimelineModel& model = *panel.model;
    const int rows_top = static_cast<int>(panel.rows_top);
    // An empty model gets one row's worth of message and no lanes.
    if (model.tracks.empty()) {
        painter.setPen(QColor(0x90, 0x90, 0x90));
        painter.drawText(QRect(plot.left(), rows_top, plot.width(), static_cast<int>(kStyle.row_pitch)),
                         Qt::AlignVCenter, text::ui(text::kPreviewNoTracks));
        return;
    }
    // The row pitch decides what fits: labels from 9 px, marks from 10 px, captions from 14 px.
    const int h = static_cast<int>(panel.row_pitch);
    for (std::size_t i = 0; i < panel.rows_shown; ++i) {
        const TimelineTrack& track = model.tracks[i];
        const QRect row = pixels(layout.lane(panel, i));
        painter.fillRect(row, QColor(0x2a, 0x2a, 0x2a));
        if (h >= 9) {
            painter.setPen(QColor(0xd0, 0xd0, 0xd0));
            painter.drawText(QRect(area.left(), row.top(), label_width - 4, row.height()),
                             Qt::AlignVCenter | Qt::AlignLeft,
                             metrics.elidedText(track_label(track), Qt::ElideRight, label_width - 4));
        }
        const QColor colour = colour_of(track.type);
        const QColor muted_colour = colour.darker(220);
        const QColor edge = colour.darker(170);
        // The boxes first; where many share a pixel column only the first
        // that reaches further is drawn.
        int drawn_to = std::numeric_limits<int>::min();
        // In start order, drawn_to is one past the right edge of the last box drawn. For example,
        // after [10..12], a box [11..12] is skipped but [11..15] is drawn.
        for (const std::uint32_t index : track.by_start) {
            const TimelineSegment& s = track.segments[index];
            const QRect box = pixels(layout.segment_box(panel, i, s));
            if (box.right() + 1 <= drawn_to) continue;
            drawn_to = box.right() + 1;
            painter.fillRect(box, s.muted ? muted_colour : colour);
            // Muted boxes get a light hatch over the darker fill, when at least 3 px wide.
            if (s.muted && box.width() >= 3) painter.fillRect(box, QBrush(QColor(0xe0, 0xe0, 0xe0, 90), Qt::BDiagPattern));
            if (box.width() >= 4) {
                painter.setPen(edge);
                painter.drawLine(box.topLeft(), box.bottomLeft());
            }
            if (box.width() >= 40 && h >= 14) {
                QString caption = q(s.name);
                // A changed speed is prefixed to the caption; speed 1.5 gives "×1.50 ".
                if (s.speed != 1.0) caption = QStringLiteral("×%1 ").arg(s.speed, 0, 'f', 2) + caption;
                painter.setPen(QColor(0x10, 0x10, 0x10));
                // Clear of the transition mark on the edge before it.
                painter.drawText(box.adjusted(7, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                 metrics.elidedText(caption, Qt::ElideRight, box.width() - 9));
            }
        }
        // Then the marks over them.
        if (h >= 10) paint_marks(painter, layout, panel, i);
        painter.setBrush(Qt::NoBrush);
    }
    if (panel.more_rows()) {
        painter.setPen(QColor(0x90, 0x90, 0x90));
        // Placed where the next row would start. For example, 20 tracks with 12 shown says 8 more.
        painter.drawText(QRect(area.left(), static_cast<int>(panel.row_top(panel.rows_shown)), area.width(), h + 4),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         text::count(text::kPreviewMoreTracks,
                                     static_cast<long long>(model.tracks.size() - panel.rows_shown)));
    }
}

void TimelinePreview::paint_marks(QPainter& painter, const PreviewLayout& layout, const PanelLayout& panel,
                                  std::size_t row) const {
    // Mark positions come from the layout; this method only chooses each mark's shape and colour.
    const std::vector<Mark> marks = layout.marks(panel, row);
    if (marks.empty()) return;
    // Every box of a row has the same top and bottom.
    const QRect band = pixels(layout.segment_box(panel, row, *marks.front().segment));
    // QRect::bottom() is top + height − 1, so one is added to get the edge just past the band.
    const int top = band.top(), bottom = band.bottom() + 1;
    // Marks are filled without outline; only the transition sets a pen, and it resets the pen
    // afterwards.
    painter.setPen(Qt::NoPen);
    for (const Mark& m : marks) {
        const int x = static_cast<int>(m.x);
        switch (m.kind) {
            case Mark::Kind::Keyframe: {
                painter.setBrush(QColor(0xf4, 0x3f, 0x5e));
                // A diamond of half-width 3 centred 4 px above the band's bottom.
                const int cy = bottom - 4;
                painter.drawPolygon(QPolygon({{x, cy - 3}, {x + 3, cy}, {x, cy + 3}, {x - 3, cy}}));
                break;
            }
            case Mark::Kind::AnimationIn:
                painter.setBrush(QColor(0xfd, 0xe0, 0x47));
                // In and out animations are mirrored triangles at the bottom, leaning into the
                // segment from its start and end.
                painter.drawPolygon(QPolygon({{x + 1, bottom}, {x + 1, bottom - 7}, {x + 7, bottom}}));
                break;
            case Mark::Kind::AnimationOut:
                painter.setBrush(QColor(0xfd, 0xe0, 0x47));
                painter.drawPolygon(QPolygon({{x - 1, bottom}, {x - 1, bottom - 7}, {x - 7, bottom}}));
                break;
            case Mark::Kind::Effect:
                painter.setBrush(QColor(0xe9, 0xd5, 0xff));
                // A 5 × 5 square near the top, just right of the mark's x.
                painter.drawRect(x + 2, top + 2, 5, 5);
                break;
            case Mark::Kind::Transition: {
                painter.setPen(QColor(0x10, 0x10, 0x10));
                painter.setBrush(Qt::white);
                // A diamond of half-width 5 near the top, outlined so it shows over any box
                // colour.
                const int cy = top + 5;
                painter.drawPolygon(QPolygon({{x, cy - 5}, {x + 5, cy}, {x, cy + 5}, {x - 5, cy}}));
                painter.setPen(Qt::NoPen);
                break;
            }
        }
    }
    painter.setBrush(Qt::NoBrush);
}

QString TimelinePreview::tooltip_at(const QPoint& pos) const {
    const std::optional<PreviewLayout> drawing = layout();
    if (!drawing) return {};
    // Segments are tried first; the label column is searched only when no segment is hit.
    if (const std::optional<SegmentHit> hit = drawing->hit(pos.x(), pos.y())) {
        const TimelineSegment* s = hit->segment;
        // An unnamed segment shows its material kind in parentheses instead.
        const QString name = s->name.empty() ? QStringLiteral("(%1)").arg(material_kind_name(s->kind)) : q(s->name);
        QString tip = text::fill(text::fill(text::fill(text::kPreviewTip, "{name}", name), "{start}",
                                            q(format_time(s->start))),
                                 "{end}", q(format_time(s->end())));
        auto add = [&](const QString& line) { tip += QLatin1Char('\n') + line; };
        if (s->speed != 1.0) add(text::fill(text::kPreviewTipSpeed, "{speed}", QString::number(s->speed, 'f', 2)));
        if (s->muted) add(text::ui(text::kPreviewTipMuted));
        if (s->keyframe_points) add(text::fill(text::kPreviewTipKeyframes, "{count}", QString::number(s->keyframe_points)));
        for (const SegmentAnimation& a : s->animations) {
            const char* form = a.kind == AnimationKind::In    ? text::kPreviewTipIn
                               : a.kind == AnimationKind::Out ? text::kPreviewTipOut
                                                              : text::kPreviewTipCombo;
            add(text::fill(form, "{name}", q(a.name)));
        }
        for (const std::string& e : s->effects) add(text::fill(text::kPreviewTipEffect, "{name}", q(e)));
        if (s->transition) add(text::fill(text::kPreviewTipTransition, "{name}", q(s->transition->name)));
        return tip;
    }
    if (pos.x() < drawing->plot_left()) {
        for (const PanelLayout& panel : drawing->panels()) {
            if (pos.y() < panel.rows_top || panel.row_pitch <= 0) continue;
            // For example, with rows_top = 40 and row_pitch = 22, y = 70 gives row 1. It counts
            // only if y is above that row's top plus lane_height, not in the gap below the lane.
            const auto row = static_cast<std::size_t>((pos.y() - panel.rows_top) / panel.row_pitch);
            if (row < panel.rows_shown && pos.y() < panel.row_top(row) + panel.lane_height)
                return track_label(panel.model->tracks[row]);
        }
    }
    return {};
}

std::optional<QRect> TimelinePreview::segment_box(std::size_t track, std::size_t segment, bool in_before) const {
    const std::optional<PreviewLayout> drawing = layout();  // [before,] after
    // The before panel is the front one only when two panels are drawn; the after is always the
    // back one.
    if (!drawing || (in_before && drawing->panels().size() < 2)) return std::nullopt;
    const PanelLayout& panel = in_before ? drawing->panels().front() : drawing->panels().back();
    // Tracks beyond the rows drawn have no box.
    if (track >= panel.rows_shown) return std::nullopt;
    const auto& segments = panel.model->tracks[track].segments;
    if (segment >= segments.size()) return std::nullopt;
    return pixels(drawing->segment_box(panel, track, segments[segment]));
}

bool TimelinePreview::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = tooltip_at(help->pos());
        // With nothing to show, any open tooltip is hidden. true is still returned, so QWidget
        // does not handle the tooltip itself.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

}  // namespace splicora::gui
