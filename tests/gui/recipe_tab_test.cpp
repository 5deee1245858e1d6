// The "Công thức" tab over copies of the sample projects: steps taken from
// the other tabs' settings, reordered and removed; saved, refused, loaded;
// run over the ticked projects as one batch that one undo puts back.
#include "store/backups.h"
#include "batches/recipe.h"
#include "batches/buttons.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui/tabs/recipe_tab.h"
#include "gui/widgets/undo_button.h"
#include "gui_test_support.h"
#include "platform/file_system.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

namespace splicora::gui::test {
namespace {

// Sample folder names passed to Workspace::add_samples and ws.document; each test builds its own
// Workspace, so no test sees another's files.
const QString kNumbered = QStringLiteral("sample-numbered");
const QString kSubtitles = QStringLiteral("sample-subtitles");

// Chooses the button "{tab} › {button}" in the tab's box and presses
// "Thêm bước từ tab {tab}".
void add_step(RecipeTab& tab, const QString& source) {
    // findText matches the whole entry text, case included, so the label must be written exactly
    // as the box shows it, for example "KeyFrames › THÊM KEYFRAMES". An unknown label gives -1;
    // QVERIFY2 then records the failure with the label and returns from add_step before anything
    // is chosen or pressed.
    const int index = tab.combo_source()->findText(source);
    QVERIFY2(index >= 0, qPrintable(source));
    // The entry is chosen before the click because the add button acts on the chosen entry, and
    // its text follows that choice, as the check on "Thêm bước từ tab KeyFrames" below relies on.
    tab.combo_source()->setCurrentIndex(index);
    QTest::mouseClick(tab.btn_add_step(), Qt::LeftButton);
}

// The texts as the list shows them, in row order: a number, the button's name, then the action
// with its options after the dash.
QStringList entries(const RecipeTab& tab) {
    QStringList shown;
    for (int i = 0; i < tab.list_steps()->count(); ++i) shown << tab.list_steps()->item(i)->text();
    return shown;
}

// Reads the tab's recipe rather than the list widget, so order checks do not depend on how a
// step's text is formatted.
std::vector<std::string> actions(const RecipeTab& tab) {
    std::vector<std::string> names;
    for (const recipe::Step& step : tab.current_recipe().steps) names.push_back(step.action);
    return names;
}

}  // namespace

class RecipeTabTest : public QObject {
    Q_OBJECT
private slots:
    // "&" in a button's, a check box's or a tab's text is shown as written,
    // never taken as a shortcut mark: "Captions & Sync" keeps its "&" in the
    // recipe's add button, whichever tab's button is chosen.
    void no_text_loses_its_ampersand() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // Each "&&" pair is removed first, then any "&" still left is one Qt would take as a
        // shortcut mark; "Captions && Sync" passes, "Captions & Sync" fails. The label is taken by
        // value, so remove does not touch the widget's text.
        const auto lone_mark = [](QString label) { return label.remove(QStringLiteral("&&")).contains(u'&'); };
        RecipeTab* tab = window->tab_recipe();
        bool sync_seen = false;
        // Every entry is chosen in turn because the add button's text is rebuilt from the chosen
        // entry.
        for (int i = 0; i < tab->combo_source()->count(); ++i) {
            tab->combo_source()->setCurrentIndex(i);
            const QString label = tab->btn_add_step()->text();
            QVERIFY2(!lone_mark(label), qPrintable(label));
            // The box's own entry text has a single "&", while the button must show it doubled to
            // keep it visible.
            if (tab->combo_source()->itemText(i).startsWith(QStringLiteral("Captions & Sync"))) {
                QCOMPARE(label, QStringLiteral("Thêm bước từ tab Captions && Sync"));
                sync_seen = true;
            }
        }
        // Without this, a box with no Captions & Sync entry would skip the comparison above and
        // still pass.
        QVERIFY(sync_seen);
        // findChildren searches the whole widget tree, so every button and tab bar of the window
        // is checked, not only the recipe tab's.
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
            QVERIFY2(!lone_mark(button->text()), qPrintable(button->text()));
        for (const QTabWidget* tabs : window->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) QVERIFY2(!lone_mark(tabs->tabText(i)), qPrintable(tabs->tabText(i)));
    }

