// The preview of the highlighted project over copies of the samples: a
// click shows the project's timeline (ticking works as before), reading
// happens off the interface thread and a newer click wins, hovering names
// a segment, a batch that changed the project shows "Trước" over "Sau",
// and what cannot be shown is said, in the widget and in the log.
#include "store/backups.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/widgets/project_list.h"
#include "gui/widgets/timeline_preview.h"
#include "gui_test_support.h"
#include "json/reader.h"
#include "preview/model.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolTip>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace splicora::gui::test {
namespace {

// Folder names of two sample copies, then the names the project list shows for them; the tests
// click and compare by the shown name and read documents by the folder.
const QString kNumbered = QStringLiteral("sample-numbered");
const QString kSubtitles = QStringLiteral("sample-subtitles");
const QString kNumberedName = QStringLiteral("Ghép theo số");
const QString kSubtitlesName = QStringLiteral("Phụ đề mẫu");

// Clicks a project's name (column 0) or its status (column 1).
void click(MainWindow& window, const QString& name, int column = 0) {
    // The row comes from row_of by the shown name, and the click lands at the centre of that cell
    // in the viewport, so the list reacts as to a real mouse press.
    ProjectList* list = window.project_scroll();
    const QRect cell = list->visualRect(list->model()->index(row_of(window, name), column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// The window over the workspace, at its own size and on show.
std::unique_ptr<MainWindow> open_shown(Workspace& ws, ScriptedDialogs& dialogs) {
    // The fixed size and the show give the preview a real layout, which segment_box, grab and the
    // pixel and width checks below rely on.
    auto window = ws.open_window(dialogs);
    window->resize(1200, 900);
    window->show();
    return window;
}

bool wait_shown(TimelinePreview* preview) {
    // Returns false after 30 s of loading instead of hanging, so a read that never ends fails the
    // QVERIFY around it.
    return QTest::qWaitFor([&] { return !preview->loading(); }, 30000);
}

// The hover text at the middle of a segment's box, as the tool tip shows it.
QString hover(TimelinePreview* preview, std::size_t track, std::size_t segment, bool in_before = false) {
    // An empty result means the segment has no box on screen; the sentinel text then makes the
    // comparison fail with a readable value.
    const auto box = preview->segment_box(track, segment, in_before);
    if (!box) return QStringLiteral("(not drawn)");
    // A tool-tip help event at the box centre, in local and global coordinates, goes through the
    // widget's own event handling; where no tool tip appears, tooltip_at gives the text that would
    // have been shown.
    QHelpEvent event(QEvent::ToolTip, box->center(), preview->mapToGlobal(box->center()));
    QApplication::sendEvent(preview, &event);
    return QToolTip::isVisible() ? QToolTip::text() : preview->tooltip_at(box->center());
}

}  // namespace

class TimelinePreviewTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs cleanup after each test function; the hook of the threading test captures that
    // test's locals by reference, so it must not outlive it.
    void cleanup() { TimelinePreview::set_read_hook({}); }

    void a_click_shows_the_timeline_and_ticking_works_as_before() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = open_shown(ws, dialogs);
        TimelinePreview* preview = window->preview();
        QVERIFY(preview);
        // Before any click there is no model to show, only the hint in the status.
        QVERIFY(!preview->after());
        QCOMPARE(preview->status(), QStringLiteral("Bấm vào tên một dự án để xem timeline của nó."));

        auto* model = window->project_scroll()->model();
        click(*window, kSubtitlesName);
        // Column 0 is the name; this click selects the row but leaves its check box as it was.
        QVERIFY(!model->is_checked(row_of(*window, kSubtitlesName)));  // the name's click only highlights
        click_check_box(*window, row_of(*window, kSubtitlesName));
        QVERIFY(model->is_checked(row_of(*window, kSubtitlesName)));
        QVERIFY(window->project_scroll()->selectionModel()->isRowSelected(row_of(*window, kSubtitlesName), {}));
        QVERIFY(wait_shown(preview));
        QVERIFY(preview->after());
        QCOMPARE(preview->project()->name, kSubtitlesName.toStdString());
        // The subtitles sample holds 3 tracks with 10 segments in all, 30 s long, as the status
        // line below spells out as duration · tracks · segments.
        QCOMPARE(preview->after()->tracks.size(), std::size_t{3});
        QCOMPARE(preview->after()->segment_count(), std::size_t{10});
        QVERIFY(!preview->before());
        QCOMPARE(preview->status(), QStringLiteral("0:30.000 · 3 track · 10 đoạn"));

        // The boxes are drawn in the video track's colour, in proportion to time.
        const QRect beach = *preview->segment_box(0, 0), city = *preview->segment_box(0, 1);
        // The beach clip spans 10 s and the city clip 8 s, so widths of 100 and 80 px give 800 on
        // both sides; 16 allows a pixel or two of rounding per box.
        QVERIFY2(std::abs(beach.width() * 8 - city.width() * 10) <= 16,
                 qPrintable(QStringLiteral("%1 %2").arg(beach.width()).arg(city.width())));
        const QImage picture = preview->grab().toImage();
        // The pixel two rows inside the city box's top edge, with alpha masked off, must be the
        // video track's colour.
        QCOMPARE(picture.pixelColor(city.center().x(), city.top() + 2).rgb() & 0xFFFFFF, QRgb{0x3B82F6});

        // The status column highlights without ticking; so do the arrow keys.
        click(*window, kNumberedName, 1);
        // Column 1 is the status; a click there also only highlights.
        QVERIFY(!model->is_checked(row_of(*window, kNumberedName)));
        QVERIFY(wait_shown(preview));
        QCOMPARE(preview->project()->name, kNumberedName.toStdString());
        QCOMPARE(preview->after()->segment_count(), std::size_t{10});
        // Down moves the highlight from the numbered project to the subtitles one, which stays
        // ticked from before while the numbered one was never ticked.
        QTest::keyClick(window->project_scroll(), Qt::Key_Down);
        QVERIFY(wait_shown(preview));
        QCOMPARE(preview->project()->name, kSubtitlesName.toStdString());
        QVERIFY(model->is_checked(row_of(*window, kSubtitlesName)));
        QVERIFY(!model->is_checked(row_of(*window, kNumberedName)));

        // A refresh empties the list's highlight and the preview.
        QTest::mouseClick(window->btn_refresh(), Qt::LeftButton);
        // After the refresh the preview holds neither a model nor a project.
        QVERIFY(!preview->after());
        QVERIFY(!preview->project());
        QCOMPARE(dialogs.unexpected, 0);
    }

    void reads_off_the_interface_thread_and_the_newest_click_wins() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TimelinePreview* preview = window->preview();

        // The first read is held on the reading thread until released.
        std::mutex mutex;
        std::condition_variable released_cv;
        bool released = false;
        std::atomic<int> reads{0};
        std::atomic<bool> on_interface_thread{false};
        QThread* interface_thread = QThread::currentThread();
        // The hook runs at the start of every read; it records whether any read ran on the
        // interface thread and blocks only the first one.
        TimelinePreview::set_read_hook([&] {
            if (QThread::currentThread() == interface_thread) on_interface_thread = true;
            // Post-increment: the first read sees 0 and waits, every later read returns at once.
            if (reads++ > 0) return;
            std::unique_lock lock(mutex);
            // The predicate makes the wait survive spurious wake-ups and a release that happens
            // before the wait begins.
            released_cv.wait(lock, [&] { return released; });
        });
        QSignalSpy shown(preview, &TimelinePreview::shown);

        click(*window, kNumberedName, 1);
        // Waits until the first read is inside the hook, so the second click surely comes while it
        // is held.
        QVERIFY(QTest::qWaitFor([&] { return reads.load() == 1; }, 10000));
        // The interface answers while the read is held.
        QVERIFY(preview->loading());
        // The second read passes the hook at once, since reads is already 1.
        click(*window, kSubtitlesName, 1);
        QVERIFY(preview->loading());
        {
            // Setting the flag under the mutex, then notifying, keeps the held thread from missing
            // the release.
            std::lock_guard lock(mutex);
            released = true;
        }
        released_cv.notify_all();
        QVERIFY(wait_shown(preview));
        QTest::qWait(200);  // a late delivery of the first read would arrive meanwhile
        // One emission only: the first project's read finished later than asked for and its result
        // is dropped.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(preview->project()->name, kSubtitlesName.toStdString());
        QCOMPARE(preview->after()->segment_count(), std::size_t{10});
        QVERIFY(!on_interface_thread);
    }

