// What the window remembers in window.json: size and place, splitters, the
// tab, the highlighted project and the tabs' fields, from one window to the
// next; a damaged file set aside; values the window cannot take passed over.
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui/tabs/recipe_tab.h"
#include "gui/tabs/transitions_tab.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "gui/window_state.h"
#include "gui_test_support.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

namespace splicora::gui::test {
namespace {

// The first test adds both samples so that the project list has a row 1 to highlight.
const QString kNumbered = QStringLiteral("sample-numbered");
const QString kSubtitles = QStringLiteral("sample-subtitles");

// Path of the state file in the data folder; the tests write, read and remove it directly to set
// up or check what the window stored.
std::string state_path() {
    return data_folder::data_file(kWindowStateFile);
}

// Found by object name; the state file stores splitter sizes under that same name in "splitters".
QSplitter* preview_splitter(const MainWindow& window) {
    return window.findChild<QSplitter*>(QStringLiteral("preview_splitter"));
}

// Finds the keyframe card whose key matches, then that card's input with the given caption, such
// as "End(%)"; returns nullptr when either is absent.
QLineEdit* card_field(const MainWindow& window, const char* key, const char* name) {
    for (const auto& entry : window.tab_keyframes()->kf_entries())
        if (entry.key == key)
            for (const auto& [field_name, field] : entry.inputs)
                if (field_name == QLatin1String(name)) return field;
    return nullptr;
}

// The tick box of the keyframe card with key `key`, or nullptr when no card has it.
QCheckBox* card_check(const MainWindow& window, const char* key) {
    for (const auto& entry : window.tab_keyframes()->kf_entries())
        if (entry.key == key) return entry.check;
    return nullptr;
}

}  // namespace

class WindowStateTest : public QObject {
    Q_OBJECT
private slots:
    // Changes one setting of each kind in a first window and closes it, then checks that a second
    // window opened in the same workspace shows every one of them.
    void the_next_window_opens_as_the_last_one_closed() {
        Workspace ws;
        ws.add_samples({kNumbered, kSubtitles});
        ScriptedDialogs dialogs;
        QList<int> sizes;
        QRect placed;
        {
            auto window = ws.open_window(dialogs);
            // No state file exists before the first close, so the file found afterward was written
            // by that close.
            QVERIFY(!is_regular_file(state_path()));
            // Where the window goes: at least its minimum, which depends on the platform's fonts.
            window->setGeometry(QRect(10, 20, 1000, 700));
            // The geometry is read back rather than assumed, since the window may enlarge the
            // requested size; only the top left corner is pinned.
            placed = window->geometry();
            QCOMPARE(placed.topLeft(), QPoint(10, 20));
            preview_splitter(*window)->setSizes({500, 300});
            // Read back for the same reason: the splitter can adjust requested sizes to its panes'
            // limits.
            sizes = preview_splitter(*window)->sizes();
            window->tabview()->setCurrentIndex(4);
            window->tab_keyframes()->ent_global_min()->setText(QStringLiteral("2.5"));
            card_check(*window, "zoom_in")->setChecked(true);
            card_field(*window, "zoom_in", "End(%)")->setText(QStringLiteral("180"));
            window->tab_transitions()->ent_trans_duration()->setText(QStringLiteral("1.5"));
            window->tab_sync()->rad_cut_merge()->setChecked(true);
            window->tab_sync()->combo_sync_mode()->setEditText(QStringLiteral("Loop Audio"));
            window->chk_log_details()->setChecked(true);
            // Highlights the second project row through the view's current index without ticking
            // it.
            window->project_scroll()->setCurrentIndex(window->project_scroll()->model()->index(1, 0));
            window->close();
        }
        QVERIFY(is_regular_file(state_path()));

        auto window = ws.open_window(dialogs);
        QCOMPARE(window->geometry(), placed);
        QVERIFY(!window->isMaximized());
        QCOMPARE(preview_splitter(*window)->sizes(), sizes);
        QCOMPARE(window->tabview()->currentIndex(), 4);
        QCOMPARE(window->tab_keyframes()->ent_global_min()->text(), QStringLiteral("2.5"));
        QVERIFY(card_check(*window, "zoom_in")->isChecked());
        // Only the ticked card comes back ticked; zoom_out stays as it was.
        QVERIFY(!card_check(*window, "zoom_out")->isChecked());
        QCOMPARE(card_field(*window, "zoom_in", "End(%)")->text(), QStringLiteral("180"));
        QCOMPARE(window->tab_transitions()->ent_trans_duration()->text(), QStringLiteral("1.5"));
        QVERIFY(window->tab_sync()->rad_cut_merge()->isChecked());
        // The two radio buttons exclude each other: cut_merge on means cut_normal off.
        QVERIFY(!window->tab_sync()->rad_cut_normal()->isChecked());
        QCOMPARE(window->tab_sync()->combo_sync_mode()->currentText(), QStringLiteral("Loop Audio"));
        QVERIFY(window->chk_log_details()->isChecked());
        // The restored tick also reaches the log pane itself, not only the check box.
        QVERIFY(window->log_text()->show_details());
        QCOMPARE(window->project_scroll()->currentIndex().row(), 1);
        // Highlighted, not ticked.
        QCOMPARE(window->selected_projects().size(), std::size_t{0});
        // No dialog was raised that the script did not expect.
        QCOMPARE(dialogs.unexpected, 0);
    }

