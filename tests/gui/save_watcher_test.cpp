// After a batch the window watches what it saved: a document CapCut
// rewrote keeping the edit is said once as reloaded; one it wrote over is
// named in the log and the list, and "Chạy lại" runs the same batch again
// on it alone.
#include "gui/save_watcher.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/widgets/project_list.h"
#include "gui_test_support.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/file_system.h"
#include "store/draft_store.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

namespace splicora::gui::test {
namespace {

const QString kNumbered = QStringLiteral("sample-numbered");
const QString kSubtitles = QStringLiteral("sample-subtitles");

std::string document_path(const Workspace& ws, const QString& folder) {
    return DraftStore(ws.project_path(folder).toStdString(), Log::discard()).content_path();
}

// Writes `bytes` as another program would, a few seconds later.
void rewrite(const std::string& path, const std::string& bytes) {
    write_file_atomic(path, bytes);
    namespace fs = std::filesystem;
    fs::last_write_time(path_from_utf8(path), fs::last_write_time(path_from_utf8(path)) + std::chrono::seconds(5));
}

std::vector<std::size_t> segment_counts(const std::string& document) {
    std::vector<std::size_t> counts;
    const json::Value parsed = json::parse(document);
    for (const json::Value& track : parsed.at("tracks").items()) counts.push_back(track.at("segments").size());
    return counts;
}

// Holds the watcher's thread before each judgment while closed. Its state
// outlives it in the hook, and it opens when it goes.
class Gate {
public:
    Gate() {
        SaveWatcher::set_judge_hook([state = state_] {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->open; });
        });
    }
    ~Gate() {
        SaveWatcher::set_judge_hook({});
        open();
    }
    void open() { set(true); }
    void close() { set(false); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool open = false;
    };
    void set(bool open) {
        {
            std::lock_guard lock(state_->mutex);
            state_->open = open;
        }
        state_->wake.notify_all();
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// One look, and the answers of the watcher's thread taken in.
bool look(SaveWatcher& watcher) {
    watcher.check_now();
    return QTest::qWaitFor([&] { return watcher.judging() == 0; }, 10000);
}

QString status_of(MainWindow& window, int row) {
    auto* model = window.project_scroll()->model();
    return model->data(model->index(row, 1), Qt::DisplayRole).toString();
}

}  // namespace

class SaveWatcherTest : public QObject {
    Q_OBJECT

private slots:
    void rewrites_are_told_apart_and_an_overwrite_can_run_again() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        const std::string numbered = document_path(ws, kNumbered), subtitles = document_path(ws, kSubtitles);
        const std::string numbered_before = read_file(numbered);

        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        QVERIFY(window->save_watcher()->watching());
        QCOMPARE(status_of(*window, 0), QStringLiteral("✅ Xong"));
        const std::string numbered_split = read_file(numbered);

        // Touched only, and a look with nothing changed: nothing to say.
        QVERIFY(look(*window->save_watcher()));
        QCOMPARE(status_of(*window, 0), QStringLiteral("✅ Xong"));

        // CapCut saves its own older state over one, and re-saves the other
        // with the edit in it (a later time of saving, its own layout).
        rewrite(numbered, numbered_before);
        json::Value resaved = json::parse(read_file(subtitles));
        resaved.set("update_time", 1893456000);
        rewrite(subtitles, json::to_text(resaved));
        QSignalSpy overwritten(window->save_watcher(), &SaveWatcher::overwritten);
        QSignalSpy reloaded(window->save_watcher(), &SaveWatcher::reloaded);
        QVERIFY(look(*window->save_watcher()));
        QCOMPARE(overwritten.count(), 1);
        QCOMPARE(reloaded.count(), 1);
        // Re-saved once more with the edit: said once only.
        resaved.set("update_time", 1893456100);
        rewrite(subtitles, json::to_text(resaved));
        QVERIFY(look(*window->save_watcher()));
        QCOMPARE(overwritten.count(), 1);
        QCOMPARE(reloaded.count(), 1);
        QCOMPARE(status_of(*window, 0), QStringLiteral("⚠ CapCut đã ghi đè"));
        QCOMPARE(status_of(*window, 1), QStringLiteral("✔ CapCut đã nạp thay đổi"));
        const QStringList lines = logged(*window);
        QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith(QStringLiteral("⚠ CapCut đã ghi đè ")) && l.contains(QStringLiteral("Chạy lại"));
        }));

        // "Chạy lại": the split again, on the overwritten project alone.
        const std::string subtitles_resaved = read_file(subtitles);
        const auto again = window->project_scroll()->model()->overwritten_projects();
        QCOMPARE(again.size(), std::size_t{1});
        QVERIFY(window->run_again(again));
        QVERIFY(wait_for_batch(*window));
        // Split again (its new clips have new ids): the same pieces as the first time.
        QVERIFY(read_file(numbered) != numbered_before);
        QCOMPARE(segment_counts(read_file(numbered)), segment_counts(numbered_split));
        QCOMPARE(read_file(subtitles), subtitles_resaved);
        QCOMPARE(status_of(*window, 0), QStringLiteral("✅ Xong"));
        QCOMPARE(dialogs.unexpected, 0);
    }

    // The document is read and judged on the watcher's thread: the window
    // goes on while it is, and an answer that comes back after the next
    // batch's watch began is not taken for that batch's.
    void judging_holds_no_one_up_and_a_late_answer_is_dropped() {
        Workspace ws;
        ws.add_samples({kNumbered});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        const std::string numbered = document_path(ws, kNumbered);
        const std::string numbered_before = read_file(numbered);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        SaveWatcher& watcher = *window->save_watcher();

        Gate gate;  // after the window: opened before the watcher's thread is joined
        QSignalSpy overwritten(&watcher, &SaveWatcher::overwritten);

        rewrite(numbered, numbered_before);
        watcher.check_now();
        QCOMPARE(watcher.judging(), std::size_t{1});
        QTest::qWait(100);
        QCOMPARE(overwritten.count(), 0);
        QCOMPARE(status_of(*window, 0), QStringLiteral("✅ Xong"));
        gate.open();
        QTRY_COMPARE(overwritten.count(), 1);
        QCOMPARE(status_of(*window, 0), QStringLiteral("⚠ CapCut đã ghi đè"));

        // Split again; CapCut writes over it again, and while that is being
        // judged a new batch starts watching: the old answer says nothing.
        gate.close();
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        const std::string split_again = read_file(numbered);
        rewrite(numbered, numbered_before);
        watcher.check_now();
        QCOMPARE(watcher.judging(), std::size_t{1});
        rewrite(numbered, split_again);
        dialogs.answers = {true};  // "TẮT HẾT âm thanh?"
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_mute()));
        gate.open();
        QVERIFY(look(watcher));
        QTest::qWait(100);
        QCOMPARE(overwritten.count(), 1);
        QCOMPARE(status_of(*window, 0), QStringLiteral("✅ Xong"));
        QCOMPARE(dialogs.unexpected, 0);
    }
};

SPLICORA_GUI_TEST(SaveWatcherTest);

}  // namespace splicora::gui::test

#include "save_watcher_test.moc"
