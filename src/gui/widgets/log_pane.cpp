#include "gui/widgets/log_pane.h"

#include "core/log.h"
#include "gui/style.h"

#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <initializer_list>

namespace splicora::gui {
namespace {

const QColor kNormalColor(0x00, 0xff, 0x00);
const QColor kWarningColor(0xff, 0xb3, 0x00);
const QColor kErrorColor(0xff, 0x55, 0x55);

bool starts_with_any(QStringView text, std::initializer_list<const char16_t*> prefixes) {
    for (const char16_t* prefix : prefixes)
        if (text.startsWith(QStringView(prefix))) return true;
    return false;
}

// Colours each line (one block of the document) by its tone. Lines are
// never edited, so each block is coloured once, when it is added.
class ToneHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        switch (log_tone(text)) {
            case LogTone::Warning:
                setFormat(0, static_cast<int>(text.size()), kWarningColor);
                break;
            case LogTone::Error:
                setFormat(0, static_cast<int>(text.size()), kErrorColor);
                break;
            case LogTone::Normal:
                break;
        }
    }
};

}  // namespace

LogTone log_tone(QStringView line) {
    // "[HH:MM:SS] "
    if (line.size() >= 11 && line[0] == u'[' && line[9] == u']' && line[10] == u' ') line = line.mid(11);
    if (line.contains(u"❌")) return LogTone::Error;
    // The head: past blanks, list marks and a leading "⚠️".
    QStringView head = line.trimmed();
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
    if (starts_with_any(head, {u"Lỗi", u"LỖI", u"[LỖI]", u"[ERROR]", u"Error:", u"DEBUG ERROR"})) return LogTone::Error;
    if (warned || line.contains(u'⚠') || head.startsWith(u'⏹')) return LogTone::Warning;
    return LogTone::Normal;
}

LogPane::LogPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFont(style::log_font());
    setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #1a1a1a; color: #00ff00; }"));
    new ToneHighlighter(document());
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

void LogPane::resizeEvent(QResizeEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    const bool at_end = bar->value() == bar->maximum();
    QPlainTextEdit::resizeEvent(event);
    if (at_end) bar->setValue(bar->maximum());
}

QStringList LogPane::lines() const {
    QStringList result;
    const QTextDocument* doc = document();
    if (doc->isEmpty()) return result;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) result << block.text();
    return result;
}

QColor LogPane::line_color(int line) const {
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid() || !block.layout()) return {};
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.start == 0 && range.format.hasProperty(QTextFormat::ForegroundBrush))
            return range.format.foreground().color();
    return kNormalColor;
}

}  // namespace splicora::gui
