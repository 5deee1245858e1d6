// The three standard dialogs the window asks: a folder chooser, an
// information box and a yes/no question. Handlers reach them through this
// interface only, so that tests can answer them with a script.
//
// Dialogs are asked on the interface thread, before a batch starts.
#pragma once

#include <QString>

#include <optional>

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
};

// The platform's own dialogs.
class QtDialogs : public Dialogs {
public:
    std::optional<QString> choose_folder(QWidget* parent, const QString& title, const QString& start) override;
    void inform(QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace splicora::gui
