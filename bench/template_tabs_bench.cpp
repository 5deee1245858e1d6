// Timings of the template tabs at library scale, offscreen unless a display
// is given. The library holds TEMPLATES templates in each of its five maps
// (effects, transitions, animations in, out and combo), with names made of
// Vietnamese words and a number:
//   1. the window opened over that library: built, shown and painted;
//   2. typing in each search field (Transitions, Effect, Animation): a word
//      typed one character at a time, then erased one at a time, each
//      keystroke timed with the repaint of the window;
//   3. the redraw of the three tabs' lists after a scan, with each template
//      tab on show, painted;
//   4. a real scan from the "Quét CapCut" tab of one project that offers
//      NEW more templates of every kind: from the press to the end of the
//      batch, the redraw inside it, and how late the event loop answered;
//   5. the process's resident memory at each stage.
//
//   bench_template_tabs [TEMPLATES] [NEW]
#include "store/draft_store.h"
#include "library/library.h"
#include "library/shelves.h"
#include "gui/batch_runner.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/tabs/animation_tab.h"
#include "gui/tabs/effects_tab.h"
#include "gui/tabs/scanner_tab.h"
#include "gui/tabs/transitions_tab.h"
#include "gui/widgets/button_list.h"
#include "gui/widgets/check_list.h"
#include "gui/widgets/project_list.h"
#include "platform/data_folder.h"
#include "store/projects.h"
#include "platform/file_system.h"
#include "json/writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace splicora;
using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds elapsed since `start`, as a double, read on the steady clock so that changes to the
// wall clock cannot move the figure.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Prints the median, the 95th percentile and the slowest of `runs`, which it takes by value and
// sorts; `runs` must hold at least one entry.
void report(const char* what, std::vector<double> runs) {
    std::sort(runs.begin(), runs.end());
    // Picks the entry at floor(q × size), capped at the last index: with 54 runs, q = 0.5 gives
    // index 27, and q = 0.95 gives 51.3, so index 51.
    const auto at = [&](double q) { return runs[std::min(runs.size() - 1, static_cast<std::size_t>(q * runs.size()))]; };
    std::printf("%-52s median %6.1f ms, 95%% %6.1f ms, slowest %6.1f ms  (%zu)\n", what, at(0.5), at(0.95), runs.back(),
                runs.size());
}

// Resident memory of the process, in MB.
double rss_mb() {
    // Reads the status file one whitespace-separated word at a time until the word is the "VmRSS:"
    // key, then reads the number after it in kB: 204800 becomes 200.0 MB.
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        // Skips the rest of a line that is not the one wanted, so that its value and unit are
        // never taken as keys.
        status.ignore(4096, '\n');
    }
    // Zero when the file cannot be opened or has no VmRSS line.
    return 0;
}

// A Dialogs that shows nothing: no folder is ever chosen, messages are dropped, and every yes/no
// question is answered no, so the timed runs never wait on a person.
class NoDialogs : public gui::Dialogs {
public:
    std::optional<QString> choose_folder(QWidget*, const QString&, const QString&) override { return std::nullopt; }
    void inform(QWidget*, const QString&, const QString&) override {}
    bool ask_yes_no(QWidget*, const QString&, const QString&) override { return false; }
};

// Runs the queued events, paints the window at once with repaint rather than scheduling it, then
// runs whatever the painting itself queued.
void settle_and_paint(QWidget& window) {
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
}

// Twenty-four words, so a pair of them repeats only every 576 names; the number at the end of each
// name keeps every name distinct.
const char* const kWords[] = {"Mờ",   "Trượt", "Xoay",  "Lật",  "Phóng",   "Thu nhỏ", "Lấp lánh", "Sóng",
                              "Mưa",  "Bụi",   "Ánh",   "Sáng", "Tối",     "Nhòe",    "Rung",     "Lắc",
                              "Glow", "Zoom",  "Blur",  "Fade", "Cầu vồng", "Tuyết",   "Lửa",      "Gương"};
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Builds "word word kind i" from i taken in base 24: i = 25 gives kWords[1], kWords[1], the kind
// and "25".
std::string template_name(int i, const char* kind) {
    return std::string(kWords[i % kWordCount]) + " " + kWords[(i / kWordCount) % kWordCount] + " " + kind + " " +
           std::to_string(i);
}

