/*
 * Classifies log lines by their markers and shows them in a read-only text pane. Each appended
 * line is kept with its mark in kept_ so the view can be rebuilt. append_lines() stores new lines
 * and writes only those shown() allows, while set_show_details() clears the document and writes
 * again from kept_. insert() groups consecutive lines of one tone into one coloured insertion and
 * scrolls to the end, and line_color() reads that colour back.
 */
#include "gui/widgets/log_pane.h"

#include "base/log.h"
#include "gui/style.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextCharFormat>

#include <initializer_list>

namespace splicora::gui {
namespace {

// Normal lines carry no foreground of their own and take the stylesheet colour; this value is what
// line_color() reports for them.
const QColor kNormalColor(0x00, 0xff, 0x00);
const QColor kWarningColor(0xff, 0xb3, 0x00);
const QColor kErrorColor(0xff, 0x55, 0x55);

bool starts_with_any(QStringView text, std::initializer_list<const char16_t*> prefixes) {
    for (const char16_t* prefix : prefixes)
        if (text.startsWith(QStringView(prefix))) return true;
    return false;
}

// The format a line of `tone` is written in: the pane's own green unless
// the line says otherwise.
QTextCharFormat format_of(LogTone tone) {
    QTextCharFormat format;
    if (tone == LogTone::Warning) format.setForeground(kWarningColor);
    if (tone == LogTone::Error) format.setForeground(kErrorColor);
    return format;
}

}  // namespace

LogTone log_tone(QStringView line) {
    // "[HH:MM:SS] "
    if (line.size() >= 11 && line[0] == u'[' && line[9] == u']' && line[10] == u' ') line = line.mid(11);
    if (line.contains(u"❌")) return LogTone::Error;
    // The head: past blanks, list marks and a leading "⚠️".
    QStringView head = line.trimmed();
    // For "[12:00:02] -> ⚠️ Error: x" the stamp goes, the loop drops "->", and the sign and its
    // variation selector go. "Error: x" then matches an error prefix, so the line is Error despite
    // its warning sign.
    for (;;) {
        if (head.startsWith(u"->"))
            head = head.mid(2).trimmed();
        else if (starts_with_any(head, {u"+ ", u"- "}))
            head = head.mid(1).trimmed();
        else
            break;
    }
    const bool warned = head.startsWith(u'⚠');
    if (warned) {
        head = head.mid(1);
        if (head.startsWith(QChar(0xfe0f))) head = head.mid(1);  // the emoji form
        head = head.trimmed();
    }
    if (head.startsWith(u"[SYSTEM]")) head = head.mid(8).trimmed();
    // Errors are checked before warnings, so a warned line that opens with an error word is red.
    if (starts_with_any(head, {u"Lỗi", u"LỖI", u"[LỖI]", u"[ERROR]", u"Error", u"ERROR", u"System error", u"SYSTEM ERROR", u"DEBUG ERROR"})) return LogTone::Error;
    if (warned || line.contains(u'⚠') || head.startsWith(u'⏹')) return LogTone::Warning;
    return LogTone::Normal;
}

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFont(style::log_font());
    setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #1a1a1a; color: #00ff00; }"));
}

void LogPane::write_log(const QString& message) {
    // The stamp goes in front of the whole message, so a multi-line message has it only on its
    // first line.
    append_lines({QString::fromStdString(time_stamp()) + message});
}

LogTone LogPane::Kept::tone() const {
    // A Warning mark fixes the tone whatever the words say; other marks are read by log_tone().
    return mark == LineMark::Warning ? LogTone::Warning : log_tone(stamped);
}

bool LogPane::shown(const Kept& line) const {
    // Only a diagnostic whose tone is Normal is hidden, and only while details are off.
    return show_details_ || line.mark != LineMark::Diagnostic || line.tone() != LogTone::Normal;
}

void LogPane::append_lines(const QStringList& stamped, const QList<LineMark>& marks) {
    if (stamped.isEmpty()) return;
    const qsizetype first = kept_.size();
    // All lines go into kept_ before any pointer into it is taken, since growing the list can move
    // its elements.
    for (qsizetype i = 0; i < stamped.size(); ++i)
        kept_.push_back(Kept{stamped[i], i < marks.size() ? marks[i] : LineMark::Plain});
    QList<const Kept*> visible;
    for (qsizetype i = first; i < kept_.size(); ++i)
        if (shown(kept_[i])) visible << &kept_[i];
    insert(visible);
}

void LogPane::set_show_details(bool on) {
    if (on == show_details_) return;
    show_details_ = on;
    QList<const Kept*> visible;
    for (const Kept& line : kept_)
        if (shown(line)) visible << &line;
    // Rebuilt from scratch, since lines hidden before may belong in the middle.
    QPlainTextEdit::clear();
    insert(visible);
}

void LogPane::clear() {
    kept_.clear();
    // Both the kept lines and the document go, so a later details switch cannot bring old lines
    // back.
    QPlainTextEdit::clear();
}

QStringList LogPane::kept_lines() const {
    QStringList result;
    result.reserve(kept_.size());
    // A stored message can hold line breaks; splitting makes each entry of the result one line.
    for (const Kept& line : kept_) result << line.stamped.split(QLatin1Char('\n'));
    return result;
}

void LogPane::insert(const QList<const Kept*>& lines) {
    if (lines.isEmpty()) return;
    // Lines of one tone in a row go in as one insertion, in one edit block,
    // so that many lines are laid out once. Each line is a paragraph; an
    // empty pane takes the first as its own.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // An empty document still holds one empty block, which the first run fills instead of leaving
    // a blank first line.
    bool first = document()->isEmpty();
    for (qsizetype from = 0; from < lines.size();) {
        const LogTone tone = lines[from]->tone();
        QStringList run{lines[from]->stamped};
        qsizetype to = from + 1;
        // Tones Normal, Normal, Warning, Normal make three runs, so three insertions instead of
        // four.
        for (; to < lines.size() && lines[to]->tone() == tone; ++to) run << lines[to]->stamped;
        const QTextCharFormat format = format_of(tone);
        // The run's format becomes the new block's char format, which line_color() reads for an
        // empty line.
        if (!first) cursor.insertBlock(QTextBlockFormat(), format);
        first = false;
        // QTextCursor turns each '\n' into a new block, so every line of a run is its own
        // paragraph.
        cursor.insertText(run.join(QLatin1Char('\n')), format);
        from = to;
    }
    cursor.endEditBlock();
    QScrollBar* bar = verticalScrollBar();
    // Each insertion scrolls to the end.
    bar->setValue(bar->maximum());
}

void LogPane::resizeEvent(QResizeEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    // Read before the base class relayouts, since rewrapping changes the maximum.
    const bool at_end = bar->value() == bar->maximum();
    QPlainTextEdit::resizeEvent(event);
    if (at_end) bar->setValue(bar->maximum());
}

QStringList LogPane::lines() const {
    QStringList result;
    const QTextDocument* doc = document();
    // Without this check an empty pane would report one empty line, because a document always
    // keeps one block.
    if (doc->isEmpty()) return result;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) result << block.text();
    return result;
}

QColor LogPane::line_color(int line) const {
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid()) return {};
    // An empty block has no fragment, so its own char format is read; otherwise the first
    // fragment's.
    const QTextCharFormat format = block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
    // No foreground means a Normal run, drawn in the stylesheet green.
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : kNormalColor;
}

}  // namespace splicora::gui
