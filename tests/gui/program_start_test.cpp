// The program's start, in order, with recording stand-ins for removing the
// update leftover and the event loop: the journal's recovery before any
// window, the start-up window asking a local update server, the hand-over
// to the main window, and the recovered folders' lines in its log pane.
#include "store/draft_store.h"
#include "store/rename_journal.h"
#include "gui/program_start.h"
#include "update/startup_window.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "gui_test_support.h"
#include "support/local_http_server.h"
#include "platform/file_system.h"
#include "update/updater.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>
#include <sstream>

namespace splicora::gui::test {
namespace {

template <class Window>
Window* top_level() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget)) return window;
    return nullptr;
}

MainWindow* shown_main_window() {
    MainWindow* window = top_level<MainWindow>();
    return window && window->isVisible() ? window : nullptr;
}

// The pane's lines without the developer's ("[SYSTEM] ...", "[ERROR] ..."),
// which reach it too.
QStringList without_diagnostics(const QStringList& pane) {
    static const QRegularExpression diagnostic(
        QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] (\\[SYSTEM\\] |\\[ERROR\\] |--- \\[DEBUG\\] |DEBUG ERROR: )"));
    QStringList lines;
    for (const QString& line : pane)
        if (!diagnostic.match(line).hasMatch()) lines << line;
    return lines;
}

// SPLICORA_UPDATE_URL for the life of a test.
class UpdateUrl {
public:
    explicit UpdateUrl(const QString& url) : had_(qEnvironmentVariableIsSet(kName)), old_(qgetenv(kName)) {
        qputenv(kName, url.toUtf8());
    }
    ~UpdateUrl() {
        if (had_)
            qputenv(kName, old_);
        else
            qunsetenv(kName);
    }

private:
    static constexpr const char* kName = "SPLICORA_UPDATE_URL";
    bool had_;
    QByteArray old_;
};

// What one start did, seen from its stand-ins.
struct StartRun {
    QStringList order;
    bool window_before_recovery = false;  // a window existed when the journal was read
    bool startup_shown_at_loop = false;   // the start-up window was up when the loop began
    bool main_window_at_loop = false;     // ... and a main window already existed
    bool main_window_shown = false;       // the hand-over happened
    qint64 hand_over_after_ms = -1;       // from the loop's start to the main window's first event
    QString offer;                        // the start-up window's status line at the end
    bool update_button = false;
    QStringList pane;                     // the main window's log pane, as shown
    QStringList projects;                 // the main window's project list
    bool settled = false;                 // a main window or an offer came within 15 s
    int status = -1;                      // start_program's result
};

// Notes the time of the first event that reaches a T while it lives.
template <typename T>
class FirstEventOf : public QObject {
public:
    explicit FirstEventOf(const QElapsedTimer& clock) : clock_(clock) { qApp->installEventFilter(this); }
    ~FirstEventOf() override { qApp->removeEventFilter(this); }
    qint64 after_ms() const { return after_ms_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (after_ms_ < 0 && qobject_cast<T*>(watched)) after_ms_ = clock_.elapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& clock_;
    qint64 after_ms_ = -1;
};

// Runs start_program with the steps given (their leftover removal and
// journal recovery wrapped to record the order) until the main window is
// shown or an update is offered, then closes what is open.
StartRun start(StartSteps steps, ScriptedDialogs& dialogs) {
    StartRun run;
    const auto remove_leftover = steps.remove_leftover;
    steps.remove_leftover = [&run, remove_leftover](const Log& log) {
        run.order << QStringLiteral("leftover");
        remove_leftover(log);
    };
    const auto recover = steps.recover_folders;
    steps.recover_folders = [&run, recover](const Log& log) {
        run.order << QStringLiteral("recovery");
        run.window_before_recovery = top_level<StartupWindow>() || top_level<MainWindow>();
        recover(log);
    };
    steps.dialogs = &dialogs;
    steps.event_loop = [&run] {
        run.order << QStringLiteral("event loop");
        StartupWindow* startup = top_level<StartupWindow>();
        run.startup_shown_at_loop = startup && startup->isVisible();
        run.main_window_at_loop = top_level<MainWindow>() != nullptr;
        QElapsedTimer clock;
        clock.start();
        // When the main window begins to be built: its first event (its
        // constructor sends some), not when it is shown, which on a loaded
        // machine takes a while longer.
        FirstEventOf<MainWindow> hand_over(clock);
        run.settled = QTest::qWaitFor([&] { return shown_main_window() || (startup && startup->btn_update()); }, 15000);
        if (MainWindow* window = shown_main_window()) {
            run.order << QStringLiteral("main window");
            run.main_window_shown = true;
            run.hand_over_after_ms = hand_over.after_ms();
            run.pane = window->log_text()->lines();
            for (const ProjectEntry& entry : window->all_projects()) run.projects << QString::fromStdString(entry.name);
            window->close();
        }
        if (startup) {
            run.offer = startup->lbl_status()->text();
            run.update_button = startup->btn_update() != nullptr;
            startup->close();
        }
        return 7;
    };
    run.status = start_program(*qApp, ProgramOptions{}, std::move(steps));
    return run;
}

}  // namespace

