// The undo button over copies of the sample projects: when it can be
// pressed, what it asks, and that "yes" puts the documents back byte for
// byte, newest batch first, on the batch runner like any batch.
#include "store/backups.h"
#include "batches/buttons.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/widgets/project_list.h"
#include "gui/widgets/undo_button.h"
#include "gui_test_support.h"
#include "platform/file_system.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <map>

namespace splicora::gui::test {
namespace {

const QString kNumbered = QStringLiteral("sample-numbered");
const QString kSubtitles = QStringLiteral("sample-subtitles");
const QString kNumberedName = QStringLiteral("Ghép theo số");
const QString kSubtitlesName = QStringLiteral("Phụ đề mẫu");

std::map<QString, std::string> documents(const Workspace& ws) {
    return {{kNumbered, ws.document(kNumbered)}, {kSubtitles, ws.document(kSubtitles)}};
}

const QString kSplitLabel = QStringLiteral("CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)");
const QString kMuteLabel = QStringLiteral("TẮT HẾT ÂM THANH GỐC");

// The question as the user reads it for the newest batch of `action` on
// disk (an undo makes a batch of its own, so it is not always the newest):
// the batch is named by the label of its button.
QString expected_question(const QString& action, const QString& label, int projects) {
    QString time = QStringLiteral("?");
    for (const backups::BatchInfo& batch : backups::list_batches()) {
        if (QString::fromStdString(batch.action) != action) continue;
        time = QString::fromStdString(batch.time);
        break;
    }
    return QStringLiteral("Hoàn tác lô '%1' (%2)?\n"
                          "%3 dự án sẽ được khôi phục về như trước lô này.\n"
                          "Dự án nào đã được sửa tiếp sau lô này sẽ được giữ nguyên.")
        .arg(label, time)
        .arg(projects);
}

// Presses a batch's button and waits for the batch to end.
QString status(const MainWindow& window, int row, int role = Qt::DisplayRole) {
    const ProjectListModel* model = window.project_scroll()->model();
    return model->data(model->index(row, 1), role).toString();
}

bool run(MainWindow& window, QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    return window.busy() && wait_for_batch(window);
}

}  // namespace

class UndoButtonTest : public QObject {
    Q_OBJECT
private slots:
    void enabled_only_while_a_batch_can_be_undone() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        UndoButton* undo = window->btn_undo();
        QCOMPARE(undo->text(), QStringLiteral("↩ Hoàn tác"));
        QVERIFY(!undo->isEnabled());

        tick_all(*window);
        QTest::mouseClick(window->tab_sync()->btn_split(), Qt::LeftButton);
        QVERIFY(window->busy());
        QVERIFY(!undo->isEnabled());
        QVERIFY(wait_for_batch(*window));
        QVERIFY(undo->isEnabled());
        QVERIFY2(undo->toolTip().contains(QLatin1Char('\'') + kSplitLabel + QLatin1Char('\'')), qPrintable(undo->toolTip()));

        // A window opened later finds the batch on disk.
        auto second = ws.open_window(dialogs);
        QVERIFY(second->btn_undo()->isEnabled());
        QCOMPARE(dialogs.unexpected, 0);
    }

    void no_changes_nothing_and_a_stale_button_says_why() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        QVERIFY(run(*window, window->tab_sync()->btn_split()));
        const auto split = documents(ws);
        const QStringList lines = logged(*window);

        dialogs.answers = {false};
        QTest::mouseClick(window->btn_undo(), Qt::LeftButton);
        QCOMPARE(dialogs.asked.size(), std::size_t{1});
        QCOMPARE(dialogs.asked.back().kind, QStringLiteral("question"));
        QCOMPARE(dialogs.asked.back().title, QStringLiteral("Xác nhận hoàn tác"));
        QCOMPARE(dialogs.asked.back().text, expected_question(QStringLiteral("split"), kSplitLabel, 2));
        QVERIFY(!window->busy());
        QCOMPARE(documents(ws), split);
        QCOMPARE(logged(*window), lines);
        QCOMPARE(backups::list_batches().size(), std::size_t{1});
        QVERIFY(window->btn_undo()->isEnabled());

