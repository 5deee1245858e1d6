// The "Quét CapCut" tab: its scan log word for word over copies of the real
// drafts, the redraw of the other tabs' lists (its order, which ticks and
// searches survive it), and what a scan that learns nothing leaves alone.
#include "gui/tabs/animation_tab.h"
#include "gui/tabs/effects_tab.h"
#include "gui/tabs/scanner_tab.h"
#include "gui/tabs/transitions_tab.h"
#include "gui/widgets/button_list.h"
#include "gui/widgets/check_list.h"
#include "support/folder_time.h"
#include "library/library.h"
#include "template_support.h"
#include "platform/data_folder.h"
#include "store/projects.h"
#include "platform/file_system.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace fs = std::filesystem;

namespace splicora::gui::test {
namespace {

// Thirty-five hyphens. The scan log puts this divider on its own line between the per-project
// lines and the total, so each expected log inserts it through arg rather than spelling it out.
const QString kDivider = QString(35, QLatin1Char('-'));

// Reads the library's default file whole. A test takes this text before a press and compares it
// afterwards, to show that a refused scan, or one that learned nothing, left the file exactly as
// it was.
QString library_file_text() {
    return QString::fromStdString(read_file(TemplateLibrary::default_file()));
}

// A real draft as a project of the workspace, under a name of our choosing.
void add_real(Workspace& ws, const QString& fixture, const QString& name) {
    // Reads draft_content.json from the fixture folder of that name under the shared real drafts.
    // The fixture name becomes the project's folder, and the given name is what the scan log
    // prints after "Đọc:".
    const std::string document =
        read_file(join_path(real_fixtures_dir().toStdString(), fixture.toStdString() + "/draft_content.json"));
    ws.add_project(fixture, name, document);
}

// Presses the button and waits for the scan. The scan runs on the worker
// thread: the click returns while it runs, with the button disabled.
bool scan(MainWindow& window) {
    // The scan button is reached through the scanner tab, as a user would press it; the same
    // button is checked again after the batch.
    QPushButton* button = window.tab_scanner()->btn_import_project();
    button->click();
    // Right after the click, the window must report busy and the button must be disabled. If
    // either check fails, no background scan started, and the helper returns false at once instead
    // of waiting.
    if (!window.busy() || button->isEnabled()) return false;
    // Succeeds only if the batch finishes and the button is enabled again, so a scan that leaves
    // the button disabled fails the test.
    return wait_for_batch(window) && button->isEnabled();
}

}  // namespace

// Each test builds a Workspace, opens the window with scripted dialogs, then compares what a press
// produces: the scanner's own log, the window's log, the other tabs' lists and the library file.
class ScannerTabTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the fresh tab: the button text, the three labels in findChildren order, the
    // placeholder log line and a read-only log, all before any press.
    void starts_with_its_texts() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        ScannerTab* tab = window->tab_scanner();
        QCOMPARE(tab->btn_import_project()->text(), QStringLiteral("CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN"));
        QStringList labels;
        for (QLabel* label : tab->findChildren<QLabel*>()) labels << label->text();
        QCOMPARE(labels, (QStringList{QStringLiteral("QUÉT HIỆU ỨNG TỪ PROJECT ĐÃ CHỌN"),
                                      QStringLiteral("Cách dùng:\n1. Trong danh sách dự án bên phải (Project List), tích chọn "
                                                     "các dự án mẫu.\n2. Nhấn nút bên dưới để Tool tự động học các "
                                                     "hiệu ứng trong đó."),
                                      QStringLiteral("Chi tiết quét:")}));
        QCOMPARE(scan_log(*window), QStringLiteral("Vui lòng chọn project và nhấn nút...\n"));
        QVERIFY(tab->scanner_log()->isReadOnly());
    }

    // One project is loaded but none is ticked. The click must return without the window going
    // busy, write only the warning to the scan log, and leave the library file and the empty
    // effect list untouched; the window log keeps only its load line.
    void without_a_ticked_project_only_says_so() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-overlay")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const QString library_before = library_file_text();
        window->tab_scanner()->btn_import_project()->click();
        QVERIFY(!window->busy());
        QCOMPARE(scan_log(*window), QStringLiteral("⚠️ CHƯA CHỌN PROJECT!\n"));
        QCOMPARE(library_file_text(), library_before);
        QVERIFY(window->tab_effect()->eff_list_scroll()->model()->names().isEmpty());
        QCOMPARE(logged(*window), QStringList{QStringLiteral("Đã nạp 1 dự án.")});
    }

    // Word for word: projects that teach, one without a document (a
    // Timelines index but no timeline), an encrypted one, one with broken
    // materials and one without templates; then the counts, and the lists
    // show what was learned.
    void scan_log_over_real_drafts() {
        // The test skips when no shared real drafts are present, because every project but two is
        // copied from them.
        if (real_fixtures_dir().isEmpty()) QSKIP("the shared real drafts are absent");
        Workspace ws;
        // A Timelines index without its timeline; the copy makes it the newest.
        ws.add_project(QStringLiteral("timelines-only"), QStringLiteral("Chỉ Timelines"), "");
        // The Timelines folder and a real project.json are copied in, so the folder looks like a
        // draft that has a Timelines index but no timeline.
        fs::create_directories(
            path_from_utf8(ws.project_path(QStringLiteral("timelines-only")).toStdString() + "/Timelines"));
        fs::copy(path_from_utf8(real_fixtures_dir().toStdString() + "/cc770-win-timelines-layout/Timelines/project.json"),
                 path_from_utf8(ws.project_path(QStringLiteral("timelines-only")).toStdString() +
                                "/Timelines/project.json"));
        // The folder time is set after the copy, because copying files into the folder would
        // change its time again; the log expects this project as [1].
        splicora::test::set_folder_time(ws.project_path(QStringLiteral("timelines-only")).toStdString(), 200'000);
        add_real(ws, QStringLiteral("cc580-win-effect-tracks"), QStringLiteral("Hiệu ứng 580"));
        add_real(ws, QStringLiteral("cc580-win-transitions"), QStringLiteral("Chuyển cảnh 580"));
        add_real(ws, QStringLiteral("lv550-win-photo-audio"), QStringLiteral("仿写央视"));
        add_real(ws, QStringLiteral("lv-encrypted"), QStringLiteral("Mã hóa"));
        // Here video_effects is a number rather than a list. The scan reports this as an error
        // that names the document's path (%2) and leaves the other projects' results standing.
        ws.add_project(QStringLiteral("broken"), QStringLiteral("Hỏng"), R"({"materials": {"video_effects": 5}})");
        add_real(ws, QStringLiteral("cc210-win-subtitles"), QStringLiteral("Phụ đề 210"));
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // All seven projects are ticked, which gives the header line "Đang quét 7 project...".
        tick_all(*window);

        QVERIFY(scan(*window));
        // The total is 32 + 6 + 1 = 39, the counts of [2], [3] and [4]. The tally counts 4
        // successes ([2], [3], [4] and [7], whose nothing new still counts), 1 error ([6]) and 2
        // skipped ([1] and [5]). %1 is the divider, %2 the broken document's path and %3 the
        // Timelines-only folder.
        const QString expected = QStringLiteral(
            "🚀 Đang quét 7 project...\n"
            "[1] Đọc: Chỉ Timelines... ❌ (Không có file)\n"
            "[2] Đọc: Hiệu ứng 580... ✅ Thêm 32 mẫu.\n"
            "[3] Đọc: Chuyển cảnh 580... ✅ Thêm 6 mẫu.\n"
            "[4] Đọc: 仿写央视... ✅ Thêm 1 mẫu.\n"
            "[5] Đọc: Mã hóa... ❌ tài liệu đã bị mã hóa (CapCut/JianYing bản mới) hoặc không phải JSON nên được "
            "giữ nguyên\n"
            "[6] Đọc: Hỏng... \n"
            "   ❌ LỖI KHI QUÉT: %2: materials: mục 'video_effects' là một số nguyên, "
            "cần một danh sách\n"
            "[7] Đọc: Phụ đề 210... ⚪ (Không có mới)\n"
            "\n%1\n"
            "🎉 TỔNG CỘNG: 39 MẪU MỚI\n"
            "🔄 Đang làm mới giao diện...\n"
            "✅ Đã cập nhật xong! Bạn có thể dùng ngay.\n"
            "4 thành công, 1 lỗi, 2 bỏ qua\n"
            "   ⚠️ Chỉ Timelines: không có draft_content.json trong thư mục \"%3\"\n"
            "   ⚠️ Mã hóa: tài liệu đã bị mã hóa (CapCut/JianYing bản mới) hoặc không phải JSON nên được giữ nguyên\n"
            "   ❌ Hỏng: %2: materials: mục 'video_effects' là một số nguyên, cần một danh sách\n")
                                   .arg(kDivider,
                                        QString::fromStdString(join_path(
                                            ws.project_path(QStringLiteral("broken")).toStdString(), "draft_content.json")),
                                        ws.project_path(QStringLiteral("timelines-only")));
        // Line by line, so that a difference shows where it is; then whole.
        QCOMPARE(scan_log(*window).split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
        QCOMPARE(scan_log(*window), expected);
        // The scan reports in its own log only: the window's has the
        // refresh's lines alone.
        QCOMPARE(logged(*window),
                 (QStringList{QStringLiteral("Đã nạp 7 dự án."),
                              QStringLiteral("⚠️ Dự án \"Chỉ Timelines\" (thư mục \"timelines-only\"): không có "
                                             "draft_content.json; các nút sẽ bỏ qua dự án này.")}));

        // The 32 effects match [2]'s count, the six transitions [3]'s and the single Out animation
        // [4]'s, so each list holds only what this scan added.
        const QStringList effects = window->tab_effect()->eff_list_scroll()->model()->names();
        QCOMPARE(effects.size(), 32);
        QCOMPARE(effects.first(), QStringLiteral("Lật Zoom"));
        QCOMPARE(window->tab_transitions()->trans_checkboxes()->shown_names(),
                 (QStringList{QStringLiteral("Giảm dần zoom"), QStringLiteral("Tín hiệu trục trặc 2"),
                              QStringLiteral("Ba lát"), QStringLiteral("Lấp lánh"), QStringLiteral("Thổi ra"),
                              QStringLiteral("Trượt xuống")}));
        QCOMPARE(window->tab_animation()->anim_checkboxes(Shelf::AnimationOut)->shown_names(),
                 QStringList{QStringLiteral("跳转闭幕")});
        // No In animation was learned, so the In shelf stays empty while Out gains one.
        QVERIFY(window->tab_animation()->anim_checkboxes(Shelf::AnimationIn)->names().isEmpty());
        // What was learned is in the library file as well.
        QVERIFY(library_file_text().contains(QStringLiteral("\"Trượt xuống\"")));
    }

    // The lists are drawn anew in the order Effect, Animation (In, Out,
    // Combo), Transitions, after "🔄 ..." is on show and before the closing
    // line; transition ticks are lost, animation ticks and the effect queue
    // stay, and searches are overridden (their text stays in the field).
    void redraw_after_a_scan_that_learned() {
        Workspace ws;
        // The five lists are, in order, effects, transitions, In, Out and Combo; the later checks
        // on "Sáng", "Mờ" and "Phóng to" rely on this order.
        write_library({{QStringLiteral("Sáng")},
                       {QStringLiteral("Mờ"), QStringLiteral("Trượt")},
                       {QStringLiteral("Phóng to")},
                       {},
                       {}});
        // The teacher project adds one effect, one transition and one animation each of in, out
        // and combo. That makes 5 new templates, the count later checked in the log line "[1] Đọc:
        // Mẫu... ✅ Thêm 5 mẫu.".
        ws.add_project(QStringLiteral("teacher"), QStringLiteral("Mẫu"),
                       templates_document({QStringLiteral("Mưa")}, {QStringLiteral("Xoay")},
                                          {{QStringLiteral("in"), QStringLiteral("Nảy")},
                                           {QStringLiteral("out"), QStringLiteral("Thu nhỏ")},
                                           {QStringLiteral("combo"), QStringLiteral("Lắc")}}));
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        EffectsTab* effects = window->tab_effect();
        TransitionsTab* transitions = window->tab_transitions();
        AnimationTab* animation = window->tab_animation();

        // This sets state on every tab before the scan: a queued effect, an effect search that
        // hides everything, a ticked and searched transition, and a ticked In animation under a
        // search that hides everything.
        effects->add_to_apply_list(QStringLiteral("Sáng"));
        effects->eff_search()->setText(QStringLiteral("zzz"));
        QVERIFY(effects->eff_list_scroll()->model()->names().isEmpty());
        transitions->trans_checkboxes()->set_ticked(QStringLiteral("Mờ"), true);
        transitions->trans_search()->setText(QStringLiteral("trượt"));
        QVERIFY(animation->anim_checkboxes(Shelf::AnimationIn)->set_ticked(QStringLiteral("Phóng to"), true));
        animation->anim_search()->setText(QStringLiteral("zzz"));

        QStringList redraws;
        // Each model reset is recorded under a name and marked out of place unless the scan log
        // ends with the refresh line at that moment. This proves each redraw happens after that
        // line is shown and before the closing line is appended.
        const auto watch = [&](QAbstractItemModel* model, const QString& name) {
            connect(model, &QAbstractItemModel::modelReset, this, [&redraws, &window, name] {
                const QString log = scan_log(*window);
                const bool between = log.endsWith(QStringLiteral("🔄 Đang làm mới giao diện...\n"));
                redraws << name + (between ? QString() : QStringLiteral(" (out of place)"));
            });
        };
        watch(effects->eff_list_scroll()->model(), QStringLiteral("Effect"));
        // kAnimationShelves gives the In, Out and Combo keys through shelf_key, in the order the
        // expected list names them.
        for (const Shelf shelf : kAnimationShelves)
            watch(animation->anim_checkboxes(shelf), QLatin1String(shelf_key(shelf)));
        watch(transitions->trans_checkboxes(), QStringLiteral("Transitions"));

        tick_all(*window);
        QVERIFY(scan(*window));
        QVERIFY(scan_log(*window).endsWith(QStringLiteral("✅ Đã cập nhật xong! Bạn có thể dùng ngay.")));
        QCOMPARE(redraws, (QStringList{QStringLiteral("Effect"), QStringLiteral("In"), QStringLiteral("Out"),
                                       QStringLiteral("Combo"), QStringLiteral("Transitions")}));

        // The effect list shows both names despite the "zzz" search, so the search is overridden
        // while its text stays; the queue still holds "Sáng".
        QCOMPARE(effects->eff_list_scroll()->model()->names(), (QStringList{QStringLiteral("Sáng"), QStringLiteral("Mưa")}));
        QCOMPARE(effects->eff_search()->text(), QStringLiteral("zzz"));
        QCOMPARE(effects->current_selected_effects(), std::vector<std::string>{"Sáng"});
        // All three transitions show despite the "trượt" search, and the tick on "Mờ" is gone.
        QCOMPARE(transitions->trans_checkboxes()->shown_names(),
                 (QStringList{QStringLiteral("Mờ"), QStringLiteral("Trượt"), QStringLiteral("Xoay")}));
        QVERIFY(transitions->trans_checkboxes()->ticked_names().isEmpty());
        QCOMPARE(transitions->trans_search()->text(), QStringLiteral("trượt"));
        CheckListModel* in = animation->anim_checkboxes(Shelf::AnimationIn);
        // The existing animation comes first and the learned one is appended after it; the tick on
        // "Phóng to" survives the redraw.
        QCOMPARE(in->shown_names(), (QStringList{QStringLiteral("Phóng to"), QStringLiteral("Nảy")}));
        QCOMPARE(in->ticked_names(), QStringList{QStringLiteral("Phóng to")});
        QCOMPARE(animation->anim_checkboxes(Shelf::AnimationCombo)->shown_names(),
                 QStringList{QStringLiteral("Lắc")});

        // Again at once: the same counts, and the lists are drawn anew again.
        const QString first_log = scan_log(*window);
        // "Xoay" is ticked now, so finding no ticks after the second scan proves the transition
        // list was redrawn again.
        transitions->trans_checkboxes()->set_ticked(QStringLiteral("Xoay"), true);
        QVERIFY(scan(*window));
        QCOMPARE(scan_log(*window), first_log);
        // The second scan counts the same 5 as the first, since its log is identical to this one.
        QVERIFY(first_log.contains(QStringLiteral("[1] Đọc: Mẫu... ✅ Thêm 5 mẫu.\n")));
        QVERIFY(transitions->trans_checkboxes()->ticked_names().isEmpty());
        QCOMPARE(in->ticked_names(), QStringList{QStringLiteral("Phóng to")});
    }

    // The library already holds the transition "Mờ", which is ticked. None of the three samples
    // teaches anything, so the log ends with its "no refresh needed" line instead of the refresh
    // lines.
    void nothing_learned_leaves_the_lists_alone() {
        Workspace ws;
        write_library({{}, {QStringLiteral("Mờ")}, {}, {}, {}});
        ws.add_samples({QStringLiteral("sample-numbered"), QStringLiteral("sample-subtitles"),
                        QStringLiteral("sample-timelines")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        window->tab_transitions()->trans_checkboxes()->set_ticked(QStringLiteral("Mờ"), true);
        const QString library_before = library_file_text();
        tick_all(*window);
        QVERIFY(scan(*window));
        QCOMPARE(scan_log(*window), QStringLiteral("🚀 Đang quét 3 project...\n"
                                                   "[1] Đọc: Ghép theo số... ⚪ (Không có mới)\n"
                                                   "[2] Đọc: Phụ đề mẫu... ⚪ (Không có mới)\n"
                                                   "[3] Đọc: Nhiều timeline... ⚪ (Không có mới)\n"
                                                   "\n%1\n"
                                                   "🎉 TỔNG CỘNG: 0 MẪU MỚI\n"
                                                   "Dữ liệu không đổi, không cần làm mới.")
                                        .arg(kDivider));
        // The tick survives, which shows the transition list was not redrawn; the library file is
        // also unchanged.
        QCOMPARE(window->tab_transitions()->trans_checkboxes()->ticked_names(), QStringList{QStringLiteral("Mờ")});
        QCOMPARE(library_file_text(), library_before);
    }
};

SPLICORA_GUI_TEST(ScannerTabTest);

}  // namespace splicora::gui::test

#include "scanner_tab_test.moc"
