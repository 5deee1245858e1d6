// The window's look: the dark appearance of the whole program and the
// coloured panels, headings and buttons of the tabs.
#pragma once

#include <QFont>
#include <QString>

class QApplication;
class QFrame;
class QLabel;
class QPushButton;

namespace splicora::gui::style {

// Fusion style with a dark palette, for every window of the program.
void apply_dark_appearance(QApplication& app);

// A filled button with white bold text: `color`, `hover` under the mouse,
// grey while disabled.
void fill_button(QPushButton* button, const char* color, const char* hover);
// A panel with its own background; rounded corners when `rounded`.
void panel(QFrame* frame, const char* background, bool rounded = true);
// Bold text in `color` (a heading inside a panel).
void heading(QLabel* label, const char* color = "#ecf0f1");

// "Consolas" at 12 points where it is installed, else the platform's
// fixed-width font at 12 points.
QFont log_font();

}  // namespace splicora::gui::style
