// Renders the main window with each tab on show to PNG files, offscreen,
// at three sizes: 1200×900 (main-<tab>.png), 1024×640
// (main-<tab>-1024x640.png) and the window's minimum (main-<tab>-min.png):
//
//   splicora_screenshots [--lang en|vi] [--texts FILE] OUT_DIR PROJECTS_DIR
//
// --lang shows the window in that language (else config.json's, which the
// scratch data folder does not have: Vietnamese). --texts FILE also writes
// every text the window and its boxes show, one per line after what holds
// it ("tab\tKeyFrames", "tooltip\t…", "placeholder\t…", "item\t…",
// "menu\t…", "dialog\t…"): the labels, buttons, tool tips, placeholders,
// combo box entries, tab titles, list headers and menu entries of every tab,
// and the title, text and buttons of every box the run asks or opens; not
// what the user or the projects fill in (the log, the project list, the
// template lists, the path and number fields). Last it opens two boxes as
// the window asks them, a button's question (dialog-question.png) and the
// settings' "saved" box (dialog-saved.png).
//
// PROJECTS_DIR is a scratch copy of the sample projects (folders
// "sample-..."), and of real drafts to learn templates from. The "Quét
// CapCut" tab learns from every project, so that the template tabs list
// real names (a few of them ticked or queued); then the log shows a split
// batch run over two sample projects, and the preview the first of them
// before and after the split (preview-split.png); then the "Công thức" tab
// with a recipe of five steps that ran over the same two projects; last,
// the ticked transitions go between the clips of a third sample, shown
// before and after (preview-transitions.png); then a dry run of the random
// cut (dry-run.png) and a check of every project (check.png). The settings and the
// template library go to a scratch data folder, never to the current
// directory.
#include "store/draft_store.h"
#include "base/texts.h"
#include "batches/captions_sync_tab.h"
#include "gui/dialogs.h"
#include "gui/language.h"
#include "gui/main_window.h"
#include "gui/texts.h"
#include "gui/window_state.h"
#include "gui/tabs/animation_tab.h"
#include "gui/tabs/captions_sync_tab.h"
#include "gui/tabs/effects_tab.h"
#include "gui/tabs/keyframes_tab.h"
#include "gui/tabs/recipe_tab.h"
#include "gui/tabs/scanner_tab.h"
#include "gui/tabs/transitions_tab.h"
#include "gui/widgets/button_list.h"
#include "gui/widgets/check_list.h"
#include "gui/widgets/project_list.h"
#include "gui/widgets/timeline_preview.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"
#include "base/files.h"
#include "json/reader.h"
#include "json/writer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

// The texts written with --texts, each after what holds it.
class Texts {
public:
    void add(const char* kind, const QString& text) {
        for (QString line : text.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (!line.isEmpty()) lines_ << QString::fromLatin1(kind) + QLatin1Char('\t') + line;
        }
    }

    // Every text of `root` and the widgets in it, but what the user or the
    // projects fill in.
    void add_widget(QWidget& root) {
        QList<QWidget*> widgets = root.findChildren<QWidget*>();
        widgets.prepend(&root);
        for (QWidget* widget : widgets) {
            if (widget->isWindow()) add("title", widget->windowTitle());
            add("tooltip", widget->toolTip());
            if (const auto* label = qobject_cast<QLabel*>(widget)) add("label", label->text());
            if (const auto* button = qobject_cast<QAbstractButton*>(widget)) add("button", button->text());
            if (const auto* box = qobject_cast<QGroupBox*>(widget)) add("group", box->title());
            if (const auto* edit = qobject_cast<QLineEdit*>(widget)) add("placeholder", edit->placeholderText());
            if (const auto* edit = qobject_cast<QPlainTextEdit*>(widget)) add("placeholder", edit->placeholderText());
            if (const auto* edit = qobject_cast<QTextEdit*>(widget)) add("placeholder", edit->placeholderText());
            if (const auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i) add("item", combo->itemText(i));
                if (combo->isEditable()) add("item", combo->currentText());
                add("placeholder", combo->placeholderText());
            }
            if (const auto* tabs = qobject_cast<QTabWidget*>(widget)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    add("tab", tabs->tabText(i));
                    add("tooltip", tabs->tabToolTip(i));
                }
            }
            if (const auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
                for (int c = 0; c < view->model()->columnCount(); ++c)
                    add("header", view->model()->headerData(c, Qt::Horizontal).toString());
            }
            if (const auto* list = qobject_cast<QListWidget*>(widget)) {
                for (int i = 0; i < list->count(); ++i) add("item", list->item(i)->text());
            }
        }
    }

    void add_menus(QMenuBar& bar) {
        for (QAction* action : bar.actions()) add_action(*action);
    }

    bool write(const QString& file) const {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        for (const QString& line : lines_) out.write((line + QLatin1Char('\n')).toUtf8());
        return out.error() == QFileDevice::NoError;
    }

