// The main window's frame: how it is built and what it starts with, the
// path bar, the project list, the log and the program start.
#include "support/folder_time.h"
#include "gui/program_start.h"
#include "gui/style.h"
#include "gui/tabs/animation_tab.h"
#include "gui/tabs/auto_tab.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/effects_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui/tabs/recipe_tab.h"
#include "gui/tabs/scanner_tab.h"
#include "gui/tabs/transitions_tab.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "gui_test_support.h"
#include "json/error.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <filesystem>

namespace splicora::gui::test {
namespace {

// The four sample folders most tests copy in. add_samples stamps each one a minute older than the
// one before it, so the list, newest first, shows them in this order.
const QStringList kFourSamples = {QStringLiteral("sample-subtitles"), QStringLiteral("sample-numbered"),
                                  QStringLiteral("sample-timelines"), QStringLiteral("sample-overlay")};
// The names the list shows for kFourSamples, index for index: row i is expected to show
// kFourNames[i] for the folder kFourSamples[i].
const QStringList kFourNames = {QStringLiteral("Phụ đề mẫu"), QStringLiteral("Ghép theo số"),
                                QStringLiteral("Nhiều timeline"), QStringLiteral("Lớp phủ & hiệu ứng")};

// Names of every listed project in the order all_projects() returns them, ticked or not, for
// comparison with an expected list.
QStringList row_names(const MainWindow& window) {
    QStringList names;
    for (const ProjectEntry& entry : window.all_projects()) names << QString::fromStdString(entry.name);
    return names;
}

// Number of ticked rows as the window itself reports them through selected_projects().
int ticked_count(const MainWindow& window) {
    return static_cast<int>(window.selected_projects().size());
}

// On Windows the log is in Consolas. Wine has no Consolas, and what its
// host fonts measure says nothing about what a Windows user sees.
bool log_fonts_checkable() {
#ifdef Q_OS_WIN
    // Returning false makes the advance loop in builds_the_window_in_its_order iterate over an
    // empty list, and makes log_font_is_chosen_by_its_advances skip.
    return QFontDatabase::hasFamily(QStringLiteral("Consolas"));
#else
    return true;
#endif
}

// Settings file inside whatever folder data_folder points at now. Workspace points it at its own
// temporary root, so each test reads and writes its own copy.
std::string config_path() {
    return data_folder::data_file("config.json");
}

}  // namespace

// A Qt Test class: each private slot runs as one test, and a slot ending in _data supplies the
// rows for the slot of the same name without that suffix, read there with QFETCH.
class FrameTest : public QObject {
    Q_OBJECT
private slots:
    // Opens a window over the four samples and checks what it holds straight after construction,
    // before any click or key press.
    void builds_the_window_in_its_order() {
        Workspace ws;
        ws.add_samples(kFourSamples);
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);

        QCOMPARE(window->windowTitle(), QStringLiteral("Splicora"));
        QCOMPARE(window->size(), QSize(1200, 900));

        // The seven tabs in their order, the first on show, and the recipes last.
        QTabWidget* tabs = window->tabview();
        // Expected titles in tab order. The count check below ties the tab widget's size to this
        // list, so a tab added or dropped fails here.
        const QStringList titles = {QStringLiteral("Quét CapCut"), QStringLiteral("Animation"),
                                    QStringLiteral("Effect"),      QStringLiteral("Transitions"),
                                    QStringLiteral("KeyFrames"),   QStringLiteral("Captions & Sync"),
                                    QStringLiteral("Auto (Ghép)"), QStringLiteral("Công thức")};
        QCOMPARE(tabs->count(), titles.size());
        const QList<QWidget*> pages = {window->tab_scanner(),     window->tab_animation(), window->tab_effect(),
                                       window->tab_transitions(), window->tab_keyframes(), window->tab_sync(),
                                       window->tab_auto(),        window->tab_recipe()};
        for (int i = 0; i < titles.size(); ++i) {
            // Qt shows "&&" in tab text as one literal ampersand, so the doubled form is collapsed
            // before comparing with the plain title.
            QCOMPARE(tabs->tabText(i).replace(QStringLiteral("&&"), QStringLiteral("&")), titles[i]);
            // tab_page(i) must be the same widget as the named accessor, so reaching a tab by
            // index or by name gives the same page.
            QCOMPARE(window->tab_page(i), pages[i]);
        }
        QCOMPARE(tabs->currentIndex(), 0);

