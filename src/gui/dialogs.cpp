/*
 * Builds the message boxes and the folder chooser with the program's own button texts, and answers
 * the Dialogs interface with them. question_box() and information_box() only build a box.
 * inform(), ask_yes_no() and ask() show it modally and read which button closed it. Every box is
 * widened by fit_title() so that its title fits in the frame.
 */
#include "gui/dialogs.h"

#include "gui/texts.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace splicora::gui {

namespace {

// A box as wide as its title needs, so that the frame does not cut it
// ("Su… ss"): a message box sizes itself by its text alone.
void fit_title(QMessageBox& box, const QString& title) {
    // If the box's layout is not a grid, it is left as it is.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    // The title's width in pixels plus 160: a title 240 px wide asks for 400 px.
    const int width = box.fontMetrics().horizontalAdvance(title) + 160;  // the frame's buttons and margins
    // A new bottom row spanning every column, with a zero height hint, widens the box without
    // making it taller.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

std::unique_ptr<QMessageBox> QtDialogs::question_box(QWidget* parent, const QString& title, const QString& text,
                                                     const QString& yes_text, const QString& no_text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    // An empty label falls back to the standard yes or no text.
    QPushButton* yes =
        box->addButton(yes_text.isEmpty() ? text::ui(text::kYesButton) : yes_text, QMessageBox::YesRole);
    QPushButton* no = box->addButton(no_text.isEmpty() ? text::ui(text::kNoButton) : no_text, QMessageBox::NoRole);
    box->setDefaultButton(yes);
    // Escape, or closing the frame, counts as a click on "no".
    box->setEscapeButton(no);
    fit_title(*box, title);
    return box;
}

std::unique_ptr<QMessageBox> QtDialogs::information_box(QWidget* parent, const QString& title, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
    QPushButton* ok = box->addButton(text::ui(text::kOkButton), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    fit_title(*box, title);
    return box;
}

std::optional<QString> QtDialogs::choose_folder(QWidget* parent, const QString& title, const QString& start) {
    // The platform's own chooser where it has one (in the system's
    // language); Qt's own otherwise, with our button texts.
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, text::ui(text::kChooseButton));
    dialog.setLabelText(QFileDialog::Reject, text::ui(text::kCancelButton));
    // Cancelling, or accepting with no selection, gives nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString folder = dialog.selectedFiles().constFirst();
    if (folder.isEmpty()) return std::nullopt;
    // The path comes back with the platform's separators, e.g. "C:/Videos" as "C:\Videos" on
    // Windows.
    return QDir::toNativeSeparators(folder);
}

void QtDialogs::inform(QWidget* parent, const QString& title, const QString& text) {
    information_box(parent, title, text)->exec();
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    const auto box = question_box(parent, title, text);
    box->exec();
    // "Yes" is the default button, so a click that matches it is a yes; Escape or closing the box
    // gives the escape button "no", which does not match.
    return box->clickedButton() == box->defaultButton();
}

bool QtDialogs::ask(QWidget* parent, const QString& title, const QString& text, const QString& yes, const QString& no) {
    const auto box = question_box(parent, title, text, yes, no);
    box->exec();
    // The same test with the caller's button texts.
    return box->clickedButton() == box->defaultButton();
}

}  // namespace splicora::gui
