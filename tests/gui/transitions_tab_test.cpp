// The "Transitions" tab: which ticks survive searches, the order of the
// chosen records, the duration field as the batch sees it, the refusals
// and the batches' lines.
#include "gui/tabs/transitions_tab.h"
#include "gui/widgets/check_list.h"
#include "template_support.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace splicora::gui::test {
namespace {

const QString kNumbered = QStringLiteral("sample-numbered");  // "Ghép theo số": four clips on one video track

// Up to four UTF-8 names, skipping null ones, so names("a", "b") gives a two-item list.
QStringList names(const char* a, const char* b = nullptr, const char* c = nullptr, const char* d = nullptr) {
    QStringList list;
    for (const char* n : {a, b, c, d})
        if (n) list << QString::fromUtf8(n);
    return list;
}

}  // namespace

class TransitionsTabTest : public QObject {
    Q_OBJECT
private slots:
    void starts_with_its_texts_and_the_library() {
        Workspace ws;
        // The second field of TemplateNames is the transitions; the others stay empty.
        write_library({{}, names("Mờ dần", "Trượt trái"), {}, {}, {}});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TransitionsTab* tab = window->tab_transitions();
        QCOMPARE(tab->trans_search()->placeholderText(), QStringLiteral("Tìm transition..."));
        // The duration field starts at 0.5 s.
        QCOMPARE(tab->ent_trans_duration()->text(), QStringLiteral("0.5"));
        QCOMPARE(tab->ent_trans_duration()->alignment(), Qt::AlignCenter);
        QCOMPARE(tab->btn_delete_transitions()->text(), QStringLiteral("Xóa Transitions"));
        QCOMPARE(tab->btn_apply_transitions()->text(), QStringLiteral("Áp dụng lặp lại"));
        QStringList labels;
        // Texts of every label in the tab, searched below for each expected heading.
        for (QLabel* label : tab->findChildren<QLabel*>()) labels << label->text();
        for (const char* text : {"Kho Hiệu Ứng Chuyển Cảnh", "THIẾT LẬP", "Chọn danh sách hiệu ứng để xoay vòng:",
                                 "Thời lượng (s):", "(Max 5s)"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        // The list shows the library's names in the order they were written.
        QCOMPARE(tab->trans_checkboxes()->shown_names(), names("Mờ dần", "Trượt trái"));
        QVERIFY(tab->trans_checkboxes()->ticked_names().isEmpty());
    }

    // Blanks around and capitals do not matter; a tick that a search hides
    // is kept, and clearing the search shows it ticked.
    void search_shows_and_hides_without_losing_ticks() {
        Workspace ws;
        write_library({{}, names("Fade In", "Trượt", "CROSS FADE", "Fadeout"), {}, {}, {}});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TransitionsTab* tab = window->tab_transitions();
        CheckListModel* list = tab->trans_checkboxes();
        // set_ticked returns true when the name is in the list.
        QVERIFY(list->set_ticked(QStringLiteral("Trượt"), true));

        // The search is trimmed and ignores case, so "  FADE " matches three names and hides
        // "Trượt", which stays ticked.
        tab->trans_search()->setText(QStringLiteral("  FADE "));
        QCOMPARE(list->shown_names(), names("Fade In", "CROSS FADE", "Fadeout"));
        QCOMPARE(list->ticked_names(), names("Trượt"));
        // A piece of a word with Vietnamese diacritics matches too.
        tab->trans_search()->setText(QStringLiteral("ượ"));
        QCOMPARE(list->shown_names(), names("Trượt"));
        tab->trans_search()->clear();
        QCOMPARE(list->shown_names(), names("Fade In", "Trượt", "CROSS FADE", "Fadeout"));
        // Row 1 is "Trượt", still checked after the search is cleared.
        QCOMPARE(list->data(list->index(1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    // A click on a row ticks it, a second one unticks it, as a check box.
    void a_click_on_a_row_ticks_it() {
        Workspace ws;
        write_library({{}, names("Mờ dần", "Trượt trái"), {}, {}, {}});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // Showing the tab makes the check list visible, so visualRect gives real coordinates.
        window->show_tab(window->tab_transitions());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        CheckList* view = window->tab_transitions()->trans_scroll();
        const QRect row = view->visualRect(view->model()->index(1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(view->model()->ticked_names(), names("Trượt trái"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(view->model()->ticked_names().isEmpty());
    }

    // Records follow the list's order, not the order of ticking; a ticked
    // name hidden by the search is applied; the field shows the 5 s used.
    void applies_the_ticked_in_list_order() {
        Workspace ws;
        write_library({{}, names("Mờ dần", "Trượt trái", "Lật trang"), {}, {}, {}});
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TransitionsTab* tab = window->tab_transitions();
        // Ticked in the reverse of list order; the records still come out as "Mờ dần", then "Lật
        // trang".
        tab->trans_checkboxes()->set_ticked(QStringLiteral("Lật trang"), true);
        tab->trans_checkboxes()->set_ticked(QStringLiteral("Mờ dần"), true);
        // The search hides "Mờ dần", yet it is still applied.
        tab->trans_search()->setText(QStringLiteral("lật"));
        // 7 is over the 5 s limit.
        tab->ent_trans_duration()->setText(QStringLiteral("7"));
        tick_all(*window);
        tab->btn_apply_transitions()->click();
        QVERIFY(wait_for_batch(*window));

        const QStringList lines = logged(*window);
        QCOMPARE(lines.value(1), QStringLiteral("⚠️ Ô \"Thời lượng (s)\": 7 vượt giới hạn, dùng 5.0."));
        QCOMPARE(lines.value(2), QStringLiteral("--- Bắt đầu chèn Transitions (Vòng lặp 2 hiệu ứng) ---"));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("Thành công: Ghép theo số"), kUndoHint}));
        const QJsonObject doc = document_of(ws, kNumbered);
        // Four clips get a transition after each of the first three, cycling through the two
        // records; the last clip has none.
        QCOMPARE(transitions_along(doc), names("Mờ dần", "Lật trang", "Mờ dần", ""));
        for (const QJsonValue& t : doc[QStringLiteral("materials")][QStringLiteral("transitions")].toArray())
            QCOMPARE(t[QStringLiteral("duration")].toInteger(), 5'000'000);
        // The field is rewritten with the value the batch used.
        QCOMPARE(tab->ent_trans_duration()->text(), QStringLiteral("5.0"));
    }

    void duration_as_the_batch_sees_it_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("micros");
        QTest::newRow("5 stays") << "5" << qint64(5'000'000);
        QTest::newRow("blanks around 2") << "  2 " << qint64(2'000'000);
        // Letters, an empty field and a decimal comma all fall back to 500,000 µs, the 0.5 s
        // default.
        QTest::newRow("letters") << "abc" << qint64(500'000);
        QTest::newRow("empty") << "" << qint64(500'000);
        QTest::newRow("decimal comma") << "1,5" << qint64(500'000);
    }

    void duration_as_the_batch_sees_it() {
        QFETCH(QString, field);
        QFETCH(qint64, micros);
        Workspace ws;
        write_library({{}, names("Mờ dần"), {}, {}, {}});
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TransitionsTab* tab = window->tab_transitions();
        tab->trans_checkboxes()->set_ticked(QStringLiteral("Mờ dần"), true);
        tab->ent_trans_duration()->setText(field);
        tick_all(*window);
        tab->btn_apply_transitions()->click();
        QVERIFY(wait_for_batch(*window));
        const QJsonArray made = document_of(ws, kNumbered)[QStringLiteral("materials")][QStringLiteral("transitions")].toArray();
        // Four clips give three transitions.
        QCOMPARE(made.size(), 3);
        QCOMPARE(made[0][QStringLiteral("duration")].toInteger(), micros);
    }

    void refusals_data() {
        QTest::addColumn<bool>("project");
        QTest::addColumn<bool>("library");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("line");
        const QString no_project = QStringLiteral("Lỗi: Chưa chọn project!");
        const QString none_ticked = QStringLiteral("Lỗi: Hãy chọn ít nhất 1 hiệu ứng!");
        // Ticks and a library are present but no project is ticked.
        QTest::newRow("no project, ticks") << false << true << true << no_project;
        QTest::newRow("nothing ticked") << true << true << false << none_ticked;
        // With no library there is nothing to tick, so the refusal is the same as for no ticks.
        QTest::newRow("empty library") << true << false << false << none_ticked;
    }

    void refusals() {
        QFETCH(bool, project);
        QFETCH(bool, library);
        QFETCH(bool, ticked);
        QFETCH(QString, line);
        Workspace ws;
        if (library) write_library({{}, names("Mờ dần"), {}, {}, {}});
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TransitionsTab* tab = window->tab_transitions();
        if (ticked) tab->trans_checkboxes()->set_ticked(QStringLiteral("Mờ dần"), true);
        if (project) tick_all(*window);
        // The document's bytes before the press, to prove the refusal wrote nothing.
        const std::string before = ws.document(kNumbered);
        tab->btn_apply_transitions()->click();
        // A refusal comes before any batch starts, so the window is never busy.
        QVERIFY(!window->busy());
        // The log holds only the load line and the refusal.
        QCOMPARE(logged(*window), (QStringList{QStringLiteral("Đã nạp 1 dự án."), line}));
        QCOMPARE(ws.document(kNumbered), before);
    }

    void removes_every_transition() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-overlay"), kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TransitionsTab* tab = window->tab_transitions();
        tab->btn_delete_transitions()->click();
        // Without ticked projects the delete button is refused as the apply button is.
        QCOMPARE(logged(*window).last(), QStringLiteral("Lỗi: Chưa chọn project!"));
        tick_all(*window);
        tab->btn_delete_transitions()->click();
        QVERIFY(wait_for_batch(*window));
        const QStringList lines = logged(*window);
        QCOMPARE(lines.value(2), QStringLiteral("--- Bắt đầu XÓA Transitions ---"));
        QVERIFY2(lines.contains(QStringLiteral("Đã xóa thành công: Lớp phủ & hiệu ứng")), qPrintable(lines.join('\n')));
        // The overlay sample's materials end with an empty transitions array.
        QVERIFY(document_of(ws, QStringLiteral("sample-overlay"))[QStringLiteral("materials")]
                    [QStringLiteral("transitions")]
                        .toArray()
                        .isEmpty());
    }
};

SPLICORA_GUI_TEST(TransitionsTabTest);

}  // namespace splicora::gui::test

#include "transitions_tab_test.moc"
