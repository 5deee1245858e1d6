// The "Animation" tab: ticks that belong to names of a category (through
// searches, in the other sub-tabs), the category on show choosing the
// records and the kind, the gap and percent fields, the batches' lines.
#include "gui/tabs/animation_tab.h"
#include "gui/widgets/check_list.h"
#include "template_support.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace splicora::gui::test {
namespace {

const QString kNumbered = QStringLiteral("sample-numbered");  // "Ghép theo số": four clips on one video track

// The tests read the third list as the In shelf, the fourth as Out and the fifth as Combo; the
// first two lists are empty.
TemplateNames library() {
    return {{},
            {},
            {QStringLiteral("Phóng to"), QStringLiteral("Nảy lên")},
            {QStringLiteral("Mờ dần"), QStringLiteral("Thu nhỏ"), QStringLiteral("Trượt ra")},
            {QStringLiteral("Lắc lư")}};
}

// Each shelf keeps its own ticks, whichever sub-tab is on show.
CheckListModel* list(MainWindow& window, Shelf shelf) {
    return window.tab_animation()->anim_checkboxes(shelf);
}

// Index 0 shows In, 1 shows Out and 2 shows Combo, as the tab texts show; the apply buttons use
// the category on show.
void show_category(MainWindow& window, int index) {
    window.tab_animation()->anim_sub_tabs()->setCurrentIndex(index);
}

}  // namespace

