// One outcome told one way in the window: for each outcome of the table
// (support/outcome_cases.h), the project's status and its colour, the
// colour of the project's own lines in the log pane and of the batch's
// closing lines agree.
#include "batches/buttons.h"
#include "gui/widgets/log_pane.h"
#include "gui/widgets/project_list.h"
#include "gui_test_support.h"
#include "platform/fault_points.h"
#include "support/outcome_cases.h"

#include <QColor>
#include <QTest>

#include <optional>

namespace splicora::gui::test {
namespace {

const QColor kPlain(0x00, 0xff, 0x00), kWarning(0xff, 0xb3, 0x00), kError(0xff, 0x55, 0x55);

QColor colour_of(splicora::test::Tone tone) {
    switch (tone) {
        case splicora::test::Tone::Plain: return kPlain;
        case splicora::test::Tone::Warning: return kWarning;
        case splicora::test::Tone::Error: return kError;
    }
    return {};
}

}  // namespace

class OutcomesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void every_place_tells_the_same_outcome() {
        for (const splicora::test::OutcomeCase& c : splicora::test::outcome_cases()) {
            const QString name = QString::fromUtf8(c.name);
            Workspace ws;
            ws.add_project(name, name, c.document);
            ScriptedDialogs dialogs;
            auto window = ws.open_window(dialogs);
            tick_all(*window);
            const Projects projects = window->selected_projects();
            const ButtonEntry* button = editing_button(c.action.front());
            QVERIFY(button);
            const std::vector<std::string> given(c.action.begin() + 1, c.action.end());
            auto checked = button->prepare(projects, parse_arguments(button->action, button->options, given).options,
                                           [&]() -> const json::Value& { return window->library().data(); });
            QVERIFY(std::holds_alternative<PreparedButton>(checked));
            const PreparedButton prepared = std::get<PreparedButton>(std::move(checked));

            LogPane* pane = window->log_text();
            const int first = static_cast<int>(pane->lines().size());
            std::optional<fault::ScopedHook> hook;
            if (c.fail_rename) hook.emplace([](fault::Point point, std::string_view) { return point == fault::Point::RenameAway; });
            QVERIFY(window->run_batch(button->action, projects, prepared.run));
            QVERIFY(wait_for_batch(*window));
            hook.reset();

            // The status column.
            const ProjectListModel* model = window->project_scroll()->model();
            QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(), QString::fromUtf8(c.status));
            QCOMPARE(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(c.status_colour));
            // The batch's lines up to its counts (or its end): the most
            // severe colour among them is the outcome's.
            const QStringList lines = pane->lines();
            QColor worst = kPlain;
            int counts = -1;
            for (int i = first; i < lines.size(); ++i) {
                if (lines[i].contains(QStringLiteral(" thành công, "))) {
                    counts = i;
                    break;
                }
                const QColor colour = pane->line_color(i);
                if (colour == kError || (colour == kWarning && worst != kError)) worst = colour;
            }
            QCOMPARE(worst, colour_of(c.tone));
            // The counts, when not every project was a success: amber when
            // the project needs the user; then the project's line in its
            // outcome's colour.
            QCOMPARE(counts >= 0, c.counted != splicora::test::Counted::Success);
            if (counts < 0) continue;
            QCOMPARE(pane->line_color(counts), c.exit_status == 1 ? kWarning : kPlain);
            if (c.closing_mark) {
                QVERIFY2(lines[counts + 1].contains(QString::fromUtf8(c.closing_mark) + name + QStringLiteral(": ")),
                         qPrintable(lines[counts + 1]));
                QCOMPARE(pane->line_color(counts + 1), colour_of(c.tone));
            }
        }
    }

    // The lines past a project's first few problems point to the window's
    // own "Kiểm tra", not to the command line.
    void the_rest_of_the_problems_is_under_the_check_button() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        std::string hint;
        QVERIFY(window->run_batch("split", [&](BatchContext& ctx) {
            hint = ctx.check_hint;
            return BatchResult{};
        }));
        QVERIFY(wait_for_batch(*window));
        QCOMPARE(QString::fromStdString(hint), QStringLiteral("Kiểm tra"));
    }
};

SPLICORA_GUI_TEST(OutcomesWindowTest);

}  // namespace splicora::gui::test

#include "outcomes_window_test.moc"
