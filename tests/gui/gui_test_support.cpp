#include "gui_test_support.h"

#include "store/draft_store.h"
#include "support/folder_time.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "platform/data_folder.h"
#include "store/settings.h"
#include "platform/file_system.h"

#include <QRegularExpression>
#include <QAbstractButton>
#include <QTest>

#include <chrono>
#include <filesystem>

namespace fs = std::filesystem;

namespace splicora::gui::test {

// The request is recorded before any answer is taken, so asked also counts cancelled and
// unscripted requests. An empty queue raises unexpected and reads as a cancel.
std::optional<QString> ScriptedDialogs::choose_folder(QWidget*, const QString& title, const QString&) {
    asked.push_back({QStringLiteral("folder"), title, {}});
    if (folders.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    std::optional<QString> folder;
    // swap moves the queued value out before pop_front destroys that slot.
    folder.swap(folders.front());
    folders.pop_front();
    return folder;
}

void ScriptedDialogs::inform(QWidget*, const QString& title, const QString& text) {
    asked.push_back({QStringLiteral("inform"), title, text});
    // The callback runs after the request is recorded, while the code that showed the box is still
    // waiting on it.
    if (on_inform) on_inform();
}

// With no answer queued, raises unexpected and answers no.
bool ScriptedDialogs::ask_yes_no(QWidget*, const QString& title, const QString& text) {
    asked.push_back({QStringLiteral("question"), title, text});
    if (answers.empty()) {
        ++unexpected;
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

bool ScriptedDialogs::ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                          const QString& no) {
    // Records through ask_yes_no, then adds the button labels to the entry that call just
    // appended.
    const bool answer = ask_yes_no(parent, title, text);
    asked.back().yes = yes;
    asked.back().no = no;
    return answer;
}

Workspace::Workspace() {
    fs::create_directories(path_from_utf8(data_dir().toStdString()));
    fs::create_directories(path_from_utf8(projects_dir().toStdString()));
    data_folder::set_data_dir(data_dir().toStdString());
    DraftStore::set_rename_pause(std::chrono::milliseconds(0));
    // Remembers whether the variable was set at all, so the destructor can tell unsetting apart
    // from restoring an empty value.
    had_localappdata_ = qEnvironmentVariableIsSet("LOCALAPPDATA");
    old_localappdata_ = qgetenv("LOCALAPPDATA");
    qputenv("LOCALAPPDATA", (root() + QStringLiteral("/localappdata")).toUtf8());
}

Workspace::~Workspace() {
    // Clears the data-folder override set in the constructor.
    data_folder::set_data_dir("");
    if (had_localappdata_)
        qputenv("LOCALAPPDATA", old_localappdata_);
    else
        qunsetenv("LOCALAPPDATA");
}

// Each call stamps the folder 60 seconds older than the previous one, so earlier additions sort
// first in a newest-first list.
void Workspace::set_age(const QString& folder) {
    // Earlier projects are newer: the list shows them in the order added.
    splicora::test::set_folder_time(project_path(folder).toStdString(), 100'000 - 60 * next_age_++);
}

void Workspace::add_samples(const QStringList& samples) {
    for (const QString& sample : samples) {
        const fs::path from = path_from_utf8((samples_dir() + QLatin1Char('/') + sample).toStdString());
        const fs::path to = path_from_utf8(project_path(sample).toStdString());
        fs::copy(from, to, fs::copy_options::recursive);
        set_age(sample);
    }
}

void Workspace::add_project(const QString& folder, const QString& name, const std::string& document) {
    const std::string path = project_path(folder).toStdString();
    fs::create_directories(path_from_utf8(path));
    write_file_atomic(join_path(path, "draft_meta_info.json"), "{\"draft_name\": \"" + name.toStdString() + "\"}");
    // An empty document means no content file, which is how tests build a project with no
    // document.
    if (!document.empty()) write_file_atomic(join_path(path, "draft_content.json"), document);
    set_age(folder);
}

std::string Workspace::document(const QString& folder) const {
    // Reads whichever file DraftStore reports as the content path for that folder.
    return read_file(DraftStore(project_path(folder).toStdString(), Log{}).content_path());
}

void Workspace::save_settings() const {
    // Default settings: the workspace's projects folder as the CapCut path and an empty export
    // path.
    save_config(projects_dir().toStdString(), "");
}

std::unique_ptr<MainWindow> Workspace::open_window(Dialogs& dialogs, MainWindowOptions options) {
    // Writes settings only when none exist, so a file a test wrote beforehand is kept.
    if (!is_regular_file(data_folder::data_file(kConfigFile))) save_settings();
    return std::make_unique<MainWindow>(dialogs, std::move(options));
}

QString samples_dir() {
    return QStringLiteral(SPLICORA_TEST_SAMPLES_DIR) + QStringLiteral("/projects");
}

QString real_fixtures_dir() {
    const QString dir = QStringLiteral(SPLICORA_TEST_SHARED_DIR) + QStringLiteral("/fixtures/real");
    // Empty when the fixtures folder is absent, so callers can test for it and skip.
    return is_directory(dir.toStdString()) ? dir : QString();
}

namespace {

QStringList unstamped(const MainWindow& window) {
    // Hours are limited to 00–23 and minutes and seconds to 00–59. Lines without a stamp are kept
    // whole.
    static const QRegularExpression stamp(QStringLiteral("^\\[([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d\\] "));
    QStringList lines;
    // Every line the pane keeps, the diagnostics it hides included.
    for (const QString& line : window.log_text()->kept_lines()) {
        const auto match = stamp.match(line);
        lines << (match.hasMatch() ? line.mid(match.capturedLength()) : line);
    }
    return lines;
}

bool is_diagnostic(const QString& line) {
    return line.startsWith(QStringLiteral("[SYSTEM] ")) || line.startsWith(QStringLiteral("[ERROR] ")) ||
           line.startsWith(QStringLiteral("--- [DEBUG] ")) || line.startsWith(QStringLiteral("DEBUG ERROR: "));
}

}  // namespace

QStringList logged(const MainWindow& window) {
    QStringList lines;
    for (const QString& line : unstamped(window))
        if (!is_diagnostic(line)) lines << line;
    return lines;
}

QStringList logged_diagnostics(const MainWindow& window) {
    QStringList lines;
    for (const QString& line : unstamped(window))
        if (is_diagnostic(line)) lines << line;
    return lines;
}

bool wait_for_batch(MainWindow& window, int timeout_ms) {
    return QTest::qWaitFor([&] { return !window.busy(); }, timeout_ms);
}

bool press_and_wait(MainWindow& window, QAbstractButton* button, int timeout_ms) {
    QTest::mouseClick(button, Qt::LeftButton);
    // False if the click did not start a batch, so a button that does nothing fails instead of
    // passing as finished at once.
    return window.busy() && wait_for_batch(window, timeout_ms);
}

void tick(MainWindow& window, const QStringList& names) {
    ProjectListModel* model = window.project_scroll()->model();
    // Sets every row: named rows are ticked and all others are unticked.
    for (int row = 0; row < model->rowCount(); ++row)
        model->set_checked(
            row, names.contains(QString::fromStdString(model->projects()[static_cast<std::size_t>(row)].name)));
}

void tick_all(MainWindow& window) {
    ProjectListModel* model = window.project_scroll()->model();
    for (int row = 0; row < model->rowCount(); ++row) model->set_checked(row, true);
}

int row_of(const MainWindow& window, const QString& name) {
    const auto& projects = window.project_scroll()->model()->projects();
    for (std::size_t i = 0; i < projects.size(); ++i)
        if (QString::fromStdString(projects[i].name) == name) return static_cast<int>(i);
    // -1 when no project has that name; with duplicate names the first row wins.
    return -1;
}

void click_check_box(MainWindow& window, int row) {
    ProjectList* list = window.project_scroll();
    const QRect box = list->check_box_rect(row);
    // Fails the calling test when the row has no check box.
    QVERIFY2(box.isValid(), "no check box on that row");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

TestRegistration::TestRegistration(const char* name, TestFactory factory) {
    registered_tests().emplace_back(name, std::move(factory));
}

std::vector<std::pair<std::string, TestFactory>>& registered_tests() {
    // A function-local static, so registrations made by other files' static objects find the list
    // built, whatever order they run in.
    static std::vector<std::pair<std::string, TestFactory>> tests;
    return tests;
}

}  // namespace splicora::gui::test