    void steps_come_from_the_tabs_settings() {
        Workspace ws;
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        RecipeTab* tab = window->tab_recipe();
        // Every button that edits documents, from the tab bar's order.
        int editing_faces = 0;
        // Only rows with a prepare count; each such action adds one entry per face, so an action
        // with two buttons adds two entries.
        for (const ButtonEntry& row : buttons())
            if (row.prepare) editing_faces += static_cast<int>(button_faces(row.action).size());
        QCOMPARE(tab->combo_source()->count(), editing_faces);
        // A floor as well, so that an empty buttons() table, which would make both counts zero,
        // cannot pass.
        QVERIFY(editing_faces >= 19);
        // The first entry comes from the first tab in tab bar order.
        QCOMPARE(tab->combo_source()->itemText(0), QStringLiteral("Animation › ÁP DỤNG LIỀN MẠCH"));

        KeyframesTab* keyframes = window->tab_keyframes();
        // The keyframes tab's settings are read when the step is added: zoom_in ticked and a
        // duration of 1.5 appear as "--zoom-in=100,150" and "--length 1.5" in the first expected
        // step.
        keyframes->kf_entry("zoom_in")->check->setChecked(true);
        keyframes->ent_anim_duration()->setText(QStringLiteral("1.5"));
        add_step(*tab, QStringLiteral("KeyFrames › THÊM KEYFRAMES"));
        // After the click the button names only the chosen entry's tab, without the button's own
        // name.
        QCOMPARE(tab->btn_add_step()->text(), QStringLiteral("Thêm bước từ tab KeyFrames"));
        // From 0 and to 2 become "--from 0 --to 2" in the random-cut step.
        window->tab_sync()->ent_random_from()->setText(QStringLiteral("0"));
        window->tab_sync()->ent_random_to()->setText(QStringLiteral("2"));
        add_step(*tab, QStringLiteral("Captions & Sync › THỰC HIỆN CẮT & XÓA"));
        add_step(*tab, QStringLiteral("Captions & Sync › CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"));

        // Each step is an action with its option list in order; split takes none.
        const std::vector<recipe::Step> expected = {
            {"add-keyframes", {"--zoom-in=100,150", "--from", "0", "--to", "0", "--length", "1.5"}},
            {"random-cut", {"--from", "0", "--to", "2"}},
            {"split", {}}};
        QCOMPARE(tab->current_recipe().steps, expected);
        QCOMPARE(entries(*tab),
                 (QStringList{QStringLiteral("1. THÊM KEYFRAMES — add-keyframes --zoom-in=100,150 --from 0 --to 0 "
                                             "--length 1.5"),
                              QStringLiteral("2. THỰC HIỆN CẮT & XÓA — random-cut --from 0 --to 2"),
                              QStringLiteral("3. CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA) — split")}));
        // The log names the step by its place in the recipe, here the third.
        QCOMPARE(logged(*window).last(), QStringLiteral("➕ Công thức: bước 3 từ tab Captions & Sync: split"));

        // Settings the tab would refuse make no step; the line names the
        // place the step would have taken.
        window->tab_sync()->ent_random_from()->setText(QStringLiteral("5"));
        // With from 5 above to 2 the step is refused; the error calls it step 4, the place it
        // would have taken, and names the recipe 'chưa đặt tên' as no name was typed.
        add_step(*tab, QStringLiteral("Captions & Sync › THỰC HIỆN CẮT & XÓA"));
        QCOMPARE(logged(*window).last(),
                 QStringLiteral("Lỗi: Công thức 'chưa đặt tên', bước 4 (random-cut), --from: Giá trị 'Từ' phải nhỏ "
                                "hơn hoặc bằng 'Đến'!"));
        // With no effect chosen the transitions step is refused as well, again as step 4, since
        // the refused step took no place.
        add_step(*tab, QStringLiteral("Transitions › Áp dụng lặp lại"));
        QCOMPARE(logged(*window).last(),
                 QStringLiteral("Lỗi: Công thức 'chưa đặt tên', bước 4 (add-transitions), \"options\": Hãy chọn ít "
                                "nhất 1 hiệu ứng!"));
        // Neither refused step reached the list.
        QCOMPARE(tab->list_steps()->count(), 3);

        // Reordered and removed.
        tab->list_steps()->setCurrentRow(2);
        // Row 2 (split) moves up twice to row 0; the selection follows it.
        QTest::mouseClick(tab->btn_step_up(), Qt::LeftButton);
        QTest::mouseClick(tab->btn_step_up(), Qt::LeftButton);
        // A press at the top leaves the order as it is.
        QTest::mouseClick(tab->btn_step_up(), Qt::LeftButton);  // at the top already
        QCOMPARE(actions(*tab), (std::vector<std::string>{"split", "add-keyframes", "random-cut"}));
        QCOMPARE(tab->list_steps()->currentRow(), 0);
        // From row 0, down swaps split with add-keyframes below it.
        QTest::mouseClick(tab->btn_step_down(), Qt::LeftButton);
        QCOMPARE(actions(*tab), (std::vector<std::string>{"add-keyframes", "split", "random-cut"}));
        tab->list_steps()->setCurrentRow(0);
        // Removing row 0 renumbers the rest, so the former second step now shows "1.".
        QTest::mouseClick(tab->btn_remove_step(), Qt::LeftButton);
        QCOMPARE(actions(*tab), (std::vector<std::string>{"split", "random-cut"}));
        QCOMPARE(tab->list_steps()->item(0)->text(), QStringLiteral("1. CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA) — split"));
        QCOMPARE(dialogs.unexpected, 0);
    }

