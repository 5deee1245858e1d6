// The log pane's colours: each line by its own markers, errors red,
// warnings amber, the rest green.
#include "gui/widgets/log_pane.h"
#include "gui_test_support.h"

#include <QCheckBox>
#include <QColor>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace splicora::gui::test {

// Checks the log pane in two ways: a table of lines run through log_tone alone, then a window's
// LogPane for the colours it paints, the "Chi tiết" check box that hides or shows diagnostic
// lines, and the scroll position after a resize.
class LogPaneTest : public QObject {
    Q_OBJECT
private slots:
    void tone_of_a_line_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("tone");
        // The expected tones are held as int, and tone_of_a_line casts log_tone's result the same
        // way before comparing.
        const int normal = int(LogTone::Normal), warning = int(LogTone::Warning), error = int(LogTone::Error);
        // The lines the batches, the runner and the window write.
        QTest::newRow("count") << "[09:05:03] Đã nạp 4 dự án." << normal;
        QTest::newRow("success") << "[09:05:03]    ✅ Thành công!" << normal;
        QTest::newRow("closing") << "--- HOÀN TẤT (2/3) ---" << normal;
        QTest::newRow("operation line") << "   -> Bỏ qua track 2 (không có clip)" << normal;
        // The word "Lỗi" inside a project's name after the working-on prefix does not make the
        // line an error; only the markers the rows below use do.
        QTest::newRow("a name holding the word") << "   Đang xử lý: Lỗi cũ..." << normal;
        QTest::newRow("no change") << "[09:05:03]    ⚠️ Không có thay đổi." << warning;
        QTest::newRow("skipped effect") << "⚠️ Bỏ qua: Không tìm thấy dữ liệu gốc của 'x'" << warning;
        QTest::newRow("stopped") << "⏹️ Đã dừng theo yêu cầu sau 1/4 dự án" << warning;
        QTest::newRow("field corrected") << "⚠️ Ô \"Thời lượng (s)\": 7 vượt giới hạn, dùng 5.0." << warning;
        QTest::newRow("read error") << "[09:05:03]    ❌ Lỗi đọc dữ liệu." << error;
        QTest::newRow("cross anywhere") << "[1] Đọc: A... ❌ (Không có file)" << error;
        QTest::newRow("refusal") << "Lỗi: Chưa chọn project!" << error;
        // A line holding both the warning sign and "Lỗi:" counts as an error, so the error markers
        // win over the warning sign.
        QTest::newRow("warned refusal") << "[09:05:03] ⚠️ Lỗi: Vui lòng tích chọn Project!" << error;
        QTest::newRow("capitals") << "LỖI HỆ THỐNG: x" << error;
        QTest::newRow("operation error") << "   [LỖI] Không tìm thấy Audio hoặc Subtitle để đồng bộ." << error;
        QTest::newRow("runner error") << "-> Lỗi hệ thống khi chia nhỏ: x" << error;
        // A developer's "[ERROR]" or "[SYSTEM]" line with an error in it is red like any other
        // error, whether or not "Chi tiết" shows it.
        QTest::newRow("diagnostic") << "[ERROR] cannot prune the backups: x" << error;
        QTest::newRow("library diagnostic") << "[SYSTEM] Lỗi đọc file data: x" << error;
        QTest::newRow("updater") << "Error: download failed" << error;
        // The same lines in English.
        QTest::newRow("en success") << "[09:05:03]    ✅ Done!" << normal;
        QTest::newRow("en name holding the word") << "   Working on: Error clip..." << normal;
        QTest::newRow("en no change") << "[09:05:03]    ⚠️ Nothing changed." << warning;
        QTest::newRow("en refusal") << "⚠️ Error: Please tick a project!" << error;
        QTest::newRow("en row error") << "Error while muting: x" << error;
        QTest::newRow("en runner error") << "-> System error while splitting: x" << error;
        QTest::newRow("en capitals") << "SYSTEM ERROR: x" << error;
        QTest::newRow("en library diagnostic") << "[SYSTEM] Error reading the data file: x" << error;
    }

    void tone_of_a_line() {
        QFETCH(QString, line);
        QFETCH(int, tone);
        // Only the line's text decides here; no pane or mark is involved.
        QCOMPARE(int(log_tone(line)), tone);
    }

    // What the pane paints: the colour of each line, also after lines came
    // from a batch in one piece and after "Clear Log".
    void the_pane_paints_each_line_in_its_tone() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        window->show();
        LogPane* pane = window->log_text();
        window->write_log(QStringLiteral("⚠️ Lỗi: Chưa chọn project nào!"));
        // Without marks, each appended line takes the tone of its own text, even when the lines
        // come in one call.
        pane->append_lines({QStringLiteral("[10:00:00] --- HOÀN TẤT ---"), QStringLiteral("[10:00:00]    ❌ Lỗi lưu file."),
                            QStringLiteral("[10:00:00]    ⚠️ Không có thay đổi.")});
        const QColor green(0x00, 0xff, 0x00), amber(0xff, 0xb3, 0x00), red(0xff, 0x55, 0x55);
        QCOMPARE(pane->line_color(0), green);  // "Đã nạp 0 dự án."
        QCOMPARE(pane->line_color(1), red);
        QCOMPARE(pane->line_color(2), green);
        QCOMPARE(pane->line_color(3), red);
        QCOMPARE(pane->line_color(4), amber);
        // A skipped project's own line is a warning, whatever its words.
        pane->append_lines({QStringLiteral("[10:00:01] Lỗi: Không tìm thấy âm thanh để làm chuẩn!")}, {LineMark::Warning});
        QCOMPARE(pane->line_color(5), amber);

        // After clearing, the next line is index 0 again, and its colour comes from the new text
        // only.
        QTest::mouseClick(window->btn_clear_log(), Qt::LeftButton);
        window->write_log(QStringLiteral("ổn"));
        QCOMPARE(pane->line_color(0), green);
    }

    // The developer's lines wait for "Chi tiết"; errors and warnings among
    // them show at once; switching shows or hides what the pane kept, in order.
    void details_show_the_developers_lines() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        LogPane* pane = window->log_text();
        QCheckBox* details = window->chk_log_details();
        QVERIFY(!details->isChecked());
        QTest::mouseClick(window->btn_clear_log(), Qt::LeftButton);

        const QString debug = QStringLiteral("[10:00:00] --- [DEBUG] Đã tìm thấy file đích tại: /p/draft_content.json");
        const QString system = QStringLiteral("[10:00:00] [SYSTEM] Đã tải thư viện.");
        const QString failed = QStringLiteral("[10:00:01] DEBUG ERROR: quét hỏng");
        const QString warned = QStringLiteral("[10:00:01] [SYSTEM] ⚠ thư viện cũ");
        const QString line = QStringLiteral("[10:00:02] --- HOÀN TẤT ---");
        constexpr LineMark D = LineMark::Diagnostic;
        // Four lines are marked Diagnostic. Of those, `failed` and `warned` carry error or warning
        // markers and so show at once, while `debug` and `system` wait for "Chi tiết".
        pane->append_lines({debug, line, system, failed, warned}, {D, LineMark::Plain, D, D, D});
        // lines() is what is on show; kept_lines() holds every line in the order it came, hidden
        // ones included.
        QCOMPARE(pane->lines(), (QStringList{line, failed, warned}));
        QCOMPARE(pane->kept_lines(), (QStringList{debug, line, system, failed, warned}));

        details->click();
        QVERIFY(pane->show_details());
        QCOMPARE(pane->lines(), (QStringList{debug, line, system, failed, warned}));
        // With details on, `failed` sits at index 3 and is still red.
        QCOMPARE(pane->line_color(3), QColor(0xff, 0x55, 0x55));  // tones as before
        // Appended while details are on, the diagnostic shows at once: five kept lines plus this
        // one make six.
        pane->append_lines({debug}, {D});
        QCOMPARE(pane->lines().size(), 6);
        details->click();
        QCOMPARE(pane->lines(), (QStringList{line, failed, warned}));

        // What the window's log calls a diagnostic is one.
        window->log().diagnostic("--- [DEBUG] từ lõi");
        window->log().line("dòng của người dùng");
        QVERIFY(QTest::qWaitFor([&] { return pane->kept_lines().join('\n').contains(QStringLiteral("từ lõi")); }));
        QVERIFY(pane->lines().join('\n').contains(QStringLiteral("dòng của người dùng")));
        QVERIFY(!pane->lines().join('\n').contains(QStringLiteral("từ lõi")));
        details->click();
        QVERIFY(pane->lines().join('\n').contains(QStringLiteral("từ lõi")));

        // "Clear Log" forgets the hidden lines too.
        details->click();
        QTest::mouseClick(window->btn_clear_log(), Qt::LeftButton);
        details->click();
        QCOMPARE(pane->kept_lines(), QStringList{});
        QCOMPARE(pane->lines(), QStringList{});
    }

    // Narrower, the lines wrap anew: a pane that showed its end still does.
    void the_end_stays_in_view_when_resized() {
        LogPane pane;
        // At 900 pixels each line fits on one row; at 200 pixels wide the same lines wrap onto
        // several rows, which raises the scroll bar's maximum.
        pane.resize(900, 200);  // one line each
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QStringList lines;
        for (int i = 0; i < 200; ++i) lines << QStringLiteral("[10:00:00] dòng %1 của một lô khá dài để xuống dòng").arg(i);
        pane.append_lines(lines);
        QScrollBar* bar = pane.verticalScrollBar();
        // Appending leaves the bar at its end; after the narrower rewrap it must follow the new
        // maximum.
        QCOMPARE(bar->value(), bar->maximum());
        pane.resize(200, 200);
        QApplication::processEvents();
        QCOMPARE(bar->value(), bar->maximum());
    }
};

// Registers the class under the name "LogPaneTest", so the test program can run it alone or with
// all the others.
SPLICORA_GUI_TEST(LogPaneTest);

}  // namespace splicora::gui::test

#include "log_pane_test.moc"