        // The project list: newest first, nothing ticked, "+ Ready" in blue,
        // the folder's path in the name's tool tip.
        ProjectListModel* model = window->project_scroll()->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Tên dự án"));
        QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Trạng thái"));
        // Insertion order, because Workspace makes each added sample older than the one before and
        // the list sorts newest first.
        QCOMPARE(row_names(*window), kFourNames);
        for (int row = 0; row < model->rowCount(); ++row) {
            QCOMPARE(model->data(model->index(row, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            // The tool tip is the display name, a newline, then the project folder's full path.
            QCOMPARE(model->data(model->index(row, 0), Qt::ToolTipRole).toString(),
                     kFourNames[row] + QLatin1Char('\n') +
                         ws.project_path(kFourSamples[row]));
            QCOMPARE(model->data(model->index(row, 1), Qt::DisplayRole).toString(), QStringLiteral("+ Ready"));
            // Compared as a QColor, so the foreground role must carry a colour value.
            QCOMPARE(model->data(model->index(row, 1), Qt::ForegroundRole).value<QColor>(), QColor("#3498db"));
        }

        // The log: the first refresh writes the first line, time-stamped.
        const QStringList raw = window->log_text()->lines();
        // Exactly one line: the refresh during construction logs once and nothing else writes
        // before the window is returned.
        QCOMPARE(raw.size(), 1);
        // The pattern anchors the whole line: a bracketed HH:MM:SS stamp, a space, then the
        // loaded-count message with 4 for the four samples.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] Đã nạp 4 dự án\\.$"))
                     .match(raw[0])
                     .hasMatch(),
                 qPrintable(raw[0]));
        // Monospaced as the user sees it: the characters of the log advance
        // equally (Qt's fixed-pitch flag is wrong for some monospaced families).
        const QFont log_font = window->log_text()->font();
        const QFontMetrics metrics(log_font);
        // Width of 'M' is the reference; every character of the log sample must advance by exactly
        // this much.
        const int advance = metrics.horizontalAdvance(QLatin1Char('M'));
        // Where fonts cannot be checked the loop runs over an empty list, so only this check is
        // dropped and the rest of the test still runs.
        for (const char32_t c : log_fonts_checkable() ? style::kLogSample.toUcs4() : QList<uint>{}) {
            const QString character = QString::fromUcs4(&c, 1);
            QVERIFY2(metrics.horizontalAdvance(character) == advance,
                     qPrintable(QStringLiteral("'%1' in %2").arg(character, QFontInfo(log_font).family())));
        }
        QCOMPARE(log_font.pointSize(), 12);
        QVERIFY(window->log_text()->isReadOnly());

        // Nothing runs and nothing can be undone yet.
        QVERIFY(!window->btn_stop()->isEnabled());
        // No dialog of any kind was asked while the window was built.
        QCOMPARE(dialogs.asked.size(), std::size_t(0));
    }

    // Rows for path_fields_start_from_the_settings. {projects} and {default} are filled in with
    // the workspace's paths at run time. For example, "fallback when the named folder is gone"
    // writes a capcut_path that does not exist, gives no CapCut folder and a fallback, and expects
    // the field to show the projects folder with both samples listed.
    void path_fields_start_from_the_settings_data() {
        QTest::addColumn<QString>("config");       // "" for no file; {projects} is replaced
        QTest::addColumn<bool>("default_folder");  // CapCut's default folder exists
        QTest::addColumn<bool>("fallback");        // --fallback-projects {projects}
        QTest::addColumn<QString>("capcut");       // expected; {projects}, {default}
        QTest::addColumn<QString>("export_path");
        QTest::addColumn<int>("listed");

        // With no settings file and no CapCut folder, both fields stay empty and nothing is
        // listed.
        QTest::newRow("no file, no CapCut") << "" << false << false << ""
                                            << "" << 0;
        QTest::newRow("no file, CapCut's folder") << "" << true << false << "{default}"
                                                  << "" << 0;
        // An explicit empty capcut_path is kept even though CapCut's default folder exists, and so
        // nothing is listed.
        QTest::newRow("empty capcut_path stays empty")
            << R"({"capcut_path": "", "export_path": "E:/xuat"})" << true << false << ""
            << "E:/xuat" << 0;
        QTest::newRow("capcut_path only") << R"({"capcut_path": "{projects}"})" << false << false << "{projects}"
                                          << "" << 2;
        // Text that does not parse is treated like a missing file: the CapCut default fills the
        // field.
        QTest::newRow("not JSON: defaults") << "{capcut" << true << false << "{default}"
                                            << "" << 0;
        QTest::newRow("fallback when nothing else") << "" << false << true << "{projects}"
                                                    << "" << 2;
        QTest::newRow("fallback when the named folder is gone")
            << R"({"capcut_path": "{projects}/gone"})" << false << true << "{projects}"
            << "" << 2;
        // The path ending in "/sample-numbered/.." exists and reaches the projects folder. It is
        // shown as written, not normalised, and beats the fallback while listing the same two
        // projects.
        QTest::newRow("named folder wins over the fallback")
            << R"({"capcut_path": "{projects}/sample-numbered/.."})" << false << true << "{projects}/sample-numbered/.."
            << "" << 2;
        // CapCut's default folder beats the fallback even though it is empty, so nothing is
        // listed.
        QTest::newRow("CapCut's folder wins over the fallback") << "" << true << true << "{default}"
                                                                << "" << 0;
    }

    void path_fields_start_from_the_settings() {
        QFETCH(QString, config);
        QFETCH(bool, default_folder);
        QFETCH(bool, fallback);
        QFETCH(QString, capcut);
        QFETCH(QString, export_path);
        QFETCH(int, listed);

        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered"), QStringLiteral("sample-overlay")});
        // The default folder sits under LOCALAPPDATA, which Workspace redirects into its own root,
        // so creating it never touches the real profile.
        const QString default_dir =
            ws.root() + QStringLiteral("/localappdata/CapCut/User Data/Projects/com.lved.capcut");
        if (default_folder) std::filesystem::create_directories(path_from_utf8(default_dir.toStdString()));
        // Fills both placeholders and converts to native separators, so the expected text matches
        // the field after the same conversion.
        const auto fill = [&](QString s) {
            return QDir::toNativeSeparators(s.replace(QStringLiteral("{projects}"), ws.projects_dir())
                                                .replace(QStringLiteral("{default}"), default_dir));
        };
        if (!config.isEmpty()) {
            QString text = config;
            text.replace(QStringLiteral("{projects}"), ws.projects_dir());
            // Written before the window exists, because the window reads the settings while it is
            // constructed.
            write_file_atomic(config_path(), text.toStdString());
        }
        // Byte snapshot, used below to prove that opening the window leaves the file exactly as it
        // was.
        const std::string before = config.isEmpty() ? std::string() : read_file(config_path());

        ScriptedDialogs dialogs;
        MainWindowOptions options;
        // Same effect as passing --fallback-projects on the command line (see program_options).
        if (fallback) options.fallback_projects = ws.projects_dir();
        // Built directly rather than through open_window: open_window writes a settings file when
        // none exists, which would spoil the rows without a file.
        MainWindow window(dialogs, options);

        // Both sides go through toNativeSeparators, so the check holds whichever separator the
        // field uses.
        QCOMPARE(QDir::toNativeSeparators(window.ent_capcut_path()->text()), fill(capcut));
        QCOMPARE(window.ent_export_path()->text(), QDir::toNativeSeparators(export_path));
        QCOMPARE(int(window.all_projects().size()), listed);
        // Every row logs only the count line; an empty field adds no missing-folder warning.
        QCOMPARE(logged(window), QStringList{QStringLiteral("Đã nạp %1 dự án.").arg(listed)});
        // Opening the window never writes the settings.
        if (config.isEmpty())
            QVERIFY(!path_exists(config_path()));
        else
            QCOMPARE(read_file(config_path()), before);
    }

    void refresh_unticks_and_lists_the_field_as_typed() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered"), QStringLiteral("sample-overlay")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // Both rows are ticked so the refresh can be seen clearing them.
        tick_all(*window);
        QCOMPARE(ticked_count(*window), 2);

        // The project added after opening shows up only once the refresh button is clicked.
        ws.add_samples({QStringLiteral("sample-subtitles")});
        QTest::mouseClick(window->btn_refresh(), Qt::LeftButton);
        QCOMPARE(int(window->all_projects().size()), 3);
        // A refresh drops every tick, including those on projects that are still listed.
        QCOMPARE(ticked_count(*window), 0);
        QCOMPARE(logged(*window).last(), QStringLiteral("Đã nạp 3 dự án."));

        // The field as typed, saved or not; the settings stay as they were.
        // Enter in the field refreshes as the button does; a folder that
        // does not exist says so.
        const std::string settings = read_file(config_path());
        // Under the workspace root but never created.
        const QString nowhere = ws.root() + QStringLiteral("/nowhere");
        window->ent_capcut_path()->setText(nowhere);
        // Enter in the field triggers the same refresh as the button.
        QTest::keyClick(window->ent_capcut_path(), Qt::Key_Return);
        QCOMPARE(int(window->all_projects().size()), 0);
        // mid(2) skips the startup line and the three-project line. The count of zero comes before
        // the missing-folder warning.
        QCOMPARE(logged(*window).mid(2), (QStringList{QStringLiteral("Đã nạp 0 dự án."),
                                                      QStringLiteral("⚠️ Thư mục dự án không tồn tại: ") + nowhere}));
        // The refresh used the typed path without writing it to the settings.
        QCOMPARE(read_file(config_path()), settings);
    }

