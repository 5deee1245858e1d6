// "Kiểm tra" on the project list: the ticked projects are read and never
// written; the status says which are sound and names the problems of the
// others, the log says the same.
#include "gui/widgets/project_list.h"
#include "gui_test_support.h"
#include "platform/file_system.h"
#include "store/backups.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace splicora::gui::test {

// QtTest runs each private slot of this class as one test case, in declaration order.
class CheckButtonTest : public QObject {
    Q_OBJECT

private slots:
    void names_sound_and_broken_projects_and_writes_nothing() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        // The materials object is empty while the only segment names material "GONE", so this
        // segment is the one reference the check must find dangling.
        ws.add_project(QStringLiteral("hỏng"), QStringLiteral("Dự án hỏng"),
                       R"({"materials": {}, "tracks": [{"id": "T", "type": "video", "segments": [
                           {"id": "S", "material_id": "GONE", "target_timerange": {"start": 0, "duration": 1000000}}]}]})");
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // Both documents' bytes are taken before any button is pressed, so the comparisons at the
        // end can show the check changed neither file.
        const std::string numbered = ws.document(QStringLiteral("sample-numbered"));
        const std::string broken = ws.document(QStringLiteral("hỏng"));

        // Nothing ticked: refused, as every button refuses.
        window->btn_check()->click();
        QCOMPARE(logged(*window).last(), QStringLiteral("⚠️ Lỗi: Vui lòng tích chọn Project!"));

        tick_all(*window);
        QVERIFY(press_and_wait(*window, window->btn_check()));
        auto* model = window->project_scroll()->model();
        QStringList statuses, tips;
        // Column 1 holds each project's status: its display text gives the verdict and its tooltip
        // gives the problems, so both roles are gathered for every row.
        for (int row = 0; row < model->rowCount(); ++row) {
            statuses << model->data(model->index(row, 1), Qt::DisplayRole).toString();
            tips << model->data(model->index(row, 1), Qt::ToolTipRole).toString();
        }
        QVERIFY2(statuses.contains(QStringLiteral("✔ Không có lỗi")), qPrintable(statuses.join(" | ")));
        QVERIFY2(statuses.contains(QStringLiteral("⚠ Có lỗi")), qPrintable(statuses.join(" | ")));
        // The expected problem names the path tracks[0].segments[0], the segment id S and the
        // material id GONE, all from the document added above.
        const QString problem = QStringLiteral("tracks[0].segments[0] (id S): material_id \"GONE\" không trỏ tới material nào");
        QVERIFY2(std::any_of(tips.begin(), tips.end(), [&](const QString& t) { return t.contains(problem); }),
                 qPrintable(tips.join(" | ")));
        const QStringList lines = logged(*window);
        // In the log, the same problem text is indented by six spaces.
        QVERIFY(lines.contains(QStringLiteral("      ") + problem));
        // "1/2" is the count for this setup: two projects were ticked and only the sample has no
        // problem.
        QVERIFY(lines.contains(QStringLiteral("--- KIỂM TRA XONG: 1/2 dự án không có lỗi ---")));

        QCOMPARE(ws.document(QStringLiteral("sample-numbered")), numbered);
        QCOMPARE(ws.document(QStringLiteral("hỏng")), broken);
        // A check that writes nothing also leaves no backup batch behind.
        QVERIFY(backups::list_batches().empty());
        QCOMPARE(dialogs.unexpected, 0);
    }
};

SPLICORA_GUI_TEST(CheckButtonTest);

}  // namespace splicora::gui::test

#include "check_button_test.moc"