    void hovering_a_segment_names_its_material_and_time_range() {
        Workspace ws;
        ws.add_samples({kSubtitles});
        ScriptedDialogs dialogs;
        auto window = open_shown(ws, dialogs);
        // The window must be on screen for tool tips to show.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        TimelinePreview* preview = window->preview();
        click(*window, kSubtitlesName, 1);
        QVERIFY(wait_shown(preview));
        // Track 0, segment 1 is the city clip, named with its 10 s to 18 s range.
        QCOMPARE(hover(preview, 0, 1), QStringLiteral("city.mp4\n0:10.000 – 0:18.000"));
        // Everything after the first line of the hover text, that is the time range of the first
        // segment on track 2.
        QCOMPARE(hover(preview, 2, 0).section(QLatin1Char('\n'), 1), QStringLiteral("0:00.000 – 0:25.000"));
        // Between the tracks' segments there is nothing to name.
        const QRect last_text = *preview->segment_box(1, 5);
        // A point 20 px right of track 1's last text segment, at its height, lies on no segment
        // and yields an empty text.
        QCOMPARE(preview->tooltip_at(QPoint(last_text.right() + 20, last_text.center().y())), QString());
    }

    void a_batch_that_changed_the_project_shows_before_and_after() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = open_shown(ws, dialogs);
        TimelinePreview* preview = window->preview();
        click(*window, kSubtitlesName);
        click_check_box(*window, row_of(*window, kSubtitlesName));
        QVERIFY(wait_shown(preview));
        // The clip count on the video track before the split batch.
        const std::size_t clips = preview->after()->tracks[0].segments.size();

        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        QVERIFY(wait_shown(preview));
        QVERIFY2(preview->before(), qPrintable(preview->status()));
        QCOMPARE(preview->before()->tracks[0].segments.size(), clips);
        QVERIFY(preview->after()->tracks[0].segments.size() > clips);
        // Both panels share one span, which is what puts them on one time scale.
        QCOMPARE(preview->before()->span(), preview->after()->span());
        // Both on one time scale: the first clip before the split covers the
        // pieces it was split into.
        const QRect whole = *preview->segment_box(0, 0, true);
        const QRect piece = *preview->segment_box(0, 0);
        QCOMPARE(piece.left(), whole.left());
        QVERIFY(piece.width() < whole.width());
        // The true flag reads the "Trước" panel, where the first clip is still whole at 0 s to 10
        // s.
        QVERIFY(hover(preview, 0, 0, true).startsWith(QStringLiteral("beach.mp4\n0:00.000 – 0:10.000")));

