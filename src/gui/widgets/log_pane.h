// The log pane: a read-only text box on #1a1a1a, monospaced. write_log()
// puts "[HH:MM:SS] " before the message and keeps the end in view. It keeps
// every line until it is cleared.
//
// Each line is coloured by its own markers (log_tone): errors red,
// warnings amber, the rest green (#00ff00). A message is coloured as one:
// its later lines take the tone of the whole message.
//
//   [12:00:01] ✂️ BẮT ĐẦU CẮT RANDOM ...            green
//   [12:00:02]    ⚠️ Không có thay đổi.            amber
//   [12:00:02]    ❌ Lỗi đọc dữ liệu.              red
//   [12:00:03] Lỗi: Chưa chọn project!             red
#pragma once

#include <QPlainTextEdit>
#include <QStringView>

namespace splicora::gui {

enum class LogTone { Normal, Warning, Error };

// The tone of one line as the pane shows it (with or without its stamp):
//   Error    "❌" anywhere; or the message opens, after blanks and list
//            marks ("->", "+", "-") and an optional "⚠️", with "Lỗi",
//            "LỖI", "[LỖI]", "[ERROR]", "Error:" or "DEBUG ERROR"
//   Warning  "⚠" anywhere, or the message opens with "⏹"
//   Normal   everything else
LogTone log_tone(QStringView line);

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
    // The colour a line is drawn in (`line` counted from 0).
    QColor line_color(int line) const;

protected:
    // A pane showing its end keeps showing it when the window is resized
    // (the lines wrap anew).
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace splicora::gui
