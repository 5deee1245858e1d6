// The platform dialogs as the program asks them: our own button texts
// ("Có" / "Không", "OK"), and the answer read from the button pressed.
#include "gui/dialogs.h"
#include "gui_test_support.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace splicora::gui::test {
namespace {

// Gathers the text of every button on the box and sorts the list, so the comparison does not
// depend on the order in which the box lays out its buttons.
QStringList button_texts(const QMessageBox& box) {
    QStringList texts;
    for (const QAbstractButton* button : box.buttons()) texts << button->text();
    texts.sort();
    return texts;
}

// Presses the button of the box that opens next, once it is on show.
void press_when_shown(const QString& text) {
    // A zero-delay single shot runs when the event loop next turns, which is inside the modal
    // dialog opened right after this call. The text is captured by value so it still exists when
    // the lambda runs.
    QTimer::singleShot(0, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == text) return button->click();
        QFAIL(qPrintable(QStringLiteral("no button ") + text));
    });
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void boxes_have_our_button_texts() {
        const auto question = QtDialogs::question_box(nullptr, QStringLiteral("Xác nhận"), QStringLiteral("Tiếp tục?"));
        QCOMPARE(button_texts(*question), (QStringList{QStringLiteral("Có"), QStringLiteral("Không")}));
        QCOMPARE(question->windowTitle(), QStringLiteral("Xác nhận"));
        QCOMPARE(question->text(), QStringLiteral("Tiếp tục?"));
        // With "Có" as the default button, Enter answers yes. With "Không" as the escape button,
        // Escape or closing the box answers no.
        QCOMPARE(question->defaultButton()->text(), QStringLiteral("Có"));
        QCOMPARE(question->escapeButton()->text(), QStringLiteral("Không"));

        const auto info = QtDialogs::information_box(nullptr, QStringLiteral("Thành công"), QStringLiteral("Đã lưu"));
        QCOMPARE(button_texts(*info), QStringList{QStringLiteral("OK")});
    }

    void the_answer_is_the_button_pressed() {
        QtDialogs dialogs;
        press_when_shown(QStringLiteral("Có"));
        // The press is queued before ask_yes_no opens its box. The true result shows that the
        // answer comes from the button that was pressed.
        QVERIFY(dialogs.ask_yes_no(nullptr, QStringLiteral("Xác nhận"), QStringLiteral("?")));
        press_when_shown(QStringLiteral("Không"));
        QVERIFY(!dialogs.ask_yes_no(nullptr, QStringLiteral("Xác nhận"), QStringLiteral("?")));
        // Escape is "Không".
        QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
        // The key click is queued in the same way as the presses, so it reaches the box while
        // ask_yes_no is waiting.
        QVERIFY(!dialogs.ask_yes_no(nullptr, QStringLiteral("Xác nhận"), QStringLiteral("?")));
        press_when_shown(QStringLiteral("OK"));
        // inform returns nothing to compare. The test only needs the queued press to find a button
        // with the text "OK" and close the box.
        dialogs.inform(nullptr, QStringLiteral("Thành công"), QStringLiteral("Đã lưu cấu hình!"));
    }
};

SPLICORA_GUI_TEST(DialogsTest);

}  // namespace splicora::gui::test

#include "dialogs_test.moc"
