// The project list after a batch: each project's outcome in its status,
// the reason in the tool tip, "+ Ready" again at the next refresh; and the
// line that points at "↩ Hoàn tác" after a batch that changed a project.
#include "store/backups.h"
#include "batches/batch.h"
#include "store/step.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/scanner_tab.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "gui/widgets/undo_button.h"
#include "gui_test_support.h"
#include "json/error.h"

#include <QColor>
#include <QPushButton>
#include <QTest>

namespace splicora::gui::test {
namespace {

QString status(const MainWindow& window, int row, int role = Qt::DisplayRole) {
    const ProjectListModel* model = window.project_scroll()->model();
    return model->data(model->index(row, 1), role).toString();
}

QColor status_color(const MainWindow& window, int row) {
    const ProjectListModel* model = window.project_scroll()->model();
    return model->data(model->index(row, 1), Qt::ForegroundRole).value<QColor>();
}

// A batch that saves each project's document as it is (a real save, kept
// in the backups, so that it can be undone) and reports `kinds` in turn.
BatchRunner::Job saving_job(const Projects& projects, std::vector<OutcomeKind> kinds) {
    return [projects, kinds](BatchContext& ctx) {
        std::size_t i = 0;
        BatchFrame frame;
        frame.closing = [](const BatchResult&) -> std::optional<std::string> { return "--- HOÀN TẤT ---"; };
        return run_batch(projects, ctx, frame, [&](const ProjectEntry& project, const step::Context& step) {
            const OutcomeKind kind = kinds.at(i++);
            if (kind == OutcomeKind::Done) {
                auto read = step::read(project, Log{});
                return step::save(project, std::get<step::Draft>(read), step);
            }
            ProjectOutcome outcome = step::outcome_for(project);
            outcome.kind = kind;
            if (kind != OutcomeKind::NoChange) outcome.reason = "lý do " + std::to_string(i);
            if (kind == OutcomeKind::Stranded) outcome.stranded_folder = project.path + "_sync";
            return outcome;
        });
    };
}

}  // namespace

class ProjectStatusTest : public QObject {
    Q_OBJECT
private slots:
    void shows_each_outcome_until_the_next_refresh() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-subtitles"), QStringLiteral("sample-numbered"),
                        QStringLiteral("sample-timelines"), QStringLiteral("sample-overlay")});
        ws.add_project(QStringLiteral("untouched"), QStringLiteral("Không chọn"), R"({"tracks": []})");
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        Projects projects = window->selected_projects();
        projects.pop_back();  // the last row is not in the batch
        const std::vector<OutcomeKind> kinds = {OutcomeKind::Done, OutcomeKind::Stranded, OutcomeKind::Skipped,
                                                OutcomeKind::Failed};
        QVERIFY(window->run_batch("split", saving_job(projects, kinds)));
        QVERIFY(wait_for_batch(*window));

        struct Expected {
            QString text;
            QColor color;
            QString tip;
        };
        const Expected expected[] = {
            {QStringLiteral("✅ Xong"), QColor("#2ecc71"), QStringLiteral("Đã ghi; CapCut sẽ nạp lại dự án.")},
            {QStringLiteral("❌ Chưa nạp lại"), QColor("#e74c3c"), QStringLiteral("Lý do 2")},
            {QStringLiteral("⏭ Bỏ qua"), QColor("#f39c12"), QStringLiteral("Lý do 3")},
            {QStringLiteral("❌ Lỗi"), QColor("#e74c3c"), QStringLiteral("Lý do 4")},
            {QStringLiteral("+ Ready"), QColor("#3498db"), QString()},
        };
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(status(*window, row), expected[row].text);
            QCOMPARE(status_color(*window, row), expected[row].color);
            QCOMPARE(status(*window, row, Qt::ToolTipRole), expected[row].tip);
        }

        // A later batch over one project: that row tells its outcome, and
        // no other row tells of the earlier batch.
        QVERIFY(window->run_batch("split", saving_job({projects[0]}, {OutcomeKind::NoChange})));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(status(*window, 0), QStringLiteral("— Không đổi"));
        QCOMPARE(status(*window, 0, Qt::ToolTipRole), QStringLiteral("Không có gì để thay đổi; không ghi gì."));
        for (int row = 1; row < 5; ++row) QCOMPARE(status(*window, row), QStringLiteral("+ Ready"));

        // A batch that ends in an error has no outcomes: no row tells of an earlier batch.
        QVERIFY(window->run_batch("split", saving_job(projects, kinds)));
        QVERIFY(wait_for_batch(*window));
        QVERIFY(window->run_batch("split", [](BatchContext&) -> BatchResult { throw InvalidInput("hỏng"); }));
        QVERIFY(wait_for_batch(*window));
        for (int row = 0; row < 5; ++row) QCOMPARE(status(*window, row), QStringLiteral("+ Ready"));

        QTest::mouseClick(window->btn_refresh(), Qt::LeftButton);
        for (int row = 0; row < 5; ++row) QCOMPARE(status(*window, row), QStringLiteral("+ Ready"));
    }

    // The line of ours after a batch that changed a project, and only then.
    void a_batch_that_changed_a_project_ends_with_the_undo_line() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered"), QStringLiteral("sample-overlay")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        const Projects projects = window->selected_projects();

        // Nothing written: no line.
        QVERIFY(window->run_batch("split", saving_job(projects, {OutcomeKind::NoChange, OutcomeKind::Skipped})));
        QVERIFY(wait_for_batch(*window));
        QVERIFY(logged(*window).contains(QStringLiteral("--- HOÀN TẤT ---")));
        QVERIFY(!logged(*window).contains(kUndoHint));
        QVERIFY(!window->btn_undo()->isEnabled());

        // One project written: the batch's lines, then ours, last.
        QVERIFY(window->run_batch("split", saving_job(projects, {OutcomeKind::Failed, OutcomeKind::Done})));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(logged(*window).last(), kUndoHint);
        QCOMPARE(logged(*window).count(kUndoHint), 1);
        QVERIFY(window->btn_undo()->isEnabled());
        QCOMPARE(window->log_text()->line_color(int(window->log_text()->lines().size()) - 1), QColor(0x00, 0xff, 0x00));

        // Done without writing a document (as a scan that learns from the
        // projects): nothing of this batch to undo, so no line, although
        // the button can still undo the batch before.
        QVERIFY(window->run_batch("learn", [projects](BatchContext& ctx) {
            return run_batch(projects, ctx, BatchFrame{}, [](const ProjectEntry& project, const step::Context&) {
                ProjectOutcome outcome = step::outcome_for(project);
                outcome.kind = OutcomeKind::Done;
                return outcome;
            });
        }));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(logged(*window).count(kUndoHint), 1);
        QVERIFY(window->btn_undo()->isEnabled());

        // The undo itself is not pointed at: the button never undoes one.
        dialogs.answers = {true};
        QVERIFY(press_and_wait(*window, window->btn_undo()));
        QVERIFY2(logged(*window).last().startsWith(QStringLiteral("--- HOÀN TẤT HOÀN TÁC")),
                 qPrintable(logged(*window).last()));
        QCOMPARE(dialogs.unexpected, 0);
    }

    // A batch of the window as the user runs it, with the core's outcomes:
    // the split of two samples and a folder without a document, then a
    // scan of the same projects, which writes none of them.
    void real_batches_fill_the_list() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        ws.add_project(QStringLiteral("empty"), QStringLiteral("Không có tài liệu"), "");
        ws.add_samples({QStringLiteral("sample-subtitles")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        QCOMPARE(status(*window, 0), QStringLiteral("✅ Xong"));
        QCOMPARE(status(*window, 0, Qt::ToolTipRole), QStringLiteral("Đã ghi; CapCut sẽ nạp lại dự án."));
        QCOMPARE(status(*window, 1), QStringLiteral("⏭ Bỏ qua"));
        QCOMPARE(status(*window, 1, Qt::ToolTipRole),
                 QStringLiteral("Không có draft_content.json trong thư mục \"%1\"")
                     .arg(ws.project_path(QStringLiteral("empty"))));
        QCOMPARE(status(*window, 2), QStringLiteral("✅ Xong"));

        QVERIFY(press_and_wait(*window, window->tab_scanner()->btn_import_project()));
        QCOMPARE(status(*window, 0), QStringLiteral("✅ Xong"));
        QCOMPARE(status(*window, 0, Qt::ToolTipRole), QStringLiteral("Đã quét mẫu từ dự án; dự án không bị sửa."));
        QCOMPARE(status(*window, 1), QStringLiteral("⏭ Bỏ qua"));
        QCOMPARE(logged(*window).count(kUndoHint), 1);  // the split's, not the scan's
    }
};

SPLICORA_GUI_TEST(ProjectStatusTest);

}  // namespace splicora::gui::test

#include "project_status_test.moc"