    // After a refresh, one line per folder that is not listed or has no
    // document; what is listed follows the listing rules unchanged.
    void refresh_names_the_folders_it_passes_over() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        // Meta file only: the empty document means add_project writes no draft_content.json, yet
        // the folder is still listed.
        ws.add_project(QStringLiteral("no-doc"), QStringLiteral("Chưa có file"), "");
        // Valid meta and document at first; the next line overwrites the meta with text that does
        // not parse, so the folder is listed under its folder name.
        ws.add_project(QStringLiteral("cc380-bad-meta"), QStringLiteral("x"), R"({"tracks": []})");
        write_file_atomic(join_path(ws.project_path(QStringLiteral("cc380-bad-meta")).toStdString(), "draft_meta_info.json"),
                          "{not json");
        // A document with no meta file: this folder is left out of the list and gets its own log
        // line.
        std::filesystem::create_directories(path_from_utf8(ws.project_path(QStringLiteral("no-meta")).toStdString()));
        write_file_atomic(join_path(ws.project_path(QStringLiteral("no-meta")).toStdString(), "draft_content.json"), "{}");
        // Older and older after the sample, in this order.
        int hours = 1;
        // hours is pre-incremented, so the three folders sit 2, 3 and 4 hours below 100,000
        // seconds. The sample keeps the stamp add_samples gave it, which is newer than any of
        // them.
        for (const char* folder : {"no-doc", "cc380-bad-meta", "no-meta"})
            splicora::test::set_folder_time(ws.project_path(QLatin1String(folder)).toStdString(), 100'000 - 3600 * ++hours);
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);

