// The window in English: its own texts through the compiled translation,
// the core's (a tab's title, a refusal) through the core's table; the menu
// "Ngôn ngữ / Language" stores the choice in config.json and offers a
// restart only when the language changes.
#include "gui/language.h"
#include "gui/program_start.h"
#include "gui/tabs/recipe_tab.h"
#include "gui/widgets/project_list.h"
#include "gui/window_state.h"
#include "json/reader.h"
#include "json/writer.h"
#include "base/files.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/widgets/undo_button.h"
#include "gui/texts.h"
#include "gui_test_support.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "store/settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

namespace splicora::gui::test {

namespace {

QStringList button_texts(const QWidget& window) {
    QStringList texts;
    for (const QPushButton* button : window.findChildren<QPushButton*>()) texts << button->text();
    return texts;
}

std::string saved_language() {
    const json::Value settings = load_config(Log::discard());
    const json::Value* language = settings.find("language");
    return language && language->is_string() ? language->str() : std::string("(none)");
}

}  // namespace

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { use_language(*qApp, Language::Vietnamese); }

    void english_window_and_its_menu() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        QVERIFY(use_language(*qApp, Language::English));
        ScriptedDialogs dialogs;
        dialogs.answers = {false};  // no restart now
        auto window = ws.open_window(dialogs);
        window->show();

        // The window's own texts and the core's, in English.
        const QStringList buttons = button_texts(*window);
        QVERIFY2(buttons.contains(QStringLiteral("Select all")), qPrintable(buttons.join(" | ")));
        QVERIFY(!buttons.contains(QStringLiteral("Chọn tất cả")));
        QVERIFY2(buttons.contains(QStringLiteral("↩ Undo")), qPrintable(buttons.join(" | ")));
        QCOMPARE(window->tabview()->tabText(0), QStringLiteral("CapCut Scan"));
        window->btn_check()->click();
        QCOMPARE(logged(*window).last(), QStringLiteral("⚠️ Error: Please tick a project!"));

        // The menu, in both languages, English ticked.
        auto* vietnamese = window->findChild<QAction*>(QStringLiteral("language_vi"));
        auto* english = window->findChild<QAction*>(QStringLiteral("language_en"));
        QVERIFY(vietnamese && english);
        QCOMPARE(vietnamese->text(), QStringLiteral("Tiếng Việt"));
        QVERIFY(english->isChecked());
        const QList<QAction*> menus = window->menuBar()->actions();
        QVERIFY(std::any_of(menus.begin(), menus.end(),
                            [](const QAction* a) { return a->text() == QStringLiteral("Ngôn ngữ / Language"); }));

        // Vietnamese: stored, told, and the restart offered (declined).
        vietnamese->trigger();
        QCOMPARE(saved_language(), std::string("vi"));
        QCOMPARE(logged(*window).last(), QStringLiteral("Language saved to config.json: Tiếng Việt"));
        QCOMPARE(dialogs.asked.size(), std::size_t{1});
        QCOMPARE(dialogs.asked[0].kind, QStringLiteral("question"));
        QCOMPARE(dialogs.asked[0].title, QStringLiteral("Ngôn ngữ / Language"));
        QVERIFY(dialogs.asked[0].text.contains(QStringLiteral("Restart Splicora now?")));
        // Its buttons say what they do, in both languages.
        QCOMPARE(dialogs.asked[0].yes, QStringLiteral("Khởi động lại ngay / Restart now"));
        QCOMPARE(dialogs.asked[0].no, QStringLiteral("Để sau / Later"));
        QVERIFY(window->isVisible());  // "Không": no restart, the window stays
        QVERIFY(vietnamese->isChecked());