// An object of `count` template records keyed by name, for the indices from `from` to from + count
// − 1. A record gets "type" when `anim_type` is given and "category_name" otherwise.
json::Value records(int from, int count, const char* kind, const char* anim_type) {
    json::Value map = json::Value::object();
    for (int i = from; i < from + count; ++i) {
        const std::string name = template_name(i, kind);
        // A decimal id that differs for each i; 7×10^18 plus any int still fits in a signed 64-bit
        // integer.
        const std::string id = std::to_string(7'000'000'000'000'000'000LL + i);
        json::Value r = json::Value::object();
        r.set("name", name);
        r.set("effect_id", id);
        r.set("resource_id", id);
        r.set("path", "C:/Users/demo/AppData/Local/CapCut/Cache/effect/" + id);
        if (anim_type)
            r.set("type", anim_type);
        else
            r.set("category_name", "Project Import");
        // Keyed by name, so a repeated name would replace the earlier record; distinct indices
        // never repeat a name.
        map.set(name, std::move(r));
    }
    return map;
}

// The library file the window reads, holding `count` templates on every shelf.
void fill_library(int count) {
    // Loads the library file first, so that the findings are entered into whatever the file
    // already holds.
    TemplateLibrary library(TemplateLibrary::default_file(), Log{});
    library.load();
    json::Value animations = empty_animation_shelves();
    const std::pair<Shelf, const char*> kinds[] = {
        {Shelf::AnimationIn, "vào"}, {Shelf::AnimationOut, "ra"}, {Shelf::AnimationCombo, "kết hợp"}};
    for (const auto& [shelf, kind] : kinds) {
        animation_shelf_at(animations, shelf) = records(0, count, kind, animation_type(shelf));
    }
    // Every shelf uses indices 0 to count − 1. The teaching document starts at index `count`, so
    // none of its templates are in the library yet.
    library.enter_findings(records(0, count, "hiệu ứng", nullptr), animations, records(0, count, "chuyển", nullptr));
}

// A timeline document whose materials offer `count` templates of every kind
// not in the library yet.
std::string teaching_document(int from, int count) {
    // Each index adds one effect, one transition and three animations (in, out, group), five
    // templates per index, which is the "x 5" that main prints.
    json::Value effects = json::Value::array(), transitions = json::Value::array(), anims = json::Value::array();
    for (int i = from; i < from + count; ++i) {
        json::Value e = json::Value::object();
        e.set("name", template_name(i, "hiệu ứng"));
        e.set("effect_id", "e" + std::to_string(i));
        e.set("path", "C:\\fx\\" + std::to_string(i));
        effects.push_back(std::move(e));
        json::Value t = json::Value::object();
        t.set("type", "transition");
        t.set("name", template_name(i, "chuyển"));
        t.set("effect_id", "t" + std::to_string(i));
        t.set("path", "C:/tr/" + std::to_string(i));
        transitions.push_back(std::move(t));
        // The three animation kinds, with their type strings and the words used in their names.
        for (const auto& [type, kind] : {std::pair{"in", "vào"}, std::pair{"out", "ra"}, std::pair{"group", "kết hợp"}}) {
            json::Value a = json::Value::object();
            a.set("type", type);
            a.set("name", template_name(i, kind));
            std::string id = type;
            id += std::to_string(i);
            a.set("id", id);
            a.set("path", "C:/an/" + std::to_string(i));
            anims.push_back(std::move(a));
        }
    }
    // Wraps the animations in a single holder object inside the "material_animations" array. The
    // track list stays empty, so the document offers materials only.
    json::Value holder = json::Value::object();
    holder.set("animations", std::move(anims));
    json::Value material_animations = json::Value::array();
    material_animations.push_back(std::move(holder));
    json::Value materials = json::Value::object();
    materials.set("video_effects", std::move(effects));
    materials.set("transitions", std::move(transitions));
    materials.set("material_animations", std::move(material_animations));
    json::Value doc = json::Value::object();
    doc.set("materials", std::move(materials));
    doc.set("tracks", json::Value::array());
    return json::to_text(doc);
}