        // no-meta is absent. The folder with the unreadable meta appears under its folder name.
        QCOMPARE(row_names(*window), (QStringList{QStringLiteral("Ghép theo số"), QStringLiteral("Chưa có file"),
                                                  QStringLiteral("cc380-bad-meta")}));
        const QStringList lines = logged(*window);
        // The count line first, then one warning per passed-over folder, following the order set
        // above.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("Đã nạp 3 dự án."));
        QCOMPARE(lines[1], QStringLiteral("⚠️ Dự án \"Chưa có file\" (thư mục \"no-doc\"): không có draft_content.json; "
                                          "các nút sẽ bỏ qua dự án này."));
        // Only the start is compared, because the part in parentheses is the JSON reader's own
        // error text.
        QVERIFY2(lines[2].startsWith(QStringLiteral("⚠️ Thư mục \"cc380-bad-meta\": draft_meta_info.json không đọc được (")),
                 qPrintable(lines[2]));
        QCOMPARE(lines[3], QStringLiteral("⚠️ Không liệt kê thư mục \"no-meta\": không có draft_meta_info.json."));

        // The folder without a document says so in its status too.
        ProjectListModel* model = window->project_scroll()->model();
        QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("+ Ready"));
        // Row 1 is the folder without a document, and its status shows the missing-file mark.
        QCOMPARE(model->data(model->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("⚠ Không có file"));
        QVERIFY(model->data(model->index(1, 1), Qt::ToolTipRole).toString().contains(QStringLiteral("draft_content.json")));

        // A path that is a file, not a folder.
        window->ent_capcut_path()->setText(
            QString::fromStdString(join_path(ws.project_path(QStringLiteral("no-meta")).toStdString(), "draft_content.json")));
        // A path to a regular file gets a different warning from a path that does not exist.
        QTest::mouseClick(window->btn_refresh(), Qt::LeftButton);
        QVERIFY2(logged(*window).last().startsWith(QStringLiteral("⚠️ Đường dẫn dự án không phải thư mục: ")),
                 qPrintable(logged(*window).last()));
    }