class AnimationTabTest : public QObject {
    Q_OBJECT
private slots:
    // Labels are gathered from every QLabel child, so only their texts are checked, not their
    // order or nesting. The percent field starts at 100, the gap at 1 and the In sub-tab first.
    void starts_with_its_texts_and_the_library() {
        Workspace ws;
        write_library(library());
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        AnimationTab* tab = window->tab_animation();
        QCOMPARE(tab->anim_search()->placeholderText(), QStringLiteral("Tìm kiếm hiệu ứng..."));
        QCOMPARE(tab->anim_sub_tabs()->count(), 3);
        QCOMPARE(tab->anim_sub_tabs()->tabText(0), QStringLiteral("In"));
        QCOMPARE(tab->anim_sub_tabs()->tabText(1), QStringLiteral("Out"));
        QCOMPARE(tab->anim_sub_tabs()->tabText(2), QStringLiteral("Combo"));
        QCOMPARE(tab->anim_sub_tabs()->currentIndex(), 0);
        QCOMPARE(tab->anim_dur_percent_entry()->text(), QStringLiteral("100"));
        QCOMPARE(tab->anim_interval_entry()->text(), QStringLiteral("1"));
        QCOMPARE(tab->btn_clear_animation()->text(), QStringLiteral("Xóa Animation"));
        QCOMPARE(tab->btn_apply_continuous()->text(), QStringLiteral("ÁP DỤNG LIỀN MẠCH"));
        QCOMPARE(tab->btn_apply_interval()->text(), QStringLiteral("CHÈN CÁCH KHOẢNG"));
        QStringList labels;
        for (QLabel* label : tab->findChildren<QLabel*>()) labels << label->text();
        for (const char* text : {"KHO ANIMATION", "THIẾT LẬP", "Chọn Animation để áp dụng:", "Thời gian (%):",
                                 "Chế độ thường:", "Chế độ cách quãng:", "Cách nhau", "video"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        QCOMPARE(list(*window, Shelf::AnimationOut)->shown_names(), library().out);
        QCOMPARE(list(*window, Shelf::AnimationCombo)->shown_names(), library().combo);
    }

    // The search acts on all three sub-tabs; a ticked name it hides keeps
    // its tick and shows ticked again when the search is cleared.
    void search_acts_on_every_category_and_keeps_ticks() {
        Workspace ws;
        write_library(library());
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        AnimationTab* tab = window->tab_animation();
        // QVERIFY requires set_ticked to report true for a name that is in the list.
        QVERIFY(list(*window, Shelf::AnimationOut)->set_ticked(QStringLiteral("Thu nhỏ"), true));
        // The upper-case query matches a mixed-case name, so matching ignores case; In and Combo
        // have no match and show nothing.
        tab->anim_search()->setText(QStringLiteral("MỜ"));
        QCOMPARE(list(*window, Shelf::AnimationOut)->shown_names(), QStringList{QStringLiteral("Mờ dần")});
        QVERIFY(list(*window, Shelf::AnimationIn)->shown_names().isEmpty());
        QVERIFY(list(*window, Shelf::AnimationCombo)->shown_names().isEmpty());
        // Blanks are part of the query.
        tab->anim_search()->setText(QStringLiteral(" lên"));
        // " lên" matches because a blank comes before "lên" inside "Nảy lên"; "lên " fails because
        // nothing follows it in any name.
        QCOMPARE(list(*window, Shelf::AnimationIn)->shown_names(), QStringList{QStringLiteral("Nảy lên")});
        tab->anim_search()->setText(QStringLiteral("lên "));
        QVERIFY(list(*window, Shelf::AnimationIn)->shown_names().isEmpty());
        // Clearing the search brings back the whole Out list, with the tick that the earlier
        // search had hidden.
        tab->anim_search()->clear();
        QCOMPARE(list(*window, Shelf::AnimationOut)->shown_names(), library().out);
        QCOMPARE(list(*window, Shelf::AnimationOut)->ticked_names(), QStringList{QStringLiteral("Thu nhỏ")});
    }

    // Two ticked in "Out" (one hidden by a search) and one in "In"; with
    // "Out" on show the two out animations go to the clips in turn, the
    // "In" tick stays and is not used.
    void applies_the_category_on_show() {
        Workspace ws;
        write_library(library());
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        AnimationTab* tab = window->tab_animation();
        list(*window, Shelf::AnimationIn)->set_ticked(QStringLiteral("Phóng to"), true);
        list(*window, Shelf::AnimationOut)->set_ticked(QStringLiteral("Trượt ra"), true);
        list(*window, Shelf::AnimationOut)->set_ticked(QStringLiteral("Mờ dần"), true);
        // This search hides "Mờ dần", yet it stays ticked and is still applied below.
        tab->anim_search()->setText(QStringLiteral("trượt"));
        show_category(*window, 1);
        tab->anim_dur_percent_entry()->setText(QStringLiteral("30.5"));
        // tick_all ticks every loaded project, here the one sample; the apply runs as a batch that
        // wait_for_batch waits out.
        tick_all(*window);
        tab->btn_apply_continuous()->click();
        QVERIFY(wait_for_batch(*window));

        const QStringList lines = logged(*window);
        // The header, the second log line, gives the mode, the count 2 and the category Out. The
        // last two lines are the project's success line and the undo hint.
        QCOMPARE(lines.value(1), QStringLiteral("--- Đang áp dụng (LIỀN MẠCH) 2 hiệu ứng Out ---"));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral(" + Thành công: Ghép theo số"), kUndoHint}));
        const QJsonObject doc = document_of(ws, kNumbered);
        // The two names alternate over the four clips starting with "Mờ dần", which was ticked
        // second. The order is therefore not the order of ticking.
        QCOMPARE(animations_along(doc, QStringLiteral("out")),
                 (QStringList{QStringLiteral("Mờ dần"), QStringLiteral("Trượt ra"), QStringLiteral("Mờ dần"),
                              QStringLiteral("Trượt ra")}));
        QCOMPARE(animations_along(doc, QStringLiteral("in")), QStringList(4, QString()));
        // 30.5 % of each clip.
        QJsonObject materials;
        // Materials are keyed by id so each clip's extra_material_refs can be matched; refs to
        // other kinds of material are skipped.
        for (const QJsonValue& m : doc[QStringLiteral("materials")][QStringLiteral("material_animations")].toArray())
            materials[m[QStringLiteral("id")].toString()] = m;
        int checked = 0;
        for (const QJsonValue& clip : doc[QStringLiteral("tracks")][0][QStringLiteral("segments")].toArray()) {
            const qint64 clip_length = clip[QStringLiteral("target_timerange")][QStringLiteral("duration")].toInteger();
            for (const QJsonValue& ref : clip[QStringLiteral("extra_material_refs")].toArray()) {
                if (!materials.contains(ref.toString())) continue;
                const qint64 length =
                    materials[ref.toString()][QStringLiteral("animations")][0][QStringLiteral("duration")].toInteger();
                // Integer arithmetic: a clip 1000000 long expects 1000000 * 305 / 1000 = 305000.
                // The tolerance of 1 allows either rounding or cutting off.
                QVERIFY2(qAbs(length - clip_length * 305 / 1000) <= 1,
                         qPrintable(QStringLiteral("%1 of %2").arg(length).arg(clip_length)));
                ++checked;
            }
        }
        // Every clip got an out animation, so a total of 4 means exactly one animation material
        // per clip.
        QCOMPARE(checked, 4);
        QCOMPARE(list(*window, Shelf::AnimationIn)->ticked_names(), QStringList{QStringLiteral("Phóng to")});
    }

    // A gap of n gives a clip the animation and then skips n clips. Over four clips, gap 2 gives
    // clips 1 and 4, and gap 1 gives clips 1 and 3. Blanks around the number are accepted, and 0
    // or a negative gap makes the header show the continuous mode's text.
    void gap_field_data() {
        QTest::addColumn<QString>("gap");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("clips");
        const QString in = QStringLiteral("Phóng to");
        QTest::newRow("gap 2: clips 1 and 4") << "2" << "CÁCH 2 BỎ 1" << QStringList{in, {}, {}, in};
        QTest::newRow("gap 1: every second clip") << " 1 " << "CÁCH 1 BỎ 1" << QStringList{in, {}, in, {}};
        QTest::newRow("gap 0: every clip") << "0" << "LIỀN MẠCH" << QStringList(4, in);
        QTest::newRow("negative gap counts as 0") << "-3" << "LIỀN MẠCH" << QStringList(4, in);
    }

    void gap_field() {
        QFETCH(QString, gap);
        QFETCH(QString, mode);
        QFETCH(QStringList, clips);
        Workspace ws;
        write_library(library());
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        AnimationTab* tab = window->tab_animation();
        list(*window, Shelf::AnimationIn)->set_ticked(QStringLiteral("Phóng to"), true);
        tab->anim_interval_entry()->setText(gap);
        tick_all(*window);
        tab->btn_apply_interval()->click();
        QVERIFY(wait_for_batch(*window));
        // A negative gap is said and shown as the 0 it counts as, first.
        const QStringList lines = logged(*window);
        const qsizetype start = lines.indexOf(QStringLiteral("--- Đang áp dụng (%1) 1 hiệu ứng In ---").arg(mode));
        // A negative gap adds one log line before the header, which moves the header from index 1
        // to 2.
        QCOMPARE(start, gap.startsWith(u'-') ? 2 : 1);
        // Only a negative gap is written back to the field, as "0"; any other text, blanks
        // included, stays as typed.
        QCOMPARE(tab->anim_interval_entry()->text(), gap.startsWith(u'-') ? QStringLiteral("0") : gap);
        QCOMPARE(animations_along(document_of(ws, kNumbered), QStringLiteral("in")), clips);
    }

    // Each row is a gap text, whether the project is ticked, the category on show, the button and
    // the one error line expected.
    void refusals_data() {
        QTest::addColumn<QString>("gap");
        QTest::addColumn<bool>("project");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        const QString bad_gap = QStringLiteral("Lỗi: Số lượng video cách nhau phải là số nguyên!");
        // The gap is read before the projects are looked at.
        QTest::newRow("gap 1.5, no project") << "1.5" << false << 0 << "interval" << bad_gap;
        // "1.5" and letters are both refused, because the gap must be a whole number.
        QTest::newRow("gap letters") << "abc" << true << 0 << "interval" << bad_gap;
        QTest::newRow("no project") << "1" << false << 0 << "continuous" << QStringLiteral("Lỗi: Chưa chọn project!");
        // Only In has a tick, so Combo and Out on show have nothing to apply; the message names
        // the category on show.
        QTest::newRow("nothing ticked in Combo")
            << "1" << true << 2 << "continuous" << QStringLiteral("Lỗi: Hãy tích chọn hiệu ứng trong tab Combo!");
        QTest::newRow("nothing ticked in Out, interval")
            << "1" << true << 1 << "interval" << QStringLiteral("Lỗi: Hãy tích chọn hiệu ứng trong tab Out!");
        // Clearing also needs a ticked project, though it needs no ticked animation.
        QTest::newRow("clear without project") << "1" << false << 0 << "clear" << QStringLiteral("Lỗi: Chưa chọn project!");
    }

    void refusals() {
        QFETCH(QString, gap);
        QFETCH(bool, project);
        QFETCH(int, category);
        QFETCH(QString, button);
        QFETCH(QString, line);
        Workspace ws;
        write_library(library());
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        AnimationTab* tab = window->tab_animation();
        list(*window, Shelf::AnimationIn)->set_ticked(QStringLiteral("Phóng to"), true);  // not on show unless category 0
        show_category(*window, category);
        tab->anim_interval_entry()->setText(gap);
        if (project) tick_all(*window);
        // The document text is kept so the check below can prove a refusal writes nothing.
        const std::string before = ws.document(kNumbered);
        QPushButton* pressed = button == QStringLiteral("interval")     ? tab->btn_apply_interval()
                               : button == QStringLiteral("continuous") ? tab->btn_apply_continuous()
                                                                        : tab->btn_clear_animation();
        pressed->click();
        // A refused click starts no batch, so the window is not busy and there is nothing to wait
        // for.
        QVERIFY(!window->busy());
        // The log holds only the load line and the single error line.
        QCOMPARE(logged(*window), (QStringList{QStringLiteral("Đã nạp 1 dự án."), line}));
        QCOMPARE(ws.document(kNumbered), before);
    }

    // No library is written because clearing needs no ticks. Every entry of material_animations is
    // removed, and the log ends with the project's cleanup line and the undo hint.
    void clears_every_animation() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-overlay")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        window->tab_animation()->btn_clear_animation()->click();
        QVERIFY(wait_for_batch(*window));
        const QStringList lines = logged(*window);
        QCOMPARE(lines.value(1), QStringLiteral("--- Đang XÓA sạch Animations ---"));
        QCOMPARE(lines.mid(lines.size() - 2),
                 (QStringList{QStringLiteral(" + Đã dọn dẹp: Lớp phủ & hiệu ứng"), kUndoHint}));
        QVERIFY(document_of(ws, QStringLiteral("sample-overlay"))[QStringLiteral("materials")]
                    [QStringLiteral("material_animations")]
                        .toArray()
                        .isEmpty());
    }
};

SPLICORA_GUI_TEST(AnimationTabTest);

}  // namespace splicora::gui::test

#include "animation_tab_test.moc"
