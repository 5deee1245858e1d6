// The project list after a batch: each project's outcome in its status,
// the reason in the tool tip, "+ Ready" again at the next refresh; and the
// line that points at "↩ Hoàn tác" after a batch that changed a project.
#include "core/backups.h"
#include "core/draft_manager.h"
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

const QString kUndoHint = QStringLiteral("↩ Có thể hoàn tác lô này bằng nút \"↩ Hoàn tác\".");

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
        BatchResult result;
        std::size_t i = 0;
        for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
            ProjectOutcome outcome{project.path, project.name, kinds.at(i++), {}, {}};
            if (outcome.kind == OutcomeKind::Done) {
                DraftManager store(project.path);
                store.save(*store.read_content());
            } else if (outcome.kind != OutcomeKind::NoChange) {
                outcome.reason = "lý do " + std::to_string(i);
            }
            if (outcome.kind == OutcomeKind::Stranded) outcome.stranded_folder = project.path + "_sync";
            result.outcomes.push_back(std::move(outcome));
        });
        ctx.log("--- HOÀN TẤT ---");
        return result;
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
            {QStringLiteral("⚠ Chưa nạp lại"), QColor("#f39c12"),
             QStringLiteral("lý do 2\nĐã ghi, nhưng thư mục chưa đổi lại được tên: ") +
                 QString::fromStdString(projects[1].path) + QStringLiteral("_sync")},
            {QStringLiteral("⏭ Bỏ qua"), QColor("#f39c12"), QStringLiteral("lý do 3")},
            {QStringLiteral("❌ Lỗi"), QColor("#e74c3c"), QStringLiteral("lý do 4")},
            {QStringLiteral("+ Ready"), QColor("#3498db"), QString()},
        };
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(status(*window, row), expected[row].text);
            QCOMPARE(status_color(*window, row), expected[row].color);
            QCOMPARE(status(*window, row, Qt::ToolTipRole), expected[row].tip);
        }

        // A later batch over one project changes that row only.
        QVERIFY(window->run_batch("split", saving_job({projects[0]}, {OutcomeKind::NoChange})));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(status(*window, 0), QStringLiteral("— Không đổi"));
        QCOMPARE(status(*window, 0, Qt::ToolTipRole), QStringLiteral("Không có gì để thay đổi; không ghi gì."));
        QCOMPARE(status(*window, 3), QStringLiteral("❌ Lỗi"));

        // A batch that ends in an error has no outcomes: the rows stay.
        QVERIFY(window->run_batch("split", [](BatchContext&) -> BatchResult { throw InvalidInput("hỏng"); }));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(status(*window, 3), QStringLiteral("❌ Lỗi"));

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
        QCOMPARE(logged(*window).last(), QStringLiteral("--- HOÀN TẤT ---"));
        QVERIFY(!window->btn_undo()->isEnabled());

        // One project written: the batch's closing line, then ours.
        QVERIFY(window->run_batch("split", saving_job(projects, {OutcomeKind::Failed, OutcomeKind::Done})));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(logged(*window).mid(logged(*window).size() - 2),
                 (QStringList{QStringLiteral("--- HOÀN TẤT ---"), kUndoHint}));
        QVERIFY(window->btn_undo()->isEnabled());
        QCOMPARE(window->log_text()->line_color(int(logged(*window).size()) - 1), QColor(0x00, 0xff, 0x00));

        // Done without writing a document (as a scan that learns from the
        // projects): nothing of this batch to undo, so no line, although
        // the button can still undo the batch before.
        QVERIFY(window->run_batch("learn", [projects](BatchContext& ctx) {
            BatchResult result;
            for_each_project(projects, ctx, result, [&](const ProjectEntry& project) {
                result.outcomes.push_back({project.path, project.name, OutcomeKind::Done, {}, {}});
            });
            ctx.log("--- HOÀN TẤT ---");
            return result;
        }));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(logged(*window).last(), QStringLiteral("--- HOÀN TẤT ---"));
        QVERIFY(window->btn_undo()->isEnabled());

        // The undo itself is not pointed at: the button never undoes one.
        dialogs.answers = {true};
        QTest::mouseClick(window->btn_undo(), Qt::LeftButton);
        QVERIFY(wait_for_batch(*window));
        QVERIFY2(logged(*window).last().startsWith(QStringLiteral("--- HOÀN TẤT HOÀN TÁC")),
                 qPrintable(logged(*window).last()));
        QCOMPARE(dialogs.unexpected, 0);
    }
};

SPLICORA_GUI_TEST(ProjectStatusTest);

}  // namespace splicora::gui::test

#include "project_status_test.moc"
