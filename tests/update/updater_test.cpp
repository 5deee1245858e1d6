// AutoUpdater against a local server: the version check with its answers
// and time limits, and the download, signature check and start of the
// updater, with starting and ending replaced by recording stand-ins.
#include "update/updater.h"
#include "base/log.h"
#include "json/error.h"
#include "update/update_fixture.h"
#include "platform/file_system.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <future>

using namespace splicora;
using test::UpdateFixture;
using Route = test::LocalHttpServer::Route;

namespace {

// Collects the "Error: ..." diagnostics of the update's log.
struct StandardOutput {
    Log log() {
        return Log(Log::Sink([this](LogKind, std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        }));
    }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

QByteArray file_bytes(const std::string& path) {
    const std::string bytes = read_file(path);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

class UpdaterTest : public QObject {
    Q_OBJECT

private slots:
    void current_version() { QCOMPARE(AutoUpdater::get_current_version(), std::string("1.8")); }

    void check_reads_the_published_version_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("offered");  // empty: nothing
        QTest::newRow("1.9 and a line break") << 200 << QByteArray("1.9\n") << "1.9";
        QTest::newRow("2") << 200 << QByteArray("2") << "2";
        QTest::newRow("blanks around") << 200 << QByteArray(" \t1.95\r\n") << "1.95";
        QTest::newRow("1.10 reads as 1.1") << 200 << QByteArray("1.10") << "";
        QTest::newRow("the running version") << 200 << QByteArray("1.8") << "";
        QTest::newRow("1.80") << 200 << QByteArray("1.80") << "";
        QTest::newRow("not a number") << 200 << QByteArray("<html>soon</html>") << "";
        QTest::newRow("empty") << 200 << QByteArray() << "";
        QTest::newRow("404 with a number") << 404 << QByteArray("2") << "";
        QTest::newRow("500") << 500 << QByteArray("2") << "";
        QTest::newRow("a large body") << 200 << QByteArray(200000, '9') << "";
    }
    void check_reads_the_published_version() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, offered);
        UpdateFixture fixture;
        fixture.server.set_route("/version.txt", test::answer(body, status));
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const std::optional<std::string> result = AutoUpdater::check_new_version(fixture.context());
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(result.has_value(), !offered.isEmpty());
        if (result) QCOMPARE(QString::fromStdString(*result), offered);

