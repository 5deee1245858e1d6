// Every row of the button table is reachable from the window: a button on
// the tab the row names, whose click reaches the row (its refusal reaches
// the log pane when nothing is ticked), and, for the rows that edit
// documents, a source of recipe steps that gives the options the button's
// click would give. A row added to a tab's table with nothing else done
// passes; a page that forgets to lay it out, or a tab left out of the
// recipe sources, fails here.
#include "batches/buttons.h"
#include "gui/tabs/recipe_tab.h"
#include "gui/tabs/tab_page.h"
#include "gui/texts.h"
#include "gui/widgets/log_pane.h"
#include "gui_test_support.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>

#include <string>

namespace splicora::gui::test {

class TableButtonsTest : public QObject {
    Q_OBJECT
private slots:
    void every_row_is_a_button_of_its_tab_and_a_recipe_source() {
        Workspace ws;
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        auto* tabs = window->findChild<QTabWidget*>();
        QVERIFY(tabs);

        int rows_seen = 0;
        for (const ButtonEntry& row : buttons()) {
            const std::vector<std::string>& faces = button_faces(row.action);
            for (std::size_t face = 0; face < faces.size(); ++face) {
                const QString where = QString::fromStdString(std::string(row.action) + " #" + std::to_string(face));
                const QString text = text::label(faces[face].c_str());
                if (!row.prepare) {
                    // The project list's buttons and the scan: a button with
                    // the row's text somewhere in the window.
                    bool found = false;
                    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                        found = found || button->text() == text;
                    QVERIFY2(found, qPrintable(where + ": no button reads " + text));
                    continue;
                }
                // A bound button on the page of the row's tab.
                TabPage* page = nullptr;
                int index = -1;
                for (int i = 0; i < tabs->count(); ++i) {
                    TabPage* candidate = window->tab_page(i);
                    if (candidate && candidate->table_button(row.action, face)) {
                        QVERIFY2(!page, qPrintable(where + ": bound on two tabs"));
                        page = candidate;
                        index = i;
                    }
                }
                QVERIFY2(page, qPrintable(where + ": no tab has its button"));
                QCOMPARE(tabs->tabText(index), text::label(row.tab));
                QCOMPARE(page->table_button(row.action, face)->text(), text);

                // One source of recipe steps, giving the options a click gives.
                int sources = 0;
                for (const RecipeTab::Source& source : window->tab_recipe()->sources()) {
                    if (source.action != row.action || source.button != text::ui(faces[face].c_str())) continue;
                    ++sources;
                    QCOMPARE(source.tab, text::ui(row.tab));
                    QCOMPARE(source.options(), page->options(row.action, face));
                }
                QVERIFY2(sources == 1, qPrintable(where + ": recipe sources " + QString::number(sources)));

                // The click is a press of the row: with nothing ticked, the
                // row refuses in the log pane and no batch starts.
                const qsizetype before = window->log_text()->lines().size();
                tabs->setCurrentIndex(index);
                QTest::mouseClick(page->table_button(row.action, face), Qt::LeftButton);
                QVERIFY2(window->log_text()->lines().size() > before, qPrintable(where + ": the click logged nothing"));
                QVERIFY(!window->busy());
                ++rows_seen;
            }
        }
        QVERIFY(rows_seen >= 18);
        QCOMPARE(dialogs.unexpected, 0);
    }
};

SPLICORA_GUI_TEST(TableButtonsTest);

}  // namespace splicora::gui::test

#include "table_buttons_test.moc"
