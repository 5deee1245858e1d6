// The "Auto (Ghép)" tab over copies of the sample projects.
#include "gui/tabs/auto_tab.h"
#include "gui_test_support.h"

#include <QPushButton>
#include <QTest>

namespace splicora::gui::test {
namespace {

// Folder name of the numbered sample that add_samples copies in.
const QString kNumbered = QStringLiteral("sample-numbered");
}  // namespace

// Presses each of the Auto tab's four buttons, first with nothing ticked and then over an
// unreadable document, a folder without a document and the numbered sample.
class AutoTabTest : public QObject {
    Q_OBJECT
private slots:
    void auto_buttons_run_their_action_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("sort") << 0 << "SẮP XẾP";
        QTest::newRow("video to mp3") << 1 << "CHUẨN HÓA VIDEO THEO MP3";
        QTest::newRow("subs to mp3") << 2 << "CHUẨN HÓA SUB THEO MP3";
        QTest::newRow("video to subs") << 3 << "CHUẨN HÓA VIDEO THEO SUB";
    }

    void auto_buttons_run_their_action() {
        QFETCH(int, button);
        QFETCH(QString, name);
        Workspace ws;
        ws.add_project(QStringLiteral("broken"), QStringLiteral("Hỏng"), "{\"tracks\": [");
        ws.add_project(QStringLiteral("no-document"), QStringLiteral("Trống"), "");
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        AutoTab* tab = window->tab_auto();
        // The order matches the data rows' indices 0 to 3.
        QPushButton* buttons[] = {tab->btn_auto_sort(), tab->btn_auto_video_mp3(), tab->btn_auto_sub_mp3(),
                                  tab->btn_auto_video_sub()};

        QTest::mouseClick(buttons[button], Qt::LeftButton);
        // With nothing ticked, the click logs a refusal and starts no batch.
        QCOMPARE(logged(*window).mid(1), QStringList{QStringLiteral("⚠️ Lỗi: Vui lòng tích chọn Project!")});

        tick_all(*window);
        QTest::mouseClick(buttons[button], Qt::LeftButton);
        // The row fails unless wait_for_batch reports that the batch ended.
        QVERIFY(wait_for_batch(*window));
        const QStringList lines = logged(*window).mid(2);
        QCOMPARE(lines[0], QStringLiteral("⚡ BẮT ĐẦU %1...").arg(name));
        QCOMPARE(lines[1], QStringLiteral("Đang xử lý: Hỏng..."));
        // The broken document gets its error line and the batch goes on.
        QVERIFY2(lines[2].startsWith(QStringLiteral("❌ Lỗi: ")), qPrintable(lines[2]));
        // A folder without a document: only its own line.
        QCOMPARE(lines[3], QStringLiteral("Đang xử lý: Trống..."));
        // The numbered sample is reached after the two failing projects, so neither of them stops
        // the batch.
        QCOMPARE(lines[4], QStringLiteral("Đang xử lý: Ghép theo số..."));
        // The closing line, with the row's action name, is the last line logged.
        QCOMPARE(lines.last(), QStringLiteral("--- HOÀN TẤT %1 ---").arg(name));
        // No button asks for confirmation.
        QCOMPARE(dialogs.asked.size(), std::size_t(0));
    }
};

SPLICORA_GUI_TEST(AutoTabTest);

}  // namespace splicora::gui::test

#include "auto_tab_test.moc"