    void select_all_and_none() {
        Workspace ws;
        ws.add_samples(kFourSamples);
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // Row 2 is ticked first, so select-all must tick the rest without toggling that row off.
        window->project_scroll()->model()->set_checked(2, true);
        QTest::mouseClick(window->btn_select_all(), Qt::LeftButton);
        QCOMPARE(ticked_count(*window), 4);
        QStringList selected;
        for (const ProjectEntry& entry : window->selected_projects()) selected << QString::fromStdString(entry.name);
        // Selection follows row order, not the order in which rows were ticked.
        QCOMPARE(selected, kFourNames);  // in list order
        QTest::mouseClick(window->btn_select_none(), Qt::LeftButton);
        QCOMPARE(ticked_count(*window), 0);
        // Only the startup line: neither button writes to the log.
        QCOMPARE(logged(*window).size(), 1);  // neither logs
    }

    // The check box ticks, the name only highlights, Space ticks the highlighted row.
    void only_the_check_box_or_space_ticks() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered"), QStringLiteral("sample-overlay")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // Shown and exposed so the view is laid out and the geometry used for clicks is real.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        ProjectList* list = window->project_scroll();
        const QRect name = list->visualRect(list->model()->index(1, 0));
        const QRect box = list->check_box_rect(1);
        // The box lies inside the name cell but not over its centre, so a click at the centre hits
        // the name and not the box.
        QVERIFY(name.contains(box));
        QVERIFY(!box.contains(name.center()));

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, name.center());
        QCOMPARE(ticked_count(*window), 0);
        QCOMPARE(list->currentIndex().row(), 1);
        // A double click on the name does not tick either.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, name.center());
        QCOMPARE(ticked_count(*window), 0);

        click_check_box(*window, 1);
        QCOMPARE(ticked_count(*window), 1);
        QCOMPARE(window->selected_projects()[0].name, std::string("Lớp phủ & hiệu ứng"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, name.center());
        QCOMPARE(ticked_count(*window), 1);  // the name leaves the tick as it is

        list->setFocus();
        // Space toggles the current row, which is row 1 and ticked, so the count drops to zero.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(ticked_count(*window), 0);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(window->selected_projects().size(), std::size_t{1});
        // After Up and Space, the one ticked project is row 0.
        QCOMPARE(window->selected_projects()[0].name, list->model()->projects()[0].name);
        click_check_box(*window, 0);
        QCOMPARE(ticked_count(*window), 0);
    }

    void choosing_the_capcut_folder() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        const QString other = ws.root() + QStringLiteral("/khác");
        // A second projects folder holding a copy of sample-overlay under "p", so choosing it
        // visibly changes the list.
        std::filesystem::create_directories(path_from_utf8(other.toStdString()));
        std::filesystem::copy(path_from_utf8((samples_dir() + QStringLiteral("/sample-overlay")).toStdString()),
                              path_from_utf8((other + QStringLiteral("/p")).toStdString()),
                              std::filesystem::copy_options::recursive);
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        const std::string settings = read_file(config_path());

        // Cancelled: nothing changes.
        dialogs.folders.push_back(std::nullopt);
        QTest::mouseClick(window->btn_browse_capcut(), Qt::LeftButton);
        QCOMPARE(window->ent_capcut_path()->text(), QDir::toNativeSeparators(ws.projects_dir()));
        // Still only the startup line after the cancel.
        QCOMPARE(logged(*window).size(), 1);

        // Chosen: the list follows, then the path line; nothing is saved.
        dialogs.folders.push_back(other);
        QTest::mouseClick(window->btn_browse_capcut(), Qt::LeftButton);
        QCOMPARE(window->ent_capcut_path()->text(), QDir::toNativeSeparators(other));
        QCOMPARE(row_names(*window), QStringList{QStringLiteral("Lớp phủ & hiệu ứng")});
        // The refresh's count line comes before the path-changed line.
        QCOMPARE(logged(*window).mid(1),
                 (QStringList{QStringLiteral("Đã nạp 1 dự án."), QStringLiteral("Đã đổi đường dẫn CapCut: ") + other}));

        // The export folder: the field only.
        dialogs.folders.push_back(QStringLiteral("/xuất"));
        QTest::mouseClick(window->btn_browse_export(), Qt::LeftButton);
        QCOMPARE(window->ent_export_path()->text(), QDir::toNativeSeparators(QStringLiteral("/xuất")));
        QCOMPARE(logged(*window).size(), 3);
        QCOMPARE(read_file(config_path()), settings);
        // Each of the three browse clicks found a scripted answer waiting.
        QCOMPARE(dialogs.unexpected, 0);
    }

    void save_config_writes_before_the_box_and_logs_after_it() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // A backslash and non-ASCII letters, so the file's escaping is checked as well.
        window->ent_capcut_path()->setText(QStringLiteral("C:\\Dự án"));
        window->ent_export_path()->setText(QString());

        bool checked = false;
        // Runs inside inform(), at the point where the success box is open and the caller is still
        // waiting on it.
        dialogs.on_inform = [&] {
            // While the box is open: the file is written, the line not yet.
            QCOMPARE(read_file(config_path()),
                     std::string(
                         "{\r\n    \"capcut_path\": \"C:\\\\D\\u1ef1 \\u00e1n\",\r\n    \"export_path\": \"\"\r\n}"));
            QVERIFY(!logged(*window).contains(QStringLiteral("Đã lưu cấu hình vào config.json")));
            checked = true;
        };
        QTest::mouseClick(window->btn_save(), Qt::LeftButton);
        // Proves the box was actually shown and the in-box checks ran.
        QVERIFY(checked);
        QCOMPARE(dialogs.asked.size(), std::size_t(1));
        QCOMPARE(dialogs.asked[0].title, QStringLiteral("Thành công"));
        QCOMPARE(dialogs.asked[0].text, QStringLiteral("Đã lưu cấu hình!"));
        QCOMPARE(logged(*window).last(), QStringLiteral("Đã lưu cấu hình vào config.json"));
    }

    void save_config_that_fails_shows_its_error_and_no_box() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // The data folder becomes a path under a file: nothing can be written.
        const std::string blocker = (ws.root() + QStringLiteral("/file")).toStdString();
        write_file_atomic(blocker, "x");
        data_folder::set_data_dir(join_path(blocker, "data"));

        QTest::mouseClick(window->btn_save(), Qt::LeftButton);
        // No success box when saving fails.
        QCOMPARE(dialogs.asked.size(), std::size_t(0));
        const QStringList lines = logged(*window);
        QCOMPARE(lines.size(), 2);
        // The failure is logged as an error line marked with the cross sign.
        QVERIFY2(lines[1].startsWith(QStringLiteral("❌ ")), qPrintable(lines[1]));
        QVERIFY(!lines.contains(QStringLiteral("Đã lưu cấu hình vào config.json")));
        // The window goes on.
        QTest::mouseClick(window->btn_refresh(), Qt::LeftButton);
        QCOMPARE(logged(*window).size(), 3);
    }

    void log_font_is_chosen_by_its_advances() {
        if (!log_fonts_checkable()) QSKIP("no Consolas: Wine's fonts are the host's, not what Windows shows");
        // A family is taken only when the log's characters advance equally in it.
        QVERIFY(!style::advances_evenly(QFont(QStringLiteral("DejaVu Sans"), 12), style::kLogSample));
        QVERIFY(style::advances_evenly(QFont(QStringLiteral("DejaVu Sans Mono"), 12), style::kLogSample));
        QVERIFY(!style::advances_evenly(QFont(QStringLiteral("DejaVu Sans Mono"), 12),
                                        style::kLogSample + QStringLiteral("\u4E2D")));
        // scripts/setup installs DejaVu Sans Mono: where Consolas is absent
        // the choice falls on a family at least as good.
        const QFont chosen = style::log_font();
        QVERIFY2(style::advances_evenly(chosen, style::kLogSample), qPrintable(QFontInfo(chosen).family()));
        // The requested family is the one Qt actually resolved, not a substitute.
        QCOMPARE(QFontInfo(chosen).family(), chosen.family());
    }

    void clear_log_empties_the_pane() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        // One write containing a newline appears as two lines.
        window->write_log(QStringLiteral("một\nhai"));
        QCOMPARE(logged(*window).mid(1), (QStringList{QStringLiteral("một"), QStringLiteral("hai")}));
        QTest::mouseClick(window->btn_clear_log(), Qt::LeftButton);
        // Clearing also removes the startup line.
        QVERIFY(window->log_text()->lines().isEmpty());
        window->write_log(QStringLiteral("ba"));
        QCOMPARE(logged(*window), QStringList{QStringLiteral("ba")});
    }

    void clean_old_backup_deletes_only_the_leftover() {
        QTemporaryDir dir;
        const std::string program = (dir.path() + QStringLiteral("/splicora")).toStdString();
        write_file_atomic(program, "program");
        // With no ".old" file next to the program, it reports false and deletes nothing.
        QVERIFY(!clean_old_backup(program, Log::discard(), std::chrono::milliseconds(0)));
        write_file_atomic(program + ".old", "old program");
        QVERIFY(clean_old_backup(program, Log::discard(), std::chrono::milliseconds(0)));
        QVERIFY(!path_exists(program + ".old"));
        // Only the ".old" copy is removed; the program file itself stays.
        QVERIFY(path_exists(program));
    }

    void program_options_data() {
        QTest::addColumn<QStringList>("arguments");
        // "-" is the sentinel used when the parser returns no fallback, compared through value_or
        // below.
        QTest::addColumn<QString>("fallback");  // "-" for none
        QTest::addColumn<bool>("valid");
        QTest::newRow("none") << QStringList{} << "-" << true;
        QTest::newRow("separate value") << QStringList{"--fallback-projects", "/d/Dự án"} << "/d/Dự án" << true;
        QTest::newRow("joined value") << QStringList{"--fallback-projects=/d"} << "/d" << true;
        QTest::newRow("missing value") << QStringList{"--fallback-projects"} << "-" << false;
        QTest::newRow("unknown option") << QStringList{"--capcut"} << "-" << false;
        QTest::newRow("stray argument") << QStringList{"/d"} << "-" << false;
    }

    void program_options() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, fallback);
        QFETCH(bool, valid);
        // The program name goes first, as in a full argument list, so the parser's first entry is
        // not read as an option.
        arguments.prepend(QStringLiteral("splicora"));
        // Valid rows must parse and give the expected fallback; invalid rows must throw
        // InvalidInput. A valid row that throws fails with the exception's message.
        try {
            const ProgramOptions options = parse_program_options(arguments);
            QVERIFY(valid);
            QCOMPARE(options.fallback_projects.value_or(QStringLiteral("-")), fallback);
        } catch (const InvalidInput& e) {
            QVERIFY2(!valid, e.what());
        }
    }
};

SPLICORA_GUI_TEST(FrameTest);

}  // namespace splicora::gui::test

#include "frame_test.moc"
