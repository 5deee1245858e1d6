// The "Auto (Ghép)" and "KeyFrames" tabs over copies of the sample projects.
#include "gui/tabs/auto_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui_test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace splicora::gui::test {
namespace {

// Folder names of the sample projects that Workspace::add_samples copies in; the tick helper
// instead selects projects by their display names, such as "Ghép theo số" for the numbered sample.
const QString kNumbered = QStringLiteral("sample-numbered");
const QString kOverlay = QStringLiteral("sample-overlay");
const QString kSubtitles = QStringLiteral("sample-subtitles");

QString field(const KeyframesTab& tab, const char* key, const char* name) {
    for (const auto& [field_name, edit] : tab.kf_entry(key)->inputs)
        if (field_name == QString::fromUtf8(name)) return edit->text();
    return QStringLiteral("<none>");
}

// Same lookup as field, but hands back the QLineEdit so a test can type into it. It returns
// nullptr when no input has that label, and the callers dereference it directly, so the label must
// exist.
QLineEdit* field_edit(const KeyframesTab& tab, const char* key, const char* name) {
    for (const auto& [field_name, edit] : tab.kf_entry(key)->inputs)
        if (field_name == QString::fromUtf8(name)) return edit;
    return nullptr;
}

}  // namespace

// Drives the Auto and KeyFrames tabs of a window opened on a Workspace of copied projects.
// ScriptedDialogs answers each confirmation and records every question asked, so each test can
// also prove that no question was asked.
class AutoKeyframesTabTest : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs an index into the four-button array built in the test with the action name
    // that the batch's start line and closing line both embed.
    void auto_buttons_run_their_action_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("sort") << 0 << "SẮP XẾP";
        QTest::newRow("video to mp3") << 1 << "CHUẨN HÓA VIDEO THEO MP3";
        QTest::newRow("subs to mp3") << 2 << "CHUẨN HÓA SUB THEO MP3";
        QTest::newRow("video to subs") << 3 << "CHUẨN HÓA VIDEO THEO SUB";
    }

    // Each button first refuses while nothing is ticked. It then runs over an unreadable document,
    // a folder without a document and the numbered sample, in that order, and logs an error or a
    // skip for the first two without halting.
    void auto_buttons_run_their_action() {
        QFETCH(int, button);
        QFETCH(QString, name);
        Workspace ws;
        // The truncated JSON cannot be read. It is added first, and the log visits projects in
        // this order, so the batch meets the failure before the healthy sample.
        ws.add_project(QStringLiteral("broken"), QStringLiteral("Hỏng"), "{\"tracks\": [");
        // Expected below to yield a skip whose line names this folder's path.
        ws.add_project(QStringLiteral("no-document"), QStringLiteral("Trống"), "");
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        AutoTab* tab = window->tab_auto();
        // The order matches the data rows, so row "subs to mp3" (index 2) presses
        // btn_auto_sub_mp3.
        QPushButton* buttons[] = {tab->btn_auto_sort(), tab->btn_auto_video_mp3(), tab->btn_auto_sub_mp3(),
                                  tab->btn_auto_video_sub()};

        // After the refresh's lines (the count, the project without a
        // document), the refusal only.
        const qsizetype refreshed = logged(*window).size();
        // Opening the window refreshes the list and logs two lines, the project count and a note
        // about the folder without a document. Every later slice of the log starts after them.
        QCOMPARE(refreshed, 2);
        QTest::mouseClick(buttons[button], Qt::LeftButton);
        // With no project ticked, the click adds exactly one line and starts no batch.
        QCOMPARE(logged(*window).mid(refreshed), QStringList{QStringLiteral("⚠️ Lỗi: Vui lòng tích chọn Project!")});

        tick_all(*window);
        // The row fails here unless press_and_wait reports success; only then is the log read.
        QVERIFY(press_and_wait(*window, buttons[button]));
        // Skips the two refresh lines and the one refusal: refreshed + 1 = 3.
        const QStringList lines = logged(*window).mid(refreshed + 1);
        // For row 0 this is "⚡ BẮT ĐẦU SẮP XẾP...".
        QCOMPARE(lines[0], QStringLiteral("⚡ BẮT ĐẦU %1...").arg(name));
        QCOMPARE(lines[1], QStringLiteral("Đang xử lý: Hỏng..."));
        // The broken document gets its error line and the batch goes on.
        QVERIFY2(lines[2].startsWith(QStringLiteral("❌ Lỗi: ")), qPrintable(lines[2]));
        // A folder without a document: a line that names the folder.
        const QString no_document = QStringLiteral("không có draft_content.json trong thư mục \"%1\"")
                                        .arg(ws.project_path(QStringLiteral("no-document")));
        QCOMPARE(lines[3], QStringLiteral("Đang xử lý: Trống..."));
        QCOMPARE(lines[4], QStringLiteral("   ⚠️ Bỏ qua: ") + no_document + QLatin1Char('.'));
        // The third project is still reached after the error and the skip, which shows the batch
        // went on.
        QCOMPARE(lines[5], QStringLiteral("Đang xử lý: Ghép theo số..."));
        // The closing line, then the counts and each project that was no success.
        const qsizetype closing = lines.indexOf(QStringLiteral("--- HOÀN TẤT %1 ---").arg(name));
        QVERIFY2(closing > 5, qPrintable(lines.join('\n')));
        // The broken and empty projects account for two skips. Whether the numbered sample adds a
        // third depends on whether this row's action changed it, so either count is accepted.
        QVERIFY2(lines[closing + 1].endsWith(QStringLiteral(" lỗi, 2 bỏ qua")) ||
                     lines[closing + 1].endsWith(QStringLiteral(" lỗi, 3 bỏ qua")),
                 qPrintable(lines[closing + 1]));
        // The first project listed as no success is the unreadable one, with its reason in
        // parentheses.
        QVERIFY2(lines[closing + 2].startsWith(QStringLiteral("   ⚠️ Hỏng: không đọc được tài liệu (")),
                 qPrintable(lines[closing + 2]));
        // A batch that changed the sample can be undone, and says so last.
        const bool changed = lines[closing + 1].endsWith(QStringLiteral(" lỗi, 2 bỏ qua"));
        // lines.value gives an empty string, not an assertion, for an index out of range. When the
        // sample changed, the undo hint is last and the empty folder's line is second to last;
        // otherwise that line is last. For example, with 12 lines and a change, index 10 is
        // checked.
        QCOMPARE(lines.value(lines.size() - (changed ? 2 : 1)), QStringLiteral("   ⚠️ Trống: ") + no_document);
        // The undo hint appears last exactly when the sample changed, so a batch that touched
        // nothing offers no undo.
        QCOMPARE(lines.last() == kUndoHint, changed);
        // None of the four actions asks a question.
        QCOMPARE(dialogs.asked.size(), std::size_t(0));
    }

    // On an empty workspace, checks the tab's starting state: four unticked cards in a fixed order
    // with their labels and default values, the range and duration fields, three options and the
    // two button texts.
    void keyframes_tab_starts_with_its_values() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const KeyframesTab& tab = *window->tab_keyframes();
        QStringList keys, texts;
        for (const auto& entry : tab.kf_entries()) {
            keys << QString::fromStdString(entry.key);
            texts << entry.check->text();
            QVERIFY(!entry.check->isChecked());
        }
        QCOMPARE(keys, (QStringList{"zoom_in", "zoom_out", "move_x", "move_y"}));
        QCOMPARE(texts, (QStringList{QStringLiteral("Zoom In (Phóng to)"), QStringLiteral("Zoom Out (Thu nhỏ)"),
                                     QStringLiteral("Di chuyển Ngang (X)"), QStringLiteral("Di chuyển Dọc (Y)")}));
        // Zoom In runs 100 to 150 and Zoom Out runs the reverse, 150 to 100.
        QCOMPARE(field(tab, "zoom_in", "Start(%)"), QStringLiteral("100"));
        QCOMPARE(field(tab, "zoom_in", "End(%)"), QStringLiteral("150"));
        QCOMPARE(field(tab, "zoom_out", "Start(%)"), QStringLiteral("150"));
        QCOMPARE(field(tab, "zoom_out", "End(%)"), QStringLiteral("100"));
        QCOMPARE(field(tab, "move_x", "X2"), QStringLiteral("500"));
        QCOMPARE(field(tab, "move_y", "Y1"), QStringLiteral("0"));
        // A range of 0 to 0 is the default. add_keyframes_runs_with_its_header shows that an end
        // of 0 means the whole video.
        QCOMPARE(tab.ent_global_min()->text(), QStringLiteral("0"));
        QCOMPARE(tab.ent_global_max()->text(), QStringLiteral("0"));
        // The duration falls back to this same 2.0 when its text is not a number; see the "chữ"
        // case below.
        QCOMPARE(tab.ent_anim_duration()->text(), QStringLiteral("2.0"));
        // Of the three options, only "main track only" starts ticked.
        QVERIFY(tab.chk_main_track_only()->isChecked());
        QVERIFY(!tab.chk_full_duration()->isChecked());
        QVERIFY(!tab.chk_alternate_all()->isChecked());
        QCOMPARE(tab.btn_insert_kf()->text(), QStringLiteral("THÊM KEYFRAMES"));
        QCOMPARE(tab.btn_clear_all_kf()->text(), QStringLiteral("Xóa Tất Cả Keyframes"));
    }

    // Each row breaks one input and expects only the line from the first check that fails.
    // Together the rows show the order of the checks: a ticked project, then the start-second
    // field, then at least one ticked card, then the ticked cards' fields.
    void add_keyframes_checks_in_order_data() {
        QTest::addColumn<bool>("ticked_project");
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("zoom_in");
        QTest::addColumn<QString>("zoom_in_end");
        QTest::addColumn<QString>("move_x_x2");  // a card that stays unticked
        QTest::addColumn<QString>("line");       // the only new line; "" for none
        // The missing project is reported even though every other input is valid.
        QTest::newRow("no project") << false << "0" << true << "150"
                                    << "500"
                                    << "⚠️ Lỗi: Chưa chọn project nào!";
        // With "abc" in the start field and no card ticked, the range error wins, so the range is
        // checked before the cards.
        QTest::newRow("bad range before no card") << true << "abc" << false << "150"
                                                  << "500"
                                                  << "Lỗi: Ô 'Từ giây' không phải là số: \"abc\"";
        // A blank is refused rather than read as zero. The quotes in the line keep the blank
        // visible.
        QTest::newRow("blank range is not a number") << true << " " << true << "150"
                                                     << "500"
                                                     << "Lỗi: Ô 'Từ giây' không phải là số: \" \"";
        // An empty field is refused the same way, shown as empty quotes.
        QTest::newRow("empty range is refused as letters are") << true << "" << true << "150"
                                                               << "500"
                                                               << "Lỗi: Ô 'Từ giây' không phải là số: \"\"";
        QTest::newRow("no card") << true << "0" << false << "150"
                                 << "500"
                                 << "⚠️ Bạn chưa tích chọn loại hiệu ứng nào (Zoom/Move)!";
        // The fields of an unticked card are not checked, so "xyz" in Move X's X2 passes and the
        // card check fails instead.
        QTest::newRow("letters in an unticked card do not matter")
            << true << "0" << false << "150"
            << "xyz"
            << "⚠️ Bạn chưa tích chọn loại hiệu ứng nào (Zoom/Move)!";
        // A bad field in a ticked card is reported with both its label and the card's text.
        QTest::newRow("letters in a ticked card are refused, naming the field")
            << true << "0" << true << "abc"
            << "500"
            << "Lỗi: Ô 'End(%)' của 'Zoom In (Phóng to)' không phải là số: \"abc\"";
    }

    // Every row must leave the window idle, add exactly one line and leave the numbered document
    // byte for byte as it was.
    void add_keyframes_checks_in_order() {
        QFETCH(bool, ticked_project);
        QFETCH(QString, from);
        QFETCH(bool, zoom_in);
        QFETCH(QString, zoom_in_end);
        QFETCH(QString, move_x_x2);
        QFETCH(QString, line);
        Workspace ws;
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // A snapshot of the document text, used to prove that a refused click writes nothing.
        const std::string before = ws.document(kNumbered);
        KeyframesTab& tab = *window->tab_keyframes();
        if (ticked_project) tick_all(*window);
        tab.ent_global_min()->setText(from);
        tab.kf_entry("zoom_in")->check->setChecked(zoom_in);
        field_edit(tab, "zoom_in", "End(%)")->setText(zoom_in_end);
        field_edit(tab, "move_x", "X2")->setText(move_x_x2);

        QTest::mouseClick(tab.btn_insert_kf(), Qt::LeftButton);
        QVERIFY(!window->busy());
        // Drops the line logged when the window opened, leaving only the new ones.
        const QStringList lines = logged(*window).mid(1);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0], line);
        QCOMPARE(ws.document(kNumbered), before);
    }

    // An end of 0 means the whole video, whatever the start: "5" to "0" still gives the
    // whole-video header. Otherwise both bounds are shown with one decimal: "0" becomes "0.0s",
    // "12.50" becomes "12.5s" and "10" becomes "10.0s".
    void add_keyframes_runs_with_its_header_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("header");
        QTest::newRow("defaults") << "0"
                                  << "0"
                                  << "--- Thêm KF (TOÀN BỘ VIDEO) ---";
        QTest::newRow("start only") << "5"
                                    << "0"
                                    << "--- Thêm KF (TOÀN BỘ VIDEO) ---";
        QTest::newRow("a range") << "0"
                                 << "12.50"
                                 << "--- Thêm KF (Từ 0.0s đến 12.5s) ---";
        QTest::newRow("zero to ten") << "0"
                                     << "10"
                                     << "--- Thêm KF (Từ 0.0s đến 10.0s) ---";
    }

    // Adds Zoom In over the numbered and overlay samples with a duration that is not a number. It
    // checks the warning and the reset field, the header chosen from the range, a line for each
    // project, the closing count and the undo hint.
    void add_keyframes_runs_with_its_header() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, header);
        Workspace ws;
        ws.add_samples({kNumbered, kOverlay});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const std::string before = ws.document(kNumbered);
        KeyframesTab& tab = *window->tab_keyframes();
        tick_all(*window);
        tab.ent_global_min()->setText(from);
        tab.ent_global_max()->setText(to);
        tab.ent_anim_duration()->setText(QStringLiteral("chữ"));  // 2.0, said and shown
        tab.kf_entry("zoom_in")->check->setChecked(true);
        QVERIFY(press_and_wait(*window, tab.btn_insert_kf()));
        const QStringList lines = logged(*window);
        // at > 0 proves the header was logged and leaves a line before it for the warning check.
        const qsizetype at = lines.indexOf(header);
        QVERIFY2(at > 0, qPrintable(lines.join('\n')));
        // The warning comes just before the header, so the duration is read and corrected before
        // the batch prints its header.
        QCOMPARE(lines[at - 1], QStringLiteral("⚠️ Ô \"Hoặc chỉ chạy trong (s)\": \"chữ\" không phải số hợp lệ, dùng 2.0."));
        QCOMPARE(tab.ent_anim_duration()->text(), QStringLiteral("2.0"));
        QVERIFY(lines.contains(QStringLiteral("   Xử lý: Ghép theo số...")));
        QVERIFY(lines.contains(QStringLiteral("   Xử lý: Lớp phủ & hiệu ứng...")));
        // The closing line counts the two ticked projects, and the undo hint follows it as the
        // last line.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("--- Hoàn tất 2 dự án ---"), kUndoHint}));
        // The numbered document really changed.
        QVERIFY(ws.document(kNumbered) != before);
        // Adding keyframes asks no question.
        QCOMPARE(dialogs.asked.size(), std::size_t(0));
    }

    // Clearing refuses while nothing is ticked and asks before it touches anything. Declined, it
    // does nothing. Accepted, it visits every ticked project and counts the one without keyframes
    // as a skip.
    void clear_keyframes_asks_first() {
        Workspace ws;
        ws.add_samples({kNumbered, kOverlay, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        KeyframesTab& tab = *window->tab_keyframes();

        QTest::mouseClick(tab.btn_clear_all_kf(), Qt::LeftButton);
        // The refusal is logged without any dialog.
        QCOMPARE(logged(*window).last(), QStringLiteral("Lỗi: Vui lòng chọn ít nhất một dự án để xóa Keyframes!"));

        // Keyframes on two of the three projects.
        tick(*window, {QStringLiteral("Ghép theo số"), QStringLiteral("Phụ đề mẫu")});
        // Zoom Out with the default range, which covers the whole video.
        tab.kf_entry("zoom_out")->check->setChecked(true);
        QVERIFY(press_and_wait(*window, tab.btn_insert_kf()));
        // Taken after keyframes were added, so the declined clear can be compared against it.
        const std::string with_keyframes = ws.document(kNumbered);

        tick_all(*window);
        // The next question is answered "no".
        dialogs.answers = {false};
        const qsizetype before = logged(*window).size();
        QTest::mouseClick(tab.btn_clear_all_kf(), Qt::LeftButton);
        QCOMPARE(dialogs.asked.back().title, QStringLiteral("Xác nhận"));
        QCOMPARE(dialogs.asked.back().text,
                 QStringLiteral("Bạn có chắc chắn muốn xóa TẤT CẢ Keyframes của các dự án đã chọn?"));
        // Declining adds no line and leaves the document as it was.
        QCOMPARE(logged(*window).size(), before);
        QCOMPARE(ws.document(kNumbered), with_keyframes);

        dialogs.answers = {true};
        QVERIFY(press_and_wait(*window, tab.btn_clear_all_kf()));
        const QStringList lines = logged(*window).mid(before);
        QCOMPARE(lines.first(), QStringLiteral("--- Bắt đầu dọn dẹp Keyframes ---"));
        // The overlay project, which got no keyframes, is still visited.
        QVERIFY(lines.contains(QStringLiteral("Đang dọn dẹp dự án: Lớp phủ & hiệu ứng")));
        // "2/3" counts the two projects that had keyframes; the overlay sample is the single skip.
        QCOMPARE(lines.mid(lines.size() - 3),
                 (QStringList{QStringLiteral("--- Hoàn tất! Đã dọn sạch 2/3 dự án ---"),
                              QStringLiteral("2 thành công, 0 lỗi, 1 bỏ qua"), kUndoHint}));
        // The accepted clear rewrote the numbered document.
        QVERIFY(ws.document(kNumbered) != with_keyframes);
    }
};

SPLICORA_GUI_TEST(AutoKeyframesTabTest);

}  // namespace splicora::gui::test

#include "auto_keyframes_tab_test.moc"
