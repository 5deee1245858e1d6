// The log pane: a read-only text box on #1a1a1a in green, monospaced.
// write_log() puts "[HH:MM:SS] " before the message and keeps the end in
// view. It keeps every line until it is cleared.
#pragma once

#include <QPlainTextEdit>

namespace splicora::gui {

class LogPane : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogPane(QWidget* parent = nullptr);

    // Appends "[HH:MM:SS] {message}" as a line; a message with line breaks
    // is written unchanged, the time only before its first line.
    void write_log(const QString& message);
    // Appends lines that carry their stamp already, in one step.
    void append_lines(const QStringList& stamped);
    // The lines as shown.
    QStringList lines() const;
};

}  // namespace splicora::gui
