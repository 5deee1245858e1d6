// "Chạy thử" beside the progress bar: every button runs dry, the status
// column and the preview show what would change, and "Áp dụng" writes
// exactly that for the projects still ticked, naming any project that
// changed on disk meanwhile.
#include "gui/tabs/captions_sync_tab.h"
#include "gui/widgets/project_list.h"
#include "gui/widgets/timeline_preview.h"
#include "gui/widgets/undo_button.h"
#include "gui_test_support.h"
#include "store/backups.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace splicora::gui::test {
namespace {

// Folder keys of the two sample projects, passed to the workspace.
const QString kNumbered = QStringLiteral("sample-numbered");
const QString kSubtitles = QStringLiteral("sample-subtitles");
// The names the project list shows for the samples, used by row_of to find their rows.
const QString kNumberedName = QStringLiteral("Ghép theo số");
const QString kSubtitlesName = QStringLiteral("Phụ đề mẫu");

// Returns the display text of column 1, the status column, in the row that row_of finds for the
// given name.
QString status_of(MainWindow& window, const QString& name) {
    auto* model = window.project_scroll()->model();
    return model->data(model->index(row_of(window, name), 1), Qt::DisplayRole).toString();
}

// Highlights a project by its status cell, which never ticks.
void highlight(MainWindow& window, const QString& name) {
    ProjectList* list = window.project_scroll();
    // Mouse events for an item view go to its viewport, and visualRect gives the cell's place in
    // viewport coordinates. The click lands in the centre of the status cell.
    const QRect cell = list->visualRect(list->model()->index(row_of(window, name), 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

// Covers dry runs from the main window: what a dry run shows, how Apply writes its held results,
// how a project changed on disk in between is handled, and an undo run dry.
class DryRunWindowTest : public QObject {
    Q_OBJECT

private slots:
    void a_dry_run_shows_its_result_and_apply_writes_exactly_that() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        dialogs.answers = {true};  // the random cut's question
        auto window = ws.open_window(dialogs);
        // Showing the window at a real size gives visualRect usable cell positions for the mouse
        // click in highlight.
        window->resize(1200, 900);
        window->show();
        const std::string numbered = ws.document(kNumbered);
        const std::string subtitles = ws.document(kSubtitles);
        // No dry run has happened yet, so there is nothing to apply.
        QVERIFY(!window->btn_apply()->isEnabled());

        tick_all(*window);
        window->chk_dry_run()->setChecked(true);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_random_cut()));
        // The dry run must leave both documents byte for byte as they were and must not create a
        // backup batch.
        QCOMPARE(ws.document(kNumbered), numbered);
        QCOMPARE(ws.document(kSubtitles), subtitles);
        QVERIFY(backups::list_batches().empty());
        const QStringList lines = logged(*window);
        QVERIFY2(lines.contains(QStringLiteral("🔍 Chạy thử: không ghi gì vào dự án.")), qPrintable(lines.join('\n')));
        QVERIFY(lines.last().startsWith(QStringLiteral("👁 Chạy thử xong")));
        const QString shown = status_of(*window, kNumberedName);
        // The cut is random: what it sums up differs from run to run.
        QVERIFY2(shown.startsWith(QStringLiteral("👁 ")) && shown.size() > 4, qPrintable(shown));
        QVERIFY(window->btn_apply()->isEnabled());

        // The preview shows "Trước" and "Sau" from the dry run, reading nothing.
        const auto held = window->dry_results()->held_for(ws.project_path(kNumbered).toStdString());
        // held_for looks up the result kept for this project's path. It must exist because the
        // project was ticked for the dry run.
        QVERIFY(held.has_value());
        highlight(*window, kNumberedName);
        // The test polls loading() for up to 30000 ms before it reads before() and after().
        QVERIFY(QTest::qWaitFor([&] { return !window->preview()->loading(); }, 30000));
        QVERIFY(window->preview()->before() && window->preview()->after());
        // Equal segment counts on both sides tie what the preview shows to the held dry-run
        // result.
        QCOMPARE(window->preview()->after()->segment_count(), held->after->segment_count());
        QCOMPARE(window->preview()->before()->segment_count(), held->before->segment_count());

        // Applied to the one project still ticked: exactly the held bytes,
        // the other left as it is; one backup batch of the button's action.
        window->project_scroll()->model()->set_checked(row_of(*window, kSubtitlesName), false);
        // The dry-run box is cleared before Apply is pressed, so Apply is tested with the box off.
        window->chk_dry_run()->setChecked(false);
        QVERIFY(press_and_wait(*window, window->btn_apply()));
        // The file must equal the bytes the dry run produced, exactly.
        QCOMPARE(ws.document(kNumbered), held->bytes);
        QCOMPARE(ws.document(kSubtitles), subtitles);
        const auto batches = backups::list_batches();
        QCOMPARE(batches.size(), std::size_t{1});
        // The one backup batch records the action of the button that made the dry run,
        // "random-cut".
        QCOMPARE(batches[0].action, std::string("random-cut"));
        QCOMPARE(status_of(*window, kNumberedName), QStringLiteral("✅ Xong"));
        // After Apply, the held results are gone and the button is disabled again, because nothing
        // is left to apply.
        QVERIFY(!window->dry_results());
        QVERIFY(!window->btn_apply()->isEnabled());
        QCOMPARE(dialogs.unexpected, 0);
    }

    void apply_names_a_project_changed_since_and_writes_the_others() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        window->chk_dry_run()->setChecked(true);
        // Split runs dry on both ticked projects, so each one gets a held result.
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        const auto held = window->dry_results()->held_for(ws.project_path(kSubtitles).toStdString());
        QVERIFY(held.has_value());
        // CapCut saves one project meanwhile.
        const QString changed = QString::fromStdString(
            window->dry_results()->held_for(ws.project_path(kNumbered).toStdString())->content_path);
        // content_path is the file the held result was made from. Appending one newline changes
        // its bytes, so it no longer matches what the dry run read.
        QFile file(changed);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\n");
        file.close();
        // Records the edited document so the test can show that Apply left it alone.
        const std::string changed_bytes = ws.document(kNumbered);

        QVERIFY(press_and_wait(*window, window->btn_apply()));
        // The changed project keeps its edit, while the other project receives exactly its held
        // bytes.
        QCOMPARE(ws.document(kNumbered), changed_bytes);
        QCOMPARE(ws.document(kSubtitles), held->bytes);
        QVERIFY2(logged(*window).contains(QStringLiteral("   ⚠️ ") + kNumberedName +
                                          QStringLiteral(": tài liệu đã đổi từ lúc chạy thử nên không ghi; hãy chạy thử lại")),
                 qPrintable(logged(*window).join('\n')));
        // The changed project is marked skipped, not failed.
        QCOMPARE(status_of(*window, kNumberedName), QStringLiteral("⏭ Bỏ qua"));
    }

    void an_undo_runs_dry_but_is_not_applied() {
        Workspace ws;
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        // This split is not dry, so it leaves a backup batch for the undo to work on.
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        const std::string split = ws.document(kNumbered);
        window->chk_dry_run()->setChecked(true);
        dialogs.answers = {true};  // the undo's question
        // The undo is pressed with the dry-run box on.
        QVERIFY(press_and_wait(*window, window->btn_undo()));
        // The document stays as the split left it.
        QCOMPARE(ws.document(kNumbered), split);
        QVERIFY(status_of(*window, kNumberedName).startsWith(QStringLiteral("👁 ")));
        // An undo run dry leaves nothing for Apply, so the button stays disabled.
        QVERIFY(!window->btn_apply()->isEnabled());
        QVERIFY(logged(*window).last().startsWith(QStringLiteral("👁 Chạy thử hoàn tác xong")));
        // The split's batch, first in the list, is still not marked undone.
        QVERIFY(!backups::list_batches().front().undone);
    }
};

SPLICORA_GUI_TEST(DryRunWindowTest);

}  // namespace splicora::gui::test

#include "dry_run_window_test.moc"
