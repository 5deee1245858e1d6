// The "Captions & Sync" tab over copies of the sample projects: refusals,
// the random cut's checks and question, the batches' lines, the sync.
#include "gui/tabs/captions_sync_tab.h"
#include "gui/widgets/project_list.h"
#include "gui_test_support.h"

#include <QProgressBar>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace splicora::gui::test {
namespace {

// Folder names of the sample projects that add_samples copies in.
const QString kNumbered = QStringLiteral("sample-numbered");
const QString kOverlay = QStringLiteral("sample-overlay");
const QString kSubtitles = QStringLiteral("sample-subtitles");

// Every expected line appears, in this order (other lines may lie between).
bool in_order(const QStringList& lines, const QStringList& expected, QString* missing) {
    // Index where the search for the next expected line starts. It moves past each match, so a
    // line expected twice (such as the success line) must appear twice.
    qsizetype from = 0;
    for (const QString& line : expected) {
        const qsizetype at = lines.indexOf(line, from);
        // On a miss, reports the missing line together with the whole log.
        if (at < 0) {
            *missing = line + QStringLiteral("\n  in:\n") + lines.join(QLatin1Char('\n'));
            return false;
        }
        from = at + 1;
    }
    return true;
}

// The do/while makes the macro one statement. __VA_ARGS__ lets a braced list containing commas
// pass as the expected lines.
#define EXPECT_IN_ORDER(lines, ...)                                            \
    do {                                                                       \
        QString missing;                                                       \
        QVERIFY2(in_order(lines, __VA_ARGS__, &missing), qPrintable(missing)); \
    } while (0)

}  // namespace

