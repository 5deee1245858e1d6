// The "Effect" tab: the queue (click order, once each, untouched by
// searches and by removing, emptied after every add that started), the
// search (lower case, blanks kept), the percent field, the batches' lines.
#include "gui/tabs/effects_tab.h"
#include "gui/widgets/button_list.h"
#include "template_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace splicora::gui::test {
namespace {

const QString kNumbered = QStringLiteral("sample-numbered");  // "Ghép theo số", 4 clips, 18 s
const QString kOverlay = QStringLiteral("sample-overlay");    // "Lớp phủ & hiệu ứng"

// The library's four effect names in library order. Two of them contain "FX", so the search tests
// can match more than one name.
QStringList effect_names() {
    return {QStringLiteral("Lấp lánh"), QStringLiteral("Mưa rơi"), QStringLiteral("Glow FX"),
            QStringLiteral("Sóng FX mạnh")};
}

// Clicks the button of `name` in the list as it is drawn now.
void click_effect(EffectsTab& tab, const QString& name) {
    // Looks the name up among the rows the list shows now, which the search may have filtered, and
    // fails the test if the name is not shown.
    ButtonList* list = tab.eff_list_scroll();
    const qsizetype row = list->model()->names().indexOf(name);
    QVERIFY2(row >= 0, qPrintable(name));
    // press takes an int row, hence the cast from qsizetype.
    list->press(static_cast<int>(row));
}

// Returns the tab's queue in click order as plain std::string names.
std::vector<std::string> queue(const EffectsTab& tab) {
    return tab.current_selected_effects();
}

}  // namespace

