// Batches on the worker thread: lines in order, progress, stop, an error
// that escapes, and what is disabled while a batch runs.
#include "base/log.h"
#include "gui/tabs/auto_tab.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "gui_test_support.h"
#include "json/error.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

namespace splicora::gui::test {
namespace {

// Makes n entries with ids "p0", "p1"… and names "Dự án 0", "Dự án 1"…, all pointing at the folder
// "/nowhere". The jobs in these tests never open that folder.
Projects fake_projects(int n) {
    Projects projects;
    for (int i = 0; i < n; ++i) {
        ProjectEntry entry{"p", "Dự án ", "/nowhere"};
        entry.id += std::to_string(i);
        entry.name += std::to_string(i);
        projects.push_back(std::move(entry));
    }
    return projects;
}

// Starts from step::outcome_for's outcome for the project and marks it Done, which run_batch then
// counts as a success (see last_result().succeeded).
ProjectOutcome done(const ProjectEntry& project) {
    ProjectOutcome outcome = step::outcome_for(project);
    outcome.kind = OutcomeKind::Done;
    return outcome;
}

// Lets a job on the worker wait until the test thread opens the gate.
struct Gate {
    // Set by the test thread to release every job waiting in pass.
    std::atomic<bool> open{false};
    // Counts calls to pass, so the test can poll until the worker is parked inside its job.
    std::atomic<int> reached{0};
    // Counts the arrival first, then sleeps in 1 ms steps until open is set. Both members are
    // atomic because the worker writes and reads them while the test thread does too.
    void pass() {
        ++reached;
        while (!open.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

}  // namespace

// Covers BatchRunner directly and through the main window: chunked, stamped and ordered lines;
// progress; one batch at a time; stop; an exception that escapes the job; diagnostics; and which
// controls are disabled while a batch runs.
class BatchRunnerTest : public QObject {
    Q_OBJECT
private slots:
    void lines_arrive_in_order_before_the_end() {
        BatchRunner runner;
        QStringList lines;
        int deliveries = 0;
        bool finished = false;
        int lines_at_finish = -1;
        int largest = 0;
        // Collects each chunk on the test thread and records how many chunks came and the size of
        // the largest.
        connect(&runner, &BatchRunner::lines_written, this, [&](const QStringList& chunk) {
            lines << chunk;
            ++deliveries;
            largest = std::max(largest, int(chunk.size()));
        });
        // Records how many lines had arrived when finished fired, to prove that every line is
        // delivered before it.
        connect(&runner, &BatchRunner::finished, this, [&] {
            finished = true;
            lines_at_finish = int(lines.size());
        });
        // Three full chunks plus 7 lines. Chunks of at most kLinesPerDelivery lines then need at
        // least four deliveries, which is checked below.
        const int count = 3 * BatchRunner::kLinesPerDelivery + 7;
        QVERIFY(runner.start("test", [count](BatchContext& ctx) {
            for (int i = 0; i < count; ++i) ctx.log("dòng " + std::to_string(i));
            return BatchResult{};
        }));
        // running is already true as soon as start returns.
        QVERIFY(runner.running());
        QTRY_VERIFY_WITH_TIMEOUT(finished, 30000);
        QCOMPARE(lines_at_finish, count);
        // Stamped with the time they were written, in order, in chunks.
        static const QRegularExpression stamped(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] dòng (\\d+)$"));
        for (int i = 0; i < count; ++i) {
            const auto match = stamped.match(lines[i]);
            QVERIFY2(match.hasMatch(), qPrintable(lines[i]));
            // The number in line i must be i, which proves the order survived the chunking.
            QCOMPARE(match.captured(1).toInt(), i);
        }
        QVERIFY(deliveries >= 4);
        QVERIFY(largest <= BatchRunner::kLinesPerDelivery);
        QVERIFY(!runner.running());
    }

    void progress_counts_projects_and_one_batch_at_a_time() {
        BatchRunner runner;
        QSignalSpy progress(&runner, &BatchRunner::progress);
        QSignalSpy finished(&runner, &BatchRunner::finished);
        Gate gate;
        const Projects projects = fake_projects(3);
        QVERIFY(runner.start("test", [&](BatchContext& ctx) {
            return run_batch(projects, ctx, BatchFrame{}, [&](const ProjectEntry& project, const step::Context&) {
                gate.pass();
                return done(project);
            });
        }));
        // Waits until the worker is parked inside the first project, so the runner is certainly
        // busy.
        QTRY_COMPARE(gate.reached.load(), 1);
        // start refuses while a batch runs. The job fails the test if it ever runs.
        QVERIFY(!runner.start("second", [](BatchContext&) -> BatchResult {
            QTest::qFail("a second batch ran", __FILE__, __LINE__);
            return {};
        }));
        gate.open = true;
        // Waits up to 30 s for finished.
        QVERIFY(finished.wait(30000));
        // The result stays for whoever shows it: one outcome per project.
        QCOMPARE(runner.last_result().outcomes.size(), std::size_t(3));
        QCOMPARE(runner.last_result().succeeded, std::size_t(3));
        QList<QPair<int, int>> seen;
        for (const auto& args : progress) seen << qMakePair(args[0].toInt(), args[1].toInt());
        // Progress is emitted before each project and once after the last: (0,3), (1,3), (2,3),
        // (3,3).
        QCOMPARE(seen, (QList<QPair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    }

    void stop_ends_the_batch_after_the_project_in_hand() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        Gate gate;
        const Projects projects = fake_projects(4);
        std::atomic<int> finished_projects{0};
        // The frame writes a line before each project and a closing line at the end, so the test
        // can see exactly which projects started.
        QVERIFY(window->run_batch("test", [&](BatchContext& ctx) {
            BatchFrame frame;
            frame.before = [](const ProjectEntry& p) { return "   Đang xử lý: " + p.name + "..."; };
            frame.closing = [](const BatchResult&) -> std::optional<std::string> { return "--- HOÀN TẤT ---"; };
            return run_batch(projects, ctx, frame, [&](const ProjectEntry& p, const step::Context&) {
                gate.pass();
                ++finished_projects;
                return done(p);
            });
        }));
        QTRY_COMPARE(gate.reached.load(), 1);
        // Stop is enabled during the batch. Clicking it disables it at once, while the worker is
        // still parked in project 0.
        QVERIFY(window->btn_stop()->isEnabled());
        QTest::mouseClick(window->btn_stop(), Qt::LeftButton);
        QVERIFY(!window->btn_stop()->isEnabled());
        // Releases the parked job. Because of the stop, run_batch starts no further project.
        gate.open = true;
        QVERIFY(wait_for_batch(*window));
        // Only the project in hand, 1 of 4, was finished.
        QCOMPARE(finished_projects.load(), 1);
        // stop_line(1, 4) comes between the project's line and the closing line; no line for
        // project 1 appears.
        QCOMPARE(logged(*window).mid(1),
                 (QStringList{QStringLiteral("   Đang xử lý: Dự án 0..."), QString::fromStdString(stop_line(1, 4)),
                              QStringLiteral("--- HOÀN TẤT ---")}));
        // The bar stays at the projects done, 1 of 4.
        QCOMPARE(window->progress_bar()->text(), QStringLiteral("1 / 4"));
    }

    void an_escaping_error_ends_the_batch_with_its_line() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // The job logs one line and then throws InvalidInput, which leaves the job without a
        // result.
        QVERIFY(window->run_batch("test", [](BatchContext& ctx) -> BatchResult {
            ctx.log("trước");
            throw InvalidInput("tracks[0]: member 'segments' missing");
        }));
        QVERIFY(wait_for_batch(*window));
        // The line logged before the throw is kept, followed by one line with the exception's
        // message.
        QCOMPARE(logged(*window).mid(1),
                 (QStringList{QStringLiteral("trước"),
                              QStringLiteral("❌ Lỗi hệ thống, đã dừng: tracks[0]: member 'segments' missing")}));
        // The window takes the next batch.
        QVERIFY(window->run_batch("test", [](BatchContext& ctx) {
            ctx.log("sau");
            return BatchResult{};
        }));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(logged(*window).last(), QStringLiteral("sau"));
    }

    // The developer's lines and errors go to the log pane too (on Windows
    // the window has no console), from any thread.
    void diagnostics_reach_the_log_pane() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // Loading the library at the start says so.
        QTRY_VERIFY(!logged_diagnostics(*window).filter(QRegularExpression(QStringLiteral("^\\[SYSTEM\\] "))).isEmpty());
        QVERIFY(window->run_batch("test", [](BatchContext& ctx) {
            // Written from the worker thread, not the GUI thread.
            ctx.log.diagnostic("[ERROR] từ luồng của lô");
            return BatchResult{};
        }));
        QVERIFY(wait_for_batch(*window));
        QTRY_VERIFY(logged_diagnostics(*window).contains(QStringLiteral("[ERROR] từ luồng của lô")));
        // With its time stamp, like every line of the pane.
        QVERIFY(window->log_text()->lines().last().endsWith(QStringLiteral("] [ERROR] từ luồng của lô")));
        // An error told outside any batch reaches it as well.
        window->log().error("❌ lỗi ngoài lô");
        QTRY_VERIFY(window->log_text()->lines().last().endsWith(QStringLiteral("] ❌ lỗi ngoài lô")));
    }

    void controls_are_disabled_while_a_batch_runs() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // A field disabled by its tab stays disabled after the batch.
        window->tab_sync()->ent_random_to()->setEnabled(false);

        // Window-wide controls, to which every button and every currently enabled field of the
        // three tabs is added below.
        QList<QWidget*> controls = {window->ent_capcut_path(),   window->ent_export_path(), window->btn_browse_capcut(),
                                    window->btn_browse_export(), window->btn_save(),        window->project_scroll(),
                                    window->btn_refresh(),       window->btn_select_all(),  window->btn_select_none()};
        for (QWidget* page : {static_cast<QWidget*>(window->tab_sync()), static_cast<QWidget*>(window->tab_auto()),
                              static_cast<QWidget*>(window->tab_keyframes())}) {
            for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) controls << button;
            // Only fields enabled now are collected, so ent_random_to, disabled above, stays out
            // of the list and is checked on its own.
            for (QLineEdit* field : page->findChildren<QLineEdit*>())
                if (field->isEnabled()) controls << field;
        }
        // Guards against findChildren finding nothing, which would make the checks below pass
        // trivially.
        QVERIFY(controls.size() > 30);

