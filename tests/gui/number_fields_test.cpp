// The tabs' number fields: what can be typed into them, and the field set
// to the value the batch uses, with a line, before the batch runs.
#include "gui/tabs/animation_tab.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/effects_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui/tabs/transitions_tab.h"
#include "gui/widgets/check_list.h"
#include "template_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace splicora::gui::test {
namespace {

// The one sample project added by each test that runs a batch; the refusal test also snapshots its
// document to show that nothing was written.
const QString kNumbered = QStringLiteral("sample-numbered");

// Looks up the keyframes card stored under `key` and scans its (name, field) pairs for the first
// whose name matches `name`; it returns nullptr when the card has no such field.
QLineEdit* card_field(const KeyframesTab& tab, const char* key, const char* name) {
    for (const auto& [field_name, field] : tab.kf_entry(key)->inputs)
        if (field_name == QLatin1String(name)) return field;
    return nullptr;
}

// The fields by a short name, for the tables below.
QLineEdit* field(const MainWindow& window, const QString& id) {
    // Every id used in the data tables below must have a branch here, and an unknown id returns
    // nullptr. The "kf-end" and "kf-x1" ids reach fields inside the zoom_in and move_x cards
    // rather than the tab's own fields.
    if (id == "random-from") return window.tab_sync()->ent_random_from();
    if (id == "kf-from") return window.tab_keyframes()->ent_global_min();
    if (id == "kf-to") return window.tab_keyframes()->ent_global_max();
    if (id == "kf-length") return window.tab_keyframes()->ent_anim_duration();
    if (id == "kf-end") return card_field(*window.tab_keyframes(), "zoom_in", "End(%)");
    if (id == "kf-x1") return card_field(*window.tab_keyframes(), "move_x", "X1");
    if (id == "transition") return window.tab_transitions()->ent_trans_duration();
    if (id == "effect-percent") return window.tab_effect()->eff_time_spin();
    if (id == "animation-percent") return window.tab_animation()->anim_dur_percent_entry();
    if (id == "gap") return window.tab_animation()->anim_interval_entry();
    return nullptr;
}

// The lines logged since `before` lines.
QStringList since(const MainWindow& window, qsizetype before) {
    // Drops the first `before` lines so that only what a press logged remains. For example, with
    // 10 lines before the press and 13 after, this returns the last 3; if `before` is past the
    // end, mid() returns an empty list.
    return logged(window).mid(before);
}

}  // namespace

class NumberFieldsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row names a field, the keys typed into it one by one, and the text the field should
    // then show. A key the field refuses is dropped while later keys still arrive: "-3x2" in the
    // gap field keeps only "32", and "1e3" in the length field keeps "13".
    void typing_keeps_what_the_field_can_hold_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << "transition" << "abc" << "";
        QTest::newRow("decimal comma") << "transition" << "1,5" << "1";  // then "15", beyond 5
        // "1" is accepted, then "10" would pass the 5-second top and is refused, so the field
        // keeps "1".
        QTest::newRow("beyond the top") << "transition" << "10" << "1";
        QTest::newRow("on the way up from zero") << "transition" << "0.25" << "0.25";
        QTest::newRow("third decimal") << "transition" << "0.255" << "0.25";
        QTest::newRow("no sign") << "transition" << "-1" << "1";
        QTest::newRow("whole count") << "random-from" << "2.5" << "25";
        QTest::newRow("whole percent") << "effect-percent" << "50.5" << "50";
        // "15" is accepted, but "150" would be more than a whole clip, so the last key is dropped.
        QTest::newRow("percent of a clip") << "animation-percent" << "150" << "15";
        QTest::newRow("percent decimals") << "animation-percent" << "30.5" << "30.5";
        QTest::newRow("gap") << "gap" << "-3x2" << "32";
        QTest::newRow("seconds") << "kf-from" << "12.125" << "12.125";
        QTest::newRow("length") << "kf-length" << "1e3" << "13";
        QTest::newRow("scale") << "kf-end" << "150.5" << "150.5";
        QTest::newRow("position below zero") << "kf-x1" << "-250.75" << "-250.75";
    }

    void typing_keeps_what_the_field_can_hold() {
        QFETCH(QString, id);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        QLineEdit* edit = field(*window, id);
        QVERIFY(edit);
        // Cleared first so the typed keys are judged alone, not appended to the field's starting
        // value.
        edit->clear();
        // One key event per character, so every partial text passes the field's own check in turn;
        // that is why the rows expect partial results.
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), shown);
    }

    // The transition's length: an empty field is the batch's 0.5 s, shown
    // and said before the batch's first line; a length the batch takes as
    // it is gets no line.
    void the_field_shows_what_the_batch_uses() {
        Workspace ws;
        // The one transition name, in the library's second list, is the name ticked on the
        // transitions tab just below.
        write_library({{}, {QStringLiteral("Mờ dần")}, {}, {}, {}});
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        TransitionsTab* tab = window->tab_transitions();
        tab->trans_checkboxes()->set_ticked(QStringLiteral("Mờ dần"), true);

        // Refused (no project): the field is left as it is.
        tab->ent_trans_duration()->setText(QString());
        tab->btn_apply_transitions()->click();
        QCOMPARE(tab->ent_trans_duration()->text(), QString());
        // last() holds because the refusal is the newest line logged.
        QCOMPARE(logged(*window).last(), QStringLiteral("Lỗi: Chưa chọn project!"));

        // Selects the projects so that the next press runs a batch instead of being refused.
        tick_all(*window);
        // Counted before the press so that since() returns only this batch's lines.
        qsizetype before = logged(*window).size();
        tab->btn_apply_transitions()->click();
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(tab->ent_trans_duration()->text(), QStringLiteral("0.5"));
        // The first two lines fix the order: the warning about the empty field comes before the
        // batch's header.
        QCOMPARE(since(*window, before).mid(0, 2),
                 (QStringList{QStringLiteral("⚠️ Ô \"Thời lượng (s)\" để trống, dùng 0.5."),
                              QStringLiteral("--- Bắt đầu chèn Transitions (Vòng lặp 1 hiệu ứng) ---")}));

        // "2" is inside the allowed range, so the batch takes it as typed and the field is left
        // unchanged.
        tab->ent_trans_duration()->setText(QStringLiteral("2"));
        before = logged(*window).size();
        tab->btn_apply_transitions()->click();
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(tab->ent_trans_duration()->text(), QStringLiteral("2"));
        // No warning precedes the header when nothing was corrected.
        QCOMPARE(since(*window, before).first(),
                 QStringLiteral("--- Bắt đầu chèn Transitions (Vòng lặp 1 hiệu ứng) ---"));
    }

    // Each tab's fields that the batch would change, in one press each.
    void every_tab_corrects_before_its_batch_data() {
        // The lists in a row run in parallel: ids[i] is set to texts[i] and should afterwards read
        // corrected[i]. `lines` holds the warnings, in field order, expected before the batch's
        // header.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("texts");      // set into the fields
        QTest::addColumn<QStringList>("corrected");  // the fields afterwards
        QTest::addColumn<QStringList>("lines");      // before the batch's first line
        QTest::newRow("transitions: beyond 5 s")
            << "transitions" << QStringList{"transition"} << QStringList{"7"} << QStringList{"5.0"}
            << QStringList{"⚠️ Ô \"Thời lượng (s)\": 7 vượt giới hạn, dùng 5.0."};
        QTest::newRow("effects: not a whole number")
            << "effects" << QStringList{"effect-percent"} << QStringList{"50.5"} << QStringList{"100"}
            << QStringList{"⚠️ Ô \"Thời gian (%)\": \"50.5\" không phải số hợp lệ, dùng 100."};
        QTest::newRow("animation: empty percent, negative gap")
            << "animation" << QStringList{"animation-percent", "gap"} << QStringList{"", "-2"}
            << QStringList{"100.0", "0"}
            << QStringList{"⚠️ Ô \"Thời gian (%)\" để trống, dùng 100.0.",
                           "⚠️ Ô \"Cách nhau\": -2 vượt giới hạn, dùng 0."};
        // The gap "1" is valid and is left alone, so only the percent gets a line.
        QTest::newRow("animation: beyond a whole clip")
            << "animation" << QStringList{"animation-percent", "gap"} << QStringList{"250", "1"}
            << QStringList{"100.0", "1"} << QStringList{"⚠️ Ô \"Thời gian (%)\": 250 vượt giới hạn, dùng 100.0."};
        // The text is set directly, not typed, so a comma the typing check would drop still
        // reaches the batch as unreadable text.
        QTest::newRow("keyframes: unreadable length")
            << "keyframes" << QStringList{"kf-length"} << QStringList{"2,5"} << QStringList{"2.0"}
            << QStringList{"⚠️ Ô \"Hoặc chỉ chạy trong (s)\": \"2,5\" không phải số hợp lệ, dùng 2.0."};
    }

    // A field that must hold a number, emptied, is refused as letters in it
    // are: the tab's refusal line, the fields left as they are, nothing run.
    void an_empty_field_is_refused_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("line");
        QTest::newRow("keyframes: from") << "kf-from" << QStringLiteral("Lỗi: Ô 'Từ giây' không phải là số: \"\"");
        QTest::newRow("keyframes: to") << "kf-to" << QStringLiteral("Lỗi: Ô 'Đến giây' không phải là số: \"\"");
        QTest::newRow("keyframes: card field")
            << "kf-end" << QStringLiteral("Lỗi: Ô 'End(%)' của 'Zoom In (Phóng to)' không phải là số: \"\"");
        QTest::newRow("keyframes: card field of another card")
            << "kf-x1" << QStringLiteral("Lỗi: Ô 'X1' của 'Di chuyển Ngang (X)' không phải là số: \"\"");
        QTest::newRow("random cut: from")
            << "random-from" << QStringLiteral("Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!");
        QTest::newRow("animation: gap")
            << "gap" << QStringLiteral("Lỗi: Số lượng video cách nhau phải là số nguyên!");
    }

    void an_empty_field_is_refused() {
        QFETCH(QString, id);
        QFETCH(QString, line);
        Workspace ws;
        // The library's third list holds the name that is ticked as an entrance animation below,
        // so the gap test has something to apply.
        write_library({{}, {}, {QStringLiteral("Hiện lên")}, {}, {}});
        ws.add_samples({kNumbered});
        // Snapshot of the saved document, compared after the press to show that the refusal wrote
        // nothing.
        const std::string document = ws.document(kNumbered);
        ScriptedDialogs dialogs;
        // A scripted answer, in case the random cut asks its question before it refuses.
        dialogs.answers = {true};  // the random cut's question, should it come
        auto window = ws.open_window(dialogs);
        // Everything else is made ready, so the emptied field is the only reason left to refuse:
        // projects ticked, both cards checked so their fields are read, and an animation ticked.
        tick_all(*window);
        window->tab_keyframes()->kf_entry("zoom_in")->check->setChecked(true);
        window->tab_keyframes()->kf_entry("move_x")->check->setChecked(true);
        window->tab_animation()->anim_checkboxes(Shelf::AnimationIn)->set_ticked(QStringLiteral("Hiện lên"), true);
        field(*window, id)->clear();
        // The button is chosen by id: "kf-" ids press insert-keyframes, "random-from" presses the
        // random cut, and any other id ("gap") presses apply-interval.
        QAbstractButton* press = id.startsWith(QLatin1String("kf-"))  ? window->tab_keyframes()->btn_insert_kf()
                                 : id == QLatin1String("random-from") ? window->tab_sync()->btn_random_cut()
                                                                      : window->tab_animation()->btn_apply_interval();
        const qsizetype before = logged(*window).size();
        press->click();
        // No batch was started.
        QVERIFY(!window->busy());
        // Exactly one line, the tab's refusal.
        QCOMPARE(since(*window, before), QStringList{line});
        // Unlike a correction, a refusal leaves the field empty.
        QCOMPARE(field(*window, id)->text(), QString());
        QCOMPARE(ws.document(kNumbered), document);
    }

    void every_tab_corrects_before_its_batch() {
        QFETCH(QString, tab);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, corrected);
        QFETCH(QStringList, lines);
        Workspace ws;
        // One name in each of the first three lists: the effect, the transition and the animation
        // that the branches below select.
        write_library({{QStringLiteral("Sáng")}, {QStringLiteral("Mờ dần")}, {QStringLiteral("Hiện lên")}, {}, {}});
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        // setText, not typed keys, so values the typing check would block (such as "7" beyond 5 s)
        // reach the batch.
        for (int i = 0; i < ids.size(); ++i) field(*window, ids[i])->setText(texts[i]);
        QAbstractButton* press = nullptr;
        // Each branch gives its tab one item to apply, so that its batch actually runs, and picks
        // that tab's run button.
        if (tab == "transitions") {
            window->tab_transitions()->trans_checkboxes()->set_ticked(QStringLiteral("Mờ dần"), true);
            press = window->tab_transitions()->btn_apply_transitions();
        } else if (tab == "effects") {
            window->tab_effect()->add_to_apply_list(QStringLiteral("Sáng"));
            press = window->tab_effect()->btn_apply_effects();
        } else if (tab == "animation") {
            window->tab_animation()->anim_checkboxes(Shelf::AnimationIn)->set_ticked(QStringLiteral("Hiện lên"), true);
            press = window->tab_animation()->btn_apply_interval();
        } else {
            window->tab_keyframes()->kf_entry("zoom_in")->check->setChecked(true);
            press = window->tab_keyframes()->btn_insert_kf();
        }
        const qsizetype before = logged(*window).size();
        press->click();
        QVERIFY(wait_for_batch(*window));
        for (int i = 0; i < ids.size(); ++i) QCOMPARE(field(*window, ids[i])->text(), corrected[i]);
        // The warnings must be the first lines this press logged.
        QCOMPARE(since(*window, before).mid(0, lines.size()), lines);
        // The line right after the warnings must be the batch's "---" header, proving that the
        // corrections came before the batch started. value() gives an empty string past the end,
        // which fails the check and prints the whole log.
        QVERIFY2(since(*window, before).value(lines.size()).startsWith(QStringLiteral("---")),
                 qPrintable(since(*window, before).join('\n')));
    }
};

SPLICORA_GUI_TEST(NumberFieldsTest);

}  // namespace splicora::gui::test

#include "number_fields_test.moc"
