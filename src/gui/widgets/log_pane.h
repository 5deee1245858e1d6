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
//
// The developer's diagnostics ("--- [DEBUG] ...") are kept with the rest
// but shown only with details on ("Chi tiết"); those that read as an
// error or a warning are shown always. Switching details on or off shows
// the pane anew from every line it keeps.
#pragma once

#include <QPlainTextEdit>
#include <QStringView>

namespace splicora::gui {

enum class LogTone { Normal, Warning, Error };

// What a line is beside its words: the user's (Plain), the developer's
// (Diagnostic), or the user's telling of something to look at (Warning,
// shown amber whatever its words say: a skipped project's own line reads
// "Lỗi: ..." and is still a skip).
enum class LineMark : unsigned char { Plain, Diagnostic, Warning };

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
    // Appends lines that carry their stamp already, in one step; `marks`
    // tells what each is (all Plain when empty).
    void append_lines(const QStringList& stamped, const QList<LineMark>& marks = {});
    // The lines as shown.
    QStringList lines() const;
    // Every line kept, the hidden diagnostics included, in order.
    QStringList kept_lines() const;
    // Shows the diagnostics (on) or only the errors and warnings among them.
    void set_show_details(bool on);
    bool show_details() const { return show_details_; }
    // Empties the pane and forgets every line it kept.
    void clear();
    // The colour a line is drawn in (`line` counted from 0).
    QColor line_color(int line) const;

protected:
    // A pane showing its end keeps showing it when the window is resized
    // (the lines wrap anew).
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Kept {
        QString stamped;
        LineMark mark = LineMark::Plain;
        LogTone tone() const;
    };
    bool shown(const Kept& line) const;
    // Writes `lines` at the end of the document, tone by tone.
    void insert(const QList<const Kept*>& lines);

    QList<Kept> kept_;
    bool show_details_ = false;
};

}  // namespace splicora::gui