        Gate gate;
        QVERIFY(window->run_batch("test", [&](BatchContext&) {
            gate.pass();
            return BatchResult{};
        }));
        QTRY_COMPARE(gate.reached.load(), 1);
        // Every collected control is disabled while the job is parked. A failure names the
        // control's objectName and class.
        for (QWidget* control : controls)
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName() + control->metaObject()->className()));
        // Stop and clear-log stay usable during the batch.
        QVERIFY(window->btn_stop()->isEnabled());
        QVERIFY(window->btn_clear_log()->isEnabled());
        // A button pressed meanwhile (say, by a shortcut) starts nothing.
        tick_all(*window);
        // With a project ticked, split would normally run. Here it must start nothing, which the
        // absence of its start line proves below.
        window->press(*window->tab_sync(), "split", 0);

        gate.open = true;
        QVERIFY(wait_for_batch(*window));
        // Every collected control is enabled again after the batch.
        for (QWidget* control : controls) QVERIFY(control->isEnabled());
        // A control disabled before the batch keeps that state afterwards.
        QVERIFY(!window->tab_sync()->ent_random_to()->isEnabled());
        QVERIFY(!window->btn_stop()->isEnabled());
        QVERIFY(!logged(*window).join(QLatin1Char('\n')).contains(QStringLiteral("BĂM NHỎ")));
    }
};

SPLICORA_GUI_TEST(BatchRunnerTest);

}  // namespace splicora::gui::test

#include "batch_runner_test.moc"