private:
    void add_action(QAction& action) {
        add("menu", action.text());
        add("tooltip", action.toolTip() == action.text() ? QString() : action.toolTip());
        if (QMenu* menu = action.menu()) {
            for (QAction* entry : menu->actions()) add_action(*entry);
        }
    }

    QStringList lines_;
};

// No dialog is opened while the pictures are taken; a question says yes.
// What each box would have said is kept for --texts.
class AnswerYes : public splicora::gui::Dialogs {
public:
    explicit AnswerYes(Texts& texts) : texts_(texts) {}
    std::optional<QString> choose_folder(QWidget*, const QString& title, const QString&) override {
        texts_.add("dialog", title);
        return std::nullopt;
    }
    void inform(QWidget*, const QString& title, const QString& text) override {
        texts_.add("dialog", title);
        texts_.add("dialog", text);
    }
    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override {
        texts_.add("dialog", title);
        texts_.add("dialog", text);
        return true;
    }
    bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes, const QString& no) override {
        texts_.add("dialog", yes);
        texts_.add("dialog", no);
        return ask_yes_no(parent, title, text);
    }

private:
    Texts& texts_;
};

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Presses a button and waits until its batch has ended.
void run_batch(splicora::gui::MainWindow& window, QAbstractButton* button) {
    QEventLoop wait;
    QObject::connect(window.batch_runner(), &splicora::gui::BatchRunner::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(0, button, &QAbstractButton::click);
    QTimer::singleShot(120000, &wait, &QEventLoop::quit);
    wait.exec();
}

// Ticks the first names of a check list.
void tick_first(splicora::gui::CheckListModel* list, int count) {
    const QStringList names = list->names();
    for (int i = 0; i < count && i < names.size(); ++i) list->set_ticked(names[i], true);
}

// Highlights a project as a click on its name would, and waits until the
// preview shows it.
bool highlight(splicora::gui::MainWindow& window, int row) {
    auto* preview = window.preview();
    QEventLoop wait;
    QObject::connect(preview, &splicora::gui::TimelinePreview::shown, &wait, &QEventLoop::quit);
    QTimer::singleShot(60000, &wait, &QEventLoop::quit);
    window.project_scroll()->setCurrentIndex(window.project_scroll()->model()->index(row, 0));
    if (preview->loading()) wait.exec();
    return !preview->loading() && preview->after();
}

bool save(QWidget& window, const QString& file) {
    settle();
    const bool ok = window.grab().save(file, "PNG");
    std::cout << (ok ? "wrote " : "could not write ") << file.toStdString() << '\n';
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    std::optional<QString> texts_file;
    std::optional<splicora::Language> language;
    QStringList folders;
    bool usage = false;
    for (int i = 0; i < arguments.size(); ++i) {
        splicora::Language chosen{};
        if (arguments[i] == QLatin1String("--lang") && i + 1 < arguments.size() &&
            splicora::parse_language(arguments[i + 1].toStdString(), chosen)) {
            language = chosen;
            ++i;
        } else if (arguments[i] == QLatin1String("--texts") && i + 1 < arguments.size()) {
            texts_file = arguments[++i];
        } else if (arguments[i].startsWith(QLatin1Char('-'))) {
            usage = true;
        } else {
            folders << arguments[i];
        }
    }
    if (usage || folders.size() != 2) {
        std::cerr << "usage: splicora_screenshots [--lang en|vi] [--texts FILE] OUT_DIR PROJECTS_DIR\n";
        return 2;
    }
    const QString out = folders[0];
    const QString projects = folders[1];
    QDir().mkpath(out);
    QTemporaryDir data;
    splicora::data_folder::set_data_dir(data.path().toStdString());
    splicora::DraftStore::set_rename_pause(std::chrono::milliseconds(0));
    if (language && !splicora::gui::use_language(app, *language)) {
        std::cerr << "splicora_screenshots: the English translation could not be loaded\n";
        return 1;
    }

    Texts texts;
    AnswerYes dialogs(texts);
    splicora::gui::MainWindowOptions options;
    options.fallback_projects = projects;
    splicora::gui::MainWindow window(dialogs, options);
    window.show();
    auto* list = window.project_scroll()->model();

    // Learn from every project; the scan log stays on the first tab.
    for (int row = 0; row < list->rowCount(); ++row) list->set_checked(row, true);
    run_batch(window, window.tab_scanner()->btn_import_project());

    // Some templates chosen, as a user would before applying.
    tick_first(window.tab_transitions()->trans_checkboxes(), 3);
    auto* effects = window.tab_effect()->eff_list_scroll();
    for (int row = 0; row < 3; ++row) effects->press(row * 2);
    for (const splicora::Shelf shelf : splicora::kAnimationShelves)
        tick_first(window.tab_animation()->anim_checkboxes(shelf), 1);

    // The list anew (every status "+ Ready"), then a split over two sample
    // projects, so that the log, the progress bar and those two rows of the
    // list show a batch, and the preview the first of them before and after.
    window.refresh_projects();
    auto row_of = [&](const char* id) {
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->projects()[static_cast<std::size_t>(row)].id == id) return row;
        return -1;
    };
    const int subtitles = row_of("sample-subtitles"), numbered = row_of("sample-numbered"),
              overlay = row_of("sample-overlay");
    if (subtitles < 0 || numbered < 0 || overlay < 0) {
        std::cerr << "splicora_screenshots: PROJECTS_DIR lacks sample-subtitles, sample-numbered or sample-overlay\n";
        return 1;
    }
    for (int row = 0; row < list->rowCount(); ++row) list->set_checked(row, row == subtitles || row == numbered);
    const int first_ticked = std::min(subtitles, numbered);
    window.show_tab(window.tab_sync());
    run_batch(window, window.tab_sync()->btn_split());
    // The rows of the split in view.
    auto rows_in_view = [&] {
        window.project_scroll()->scrollTo(list->index(std::max(first_ticked - 1, 0), 0), QAbstractItemView::PositionAtTop);
    };
    rows_in_view();
    bool ok = highlight(window, subtitles) && save(window, out + QLatin1String("/preview-split.png"));

    // One picture per tab, in the order of the tab bar, at each size; the
    // recipe's tab once it holds a recipe that has run.
    const char* const tabs[] = {"scanner", "animation", "effect", "transitions", "keyframes", "captions-sync", "auto"};
    struct Size {
        QSize size;  // empty: the window's minimum
        const char* suffix;
    };
    const Size sizes[] = {{QSize(1200, 900), ""}, {QSize(1024, 640), "-1024x640"}, {QSize(), "-min"}};
    ok &= window.tabview()->count() == static_cast<int>(std::size(tabs)) + 1;
    const auto show_size = [&](const Size& size) {
        window.resize(size.size.isEmpty() ? window.minimumSize() : size.size);
        settle();
        rows_in_view();
    };
    for (const Size& size : sizes) {
        show_size(size);
        for (int i = 0; ok && i < static_cast<int>(std::size(tabs)); ++i) {
            window.tabview()->setCurrentIndex(i);
            ok &= save(window, QStringLiteral("%1/main-%2%3.png").arg(out, QLatin1String(tabs[i]), QLatin1String(size.suffix)));
        }
    }

    // A recipe of five steps from the tabs' settings, saved and run over
    // the same two projects: its lines in the log.
    auto* recipe = window.tab_recipe();
    window.tab_keyframes()->kf_entry("zoom_in")->check->setChecked(true);
    window.tab_keyframes()->ent_anim_duration()->setText(QStringLiteral("1.5"));
    for (const char* source : {"split", "add-keyframes", "add-transitions", "add-effects", "add-animations:0"}) {
        ok &= splicora::gui::choose(*recipe->combo_source(), QString::fromLatin1(source));
        recipe->btn_add_step()->click();
    }
    recipe->ent_recipe_name()->setText(QStringLiteral("viral"));
    recipe->btn_save_recipe()->click();
    window.show_tab(recipe);
    run_batch(window, recipe->btn_run_recipe());
    recipe->list_steps()->setCurrentRow(1);
    ok &= recipe->list_steps()->count() == 5;
    for (const Size& size : sizes) {
        show_size(size);
        ok &= save(window, QStringLiteral("%1/main-recipe%2.png").arg(out, QLatin1String(size.suffix)));
    }
    std::cout << "minimum size " << window.minimumSize().width() << "x" << window.minimumSize().height()
              << " (the layout's own: " << window.minimumSizeHint().width() << "x"
              << window.minimumSizeHint().height() << ")\n";

    // The ticked transitions between the clips of a third sample, at the
    // first size.
    window.resize(sizes[0].size);
    for (int row = 0; row < list->rowCount(); ++row) list->set_checked(row, row == overlay);
    window.show_tab(window.tab_transitions());
    run_batch(window, window.tab_transitions()->btn_apply_transitions());
    window.project_scroll()->scrollTo(list->index(std::max(overlay - 1, 0), 0), QAbstractItemView::PositionAtTop);
    ok &= highlight(window, overlay) && save(window, out + QLatin1String("/preview-transitions.png"));

    // "Chạy thử": the random cut over the two first samples, run dry: their
    // statuses sum up what would change, the preview shows the first from
    // memory, "Áp dụng" is ready (dry-run.png). Then "Kiểm tra" over every
    // project (check.png).
    for (int row = 0; row < list->rowCount(); ++row) list->set_checked(row, row == subtitles || row == numbered);
    window.chk_dry_run()->setChecked(true);
    window.show_tab(window.tab_sync());
    run_batch(window, window.tab_sync()->btn_random_cut());
    rows_in_view();
    ok &= window.btn_apply()->isEnabled();
    ok &= highlight(window, numbered) && save(window, out + QLatin1String("/dry-run.png"));
    window.chk_dry_run()->setChecked(false);
    // A copy of the numbered sample with two faults, for the check to name.
    {
        const std::string from = list->projects()[static_cast<std::size_t>(numbered)].path;
        const std::string to = splicora::join_path(projects.toStdString(), "sample-broken");
        splicora::json::Value doc = splicora::json::parse(splicora::read_file(splicora::join_path(from, "draft_content.json")));
        splicora::json::Value& segments = doc.array_at("tracks")[0].array_at("segments");
        segments[0].set("material_id", "GONE");
        segments[1].object_at("target_timerange").set("start", segments[0].int_at("target_timerange", "start"));
        QDir().mkpath(QString::fromStdString(to));
        splicora::write_file_atomic(splicora::join_path(to, "draft_content.json"), splicora::json::to_text(doc));
        splicora::write_file_atomic(splicora::join_path(to, "draft_meta_info.json"), "{\"draft_name\": \"Dự án hỏng\"}");
    }
    window.refresh_projects();
    for (int row = 0; row < list->rowCount(); ++row) list->set_checked(row, true);
    run_batch(window, window.btn_check());
    window.project_scroll()->scrollTo(list->index(0, 0), QAbstractItemView::PositionAtTop);
    ok &= highlight(window, row_of("sample-broken")) && save(window, out + QLatin1String("/check.png"));

    // Every tab's texts, each tab on show; the menus.
    for (int i = 0; i < window.tabview()->count(); ++i) {
        window.tabview()->setCurrentIndex(i);
        settle();
    }
    texts.add_widget(window);
    texts.add_menus(*window.menuBar());

    // Two boxes as the window asks them: a button's question and the box
    // that "Save Config" opens.
    const auto save_box = [&](QMessageBox& box, const char* file) {
        box.show();
        settle();
        texts.add_widget(box);
        const bool saved = save(box, out + QLatin1String(file));
        box.close();
        return saved;
    };
    namespace text = splicora::gui::text;
    ok &= save_box(*splicora::gui::QtDialogs::question_box(
                       &window, QString::fromUtf8(splicora::tr(splicora::captions_sync_tab::kConfirmTitle)),
                       QString::fromUtf8(splicora::tr(splicora::captions_sync_tab::kMuteQuestion))),
                   "/dialog-question.png");
    ok &= save_box(*splicora::gui::QtDialogs::information_box(&window, text::ui(text::kConfigSavedTitle),
                                                               text::ui(text::kConfigSavedText)),
                   "/dialog-saved.png");
    if (texts_file) {
        const bool written = texts.write(*texts_file);
        std::cout << (written ? "wrote " : "could not write ") << texts_file->toStdString() << '\n';
        ok &= written;
    }
    return ok ? 0 : 1;
}