        // Back to the language in use: stored, nothing to restart for.
        english->trigger();
        QCOMPARE(saved_language(), std::string("en"));
        QCOMPARE(dialogs.asked.size(), std::size_t{1});
        // Saving the paths keeps the choice.
        save_config(ws.projects_dir().toStdString(), "");
        QCOMPARE(saved_language(), std::string("en"));
        QCOMPARE(dialogs.unexpected, 0);
    }

    // A choice is kept by its key: made in one language, it is there in the
    // other, and the button it sets up runs the same. A window.json of an
    // older version, which kept the text on show, is read in either
    // language.
    void choices_are_kept_across_a_language_change() {
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        ScriptedDialogs dialogs;
        {
            auto window = ws.open_window(dialogs);
            QComboBox* sync = window->tab_sync()->combo_sync_mode();
            sync->setCurrentIndex(1);
            QVERIFY(choose(*window->tab_recipe()->combo_source(), QStringLiteral("add-animations:1")));
            QCOMPARE(window->tab_recipe()->combo_source()->currentText(), QStringLiteral("Animation › CHÈN CÁCH KHOẢNG"));
            QCOMPARE(window->tab_sync()->options("sync", 0), (std::vector<std::string>{"--mode", "speed-up"}));
            window->close();
        }
        const json::Value kept = json::parse(read_file(data_folder::data_file("window.json")));
        QCOMPARE(kept.at("fields").at("sync/sync_mode").str(), std::string("speed-up"));
        QCOMPARE(kept.at("fields").at("recipe/source").str(), std::string("add-animations:1"));

        QVERIFY(use_language(*qApp, Language::English));
        {
            auto window = ws.open_window(dialogs);
            QCOMPARE(window->tab_sync()->combo_sync_mode()->currentText(),
                     QStringLiteral("Speed up video/images longer than the audio"));
            QCOMPARE(window->tab_sync()->options("sync", 0), (std::vector<std::string>{"--mode", "speed-up"}));
            QCOMPARE(window->tab_recipe()->combo_source()->currentText(), QStringLiteral("Animation › APPLY AT INTERVALS"));
            window->close();
        }

        // Texts kept by an older version, each read in the other language
        // than the one it was written in, and a typed text kept as typed.
        struct Case {
            Language language;
            const char* sync_mode;
            const char* source;
            QString sync_shown;
            QString sync_key;  // what the sync button is given
            QString source_shown;
        };
        const Case cases[] = {
            {Language::English, "Tăng tốc Video/ảnh dài hơn âm thanh", "Animation › CHÈN CÁCH KHOẢNG",
             QStringLiteral("Speed up video/images longer than the audio"), QStringLiteral("speed-up"),
             QStringLiteral("Animation › APPLY AT INTERVALS")},
            {Language::English, "Cắt Video", "KeyFrames › THÊM KEYFRAMES",
             QStringLiteral("Trim video/images longer than the audio"), QStringLiteral("cut"),
             QStringLiteral("KeyFrames › ADD KEYFRAMES")},
            {Language::Vietnamese, "Loop Audio", "Animation › APPLY BACK TO BACK", QStringLiteral("Loop Audio"),
             QStringLiteral("loop-audio"), QStringLiteral("Animation › ÁP DỤNG LIỀN MẠCH")},
            {Language::Vietnamese, "Speed up video/images longer than the audio", "Effect › ADD EFFECTS",
             QStringLiteral("Tăng tốc Video/ảnh dài hơn âm thanh"), QStringLiteral("speed-up"),
             QStringLiteral("Effect › THÊM EFFECTS")},
            {Language::Vietnamese, "Tăng tốc cho nhanh", "no such button", QStringLiteral("Tăng tốc cho nhanh"),
             QStringLiteral("Tăng tốc cho nhanh"), QStringLiteral("Animation › ÁP DỤNG LIỀN MẠCH")},
        };
        for (const Case& c : cases) {
            QVERIFY(use_language(*qApp, c.language));
            json::Value fields = json::Value::object();
            fields.set("sync/sync_mode", c.sync_mode);
            fields.set("recipe/source", c.source);
            json::Value state = json::Value::object();
            state.set("fields", std::move(fields));
            write_file_atomic(data_folder::data_file("window.json"), json::to_text(state));
            auto window = ws.open_window(dialogs);
            QCOMPARE(window->tab_sync()->combo_sync_mode()->currentText(), c.sync_shown);
            QCOMPARE(window->tab_sync()->options("sync", 0),
                     (std::vector<std::string>{"--mode", c.sync_key.toStdString()}));
            QCOMPARE(window->tab_recipe()->combo_source()->currentText(), c.source_shown);
            window->close();
        }
        QCOMPARE(dialogs.unexpected, 0);
    }

    // The restart passes the path fields as they are, in place of any given
    // before; the other arguments stay.
    void the_restart_keeps_the_fields() {
        const QStringList replacing{QStringLiteral("--projects"), QStringLiteral("D:/Dự án"), QStringLiteral("--export"),
                                    QString()};
        QCOMPARE(restart_arguments({}, replacing), replacing);
        QCOMPARE(restart_arguments({QStringLiteral("--fallback-projects"), QStringLiteral("/s"), QStringLiteral("--projects"),
                                    QStringLiteral("/old"), QStringLiteral("--export=/e")},
                                   replacing),
                 QStringList({QStringLiteral("--fallback-projects"), QStringLiteral("/s")}) + replacing);

        // The new start fills the fields with them, whatever config.json holds.
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        save_config("/saved/elsewhere", "/saved/export");
        const ProgramOptions options = parse_program_options(
            {QStringLiteral("splicora"), QStringLiteral("--projects"), ws.projects_dir(), QStringLiteral("--export"),
             QStringLiteral("/not/saved")});
        ScriptedDialogs dialogs;
        MainWindowOptions window_options;
        window_options.projects = options.projects;
        window_options.export_folder = options.export_folder;
        auto window = ws.open_window(dialogs, window_options);
        QCOMPARE(window->ent_capcut_path()->text(), QDir::toNativeSeparators(ws.projects_dir()));
        QCOMPARE(window->ent_export_path()->text(), QDir::toNativeSeparators(QStringLiteral("/not/saved")));
        QCOMPARE(window->project_scroll()->model()->rowCount(), 1);
        QCOMPARE(configured_export_path(load_config(Log::discard())), std::string("/saved/export"));
        QCOMPARE(dialogs.unexpected, 0);
    }

    // A count of one reads in the singular in English, through the compiled
    // translation's two forms; Vietnamese has one form.
    void counts_take_their_form() {
        QVERIFY(use_language(*qApp, Language::English));
        QCOMPARE(text::count(text::kProjectCount, 1), QStringLiteral("1 project"));
        QCOMPARE(text::count(text::kProjectCount, 3), QStringLiteral("3 projects"));
        QCOMPARE(text::count(text::kProjectCount, 0), QStringLiteral("0 projects"));
        QCOMPARE(text::count(text::kPreviewMoreTracks, 1), QStringLiteral("+1 more track"));
        QCOMPARE(text::count(text::kStepCount, 2), QStringLiteral("2 steps"));

        // The undo button after a batch of one project says so.
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        tick_all(*window);
        QVERIFY(press_and_wait(*window, window->tab_sync()->btn_split()));
        const QString tip = window->btn_undo()->toolTip();
        QVERIFY2(tip.startsWith(QStringLiteral("Undo the last batch: ")) && tip.endsWith(QStringLiteral(", 1 project)")),
                 qPrintable(tip));
        QCOMPARE(dialogs.unexpected, 0);

        QVERIFY(use_language(*qApp, Language::Vietnamese));
        QCOMPARE(text::count(text::kProjectCount, 1), QStringLiteral("1 dự án"));
        QCOMPARE(text::count(text::kProjectCount, 3), QStringLiteral("3 dự án"));
    }

    // At start the setting chooses: English for "en", Vietnamese (and a
    // line naming it) for anything else.
    void start_reads_the_setting() {
        Workspace ws;
        std::vector<std::string> lines;
        const Log log(Log::Sink([&](LogKind, std::string_view text) { lines.emplace_back(text); }));
        save_language(Language::English);
        QCOMPARE(start_language(*qApp, log), Language::English);
        QCOMPARE(text::ui(text::kSelectAllButton), QStringLiteral("Select all"));
        QVERIFY(lines.empty());

        write_file_atomic(data_folder::data_file(kConfigFile), R"({"language": "de"})");
        QCOMPARE(start_language(*qApp, log), Language::Vietnamese);
        QCOMPARE(text::ui(text::kSelectAllButton), QStringLiteral("Chọn tất cả"));
        QCOMPARE(lines.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(lines[0]).contains(QStringLiteral("\"de\"")));
    }
};

SPLICORA_GUI_TEST(LanguageTest);

}  // namespace splicora::gui::test

#include "language_test.moc"
