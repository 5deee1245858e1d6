// Helpers of the window's tests: dialogs answered by a script, a scratch
// workspace (data folder, projects folder with copies of the samples), the
// log lines without their time stamps, and a registry of test classes.
#pragma once

#include "gui/dialogs.h"
#include "gui/main_window.h"

#include "platform/file_system.h"

#include <QAbstractButton>
#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace splicora::gui::test {

// Answers the dialogs from queues and records what was asked. A question
// or folder chooser with nothing queued is a test failure (answered "no" /
// cancelled, and counted in `unexpected`).
class ScriptedDialogs : public Dialogs {
public:
    struct Asked {
        QString kind;  // "folder", "inform", "question"
        QString title;
        QString text;
        QString yes, no;  // a question's buttons, when asked with their own texts
    };

    std::deque<bool> answers;                    // yes/no, in order
    std::deque<std::optional<QString>> folders;  // chosen folders (nothing: cancel)
    std::function<void()> on_inform;             // runs while the box is "open"
    std::vector<Asked> asked;
    int unexpected = 0;

    std::optional<QString> choose_folder(QWidget* parent, const QString& title, const QString& start) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes, const QString& no) override;
};

// A scratch folder for one test: the program's data folder (config.json,
// the library, backups) and a projects folder. LOCALAPPDATA points at an
// empty folder, so CapCut's default folder does not exist. Saves skip
// their pause.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    QString root() const { return dir_.path(); }
    QString data_dir() const { return dir_.path() + QStringLiteral("/data"); }
    QString projects_dir() const { return dir_.path() + QStringLiteral("/projects"); }

    // Copies sample projects (folder names under samples/projects) into the
    // projects folder; the project list shows them in the order given.
    void add_samples(const QStringList& samples);
    // A project folder of its own: a meta file naming it, and the document
    // bytes (none when `document` is empty).
    void add_project(const QString& folder, const QString& name, const std::string& document);
    // As the window lists it: from the path field, which shows native
    // separators, joined as the program joins paths.
    QString project_path(const QString& folder) const {
        return QString::fromStdString(
            join_path(QDir::toNativeSeparators(projects_dir()).toStdString(), folder.toStdString()));
    }
    // The document of a project folder, as bytes.
    std::string document(const QString& folder) const;

    // config.json naming the projects folder.
    void save_settings() const;
    // Opens the main window over the workspace.
    std::unique_ptr<MainWindow> open_window(Dialogs& dialogs, MainWindowOptions options = {});

private:
    void set_age(const QString& folder);

    QTemporaryDir dir_;
    QByteArray old_localappdata_;
    bool had_localappdata_ = false;
    int next_age_ = 0;
};

QString samples_dir();
QString real_fixtures_dir();  // empty when the shared fixtures are absent

// The lines the log pane keeps (those "Chi tiết" hides included) with their
// "[HH:MM:SS] " stamps taken off, the
// developer's lines left out (see logged_diagnostics); a line
// without a well-formed stamp is kept whole, so comparisons show it.
QStringList logged(const MainWindow& window);
// The developer's lines that reached the log pane ("[SYSTEM] ...", "[ERROR] ...",
// "--- [DEBUG] ...", "DEBUG ERROR: ..."), which logged() leaves out.
QStringList logged_diagnostics(const MainWindow& window);
// The window's last line after a batch that can be undone.
inline const QString kUndoHint = QStringLiteral("↩ Có thể hoàn tác lô này bằng nút \"↩ Hoàn tác\".");
// Waits until the window's batch has ended (the finished signal handled).
bool wait_for_batch(MainWindow& window, int timeout_ms = 60000);
// Clicks `button` and waits for the batch it starts to end: false when
// none started or it did not end in time.
bool press_and_wait(MainWindow& window, QAbstractButton* button, int timeout_ms = 60000);
// Ticks the projects whose names are given (all others unticked).
void tick(MainWindow& window, const QStringList& names);
// Ticks every project.
void tick_all(MainWindow& window);
// Clicks the check box of the project list's row `row`, as the user ticks it.
void click_check_box(MainWindow& window, int row);
// The list row of the project named `name`; -1 when none is.
int row_of(const MainWindow& window, const QString& name);

// Test classes register themselves; the test program runs one by name or
// all of them.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
struct TestRegistration {
    TestRegistration(const char* name, TestFactory factory);
};
std::vector<std::pair<std::string, TestFactory>>& registered_tests();

}  // namespace splicora::gui::test

#define SPLICORA_GUI_TEST(Class)                                                   \
    static const ::splicora::gui::test::TestRegistration Class##_registration {    \
#Class, [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); } \
    }