    void saved_refused_and_loaded() {
        Workspace ws;
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        RecipeTab* tab = window->tab_recipe();
        // Two steps without options, which become mute and shuffle in the file compared below.
        add_step(*tab, QStringLiteral("Captions & Sync › TẮT HẾT ÂM THANH GỐC"));
        add_step(*tab, QStringLiteral("Captions & Sync › XÁO TRỘN VỊ TRÍ VIDEO"));

        tab->ent_recipe_name()->setText(QStringLiteral("../ra ngoài"));
        // A name with "../" is refused, and the recipe folder still does not exist afterwards, so
        // the refusal comes before anything is created on disk.
        QTest::mouseClick(tab->btn_save_recipe(), Qt::LeftButton);
        QVERIFY2(logged(*window).last().startsWith(QStringLiteral("Lỗi: Tên công thức \"../ra ngoài\" không dùng được")),
                 qPrintable(logged(*window).last()));
        QVERIFY(!std::filesystem::exists(path_from_utf8(recipe::folder())));

        tab->ent_recipe_name()->setText(QStringLiteral("Tết"));
        // A name with letters beyond ASCII is accepted; the file's text must equal to_text of a
        // recipe with that name and both steps.
        QTest::mouseClick(tab->btn_save_recipe(), Qt::LeftButton);
        const std::string path = recipe::file_of("Tết");
        QCOMPARE(logged(*window).last(),
                 QStringLiteral("💾 Đã lưu công thức 'Tết' (2 bước): ") + QString::fromStdString(path));
        QCOMPARE(QString::fromStdString(read_file(path)),
                 QString::fromStdString(recipe::to_text({"Tết", {{"mute", {}}, {"shuffle", {}}}})));
        // After saving, the saved-recipes box shows the new name.
        QCOMPARE(tab->combo_saved()->currentText(), QStringLiteral("Tết"));

        // The same name again asks first; "no" keeps the file.
        tab->list_steps()->setCurrentRow(1);
        // The tab now holds one step; saving under the same name asks first, and with the answer
        // false the file keeps its two steps.
        QTest::mouseClick(tab->btn_remove_step(), Qt::LeftButton);
        dialogs.answers = {false};
        QTest::mouseClick(tab->btn_save_recipe(), Qt::LeftButton);
        QCOMPARE(dialogs.asked.back().text, QStringLiteral("Công thức 'Tết' đã có. Ghi đè?"));
        QCOMPARE(std::get<recipe::Recipe>(recipe::load("Tết")).steps.size(), std::size_t{2});

        // Loaded back, in place of what the tab held.
        QTest::mouseClick(tab->btn_load_recipe(), Qt::LeftButton);
        QCOMPARE(actions(*tab), (std::vector<std::string>{"mute", "shuffle"}));
        QCOMPARE(logged(*window).last(), QStringLiteral("📂 Đã mở công thức 'Tết' (2 bước)."));

        // A recipe that names a template the library no longer holds opens,
        // so that the step can be removed, and says which step cannot run.
        write_file_atomic(recipe::file_of("cũ"),
                         R"({"name": "cũ", "steps": [{"action": "split"}, {"action": "add-transitions",
                             "options": ["--name", "Mờ dần"]}]})");
        // The file is written directly, so the box must be refreshed before it can list "cũ".
        tab->refresh_saved_recipes();
        tab->combo_saved()->setCurrentIndex(tab->combo_saved()->findText(QStringLiteral("cũ")));
        QTest::mouseClick(tab->btn_load_recipe(), Qt::LeftButton);
        // Both steps are loaded even though the second cannot run; the error names that step,
        // numbered from 1.
        QCOMPARE(actions(*tab), (std::vector<std::string>{"split", "add-transitions"}));
        QVERIFY2(logged(*window).last().startsWith(QStringLiteral(
                     "Lỗi: Công thức 'cũ', bước 2 (add-transitions), --name: thư viện mẫu không còn \"Mờ dần\"")),
                 qPrintable(logged(*window).last()));
        QCOMPARE(dialogs.unexpected, 0);
    }

    void runs_as_one_batch_that_one_undo_puts_back() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        RecipeTab* tab = window->tab_recipe();
        // The documents' text before any run, compared after the refused run and after the undo.
        const std::string numbered = ws.document(kNumbered), subtitles = ws.document(kSubtitles);

        // Checks come in this order: no ticked project, then a recipe with no steps; neither runs
        // anything.
        QTest::mouseClick(tab->btn_run_recipe(), Qt::LeftButton);
        QCOMPARE(logged(*window).last(), QStringLiteral("Lỗi: Chưa chọn project!"));
        tick_all(*window);
        QTest::mouseClick(tab->btn_run_recipe(), Qt::LeftButton);
        QCOMPARE(logged(*window).last(),
                 QStringLiteral("Lỗi: Công thức chưa có bước nào. Hãy thêm bước từ các tab!"));

        add_step(*tab, QStringLiteral("Captions & Sync › CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"));
        add_step(*tab, QStringLiteral("Captions & Sync › TẮT HẾT ÂM THANH GỐC"));
        tab->ent_recipe_name()->setText(QStringLiteral("nhanh"));
        dialogs.answers = {false};
        // Answer false: the question lists each step by number and action, and nothing runs or
        // changes.
        QTest::mouseClick(tab->btn_run_recipe(), Qt::LeftButton);
        QCOMPARE(dialogs.asked.back().text,
                 QStringLiteral("Chạy công thức 'nhanh' (2 bước) cho 2 dự án?\n1. split\n2. mute"));
        QVERIFY(!window->busy());
        QCOMPARE(ws.document(kNumbered), numbered);

        dialogs.answers = {true};
        // The log size before the run, so that only the run's own lines are taken.
        const qsizetype before = logged(*window).size();
        QTest::mouseClick(tab->btn_run_recipe(), Qt::LeftButton);
        // Right after the click the window is busy, and running or adding steps is disabled until
        // the batch ends.
        QVERIFY(window->busy());
        QVERIFY(!tab->btn_run_recipe()->isEnabled());
        QVERIFY(!tab->btn_add_step()->isEnabled());
        QVERIFY(wait_for_batch(*window));
        QVERIFY(tab->btn_run_recipe()->isEnabled());
        const QStringList lines = logged(*window).mid(before);
        QCOMPARE(lines.first(), QStringLiteral("--- Bắt đầu công thức 'nhanh' (2 bước) ---"));
        QVERIFY2(lines.contains(QStringLiteral("   ▶ Bước 2/2 (TẮT HẾT ÂM THANH GỐC): mute")), qPrintable(lines.join('\n')));
        QCOMPARE(lines.count(QStringLiteral("   ✅ Thành công!")), 2);
        // The completion line comes second to last; the undo hint is appended after it.
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("--- HOÀN TẤT CÔNG THỨC 'nhanh' (2/2) ---"));
        // One backup batch, which the undo button takes back.
        QCOMPARE(lines.last(), QStringLiteral("↩ Có thể hoàn tác lô này bằng nút \"↩ Hoàn tác\"."));
        QCOMPARE(window->batch_runner()->last_result().succeeded, std::size_t{2});
        QVERIFY(ws.document(kNumbered) != numbered);
        QVERIFY(ws.document(kSubtitles) != subtitles);

        // The undo button puts both documents back.
        const auto batches = backups::list_batches();
        // The whole recipe is one backup batch, named "recipe " plus the recipe's name.
        QCOMPARE(batches.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(batches.front().action), QStringLiteral("recipe nhanh"));
        QVERIFY(window->btn_undo()->isEnabled());
        dialogs.answers = {true};
        // One undo, answered yes, brings back both documents.
        QVERIFY(press_and_wait(*window, window->btn_undo()));
        QCOMPARE(ws.document(kNumbered), numbered);
        QCOMPARE(ws.document(kSubtitles), subtitles);
        QCOMPARE(dialogs.unexpected, 0);
    }
};

SPLICORA_GUI_TEST(RecipeTabTest);

}  // namespace splicora::gui::test

#include "recipe_tab_test.moc"