        // A project the batch did not touch shows its document only.
        click(*window, kNumberedName, 1);
        QVERIFY(wait_shown(preview));
        // The numbered project was not ticked for the split, so it has no earlier document to
        // show.
        QVERIFY(!preview->before());
        QCOMPARE(dialogs.unexpected, 0);
    }

    // Hovering any segment of "Trước" or of "Sau" shows its tool tip; the
    // label column holds each track's label whole.
    void both_panels_show_tool_tips_and_whole_labels() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = open_shown(ws, dialogs);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        TimelinePreview* preview = window->preview();
        click(*window, kSubtitlesName);
        click_check_box(*window, row_of(*window, kSubtitlesName));
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        QVERIFY(wait_shown(preview));
        QVERIFY2(preview->before(), qPrintable(preview->status()));

        int shown = 0;
        for (const bool in_before : {true, false}) {
            const TimelineModel& model = in_before ? *preview->before() : *preview->after();
            for (std::size_t track = 0; track < model.tracks.size(); ++track) {
                for (std::size_t segment = 0; segment < model.tracks[track].segments.size(); ++segment) {
                    const auto box = preview->segment_box(track, segment, in_before);
                    // Boxes under 3 px wide are skipped; their centre is too close to a neighbour
                    // to aim at.
                    if (!box || box->width() < 3) continue;
                    const QPoint at = box->center();
                    // The text tooltip_at gives for the point is the one the real tool tip must
                    // show.
                    const QString expected = preview->tooltip_at(at);
                    QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("%1 %2 %3").arg(in_before).arg(track).arg(segment)));
                    // As the mouse brings it: a move, then the tool tip's own wait.
                    QTest::mouseMove(preview, at);
                    // Up to 3 s for Qt to show the tool tip after the move, with exactly the
                    // expected text.
                    QVERIFY2(QTest::qWaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == expected; }, 3000),
                             qPrintable(expected + QStringLiteral(" / shown: ") + QToolTip::text()));
                    ++shown;
                }
            }
            // The label column: each row's label, whole, and room for it.
            const QFontMetrics metrics(preview->label_font());
            const auto first = preview->segment_box(0, 0, in_before);
            QVERIFY(first);
            // x = 12 falls in the label column; the first row's label there is the first track's
            // type.
            const QString label = preview->tooltip_at(QPoint(12, first->center().y()));
            QCOMPARE(label, QString::fromStdString(model.tracks[0].type));
            for (std::size_t track = 0; track < model.tracks.size(); ++track) {
                const auto box = preview->segment_box(track, 0, in_before);
                if (!box) continue;
                const QString whole = preview->tooltip_at(QPoint(12, box->center().y()));
                QVERIFY(!whole.isEmpty());
                // Each label must fit inside the column with 4 px to spare.
                QVERIFY2(metrics.horizontalAdvance(whole) <= preview->label_width() - 4, qPrintable(whole));
            }
        }
        QVERIFY(shown > 10);
        // Hiding the tool tip keeps it from lingering into later checks.
        QToolTip::hideText();

        // A long track label gets its room rather than an ellipsis.
        const TimelineModel long_labels = build_timeline_model(json::parse(R"json({"duration": 10000000, "tracks": [
            {"type": "video", "segments": [{"id": "a", "target_timerange": {"start": 0, "duration": 10000000}}]},
            {"type": "text_template_with_a_long_name", "flag": 12,
             "segments": [{"id": "b", "target_timerange": {"start": 0, "duration": 5000000}}]}]})json"));
        // The same model in both panels, so both get the long label.
        preview->show_models(*preview->project(), long_labels, long_labels);
        const QString long_label = QStringLiteral("text_template_with_a_long_name");
        const int needed = QFontMetrics(preview->label_font()).horizontalAdvance(long_label);
        QVERIFY2(needed > 88, "the label would fit the old column anyway");
        for (const bool in_before : {true, false}) {
            const auto box = preview->segment_box(1, 0, in_before);
            QVERIFY(box);
            QCOMPARE(preview->tooltip_at(QPoint(12, box->center().y())), long_label);
            // The segment starts at least 10 px plus the label's width from the left edge.
            QVERIFY(box->left() >= 6 + needed + 4);
        }

        // Narrow, the column gives way to the plot: at most two fifths.
        window->resize(window->minimumSize());
        // At the window's minimum size, a preview 500 px wide allows the column at most 200 px.
        QVERIFY(preview->label_width() <= preview->width() * 2 / 5);
        QCOMPARE(dialogs.unexpected, 0);
    }

    void what_cannot_be_shown_is_said_and_logged() {
        Workspace ws;
        // A document that cannot be read as a timeline: the preview shows nothing and says why.
        ws.add_project(QStringLiteral("locked"), QStringLiteral("Khóa"), "bW9zdGx5IGJhc2U2NA==");
        // The second segment has no target_timerange; only the first can be drawn.
        ws.add_project(QStringLiteral("odd"), QStringLiteral("Lạ"),
                       R"({"tracks": [{"type": "video", "segments": [
                           {"target_timerange": {"start": 0, "duration": 5000000}},
                           {"source_timerange": null}]}]})");
        // With the document argument left empty, the test expects the preview to report that no
        // draft_content.json was found.
        ws.add_project(QStringLiteral("empty"), QStringLiteral("Trống"), "");
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TimelinePreview* preview = window->preview();

        click(*window, QStringLiteral("Khóa"), 1);
        QVERIFY(wait_shown(preview));
        QVERIFY(!preview->after());
        QVERIFY2(preview->status().startsWith(QStringLiteral("Không đọc được timeline: ")), qPrintable(preview->status()));
        // The same reason goes to the log, prefixed with the project's shown name.
        QVERIFY2(logged(*window).last().startsWith(QStringLiteral("⚠️ Xem trước 'Khóa': Không đọc được timeline: ")),
                 qPrintable(logged(*window).last()));

        click(*window, QStringLiteral("Lạ"), 1);
        QVERIFY(wait_shown(preview));
        QCOMPARE(preview->after()->segment_count(), std::size_t{1});
        // The status adds the count of places left undrawn and points to the log, which names the
        // path of each one.
        QCOMPARE(preview->status(), QStringLiteral("0:05.000 · 1 track · 1 đoạn · 1 chỗ không vẽ được (xem log)"));
        QCOMPARE(logged(*window).last(),
                 QStringLiteral("⚠️ Xem trước 'Lạ': tracks[0].segments[1]: thiếu mục 'target_timerange'; không vẽ"));

        click(*window, QStringLiteral("Trống"), 1);
        QVERIFY(wait_shown(preview));
        QVERIFY(!preview->after());
        QVERIFY2(preview->status().startsWith(QStringLiteral("Không có draft_content.json trong ")),
                 qPrintable(preview->status()));
        QVERIFY(logged(*window).last().startsWith(QStringLiteral("⚠️ Xem trước 'Trống': Không có draft_content.json")));
    }
};

SPLICORA_GUI_TEST(TimelinePreviewTest);

}  // namespace splicora::gui::test

#include "timeline_preview_test.moc"
