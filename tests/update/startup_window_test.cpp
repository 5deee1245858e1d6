// The start-up window against a local server: the offer of a newer
// version, the hand-over when there is none or the user skips, and the
// update's progress and failures in the status line. Starting the updater
// and ending the program are recording stand-ins.
#include "update/startup_window.h"
#include "update/update_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace splicora;
using gui::StartupWindow;
using test::UpdateFixture;

namespace {

struct Window {
    explicit Window(UpdateFixture& fixture) {
        window = std::make_unique<StartupWindow>([this] { ++hand_overs; }, fixture.context());
        window->show();
    }
    QString status() const { return window->lbl_status()->text(); }
    bool status_in(const char* colour) const { return window->lbl_status()->styleSheet().contains(colour); }

    int hand_overs = 0;
    std::unique_ptr<StartupWindow> window;
};

}  // namespace

class StartupWindowTest : public QObject {
    Q_OBJECT

private slots:
    void the_window_shows_the_running_version_at_a_fixed_size() {
        UpdateFixture fixture;
        fixture.server.set_route("/version.txt", test::silent());
        Window w(fixture);
        QVERIFY(w.window->windowTitle().contains("v1.8"));
        QCOMPARE(w.window->minimumSize(), QSize(400, 550));
        QCOMPARE(w.window->maximumSize(), QSize(400, 550));
        QCOMPARE(w.status(), QString("Đang kiểm tra phiên bản..."));
        QVERIFY(w.status_in(StartupWindow::kGrey));
        QVERIFY(w.window->btn_skip()->isVisible());
        QVERIFY(w.window->btn_update() == nullptr);
    }