        const auto requests = fixture.server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].path, QByteArray("/version.txt"));
        QCOMPARE(requests[0].user_agent, QByteArray("Mozilla/5.0"));
        const QRegularExpressionMatch t =
            QRegularExpression("^t=(\\d+)$").match(QString::fromLatin1(requests[0].query));
        QVERIFY2(t.hasMatch(), requests[0].query.constData());
        QVERIFY(t.captured(1).toLongLong() >= before && t.captured(1).toLongLong() <= after);
    }

    void check_follows_a_redirect_on_this_machine() {
        UpdateFixture fixture;
        Route moved = test::answer({}, 302);
        moved.location = (fixture.server.base_url() + "channel/version.txt").toUtf8();
        fixture.server.set_route("/version.txt", moved);
        fixture.server.set_route("/channel/version.txt", test::answer("1.9"));
        QCOMPARE(AutoUpdater::check_new_version(fixture.context()), std::optional<std::string>("1.9"));
    }

    // A server that never answers, and one that answers after 6 s: both
    // give nothing once the 5 s wait is over (the two run side by side).
    void check_gives_up_after_five_seconds() {
        UpdateFixture never;
        never.server.set_route("/version.txt", test::silent());
        UpdateFixture slow;
        slow.server.set_route("/version.txt", test::late("1.9", 6500));
        QElapsedTimer clock;
        clock.start();
        auto first =
            std::async(std::launch::async, [c = never.context()] { return AutoUpdater::check_new_version(c); });
        auto second =
            std::async(std::launch::async, [c = slow.context()] { return AutoUpdater::check_new_version(c); });
        QCOMPARE(first.get(), std::nullopt);
        QCOMPARE(second.get(), std::nullopt);
        const qint64 waited = clock.elapsed();
        QVERIFY2(waited >= 4500 && waited < 6400, qPrintable(QString::number(waited) + " ms"));
    }

    void check_without_a_usable_address_asks_nobody() {
        UpdateFixture fixture;
        UpdateContext context = fixture.context();
        for (const char* base : {"", "http://updates.example/", "https://updates.example/?x=1"}) {
            context.settings.base_url = base;
            QCOMPARE(AutoUpdater::check_new_version(context), std::nullopt);
        }
        QCOMPARE(fixture.server.requests().size(), 0);
    }

    void update_starts_a_program_of_the_expected_publisher() {
        UpdateFixture fixture;
        const std::optional<QByteArray> program = fixture.signed_program("/O=Splicora/CN=Splicora Test Publisher");
        if (!program) QSKIP("openssl or osslsigncode is not installed (scripts/setup installs them)");
        fixture.server.set_route("/update.exe", test::answer(*program));
        StandardOutput output;
        UpdateContext context = fixture.context();
        context.log = output.log();
        std::vector<std::string> reports;
        AutoUpdater::trigger_update([&](const std::string& line) { reports.push_back(line); }, context);

        QCOMPARE(reports, (std::vector<std::string>{"Đang tải trình cập nhật mới nhất...",
                                                    "Đang khởi động màn hình cập nhật..."}));
        QCOMPARE(file_bytes(fixture.updater_path()), *program);
        const auto starts = fixture.recorder.starts();
        QCOMPARE(starts.size(), std::size_t{1});
        QCOMPARE(starts[0].program, fixture.updater_path());
        QCOMPARE(starts[0].working_dir, fixture.folder().toStdString());
        QCOMPARE(fixture.recorder.ends(), std::vector<int>{0});
        QVERIFY(output.taken().empty());

        const auto requests = fixture.server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].path, QByteArray("/update.exe"));
        QCOMPARE(requests[0].user_agent, QByteArray("Mozilla/5.0"));
        const QRegularExpressionMatch t =
            QRegularExpression("^t=(\\d+)_(\\d{3})$").match(QString::fromLatin1(requests[0].query));
        QVERIFY2(t.hasMatch(), requests[0].query.constData());
        QVERIFY(t.captured(2).toInt() >= 100 && t.captured(2).toInt() <= 999);
    }

    // Every failure: one report and one "Error:" line with the same text,
    // nothing started, the program not ended. A download that fails leaves
    // the previous update.exe as it was and no partial file beside it; a
    // downloaded file whose signature fails stays saved.
    void update_failures_start_nothing_data() {
        QTest::addColumn<QString>("served");  // "404", "dropped", "unsigned", "other", "start fails"
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("saved");
        QTest::newRow("404") << "404"
                             << "HTTP 404 Not Found for " << false;
        QTest::newRow("connection dropped midway") << "dropped"
                                                   << "update.exe?t=" << false;
        QTest::newRow("unsigned") << "unsigned"
                                  << "the file has no signature" << true;
        QTest::newRow("another publisher") << "other"
                                           << "signed by 'Someone Else', not by 'Splicora Test Publisher'" << true;
        QTest::newRow("the updater cannot start") << "start fails"
                                                  << "cannot start" << true;
    }
    void update_failures_start_nothing() {
        QFETCH(QString, served);
        QFETCH(QString, error);
        QFETCH(bool, saved);
        UpdateFixture fixture;
        const QByteArray previous = "the update.exe of an earlier attempt";
        write_file_atomic(fixture.updater_path(), previous.toStdString());

        if (!fixture.can_sign()) QSKIP("openssl or osslsigncode is not installed (scripts/setup installs them)");
        QByteArray body = fixture.unsigned_program();
        if (served == "other" || served == "start fails") {
            const auto program =
                fixture.signed_program(served == "other" ? "/CN=Someone Else" : "/CN=Splicora Test Publisher");
            body = program.value();
        }
        if (served == "404") {
            fixture.server.set_route("/update.exe", test::answer("missing", 404));
        } else if (served == "dropped") {
            fixture.server.set_route("/update.exe", test::dropped_halfway(body));
        } else {
            fixture.server.set_route("/update.exe", test::answer(body));
        }
        UpdateContext context = fixture.context();
        if (served == "start fails") {
            context.start_program = [](const std::string& program, const std::string&) {
                throw IoError("cannot start " + program + ": Exec format error");
            };
        }

        StandardOutput output;
        context.log = output.log();
        std::vector<std::string> reports;
        AutoUpdater::trigger_update([&](const std::string& line) { reports.push_back(line); }, context);

        QVERIFY2(reports.size() >= 2, "no failure reported");
        QCOMPARE(reports.front(), std::string("Đang tải trình cập nhật mới nhất..."));
        const QString last = QString::fromStdString(reports.back());
        QVERIFY2(last.startsWith("Lỗi tải updater: ") && last.contains(error), qPrintable(last));
        QCOMPARE(output.taken(),
                 std::vector<std::string>{"Error: " + reports.back().substr(strlen("Lỗi tải updater: "))});
        QVERIFY(fixture.recorder.ends().empty());
        if (served != "start fails") QVERIFY(fixture.recorder.starts().empty());

        QCOMPARE(file_bytes(fixture.updater_path()), saved ? body : previous);
        QCOMPARE(QDir(fixture.folder()).entryList(QDir::Files), QStringList{"update.exe"});
    }
};

QTEST_GUILESS_MAIN(UpdaterTest)
#include "updater_test.moc"