        // The backups went away behind the window's back: the press says
        // there is nothing to undo, asks nothing and disables the button.
        std::filesystem::remove_all(path_from_utf8(backups::backups_dir()));
        QTest::mouseClick(window->btn_undo(), Qt::LeftButton);
        QCOMPARE(dialogs.asked.size(), std::size_t{1});
        QCOMPARE(logged(*window).last(), QStringLiteral("⚠️ Không có lô nào để hoàn tác."));
        QVERIFY(!window->btn_undo()->isEnabled());
        QCOMPARE(documents(ws), split);
        QCOMPARE(dialogs.unexpected, 0);
    }

    void yes_puts_back_the_newest_batch_then_the_one_before() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const auto original = documents(ws);

        tick_all(*window);
        QVERIFY(run(*window, window->tab_sync()->btn_split()));
        const auto split = documents(ws);
        QVERIFY(split.at(kNumbered) != original.at(kNumbered));
        QVERIFY(split.at(kSubtitles) != original.at(kSubtitles));
        tick(*window, {kNumberedName});
        dialogs.answers = {true};
        QVERIFY(run(*window, window->tab_sync()->btn_mute()));
        QVERIFY(ws.document(kNumbered) != split.at(kNumbered));

        // The mute first: one project, back to its state after the split.
        dialogs.answers = {true};
        qsizetype before = logged(*window).size();
        const QString mute_question = expected_question(QStringLiteral("mute"), kMuteLabel, 1);
        QTest::mouseClick(window->btn_undo(), Qt::LeftButton);
        QCOMPARE(dialogs.asked.back().text, mute_question);
        QVERIFY(window->busy());
        QVERIFY(!window->btn_undo()->isEnabled());
        QVERIFY(!window->btn_refresh()->isEnabled());
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(documents(ws), split);
        QStringList lines = logged(*window).mid(before);
        QVERIFY2(lines.first().startsWith(QStringLiteral("↩️ BẮT ĐẦU HOÀN TÁC LÔ ")), qPrintable(lines.join('\n')));
        QVERIFY(lines.first().contains(QStringLiteral("(mute, ")));
        QVERIFY(lines.contains(QStringLiteral("   Đang khôi phục: Ghép theo số...")));
        QCOMPARE(lines.last(), QStringLiteral("--- HOÀN TẤT HOÀN TÁC (1/1) ---"));
        QVERIFY(window->btn_undo()->isEnabled());  // the split is still in effect
        // The list says which projects were put back; the rest tell nothing
        // of an earlier batch.
        QCOMPARE(status(*window, 0), QStringLiteral("↩ Đã hoàn tác"));
        QVERIFY(!status(*window, 0, Qt::ToolTipRole).isEmpty());
        QCOMPARE(status(*window, 1), QStringLiteral("+ Ready"));

        // Then the split: both projects back to the samples' own bytes.
        dialogs.answers = {true};
        before = logged(*window).size();
        QTest::mouseClick(window->btn_undo(), Qt::LeftButton);
        QCOMPARE(dialogs.asked.back().text, expected_question(QStringLiteral("split"), kSplitLabel, 2));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(documents(ws), original);
        lines = logged(*window).mid(before);
        QCOMPARE(lines.last(), QStringLiteral("--- HOÀN TẤT HOÀN TÁC (2/2) ---"));
        QCOMPARE(window->progress_bar()->text(), QStringLiteral("2 / 2"));
        QCOMPARE(status(*window, 0), QStringLiteral("↩ Đã hoàn tác"));
        QCOMPARE(status(*window, 1), QStringLiteral("↩ Đã hoàn tác"));
        QVERIFY(!window->btn_undo()->isEnabled());  // an undo is not itself undone by the button
        QCOMPARE(dialogs.unexpected, 0);

        // The bar keeps the count while the list shows the same folder, and
        // empties when it shows another.
        window->refresh_projects();
        QCOMPARE(window->progress_bar()->text(), QStringLiteral("2 / 2"));
        window->ent_capcut_path()->setText(ws.root());
        window->refresh_projects();
        QCOMPARE(window->progress_bar()->text(), QString());
        QCOMPARE(window->progress_bar()->value(), 0);
    }

    // The undo question names a batch by the label the table gives its
    // action: every label is the text of a button of the window, on the
    // tab the table names (the README's table says so too).
    void every_batch_is_named_by_a_button_of_the_window() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const auto texts_in = [](const QWidget* widget) {
            QStringList texts;
            for (const QAbstractButton* button : widget->findChildren<QAbstractButton*>())
                texts << button->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
            return texts;
        };
        const QTabWidget* tabs = window->tabview();
        for (const ButtonEntry& entry : buttons()) {
            const QString where = QString::fromUtf8(entry.tab);
            const QWidget* page = window.get();
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&")) == where) page = tabs->widget(i);
            }
            QVERIFY2(page != window.get() || std::string_view(entry.tab) == kProjectList, entry.tab);
            const QStringList texts = texts_in(page);
            for (const std::string& face : button_faces(entry.action)) {
                const QString label = QString::fromStdString(face);
                QVERIFY2(texts.contains(label), qPrintable(QString::fromUtf8(entry.action) + QStringLiteral(": ") + label));
            }
        }
    }
};

SPLICORA_GUI_TEST(UndoButtonTest);

}  // namespace splicora::gui::test

#include "undo_button_test.moc"
