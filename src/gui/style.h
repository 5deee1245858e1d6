// The window's look: the dark appearance of the whole program and the
// coloured panels, headings and buttons of the tabs.
#pragma once

#include <QFont>
#include <QString>

class QApplication;
class QFrame;
class QLabel;
class QPushButton;
class QTabBar;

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
// Tab titles with three quarters of the room around them that the style
// gives, so that every title of the main window fits whole beside the
// project list in a window 1024 wide.
void compact_tabs(QTabBar* bar);

// What the log pane shows, for choosing its font: ASCII letters, digits and
// the signs of the log's lines ("[12:34:56] -> ...", "--- ... ---"), and the
// Vietnamese letters with their marks.
extern const QString kLogSample;

// True when every character of `sample` advances the same width in `font`
// (fallback fonts for missing characters included), as laid out on screen.
bool advances_evenly(const QFont& font, const QString& sample);

// The log pane's font at 12 points: the first installed family in which
// kLogSample advances evenly, of "Consolas" and then a list of well-known
// monospaced families; else the platform's fixed-width font.
QFont log_font();

}  // namespace splicora::gui::style
