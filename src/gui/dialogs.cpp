#include "gui/dialogs.h"

#include "gui/texts.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace splicora::gui {

std::unique_ptr<QMessageBox> QtDialogs::question_box(QWidget* parent, const QString& title, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box->addButton(text::ui(text::kYesButton), QMessageBox::YesRole);
    QPushButton* no = box->addButton(text::ui(text::kNoButton), QMessageBox::NoRole);
    box->setDefaultButton(yes);
    box->setEscapeButton(no);
    return box;
}

std::unique_ptr<QMessageBox> QtDialogs::information_box(QWidget* parent, const QString& title, const QString& text) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
    QPushButton* ok = box->addButton(text::ui(text::kOkButton), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString folder = dialog.selectedFiles().constFirst();
    if (folder.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(folder);
}

void QtDialogs::inform(QWidget* parent, const QString& title, const QString& text) {
    information_box(parent, title, text)->exec();
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text) {
    const auto box = question_box(parent, title, text);
    box->exec();
    return box->clickedButton() == box->defaultButton();
}

}  // namespace splicora::gui