// Types `word` into `field` one character at a time and erases it again,
// timing every keystroke with the repaint.
void type_and_erase(gui::MainWindow& window, QLineEdit* field, const QString& word, std::vector<double>& typed,
                    std::vector<double>& erased) {
    // Inserts one QChar, one UTF-16 unit, per keystroke, and times each insertion together with
    // the settle and repaint that follow it.
    for (const QChar ch : word) {
        const auto start = Clock::now();
        field->insert(QString(ch));
        settle_and_paint(window);
        typed.push_back(ms_since(start));
    }
    // Erases until the field is empty, so any text it held before the word was typed is erased and
    // timed as well.
    while (!field->text().isEmpty()) {
        const auto start = Clock::now();
        field->backspace();
        settle_and_paint(window);
        erased.push_back(ms_since(start));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Without an X11 or Wayland display in the environment, Qt is told to use the offscreen
    // platform; this must happen before QApplication is built.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // std::atoi yields 0 for an argument that is not a number, which gives an empty library or no
    // new templates.
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int fresh = argc > 2 ? std::atoi(argv[2]) : 500;

    QTemporaryDir scratch;
    // Points the data folder and LOCALAPPDATA at the temporary directory, so everything read or
    // written through them is removed together with `scratch`.
    data_folder::set_data_dir(scratch.path().toStdString());
    qputenv("LOCALAPPDATA", scratch.path().toUtf8());
    // Removes the pause around renames in the store, so that pause is not counted in the scan
    // timing.
    DraftStore::set_rename_pause(std::chrono::milliseconds(0));
    const std::string projects = join_path(scratch.path().toStdString(), "projects");
    const std::string teacher = join_path(projects, "teacher");
    std::filesystem::create_directories(path_from_utf8(teacher));
    write_file_atomic(join_path(teacher, "draft_meta_info.json"), R"({"draft_name": "Dự án mẫu"})");
    // The one project in the projects folder, built from indices count to count + fresh − 1.
    write_file_atomic(join_path(teacher, "draft_content.json"), teaching_document(count, fresh));

    NoDialogs dialogs;
    gui::MainWindowOptions options;
    options.fallback_projects = QString::fromStdString(projects);
    std::printf("platform %s; %d templates in each of the 5 maps\n", qPrintable(QApplication::platformName()), count);
    std::printf("memory: %.1f MB before any window\n", rss_mb());
    {
        gui::MainWindow empty(dialogs, options);
        empty.show();
        settle_and_paint(empty);
        std::printf("memory: %.1f MB with a window over an empty library\n", rss_mb());
    }

    // Writes the library only after the empty-window figure, so that figure reflects an empty
    // library.
    fill_library(count);
    std::printf("library file: %.1f MB\n", static_cast<double>(read_file(TemplateLibrary::default_file()).size()) / 1e6);

    // 1. The window over the library.
    std::vector<double> ready;
    // Each window is destroyed at the end of its iteration, after its time has been recorded, so
    // teardown is not counted in the figures.
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        auto window = std::make_unique<gui::MainWindow>(dialogs, options);
        window->show();
        settle_and_paint(*window);
        ready.push_back(ms_since(start));
    }
    report("window ready (library loaded, lists drawn, painted)", ready);

    // The window kept for steps 2 to 4, built after the library was filled.
    gui::MainWindow window(dialogs, options);
    window.show();
    settle_and_paint(window);
    std::printf("memory: %.1f MB with the window over the library\n", rss_mb());

    // 2. Typing in the search fields, each tab on show.
    const QString word = QStringLiteral("lấp lánh chuyển 12");
    struct Field {
        const char* name;
        QWidget* tab;
        QLineEdit* field;
    };
    const Field fields[] = {{"Transitions", window.tab_transitions(), window.tab_transitions()->trans_search()},
                            {"Effect", window.tab_effect(), window.tab_effect()->eff_search()},
                            {"Animation (all three lists)", window.tab_animation(), window.tab_animation()->anim_search()}};
    for (const Field& f : fields) {
        window.show_tab(f.tab);
        settle_and_paint(window);
        std::vector<double> typed, erased;
        // Three rounds per field, so each report covers three times as many keystrokes as the word
        // has QChars.
        for (int run = 0; run < 3; ++run) type_and_erase(window, f.field, word, typed, erased);
        report((std::string("keystroke typed, ") + f.name).c_str(), typed);
        report((std::string("keystroke erased, ") + f.name).c_str(), erased);
    }

    // 3. The redraw after a scan, with each template tab on show.
    for (const Field& f : fields) {
        window.show_tab(f.tab);
        settle_and_paint(window);
        std::vector<double> redraw;
        for (int run = 0; run < 7; ++run) {
            const auto start = Clock::now();
            window.redraw_template_lists();
            settle_and_paint(window);
            redraw.push_back(ms_since(start));
        }
        report((std::string("redraw of the lists, painted, ") + f.name + " on show").c_str(), redraw);
    }

    // 4. A real scan that learns `fresh` templates of every kind.
    window.tabview()->setCurrentWidget(window.tab_scanner());
    settle_and_paint(window);
    auto* list = window.project_scroll()->model();
    // Ticks every row the project list shows, so the scan covers all the projects it lists.
    for (int row = 0; row < list->rowCount(); ++row) list->set_checked(row, true);
    double redraw_started = 0, redraw_ms = 0;
    QElapsedTimer clock;
    // Marks, on the same clock as the scan, the moment the effect list's model begins its reset.
    QObject::connect(window.tab_effect()->eff_list_scroll()->model(), &QAbstractItemModel::modelAboutToBeReset,
                     [&] { redraw_started = static_cast<double>(clock.nsecsElapsed()) / 1e6; });
    // The redraw time runs from that moment until the transitions list finishes its reset; if
    // there are several resets, the last ones set both values.
    QObject::connect(window.tab_transitions()->trans_checkboxes(), &QAbstractItemModel::modelReset,
                     [&] { redraw_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6 - redraw_started; });
    // A 10 ms precise timer. Each tick measures the gap since the previous tick, less 10 ms, and
    // keeps the largest: a gap of 37 ms counts as 27 ms late.
    double worst_latency = 0;
    QElapsedTimer ticker;
    QTimer probe;
    probe.setInterval(10);
    probe.setTimerType(Qt::PreciseTimer);
    // The first tick only starts `ticker`, because there is no earlier tick to measure from.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (ticker.isValid())
            worst_latency = std::max(worst_latency, static_cast<double>(ticker.nsecsElapsed()) / 1e6 - 10.0);
        ticker.restart();
    });
    QEventLoop wait;
    // Quits the local loop when the batch runner reports that the batch is done.
    QObject::connect(window.batch_runner(), &gui::BatchRunner::finished, &wait, &QEventLoop::quit);
    // Both clocks start just before the button is pressed, so the scan time covers everything from
    // the press onwards.
    clock.start();
    probe.start();
    window.tab_scanner()->btn_import_project()->click();
    // Blocks here, still running events, until the batch is finished.
    wait.exec();
    probe.stop();
    settle_and_paint(window);
    // Taken after the final settle and paint, so the total includes the last repaint.
    const double scan_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf("scan learning %d x 5 new templates: %.1f ms in all, of which the redraw %.1f ms; "
                "the event loop answered at worst %.1f ms late\n",
                fresh, scan_ms, redraw_ms, worst_latency);
    // Counts the rows the lists show after the scan: the effect list through its model and the
    // transitions through their names.
    std::printf("  lists now: %d effects, %zu transitions\n", window.tab_effect()->eff_list_scroll()->model()->rowCount(),
                static_cast<std::size_t>(window.tab_transitions()->trans_checkboxes()->names().size()));
    std::printf("memory: %.1f MB after the scan\n", rss_mb());
    return 0;
}
