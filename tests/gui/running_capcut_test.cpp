// A running CapCut and the window: a batch that writes projects writes the
// line to the log pane and asks once whether to go on; "Không" leaves every
// file as it was, "Có" runs the batch. The scan, and any batch while no
// CapCut runs, ask nothing. The CapCut is a stand-in
// (support/stand_in_capcut.h).
#include "batches/captions_sync_tab.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/scanner_tab.h"
#include "gui/widgets/undo_button.h"
#include "gui_test_support.h"
#include "platform/file_system.h"
#include "store/backups.h"
#include "support/stand_in_capcut.h"

#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <map>

namespace splicora::gui::test {
#ifndef _WIN32
namespace {

const QString kNumbered = QStringLiteral("sample-numbered");
const QString kSubtitles = QStringLiteral("sample-subtitles");
// kLine is both the log line and the start of the question; kQuestion adds a blank line and the
// closing question, so the dialog text is compared whole.
const QString kLine = QStringLiteral(
    "⚠️ CapCut đang chạy: hãy đóng dự án đang mở trong CapCut trước khi sửa, nếu không CapCut có thể ghi đè khi lưu.");
const QString kCancelled = QStringLiteral("⏹️ Đã hủy: CapCut đang chạy.");
const QString kTitle = QStringLiteral("CapCut đang chạy");
const QString kQuestion = kLine + QStringLiteral("\n\nVẫn tiếp tục?");

// Every file of the projects folder with its bytes.
std::map<std::string, std::string> files(const Workspace& ws) {
    namespace fs = std::filesystem;
    // Walks the projects folder recursively, keeping only regular files, keyed by path relative to
    // the root; comparing two such maps compares every file's name and bytes.
    const fs::path root = path_from_utf8(ws.projects_dir().toStdString());
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            out[utf8_from_path(fs::relative(entry.path(), root))] = read_file(utf8_from_path(entry.path()));
    }
    return out;
}

}  // namespace
#endif

class RunningCapcutTest : public QObject {
    Q_OBJECT

private slots:
#ifdef _WIN32
    // QSKIP in initTestCase skips the whole class on Windows, where the test functions below are
    // not compiled.
    void initTestCase() { QSKIP("the stand-in for CapCut is a program of the system's /proc"); }
#else
    void no_leaves_every_file_as_it_was() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        // Files and log are taken before the CapCut process starts, to prove that the refused
        // batch changes neither beyond the two expected lines.
        const auto before = files(ws);
        const QStringList lines = logged(*window);

        splicora::test::CapcutLookOn look;
        // CapcutLookOn and the StandIn live to the end of the function; this test names the
        // process "CapCut.exe", the next plain "CapCut".
        splicora::test::StandIn capcut = splicora::test::StandIn::named(ws.root().toStdString(), "CapCut.exe");
        dialogs.answers = {false};
        // A plain click rather than press_and_wait, since the answer false means no batch starts;
        // the window is not busy straight after.
        QTest::mouseClick(window->tab_sync()->btn_split(), Qt::LeftButton);
        QVERIFY(!window->busy());
        QCOMPARE(dialogs.asked.size(), std::size_t{1});
        QCOMPARE(dialogs.asked[0].kind, QStringLiteral("question"));
        QCOMPARE(dialogs.asked[0].title, kTitle);
        QCOMPARE(dialogs.asked[0].text, kQuestion);
        // The log gains exactly the warning and the cancellation line, in that order.
        QCOMPARE(logged(*window), (lines + QStringList{kLine, kCancelled}));
        QVERIFY(files(ws) == before);
        QVERIFY(backups::list_batches().empty());
        QCOMPARE(dialogs.unexpected, 0);
    }

    void yes_runs_the_batch_after_its_own_question() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        const std::string numbered = ws.document(kNumbered);

        splicora::test::CapcutLookOn look;
        splicora::test::StandIn capcut = splicora::test::StandIn::named(ws.root().toStdString(), "CapCut");
        // Mute asks its own question first; the CapCut question follows once.
        dialogs.answers = {true, true};
        const qsizetype before = logged(*window).size();
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_mute()));
        QCOMPARE(dialogs.asked.size(), std::size_t{2});
        QCOMPARE(dialogs.asked[0].text, QString::fromUtf8(splicora::captions_sync_tab::kMuteQuestion));
        QCOMPARE(dialogs.asked[1].text, kQuestion);
        const QStringList batch = logged(*window).mid(before);
        // More than two lines, so batch[1] exists and the batch went on after its first message.
        QVERIFY2(batch.size() > 2, qPrintable(batch.join(u'\n')));
        QCOMPARE(batch[0], kLine);
        QCOMPARE(batch[1], QStringLiteral("🔇 ĐANG TẮT ÂM THANH VIDEO GỐC..."));
        // Two questions were asked, but the warning is logged once.
        QCOMPARE(batch.count(kLine), 1);
        QVERIFY(!batch.contains(kCancelled));
        const std::string muted = ws.document(kNumbered);
        QVERIFY(muted != numbered);

        // Undo asks its question, then the CapCut one: "Không" keeps the
        // mute, "Có" takes it back.
        dialogs.answers = {true, false};
        // Undo's own question gets true and the CapCut one false, so the count reaches 4, the log
        // ends with warning and cancellation, and the document stays muted.
        QTest::mouseClick(window->btn_undo(), Qt::LeftButton);
        QVERIFY(!window->busy());
        QCOMPARE(dialogs.asked.size(), std::size_t{4});
        QCOMPARE(dialogs.asked[3].text, kQuestion);
        QCOMPARE(logged(*window).mid(logged(*window).size() - 2), (QStringList{kLine, kCancelled}));
        QCOMPARE(ws.document(kNumbered), muted);
        dialogs.answers = {true, true};
        // Answered yes to both, two more questions (6 in all) and the document is back to its text
        // before the mute.
        QVERIFY(press_and_wait(*window, window->btn_undo()));
        QCOMPARE(dialogs.asked.size(), std::size_t{6});
        QCOMPARE(ws.document(kNumbered), numbered);
        QCOMPARE(dialogs.unexpected, 0);
    }

    void the_scan_and_a_batch_without_capcut_ask_nothing() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        // The look stays on for the whole test, while the StandIn lives only in the inner block
        // and ends at its closing brace.
        splicora::test::CapcutLookOn look;
        {
            splicora::test::StandIn capcut = splicora::test::StandIn::named(ws.root().toStdString(), "CapCut.exe");
            // The scan runs while CapCut runs and asks and logs nothing.
            QVERIFY(press_and_wait(*window, window->tab_scanner()->btn_import_project()));
            QVERIFY(dialogs.asked.empty());
            QVERIFY(!logged(*window).contains(kLine));
        }
        // The stand-in has ended: nothing is asked or said.
        const std::string numbered = ws.document(kNumbered);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        QVERIFY(dialogs.asked.empty());
        QVERIFY(!logged(*window).contains(kLine));
        QVERIFY(ws.document(kNumbered) != numbered);
        QCOMPARE(dialogs.unexpected, 0);
    }
#endif
};

SPLICORA_GUI_TEST(RunningCapcutTest);

}  // namespace splicora::gui::test

#include "running_capcut_test.moc"
