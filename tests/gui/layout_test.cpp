// The window at 1200×900, 1024×640 and its minimum size, with each tab on
// show: the tab bar whole, and no control clipped by its parent or lying
// over another; a page larger than its room scrolls.
#include "gui/language.h"
#include "gui/tabs/tab_page.h"
#include "gui_test_support.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace splicora::gui::test {
namespace {

// The widgets that `layout` places, at any depth of nested layouts.
void managed_widgets(QLayout* layout, QList<QWidget*>& out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget())
            out << widget;
        else if (QLayout* inner = item->layout())
            managed_widgets(inner, out);
    }
}

QString describe(const QWidget* widget) {
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) text += QLatin1Char('#') + widget->objectName();
    const QVariant label = widget->property("text");
    if (label.isValid() && !label.toString().isEmpty()) text += QStringLiteral(" \"") + label.toString() + '"';
    return text;
}

// Every problem of `parent` and the widgets under it: a child placed by
// the parent's layout that reaches out of the parent, or two such
// children over each other.
void find_problems(QWidget* parent, QStringList& problems) {
    if (QLayout* layout = parent->layout()) {
        QList<QWidget*> children;
        managed_widgets(layout, children);
        children.removeIf([](const QWidget* w) { return !w->isVisible(); });
        for (int i = 0; i < children.size(); ++i) {
            const QRect rect = children[i]->geometry();
            if (!parent->rect().contains(rect))
                problems << describe(children[i]) + QStringLiteral(" clipped by ") + describe(parent);
            for (int j = i + 1; j < children.size(); ++j)
                if (rect.intersects(children[j]->geometry()))
                    problems << describe(children[i]) + QStringLiteral(" over ") + describe(children[j]);
        }
    }
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible()) find_problems(child, problems);
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void nothing_clipped_at_each_size_data() {
        QTest::addColumn<QSize>("size");  // empty: the minimum
        QTest::addColumn<bool>("english");
        QTest::newRow("1200x900") << QSize(1200, 900) << false;
        QTest::newRow("1024x640") << QSize(1024, 640) << false;
        QTest::newRow("minimum") << QSize() << false;
        // The English texts have other lengths.
        QTest::newRow("1024x640 in English") << QSize(1024, 640) << true;
        QTest::newRow("minimum in English") << QSize() << true;
    }

    void cleanup() { use_language(*qApp, Language::Vietnamese); }

    void nothing_clipped_at_each_size() {
        QFETCH(QSize, size);
        QFETCH(bool, english);
        QVERIFY(use_language(*qApp, english ? Language::English : Language::Vietnamese));
        Workspace ws;
        ws.add_samples({QStringLiteral("sample-numbered"), QStringLiteral("sample-overlay")});
        ScriptedDialogs dialogs;
        auto window = ws.open_window(dialogs);
        QVERIFY2(window->minimumSize().width() <= 1024 && window->minimumSize().height() <= 640,
                 qPrintable(QStringLiteral("minimum %1 x %2, tab bar %3")
                                .arg(window->minimumSize().width())
                                .arg(window->minimumSize().height())
                                .arg(window->tabview()->tabBar()->sizeHint().width())));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Asked smaller than the minimum, the window stays at its minimum.
        window->resize(size.isEmpty() ? QSize(640, 480) : size);
        QTRY_COMPARE(window->size(), size.isEmpty() ? window->minimumSize() : size);

        QTabWidget* tabs = window->tabview();
        QTabBar* bar = tabs->tabBar();
        for (int index = 0; index < tabs->count(); ++index) {
            tabs->setCurrentIndex(index);
            QApplication::processEvents();
            // Every title whole, inside the bar, none scrolled away.
            QVERIFY(bar->width() >= bar->sizeHint().width());
            for (int t = 0; t < tabs->count(); ++t) {
                const QRect tab = bar->tabRect(t);
                const QString title = bar->tabText(t).replace(QStringLiteral("&&"), QStringLiteral("&"));
                QVERIFY2(bar->rect().contains(tab) && tab.width() > bar->fontMetrics().horizontalAdvance(title),
                         qPrintable(title));
            }
            QVERIFY(window->rect().contains(QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size())));

            QStringList problems;
            find_problems(window.get(), problems);
            QVERIFY2(problems.isEmpty(), qPrintable(bar->tabText(index) + QStringLiteral(": ") + problems.join('\n')));

            // The page gets at least the room it needs: its whole width,
            // and its height by scrolling where the tab has less.
            auto* area = qobject_cast<QScrollArea*>(tabs->currentWidget());
            QVERIFY(area);
            const QSize need = area->widget()->minimumSizeHint();
            QVERIFY2(need.width() <= area->viewport()->width(), qPrintable(bar->tabText(index)));
            QVERIFY(area->widget()->width() >= need.width() && area->widget()->height() >= need.height());
            if (need.height() > area->viewport()->height()) QVERIFY(area->verticalScrollBar()->isVisible());
        }
    }
};

SPLICORA_GUI_TEST(LayoutTest);

}  // namespace splicora::gui::test

#include "layout_test.moc"