// Covers the Captions & Sync tab: starting values, refusals with nothing ticked, the random cut's
// number checks and question, the mute question, the start and closing lines of each batch, skips,
// and the sync mode taken from the combo box text.
class CaptionsSyncTabTest : public QObject {
    Q_OBJECT
private slots:
    void starts_with_its_values() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        CaptionsSyncTab* tab = window->tab_sync();
        // Normal cut mode is selected at start, and cut_mode reports it as "normal".
        QVERIFY(tab->rad_cut_normal()->isChecked());
        QCOMPARE(tab->cut_mode(), QStringLiteral("normal"));
        QCOMPARE(tab->ent_random_from()->text(), QStringLiteral("1"));
        QCOMPARE(tab->ent_random_to()->text(), QStringLiteral("3"));
        // The edit text differs from the text of every item. The box is editable, and
        // sync_passes_the_box_text_as_the_mode shows that this text is what the sync receives.
        QCOMPARE(tab->combo_sync_mode()->currentText(), QStringLiteral("Cắt Video"));
        QStringList entries;
        for (int i = 0; i < tab->combo_sync_mode()->count(); ++i) entries << tab->combo_sync_mode()->itemText(i);
        QCOMPARE(entries,
                 (QStringList{QStringLiteral("Cắt Video/ảnh dài hơn âm thanh"),
                              QStringLiteral("Tăng tốc Video/ảnh dài hơn âm thanh"), QStringLiteral("Loop Audio"),
                              QStringLiteral("Auto Loop Video(nếu video ngắn hơn)")}));
        QVERIFY(tab->combo_sync_mode()->isEditable());
    }

    // Each row names a button and the single line it logs while nothing is ticked. Only sync uses
    // different wording.
    void refuses_without_a_ticked_project_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("line");
        const QString none = QStringLiteral("⚠️ Lỗi: Vui lòng tích chọn Project!");
        QTest::newRow("cut along subtitles") << "cut" << none;
        QTest::newRow("mute") << "mute" << none;
        QTest::newRow("random cut") << "random" << none;
        QTest::newRow("split") << "split" << none;
        QTest::newRow("shuffle") << "shuffle" << none;
        QTest::newRow("sync") << "sync" << QStringLiteral("Lỗi: Bạn chưa chọn Project nào để xử lý!");
    }

    void refuses_without_a_ticked_project() {
        QFETCH(QString, button);
        QFETCH(QString, line);
        Workspace ws;
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        CaptionsSyncTab* tab = window->tab_sync();
        // Maps each row's key to the tab's button.
        const QMap<QString, QPushButton*> buttons = {{"cut", tab->btn_cut_srt()},       {"mute", tab->btn_mute()},
                                                     {"random", tab->btn_random_cut()}, {"split", tab->btn_split()},
                                                     {"shuffle", tab->btn_shuffle()},   {"sync", tab->btn_sync()}};
        QTest::mouseClick(buttons[button], Qt::LeftButton);
        // A refusal leaves the window idle, adds one line after the opening line and asks nothing.
        QVERIFY(!window->busy());
        QCOMPARE(logged(*window).mid(1), QStringList{line});
        QCOMPARE(dialogs.asked.size(), std::size_t(0));
    }

    // The counts must be whole and not negative, and "from" must not exceed "to". Blanks around a
    // number are allowed, and equal values, including 0 and 0, lead to the question.
    void random_cut_checks_its_counts_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("line");  // the refusal, or "" when the question comes
        // 3 > 1 is refused; the range must be from ≤ to.
        QTest::newRow("from greater than to") << "3"
                                              << "1"
                                              << "Lỗi: Giá trị 'Từ' phải nhỏ hơn hoặc bằng 'Đến'!";
        QTest::newRow("negative") << "-1"
                                  << "2"
                                  << "Lỗi: Số phần xóa không được âm!";
        // "1.5" is a number but not a whole one, so it gets the same line as an empty field or
        // letters.
        QTest::newRow("not whole") << "1.5"
                                   << "3"
                                   << "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!";
        QTest::newRow("empty") << ""
                               << "3"
                               << "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!";
        QTest::newRow("letters in 'to'") << "1"
                                         << "ba"
                                         << "Lỗi: Vui lòng nhập số nguyên vào ô cấu hình xóa!";
        // " 2 " is accepted as 2, and the question shows it trimmed.
        QTest::newRow("blanks around, equal") << " 2 "
                                              << "2"
                                              << "";
        QTest::newRow("zero and zero") << "0"
                                       << "0"
                                       << "";
    }

    void random_cut_checks_its_counts() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, line);
        Workspace ws;
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        // Declines the question, so the rows that pass stop at the dialog.
        dialogs.answers = {false};
        auto window = ws.open_window(dialogs);
        const std::string before = ws.document(kNumbered);
        tick_all(*window);
        window->tab_sync()->ent_random_from()->setText(from);
        window->tab_sync()->ent_random_to()->setText(to);
        QTest::mouseClick(window->tab_sync()->btn_random_cut(), Qt::LeftButton);
        QVERIFY(!window->busy());
        if (line.isEmpty()) {
            // Declined: no line, nothing touched.
            QCOMPARE(dialogs.asked.size(), std::size_t(1));
            QCOMPARE(dialogs.asked[0].title, QStringLiteral("Xác nhận"));
            // The counts are shown trimmed, so the row " 2 "/"2" expects "từ 2 đến 2".
            QCOMPARE(dialogs.asked[0].text,
                     QStringLiteral("Sẽ giữ 5-7s và XÓA ngẫu nhiên từ %1 đến %2 phần tiếp theo.\nTiếp tục?")
                         .arg(from.trimmed(), to.trimmed()));
            // Declining logs nothing beyond the opening line.
            QCOMPARE(logged(*window).size(), 1);
        } else {
            // A refused row never reaches the question.
            QCOMPARE(dialogs.asked.size(), std::size_t(0));
            QCOMPARE(logged(*window).mid(1), QStringList{line});
        }
        // No row changes the document.
        QCOMPARE(ws.document(kNumbered), before);
    }

    // Mute asks first. Declined, it logs nothing; accepted, it changes only the ticked projects.
    void mute_asks_then_runs_over_the_ticked_projects() {
        Workspace ws;
        ws.add_samples({kNumbered, kOverlay, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const std::string overlay_before = ws.document(kOverlay);
        // Ticks the numbered and subtitle samples and leaves the overlay sample unticked.
        tick(*window, {QStringLiteral("Ghép theo số"), QStringLiteral("Phụ đề mẫu")});

        dialogs.answers = {false};
        QTest::mouseClick(window->tab_sync()->btn_mute(), Qt::LeftButton);
        QCOMPARE(dialogs.asked.back().text, QStringLiteral("Bạn có chắc chắn muốn TẮT HẾT âm thanh của video gốc?"));
        // The declined question added no line.
        QCOMPARE(logged(*window).size(), 1);

        const std::string numbered_before = ws.document(kNumbered);
        dialogs.answers = {true};
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_mute()));
        const QStringList lines = logged(*window);
        QCOMPARE(lines[1], QStringLiteral("🔇 ĐANG TẮT ÂM THANH VIDEO GỐC..."));
        // Each success line follows its own project's line.
        EXPECT_IN_ORDER(lines, {QStringLiteral("   Đang xử lý: Ghép theo số..."), QStringLiteral("   ✅ Thành công!"),
                                QStringLiteral("   Đang xử lý: Phụ đề mẫu..."), QStringLiteral("   ✅ Thành công!")});
        // "2/2" is successes over ticked projects, and the undo hint comes last.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("--- HOÀN TẤT (2/2) ---"), kUndoHint}));
        QVERIFY(ws.document(kNumbered) != numbered_before);
        // The unticked overlay sample is untouched.
        QCOMPARE(ws.document(kOverlay), overlay_before);
    }

    // A folder without a document, placed between two samples, is skipped without an error, and
    // the counts and the progress bar include it.
    void split_counts_the_projects_it_saved() {
        Workspace ws;
        ws.add_samples({kNumbered});
        ws.add_project(QStringLiteral("empty"), QStringLiteral("Không có tài liệu"), "");
        ws.add_samples({kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        const QStringList lines = logged(*window);
        // The refresh when the window opens names the folder "empty".
        QVERIFY2(lines[1].contains(QStringLiteral("\"empty\"")), qPrintable(lines[1]));  // the refresh says so
        QCOMPARE(lines[2], QStringLiteral("🔪 BẮT ĐẦU BĂM NHỎ VIDEO (Giữ nguyên nội dung)..."));
        // The project without a document gets no success line but a line
        // that names its folder, and the counts after the closing line.
        const QString no_document = QStringLiteral("không có draft_content.json trong thư mục \"%1\"")
                                        .arg(ws.project_path(QStringLiteral("empty")));
        const qsizetype empty_at = lines.indexOf(QStringLiteral("   Đang xử lý: Không có tài liệu..."));
        QVERIFY(empty_at > 0);
        // Right after its project line comes the skip, naming the folder's path.
        QCOMPARE(lines[empty_at + 1], QStringLiteral("   ⚠️ Bỏ qua: ") + no_document + QLatin1Char('.'));
        // One success line for each of the two saved samples.
        QCOMPARE(lines.count(QStringLiteral("   ✅ Thành công!")), 2);
        // Two projects changed: the batch can be undone, and the last line
        // says so.
        QCOMPARE(lines.mid(lines.size() - 4),
                 (QStringList{QStringLiteral("--- HOÀN TẤT (2/3) ---"), QStringLiteral("2 thành công, 0 lỗi, 1 bỏ qua"),
                              QStringLiteral("   ⚠️ Không có tài liệu: ") + no_document, kUndoHint}));
        // Progress counts all three projects, the skipped one included.
        QCOMPARE(window->progress_bar()->text(), QStringLiteral("3 / 3"));
    }

    // Shuffle and random cut, each started with a ticked project, log their own start lines.
    void shuffle_and_random_cut_run_with_their_start_lines() {
        Workspace ws;
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_shuffle()));
        // Index 1 is the first line after the one written when the window opened.
        QCOMPARE(logged(*window)[1], QStringLiteral("🔀 BẮT ĐẦU XÁO TRỘN VỊ TRÍ VIDEO..."));

        window->tab_sync()->ent_random_from()->setText(QStringLiteral("0"));
        window->tab_sync()->ent_random_to()->setText(QStringLiteral("2"));
        dialogs.answers = {true};
        // Everything after the shuffle's lines belongs to the random cut.
        const qsizetype before = logged(*window).size();
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_random_cut()));
        const QStringList lines = logged(*window).mid(before);
        // The start line shows the counts from the fields, "0-2".
        QCOMPARE(lines.first(), QStringLiteral("✂️ BẮT ĐẦU CẮT RANDOM (Xóa 0-2 phần)..."));
        // One ticked project gives "1/1", and the undo hint comes last.
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{QStringLiteral("--- HOÀN TẤT (1/1) ---"), kUndoHint}));
    }

    void cut_along_subtitles_in_merge_mode() {
        Workspace ws;
        ws.add_samples({kSubtitles, kOverlay});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const std::string overlay_before = ws.document(kOverlay);
        tick_all(*window);
        // Clicking the merge radio button makes cut_mode report "merge".
        window->tab_sync()->rad_cut_merge()->click();
        QCOMPARE(window->tab_sync()->cut_mode(), QStringLiteral("merge"));
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_cut_srt()));
        const QStringList lines = logged(*window);
        QCOMPARE(lines[1],
                 QStringLiteral("✂️ BẮT ĐẦU CẮT VIDEO THEO SUB - CHẾ ĐỘ: GỘP (Xóa thừa)"));
        // The overlay sample has no subtitles to cut along: a skip, amber,
        // with its reason in the status.
        EXPECT_IN_ORDER(lines, {QStringLiteral("   Đang xử lý: Phụ đề mẫu..."), QStringLiteral("   ✅ Thành công!"),
                                QStringLiteral("   Đang xử lý: Lớp phủ & hiệu ứng..."),
                                QStringLiteral("⚠️ Không tìm thấy phụ đề (Text) nào!")});
        // This closing line carries no counts. The summary, the skip's reason and the undo hint
        // follow it.
        QCOMPARE(lines.mid(lines.size() - 4),
                 (QStringList{QStringLiteral("--- HOÀN TẤT ---"), QStringLiteral("1 thành công, 0 lỗi, 1 bỏ qua"),
                              QStringLiteral("   ⚠️ Lớp phủ & hiệu ứng: không có phụ đề để cắt theo"), kUndoHint}));
        // The skipped overlay sample is left untouched.
        QCOMPARE(ws.document(kOverlay), overlay_before);
    }

    // The mode in the sync's start line is the box's text. Text that names no mode skips every
    // project and changes nothing.
    void sync_passes_the_box_text_as_the_mode() {
        Workspace ws;
        ws.add_samples({kNumbered, kOverlay});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_sync()));
        QStringList lines = logged(*window);
        // The default edit text appears in parentheses.
        QCOMPARE(lines[1], QStringLiteral("Bắt đầu đồng bộ âm thanh (Cắt Video)..."));
        // The success count may vary, so the closing line is matched by its start and its "/2"
        // ending.
        const auto closing = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Hoàn tất! Đã xử lý thành công ")) &&
                   line.endsWith(QStringLiteral("/2 dự án."));
        });
        QVERIFY2(closing != lines.end(), qPrintable(lines.join('\n')));

        // A typed text naming no mode changes nothing.
        const std::string numbered = ws.document(kNumbered);
        // Typed text that matches no item.
        window->tab_sync()->combo_sync_mode()->setEditText(QStringLiteral("gì đó"));
        const qsizetype before = logged(*window).size();
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_sync()));
        lines = logged(*window).mid(before);
        QCOMPARE(lines.first(), QStringLiteral("Bắt đầu đồng bộ âm thanh (gì đó)..."));
        // No project succeeds and both count as skips. No undo hint follows, since nothing
        // changed.
        QCOMPARE(lines.mid(lines.size() - 2),
                 (QStringList{QStringLiteral("Hoàn tất! Đã xử lý thành công 0/2 dự án."),
                              QStringLiteral("0 thành công, 0 lỗi, 2 bỏ qua")}));
        // The numbered document is unchanged.
        QCOMPARE(ws.document(kNumbered), numbered);
    }

    // An error in sync stops the whole batch at the failing project, so the sample listed after it
    // is never processed.
    void sync_error_ends_the_batch_at_that_project() {
        Workspace ws;
        // Readable JSON whose "tracks" is a number rather than a list.
        ws.add_project(QStringLiteral("broken"), QStringLiteral("Hỏng"), "{\"tracks\": 5}");
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const std::string numbered = ws.document(kNumbered);
        tick_all(*window);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_sync()));
        const QStringList lines = logged(*window);
        // Five lines: the opening line, the start line, the error, the counts and the failed
        // project's line. The numbered sample gets no line.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[1], QStringLiteral("Bắt đầu đồng bộ âm thanh (Cắt Video)..."));
        // The error line stops the batch and names the document file.
        QVERIFY2(lines[2].startsWith(QStringLiteral("❌ Lỗi hệ thống, đã dừng: ")), qPrintable(lines[2]));
        QVERIFY2(lines[2].contains(QStringLiteral("draft_content.json")), qPrintable(lines[2]));
        QCOMPARE(lines[3], QStringLiteral("0 thành công, 1 lỗi, 0 bỏ qua"));
        QVERIFY2(lines[4].startsWith(QStringLiteral("   ❌ Hỏng: ")), qPrintable(lines[4]));
        // Only the failing project has an outcome.
        QCOMPARE(window->batch_runner()->last_result().outcomes.size(), std::size_t(1));
        QCOMPARE(ws.document(kNumbered), numbered);
        // The window takes the next batch.
        QVERIFY(window->tab_sync()->btn_sync()->isEnabled());
    }
};

SPLICORA_GUI_TEST(CaptionsSyncTabTest);

}  // namespace splicora::gui::test

#include "captions_sync_tab_test.moc"