    // Each row holds the bytes of a file the window must refuse and part of the reason its warning
    // must give.
    void a_damaged_file_is_set_aside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::newRow("not JSON") << QByteArray("{\"tab\": 3,") << QString();
        QTest::newRow("not an object") << QByteArray("[1, 2]") << QStringLiteral("cần một đối tượng");
        QTest::newRow("tab as text") << QByteArray("{\"tab\": \"four\"}") << QStringLiteral("mục 'tab' là chữ, cần một số");
        QTest::newRow("fields as a list") << QByteArray("{\"tab\": 2, \"fields\": []}") << QStringLiteral("mục 'fields' là một danh sách");
        QTest::newRow("a field of a wrong kind")
            << QByteArray("{\"fields\": {\"transitions/duration\": null}}")
            << QStringLiteral("mục 'fields.transitions/duration' là null");
        QTest::newRow("geometry part as text")
            << QByteArray("{\"geometry\": {\"x\": \"0\", \"y\": 0, \"width\": 900, \"height\": 700}}")
            << QStringLiteral("mục 'geometry.x' là chữ");
    }

    // A refused file is renamed to its path plus ".damaged" with its bytes unchanged, the window
    // opens on its defaults (tab 0), and one log line names the path.
    void a_damaged_file_is_set_aside() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        Workspace ws;
        write_file_atomic(state_path(), bytes.toStdString());
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        QCOMPARE(window->tabview()->currentIndex(), 0);
        QVERIFY(!path_exists(state_path()));
        QCOMPARE(read_file(state_path() + ".damaged"), bytes.toStdString());
        // Filtering on the full path counts only lines about this file, so other log lines cannot
        // change the count of one.
        const QStringList warned = logged(*window).filter(QString::fromStdString(state_path()));
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned[0].startsWith(QStringLiteral("⚠️ Không đọc được ")), qPrintable(warned[0]));
        QVERIFY2(warned[0].contains(QString::fromStdString(state_path() + ".damaged")), qPrintable(warned[0]));
        QVERIFY2(warned[0].contains(why), qPrintable(warned[0]));
        // The next close writes a sound file again.
        window->close();
        QVERIFY(path_exists(state_path()));
    }

    // Each value the window cannot take is passed over alone; the rest apply.
    void values_out_of_range_are_passed_over_one_by_one() {
        // The file mixes values the window takes with ones it passes over; the expectations show
        // which: tab 99 leaves tab 0, a width of -5 skips the geometry, "abc" leaves the duration
        // at 0.5, "1e9" leaves End(%) at 100 and "yes" leaves zoom_in unticked, while "3", "7",
        // true and the sync mode text are applied.
        Workspace ws;
        ws.add_samples({kNumbered});
        write_file_atomic(state_path(), R"json({"tab": 99, "maximized": false,
            "geometry": {"x": 0, "y": 0, "width": -5, "height": 700},
            "splitters": {"preview_splitter": [100, 200, 300], "elsewhere": [1]},
            "project": "/nowhere/at/all", "something new": {"kept": "for later"},
            "fields": {"transitions/duration": "abc", "keyframes/from": "3", "keyframes/zoom_in": "yes",
                       "keyframes/zoom_out": true, "keyframes/zoom_out.End(%)": "1e9", "sync/random_to": "7",
                       "sync/sync_mode": "Tăng tốc", "recipe/source": "no such button", "nowhere/field": 1}})json");
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const QList<int> splitter_before = preview_splitter(*window)->sizes();
        QCOMPARE(window->tabview()->currentIndex(), 0);
        QCOMPARE(window->tab_transitions()->ent_trans_duration()->text(), QStringLiteral("0.5"));
        QCOMPARE(window->tab_keyframes()->ent_global_min()->text(), QStringLiteral("3"));
        QVERIFY(!card_check(*window, "zoom_in")->isChecked());
        QVERIFY(card_check(*window, "zoom_out")->isChecked());
        QCOMPARE(card_field(*window, "zoom_out", "End(%)")->text(), QStringLiteral("100"));
        QCOMPARE(window->tab_sync()->ent_random_to()->text(), QStringLiteral("7"));
        QCOMPARE(window->tab_sync()->combo_sync_mode()->currentText(), QStringLiteral("Tăng tốc"));
        QCOMPARE(window->tab_recipe()->combo_source()->currentIndex(), 0);
        QCOMPARE(preview_splitter(*window)->sizes(), splitter_before);
        // The stored project path matches no sample, so no row is highlighted.
        QVERIFY(!window->project_scroll()->currentIndex().isValid());
        QVERIFY(window->width() > 0);
        // The file is neither removed nor renamed and nothing about window.json is logged: passing
        // over values does not count as damage.
        QVERIFY(path_exists(state_path()));
        QVERIFY(!path_exists(state_path() + ".damaged"));
        QCOMPARE(logged(*window).filter(QStringLiteral("window.json")), QStringList{});
    }

    // Rows give a saved rectangle, the screens present with the primary first, and the expected
    // place. With only the 1920x1080 screen, (2000, 50, 1000, 800) lies wholly off it and is
    // centred: x = (1920 - 1000) / 2 = 460, y = (1080 - 800) / 2 = 140.
    void a_window_off_every_screen_comes_back_on_the_primary_data() {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("placed");
        const QRect left(0, 0, 1920, 1080), right(1920, 0, 1280, 1024);
        QTest::newRow("on the screen") << QRect(100, 100, 1200, 900) << QList<QRect>{left} << QRect(100, 100, 1200, 900);
        QTest::newRow("on the second screen")
            << QRect(2000, 50, 1000, 800) << QList<QRect>{left, right} << QRect(2000, 50, 1000, 800);
        QTest::newRow("the second screen gone")
            << QRect(2000, 50, 1000, 800) << QList<QRect>{left} << QRect(460, 140, 1000, 800);
        // At x 1320, 600 of the 1200 pixels of width lie on the screen, exactly half, and the
        // place is kept; at 1400 only 520 do, and the window is centred at (360, 90).
        QTest::newRow("half on the screen")
            << QRect(1320, 0, 1200, 900) << QList<QRect>{left} << QRect(1320, 0, 1200, 900);
        QTest::newRow("mostly off the screen")
            << QRect(1400, 0, 1200, 900) << QList<QRect>{left} << QRect(360, 90, 1200, 900);
        // A window larger than the screen is cut down to the screen's size and placed at its
        // corner.
        QTest::newRow("larger than the screen now")
            << QRect(-3000, -3000, 2560, 1440) << QList<QRect>{left} << QRect(0, 0, 1920, 1080);
    }

    // Calls the placement with plain rectangles, so the test needs no real monitors; the first
    // screen stands for the primary.
    void a_window_off_every_screen_comes_back_on_the_primary() {
        QFETCH(QRect, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, placed);
        QCOMPARE(placed_on_screens(saved, screens, screens.front()), placed);
    }
};

SPLICORA_GUI_TEST(WindowStateTest);

}  // namespace splicora::gui::test

#include "window_state_test.moc"