class ProgramStartTest : public QObject {
    Q_OBJECT
private slots:
    void the_start_runs_in_order_and_the_update_check_decides_data() {
        QTest::addColumn<QByteArray>("published");  // empty: the check is off
        QTest::addColumn<bool>("offered");
        QTest::newRow("1.8: straight to the main window") << QByteArray("1.8\n") << false;
        QTest::newRow("1.9: the update is offered") << QByteArray("1.9\n") << true;
        QTest::newRow("no update address: straight to the main window") << QByteArray() << false;
    }
    void the_start_runs_in_order_and_the_update_check_decides() {
        QFETCH(QByteArray, published);
        QFETCH(bool, offered);
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        ws.save_settings();
        splicora::test::LocalHttpServer server;
        server.set_route("/version.txt", splicora::test::answer(published));
        UpdateUrl url(server.base_url());
        StartSteps steps;
        // No address: an empty variable cannot say so, Windows drops it.
        if (published.isEmpty()) steps.update.settings.base_url.clear();
        ScriptedDialogs dialogs;

        const StartRun run = start(std::move(steps), dialogs);

        QCOMPARE(run.status, 7);
        QVERIFY(run.settled);
        QVERIFY(!run.window_before_recovery);
        QVERIFY(run.startup_shown_at_loop);
        QVERIFY(!run.main_window_at_loop);
        QCOMPARE(server.requests().size(), published.isEmpty() ? 0 : 1);
        if (offered) {
            QCOMPARE(run.order, (QStringList{"leftover", "recovery", "event loop"}));
            QCOMPARE(run.offer, QStringLiteral("Phát hiện bản mới: v1.9"));
            QVERIFY(run.update_button);
            QVERIFY(!run.main_window_shown);
        } else {
            QCOMPARE(run.order, (QStringList{"leftover", "recovery", "event loop", "main window"}));
            QVERIFY(!run.update_button);
            // The answer (or its absence) hands over, not the check's limit:
            // the main window was begun before that limit could have passed.
            QVERIFY2(run.hand_over_after_ms >= 0 && run.hand_over_after_ms < AutoUpdater::kCheckWaitLimit.count(),
                     qPrintable(QString::number(run.hand_over_after_ms)));
            const QStringList pane = without_diagnostics(run.pane);
            QCOMPARE(pane.size(), 1);
            QVERIFY(pane[0].endsWith(QStringLiteral("] Đã nạp 1 dự án.")));
        }
        QCOMPARE(dialogs.unexpected, 0);
    }

    void folders_recovered_at_start_reach_standard_output_and_the_log_pane() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered"), QStringLiteral("sample-subtitles")});
        ws.save_settings();
        // A save killed between its renames: the folder stands under its
        // temporary name and the journal names it.
        const std::string original = ws.project_path(QStringLiteral("sample-numbered")).toStdString();
        const std::string temporary = original + DraftStore::kSyncSuffix;
        const std::string document = read_file(join_path(original, DraftStore::kDocumentName));
        std::filesystem::rename(path_from_utf8(original), path_from_utf8(temporary));
        { rename_journal::Record left(original, temporary, join_path(original, DraftStore::kDocumentName)); }

        std::ostringstream out;
        StartSteps steps;
        steps.out = &out;
        steps.update.settings.base_url.clear();  // no update check
        ScriptedDialogs dialogs;
        const StartRun run = start(std::move(steps), dialogs);

        const QString line = QStringLiteral("♻️ Đã đổi tên thư mục dự án \"%1\" trở lại \"sample-numbered\" "
                                            "(lần lưu trước bị gián đoạn).")
                                 .arg(QString::fromStdString(temporary));
        static const QRegularExpression stamp(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] "));
        const QString printed = QString::fromStdString(out.str());
        QVERIFY2(printed.endsWith(line + QLatin1Char('\n')) && stamp.match(printed).hasMatch() &&
                     printed.count(QLatin1Char('\n')) == 1,
                 qPrintable(printed));
        // In the pane after the first refresh, which already lists the
        // folder under its own name.
        QVERIFY(run.main_window_shown);
        const QStringList pane = without_diagnostics(run.pane);
        QCOMPARE(pane.size(), 2);
        QVERIFY(pane[0].endsWith(QStringLiteral("] Đã nạp 2 dự án.")));
        QCOMPARE(pane[1], printed.trimmed());
        QVERIFY(run.projects.contains(QStringLiteral("Ghép theo số")));
        QVERIFY(!path_exists(temporary));
        QCOMPARE(read_file(join_path(original, DraftStore::kDocumentName)), document);
    }
};

SPLICORA_GUI_TEST(ProgramStartTest);

}  // namespace splicora::gui::test

#include "program_start_test.moc"