    void a_newer_version_is_offered_and_nothing_else_data() {
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<QString>("version");
        QTest::newRow("1.9 and a line break") << QByteArray("1.9\n") << "1.9";
        QTest::newRow("2") << QByteArray("2") << "2";
    }
    void a_newer_version_is_offered_and_nothing_else() {
        QFETCH(QByteArray, published);
        QFETCH(QString, version);
        UpdateFixture fixture;
        fixture.server.set_route("/version.txt", test::answer(published));
        Window w(fixture);
        QTRY_COMPARE(w.status(), "Phát hiện bản mới: v" + version);
        QVERIFY(w.status_in(StartupWindow::kOrange));
        QPushButton* update = w.window->btn_update();
        QVERIFY(update != nullptr);
        QCOMPARE(update->text(), "⬇️ CẬP NHẬT NGAY (v" + version + ")");
        QVERIFY(update->isVisible() && update->isEnabled());
        QVERIFY(update->styleSheet().contains(StartupWindow::kUpdateFill));
        QVERIFY(update->font().bold());
        QCOMPARE(update->width(), w.window->lbl_status()->width());  // across the window
        QVERIFY(!w.window->btn_skip()->isVisible());
        w.window->finish();  // no way on but the update
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.hand_overs, 0);
    }

    void nothing_newer_hands_over_at_once_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("published");
        QTest::newRow("1.10") << 200 << QByteArray("1.10");
        QTest::newRow("1.8") << 200 << QByteArray("1.8\n");
        QTest::newRow("1.80") << 200 << QByteArray("1.80");
        QTest::newRow("not a number") << 200 << QByteArray("abc");
        QTest::newRow("404") << 404 << QByteArray("2");
    }
    void nothing_newer_hands_over_at_once() {
        QFETCH(int, status);
        QFETCH(QByteArray, published);
        UpdateFixture fixture;
        fixture.server.set_route("/version.txt", test::answer(published, status));
        Window w(fixture);
        QTRY_COMPARE(w.hand_overs, 1);
        QVERIFY(!w.window->isVisible());
        QCOMPARE(w.status(), QString());
        QVERIFY(w.window->btn_update() == nullptr);
    }

    void a_server_that_never_answers_hands_over_after_five_seconds() {
        UpdateFixture fixture;
        fixture.server.set_route("/version.txt", test::silent());
        QElapsedTimer clock;
        clock.start();
        Window w(fixture);
        QTRY_COMPARE_WITH_TIMEOUT(w.hand_overs, 1, 10000);
        QVERIFY2(clock.elapsed() >= 4500, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QVERIFY(w.window->btn_update() == nullptr);
    }

    void skipping_hands_over_without_waiting_for_the_check() {
        UpdateFixture fixture;
        fixture.server.set_route("/version.txt", test::silent());
        Window w(fixture);
        QTRY_COMPARE(fixture.server.requests().size(), 1);
        QTest::mouseClick(w.window->btn_skip(), Qt::LeftButton);
        QCOMPARE(w.hand_overs, 1);
        QVERIFY(!w.window->isVisible());
        // The abandoned check neither hands over again nor holds the window:
        // waiting for it would take the check's whole five seconds, so the
        // bound leaves room for a loaded machine.
        QElapsedTimer clock;
        clock.start();
        w.window.reset();
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed()) + " ms"));
        QCOMPARE(w.hand_overs, 1);
    }

    void closing_the_window_does_not_hand_over() {
        UpdateFixture fixture;
        fixture.server.set_route("/version.txt", test::silent());
        Window w(fixture);
        w.window->close();
        // A result that arrives after the user closed the window changes nothing.
        w.window->handle_check_result(std::nullopt);
        w.window->handle_check_result("1.9");
        QCOMPARE(w.hand_overs, 0);
        QVERIFY(w.window->btn_update() == nullptr);
        QVERIFY(!w.window->isVisible());
    }

    void a_failed_update_shows_the_error_and_keeps_the_button_disabled() {
        UpdateFixture fixture;
        fixture.server.set_route("/version.txt", test::answer("1.9"));
        fixture.server.set_route("/update.exe", test::answer("gone", 404));
        Window w(fixture);
        QTRY_VERIFY(w.window->btn_update() != nullptr);
        QTest::mouseClick(w.window->btn_update(), Qt::LeftButton);
        QVERIFY(!w.window->btn_update()->isEnabled());
        QCOMPARE(w.window->btn_update()->text(), QString("Đang khởi động..."));
        QTRY_VERIFY(w.status().startsWith("Lỗi tải updater: HTTP 404"));
        QVERIFY(w.status_in(StartupWindow::kRed));
        QVERIFY(!w.window->btn_update()->isEnabled());
        QCOMPARE(w.window->btn_update()->text(), QString("Đang khởi động..."));
        QVERIFY(fixture.recorder.starts().empty());
        QVERIFY(fixture.recorder.ends().empty());
        QTest::mouseClick(w.window->btn_update(), Qt::LeftButton);  // disabled: no second attempt
        QCOMPARE(fixture.server.requests().size(), 2);
        QCOMPARE(w.hand_overs, 0);
    }

    void an_update_signed_by_someone_else_is_not_started() {
        UpdateFixture fixture;
        const auto program = fixture.signed_program("/CN=Someone Else");
        if (!program) QSKIP("openssl or osslsigncode is not installed (scripts/setup installs them)");
        fixture.server.set_route("/version.txt", test::answer("1.9"));
        fixture.server.set_route("/update.exe", test::answer(*program));
        Window w(fixture);
        QTRY_VERIFY(w.window->btn_update() != nullptr);
        w.window->action_update();
        QTRY_VERIFY(w.status().startsWith("Lỗi tải updater: signature check of "));
        QVERIFY(w.status().contains("signed by 'Someone Else'"));
        QVERIFY(fixture.recorder.starts().empty());
        QVERIFY(fixture.recorder.ends().empty());
    }

    void a_verified_update_is_started_and_the_program_ends() {
        UpdateFixture fixture;
        const auto program = fixture.signed_program("/CN=Splicora Test Publisher");
        if (!program) QSKIP("openssl or osslsigncode is not installed (scripts/setup installs them)");
        fixture.server.set_route("/version.txt", test::answer("1.9"));
        fixture.server.set_route("/update.exe", test::answer(*program));
        Window w(fixture);
        QTRY_VERIFY(w.window->btn_update() != nullptr);
        w.window->action_update();
        QTRY_COMPARE(fixture.recorder.ends(), std::vector<int>{0});
        QCOMPARE(fixture.recorder.starts().size(), std::size_t{1});
        QCOMPARE(fixture.recorder.starts()[0].program, fixture.updater_path());
        QTRY_COMPARE(w.status(), QString("Đang khởi động màn hình cập nhật..."));
        QVERIFY(w.status_in(StartupWindow::kRed));
        QVERIFY(w.window->isVisible());  // nothing was closed first
        QCOMPARE(w.hand_overs, 0);
    }
};

QTEST_MAIN(StartupWindowTest)
#include "startup_window_test.moc"