// Covers the Effect tab: its texts, the queue, the search, the percent field, refusals, and the
// log lines of add and clear batches.
class EffectsTabTest : public QObject {
    Q_OBJECT
private slots:
    void starts_with_its_texts_and_the_library() {
        Workspace ws;
        // The effect names fill the first of the five library lists; the other four lists are
        // empty.
        write_library({effect_names(), {}, {}, {}, {}});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* tab = window->tab_effect();
        QCOMPARE(tab->eff_search()->placeholderText(), QStringLiteral("Tìm hiệu ứng..."));
        QCOMPARE(tab->btn_clear_effects()->text(), QStringLiteral("Xóa tất cả Effect"));
        QCOMPARE(tab->btn_apply_effects()->text(), QStringLiteral("THÊM EFFECTS"));
        // The percent field starts at "100", the whole timeline.
        QCOMPARE(tab->eff_time_spin()->text(), QStringLiteral("100"));
        QCOMPARE(tab->check_each_seg()->text(), QStringLiteral("Chèn Effect vào từng clip"));
        QVERIFY(!tab->check_each_seg()->isChecked());
        QStringList labels;
        // findChildren searches the tab recursively, so each expected caption only has to appear
        // on some label under it.
        for (QLabel* label : tab->findChildren<QLabel*>()) labels << label->text();
        for (const char* text : {"KHO HIỆU ỨNG", "Danh sách mẫu", "Hiệu ứng sẽ áp dụng:", "THIẾT LẬP", "Thời gian (%)"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        ButtonListModel* list = tab->eff_list_scroll()->model();
        QCOMPARE(list->names(), effect_names());
        // Each button is drawn as the name with a "[+] " prefix, while names() keeps the bare
        // name.
        QCOMPARE(list->data(list->index(0), Qt::DisplayRole).toString(), QStringLiteral("[+] Lấp lánh"));
        // The queue box is read-only, so only clicks on the list can fill it.
        QVERIFY(tab->selected_eff_listbox()->isReadOnly());
        QVERIFY(tab->selected_eff_listbox()->toPlainText().isEmpty());
    }

    void queue_keeps_first_clicks_once_each_through_searches() {
        Workspace ws;
        write_library({effect_names(), {}, {}, {}, {}});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* tab = window->tab_effect();
        click_effect(*tab, QStringLiteral("Mưa rơi"));
        click_effect(*tab, QStringLiteral("Lấp lánh"));
        // The second click on "Mưa rơi" is ignored: the name stays first rather than moving to the
        // end.
        click_effect(*tab, QStringLiteral("Mưa rơi"));
        QCOMPARE(queue(*tab), (std::vector<std::string>{"Mưa rơi", "Lấp lánh"}));
        // The box lists the queue one name per line, in the same order.
        QCOMPARE(tab->selected_eff_listbox()->toPlainText(), QStringLiteral("Mưa rơi\nLấp lánh"));

        // Lower case, blanks kept: "FX " matches "Sóng FX mạnh" only.
        tab->eff_search()->setText(QStringLiteral("FX "));
        QCOMPARE(tab->eff_list_scroll()->model()->names(), QStringList{QStringLiteral("Sóng FX mạnh")});
        // The lower-case query "fx" matches both names that contain "FX", so the match does not
        // depend on case.
        tab->eff_search()->setText(QStringLiteral("fx"));
        QCOMPARE(tab->eff_list_scroll()->model()->names(),
                 (QStringList{QStringLiteral("Glow FX"), QStringLiteral("Sóng FX mạnh")}));
        // This click happens while the list is filtered, and the name still goes to the end of the
        // queue.
        click_effect(*tab, QStringLiteral("Glow FX"));
        tab->eff_search()->clear();
        // Clearing the search brings back the full list and leaves the queue as it was.
        QCOMPARE(tab->eff_list_scroll()->model()->names(), effect_names());
        QCOMPARE(queue(*tab), (std::vector<std::string>{"Mưa rơi", "Lấp lánh", "Glow FX"}));
        QCOMPARE(tab->selected_eff_listbox()->toPlainText(), QStringLiteral("Mưa rơi\nLấp lánh\nGlow FX"));
    }

    void a_click_on_a_button_queues_it() {
        Workspace ws;
        write_library({effect_names(), {}, {}, {}, {}});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        window->show_tab(window->tab_effect());
        window->show();
        // The tab is shown and the window exposed so the mouse click below has real cell geometry
        // to land on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ButtonList* view = window->tab_effect()->eff_list_scroll();
        // Row 2 of the unfiltered list is "Glow FX".
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2)).center());
        QCOMPARE(queue(*window->tab_effect()), std::vector<std::string>{"Glow FX"});
    }

    void refusals_leave_the_queue() {
        Workspace ws;
        write_library({effect_names(), {}, {}, {}, {}});
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* tab = window->tab_effect();
        tab->btn_apply_effects()->click();  // no project (and an empty queue)
        tick_all(*window);
        tab->btn_apply_effects()->click();  // an empty queue
        click_effect(*tab, QStringLiteral("Lấp lánh"));
        // After this call no project is ticked, as the third refusal shows, while "Lấp lánh" stays
        // queued.
        tick(*window, {});
        tab->btn_apply_effects()->click();  // no project
        // None of the three refusals started a batch.
        QVERIFY(!window->busy());
        // The load line comes first, then one error per refusal. With neither a project nor a
        // queue, the missing project is the error reported.
        QCOMPARE(logged(*window), (QStringList{QStringLiteral("Đã nạp 1 dự án."), QStringLiteral("Lỗi: Chưa chọn project!"),
                                               QStringLiteral("Lỗi: Danh sách hiệu ứng trống. Hãy chọn từ kho bên trái!"),
                                               QStringLiteral("Lỗi: Chưa chọn project!")}));
        // The refusals leave the queued effect in place.
        QCOMPARE(queue(*tab), std::vector<std::string>{"Lấp lánh"});

        // A percent of zero over the whole timeline is refused before the
        // batch starts: the queue stays for another try, nothing is written.
        tick_all(*window);
        // "0" is a whole number, so it is read and then refused. Unreadable values, by contrast,
        // fall back to 100 below.
        tab->eff_time_spin()->setText(QStringLiteral("0"));
        const std::string before = ws.document(kNumbered);
        tab->btn_apply_effects()->click();
        QVERIFY(!window->busy());
        QCOMPARE(logged(*window).last(), QStringLiteral("Lỗi: Thời gian (%) phải lớn hơn 0!"));
        QCOMPARE(queue(*tab), std::vector<std::string>{"Lấp lánh"});
        QCOMPARE(tab->selected_eff_listbox()->toPlainText(), QStringLiteral("Lấp lánh"));
        QCOMPARE(ws.document(kNumbered), before);
    }

    // What the tab hands to the batch from the percent field: a whole number
    // with blanks around is taken, anything else gives 100 % of the 18 s
    // timeline, and the field then shows the 100 it gave.
    void percent_as_the_batch_sees_it_data() {
        // QtTest runs percent_as_the_batch_sees_it once for each row added here.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("shown");
        // " 40 " is read as 40 and the field keeps its blanks, since the field is rewritten only
        // when the value falls back to 100.
        QTest::newRow("blanks around 40") << " 40 " << 40 << " 40 ";
        // 150 is not capped: it gives 18,000,000 × 150 / 100 = 27,000,000, longer than the
        // timeline.
        QTest::newRow("above 100") << "150" << 150 << "150";
        // "50.5" is not whole, so 100 is used: 18,000,000 × 100 / 100 = 18,000,000, and the field
        // then shows "100".
        QTest::newRow("a decimal") << "50.5" << 100 << "100";
        QTest::newRow("empty") << "" << 100 << "100";
        QTest::newRow("letters") << "abc" << 100 << "100";
    }

    void percent_as_the_batch_sees_it() {
        QFETCH(QString, field);
        QFETCH(int, percent);
        QFETCH(QString, shown);
        Workspace ws;
        write_library({effect_names(), {}, {}, {}, {}});
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* tab = window->tab_effect();
        click_effect(*tab, QStringLiteral("Glow FX"));
        tab->eff_time_spin()->setText(field);
        tick_all(*window);
        tab->btn_apply_effects()->click();
        // The add runs as a batch, so the document is read only after the batch has ended.
        QVERIFY(wait_for_batch(*window));
        const qint64 length = document_of(ws, kNumbered)[QStringLiteral("duration")].toInteger();
        // A duration of 18,000,000 confirms the 18 s timeline that the expected lengths are based
        // on.
        QCOMPARE(length, qint64(18'000'000));
        QCOMPARE(effect_track_segments(document_of(ws, kNumbered)),
                 (QList<QPair<QString, qint64>>{{QStringLiteral("Glow FX"), length * percent / 100}}));
        QCOMPARE(tab->eff_time_spin()->text(), shown);
    }

    // Over the whole timeline at " 75 " percent: one effect track per queued
    // name, 75 % of the 18 s timeline; the queue is emptied afterwards.
    void adds_the_queue_and_empties_it() {
        Workspace ws;
        write_library({effect_names(), {}, {}, {}, {}});
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* tab = window->tab_effect();
        click_effect(*tab, QStringLiteral("Mưa rơi"));
        click_effect(*tab, QStringLiteral("Lấp lánh"));
        tab->eff_time_spin()->setText(QStringLiteral(" 75 "));
        tick_all(*window);
        tab->btn_apply_effects()->click();
        QVERIFY(wait_for_batch(*window));

        const QStringList lines = logged(*window);
        QCOMPARE(lines.value(1), QStringLiteral("--- Bắt đầu thêm 2 hiệu ứng ---"));
        // The batch ends with the project's success line followed by kUndoHint.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral(" + Thành công: Ghép theo số"), kUndoHint}));
        const qint64 length = document_of(ws, kNumbered)[QStringLiteral("duration")].toInteger();
        // Each queued effect gets 18,000,000 × 3 / 4 = 13,500,000, in queue order.
        QCOMPARE(effect_track_segments(document_of(ws, kNumbered)),
                 (QList<QPair<QString, qint64>>{{QStringLiteral("Mưa rơi"), length * 3 / 4},
                                                {QStringLiteral("Lấp lánh"), length * 3 / 4}}));
        QVERIFY(queue(*tab).empty());
        QVERIFY(tab->selected_eff_listbox()->toPlainText().isEmpty());
        // The field keeps " 75 " exactly as typed, because the value could be read.
        QCOMPARE(tab->eff_time_spin()->text(), QStringLiteral(" 75 "));
    }

    // Per clip, a percent that is not a whole number is not even read; a
    // project that fails still empties the queue.
    void per_clip_and_a_failing_project() {
        Workspace ws;
        write_library({effect_names(), {}, {}, {}, {}});
        // "{ not json" cannot be parsed, so this project fails when the batch reads it.
        ws.add_project(QStringLiteral("broken"), QStringLiteral("Hỏng"), "{ not json");
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* tab = window->tab_effect();
        click_effect(*tab, QStringLiteral("Glow FX"));
        tab->check_each_seg()->setChecked(true);
        // With per-clip on, this unreadable percent does not stop the batch.
        tab->eff_time_spin()->setText(QStringLiteral("50.5"));
        tick_all(*window);
        tab->btn_apply_effects()->click();
        QVERIFY(wait_for_batch(*window));
        const QStringList lines = logged(*window);
        QVERIFY2(!lines.contains(QStringLiteral(" + Thành công: Hỏng")), qPrintable(lines.join('\n')));
        const qsizetype done = lines.indexOf(QStringLiteral(" + Thành công: Ghép theo số"));
        QVERIFY2(done > 0, qPrintable(lines.join('\n')));
        // The summary counts the unreadable project as skipped, not as an error: 1 success, 0
        // errors, 1 skipped.
        QCOMPARE(lines.value(done + 1), QStringLiteral("1 thành công, 0 lỗi, 1 bỏ qua"));
        // Right after the summary, the skipped project is named along with the reason.
        QVERIFY2(lines.value(done + 2).startsWith(QStringLiteral("   ⚠️ Hỏng: không đọc được tài liệu (")),
                 qPrintable(lines.value(done + 2)));
        // The numbered sample has 4 clips, so one "Glow FX" per clip gives four entries.
        QCOMPARE(clip_effects_along(document_of(ws, kNumbered)),
                 QStringList(4, QStringLiteral("Glow FX")));
        QVERIFY(queue(*tab).empty());
    }

    // The queue is emptied after a batch that started even when no project
    // reported success; the unreadable document is logged, counted and
    // named, and nothing is written.
    void a_batch_without_a_success_still_empties_the_queue() {
        Workspace ws;
        write_library({effect_names(), {}, {}, {}, {}});
        ws.add_project(QStringLiteral("broken"), QStringLiteral("Hỏng"), "{ not json");
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* tab = window->tab_effect();
        click_effect(*tab, QStringLiteral("Mưa rơi"));
        click_effect(*tab, QStringLiteral("Glow FX"));
        tick_all(*window);
        tab->btn_apply_effects()->click();
        // busy() is true right after the click, which shows the batch started before the failure.
        QVERIFY(window->busy());
        QVERIFY(wait_for_batch(*window));
        const QStringList lines = logged(*window);
        QCOMPARE(lines.value(1), QStringLiteral("--- Bắt đầu thêm 2 hiệu ứng ---"));
        // Exactly five lines: load, start, system error, summary and the named skip.
        QCOMPARE(lines.size(), 5);
        QVERIFY2(lines[2].startsWith(QStringLiteral("Lỗi hệ thống khi áp dụng Effect: ")), qPrintable(lines[2]));
        QCOMPARE(lines[3], QStringLiteral("0 thành công, 0 lỗi, 1 bỏ qua"));
        QVERIFY2(lines[4].startsWith(QStringLiteral("   ⚠️ Hỏng: không đọc được tài liệu (")), qPrintable(lines[4]));
        // The unparseable file is still exactly what was written.
        QCOMPARE(ws.document(QStringLiteral("broken")), std::string("{ not json"));
        QVERIFY(queue(*tab).empty());
        QVERIFY(tab->selected_eff_listbox()->toPlainText().isEmpty());

        // The next clicks start a new queue.
        click_effect(*tab, QStringLiteral("Glow FX"));
        // The box shows only the new click, so nothing from the earlier queue came back.
        QCOMPARE(tab->selected_eff_listbox()->toPlainText(), QStringLiteral("Glow FX"));
    }

    void clearing_leaves_the_queue() {
        Workspace ws;
        write_library({effect_names(), {}, {}, {}, {}});
        ws.add_samples({kOverlay});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* tab = window->tab_effect();
        click_effect(*tab, QStringLiteral("Mưa rơi"));
        tab->btn_clear_effects()->click();
        // Clearing with no project ticked is refused with the same words as adding.
        QCOMPARE(logged(*window).last(), QStringLiteral("Lỗi: Chưa chọn project!"));
        tick_all(*window);
        tab->btn_clear_effects()->click();
        QVERIFY(wait_for_batch(*window));
        const QStringList lines = logged(*window);
        QCOMPARE(lines.value(2), QStringLiteral("--- Bắt đầu XÓA sạch toàn bộ hiệu ứng ---"));
        QCOMPARE(lines.mid(lines.size() - 2),
                 (QStringList{QStringLiteral(" + Đã dọn dẹp xong: Lớp phủ & hiệu ứng"), kUndoHint}));
        // After clearing, the overlay sample has no effect segments left.
        QVERIFY(effect_track_segments(document_of(ws, kOverlay)).isEmpty());
        // Clearing the project's effects leaves the queue and its box untouched.
        QCOMPARE(queue(*tab), std::vector<std::string>{"Mưa rơi"});
        QCOMPARE(tab->selected_eff_listbox()->toPlainText(), QStringLiteral("Mưa rơi"));
    }
};

SPLICORA_GUI_TEST(EffectsTabTest);

}  // namespace splicora::gui::test

#include "effects_tab_test.moc"
