// The window's language: read from config.json at start, changed through
// the menu "Ngôn ngữ / Language" of the menu bar, in effect from the next
// start (the menu offers to restart at once).
//
//   start_language()      config.json's "language" -> the process's language
//                         (base/texts.h) and, for English, the translator of
//                         the window's texts (gui/texts.h)
//   add_language_menu()   "Tiếng Việt" / "English": saves the choice, asks
//                         whether to restart
#pragma once

#include "base/log.h"
#include "base/texts.h"

#include <QString>
#include <QStringList>

#include <functional>

class QCoreApplication;
class QMenu;
class QMenuBar;
class QWidget;

namespace splicora::gui {

class Dialogs;

// Sets the language of config.json for the whole program and installs its
// translation on `app`; a bad value is named on `log` and gives Vietnamese.
Language start_language(QCoreApplication& app, const Log& log);

// Sets `language` for the whole program and installs its translation on
// `app` (English: the compiled splicora_en.qm; Vietnamese: none, the texts
// are written in it). False when the English translation cannot be loaded.
bool use_language(QCoreApplication& app, Language language);

// Adds the menu to `bar`, the language in use ticked. Choosing one stores it
// in config.json, writes a line through `log_line` and asks through
// `dialogs` (texts in both languages) whether to restart now; yes calls
// `restart`. A file that cannot be written is told through `log_line`.
QMenu* add_language_menu(QMenuBar* bar, Dialogs& dialogs, QWidget* parent,
                         std::function<void(const QString&)> log_line, std::function<void()> restart);

// Starts this program again with the arguments it was given, `replacing`
// (option and value pairs) put in place of the same options given before,
// and closes `window`.
void restart_program(QWidget* window, const QStringList& replacing = {});
// The arguments of that start: `arguments` (without the program) less the
// options `replacing` names and their values, then `replacing`.
QStringList restart_arguments(QStringList arguments, const QStringList& replacing);

}  // namespace splicora::gui
