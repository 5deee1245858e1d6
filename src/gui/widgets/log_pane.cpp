#include "gui/widgets/log_pane.h"

#include "core/log.h"
#include "gui/style.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace splicora::gui {

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFont(style::log_font());
    setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #1a1a1a; color: #00ff00; }"));
}

void LogPane::write_log(const QString& message) {
    append_lines({QString::fromStdString(time_stamp()) + message});
}

void LogPane::append_lines(const QStringList& stamped) {
    if (stamped.isEmpty()) return;
    // appendPlainText starts a new paragraph (an empty pane takes the text
    // as its first one); one call for many lines lays them out once.
    appendPlainText(stamped.join(QLatin1Char('\n')));
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->maximum());
}

QStringList LogPane::lines() const {
    QStringList result;
    const QTextDocument* doc = document();
    if (doc->isEmpty()) return result;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) result << block.text();
    return result;
}

}  // namespace splicora::gui
