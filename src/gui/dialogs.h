// The three standard dialogs the window asks: a folder chooser, an
// information box and a yes/no question. Handlers reach them through this
// interface only, so that tests can answer them with a script.
//
// Dialogs are asked on the interface thread, before a batch starts.
#pragma once

#include <QString>

#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

namespace splicora::gui {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen folder, or nothing when the user cancels.
    virtual std::optional<QString> choose_folder(QWidget* parent, const QString& title, const QString& start) = 0;
    // Returns when the user has closed the box.
    virtual void inform(QWidget* parent, const QString& title, const QString& text) = 0;
    // True for yes.
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // The same question with buttons that say what they do ("Khởi động lại
    // ngay / Restart now"); true for `yes`. Unless a stand-in tells them
    // apart, it is asked as ask_yes_no().
    virtual bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes, const QString& no) {
        (void)yes;
        (void)no;
        return ask_yes_no(parent, title, text);
    }
};

// The platform's dialogs, with our own button texts: Qt ships no
// Vietnamese texts of its own, so the boxes say "Có" / "Không" and "OK".
class QtDialogs : public Dialogs {
public:
    // The boxes as asked, not yet shown: a question ("Có" the default,
    // "Không" on Escape) and an information box ("OK").
    static std::unique_ptr<QMessageBox> question_box(QWidget* parent, const QString& title, const QString& text,
                                                     const QString& yes = {}, const QString& no = {});
    static std::unique_ptr<QMessageBox> information_box(QWidget* parent, const QString& title, const QString& text);

    std::optional<QString> choose_folder(QWidget* parent, const QString& title, const QString& start) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
    bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes, const QString& no) override;
};

}  // namespace splicora::gui
