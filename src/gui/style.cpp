#include "gui/style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabBar>

namespace splicora::gui::style {

void apply_dark_appearance(QApplication& app) {
#ifdef Q_OS_WIN
    // The default family is the system's message font. Where that family is
    // missing (Wine without its own fonts maps "MS Shell Dlg" to an absent
    // Tahoma), Qt takes the first installed family, possibly a math font
    // whose tall Windows metrics push a line edit's text out of its box.
    // Common interface families come next, the narrower Noto Sans before
    // DejaVu Sans (the window's minimum width is what its tab titles need);
    // an installed default (Segoe UI on Windows) is left as it is.
    QFont ui_font = QApplication::font();
    if (QFontInfo(ui_font).family() != ui_font.family()) {
        ui_font.setFamilies({ui_font.family(), QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"),
                             QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
        QApplication::setFont(ui_font);
    }
#endif
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b);
    const QColor base(0x1f, 0x1f, 0x1f);
    const QColor text(0xdc, 0xdc, 0xdc);
    const QColor disabled_text(0x7f, 0x7f, 0x7f);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled_text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0x34, 0x98, 0xdb));
    p.setColor(QPalette::Highlight, QColor(0x1f, 0x6a, 0xa5));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled_text);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled_text);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled_text);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    app.setPalette(p);
}

namespace {

// The tab bar's style: the window's own, with less space beside a title.
class CompactTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? value * 3 / 4 : value;
    }
};

}  // namespace

void compact_tabs(QTabBar* bar) {
    auto* compact = new CompactTabStyle(bar->style()->name());
    compact->setParent(bar);
    bar->setStyle(compact);
}

void fill_button(QPushButton* button, const char* color, const char* hover) {
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; font-weight: bold;"
                                         " border: none; border-radius: 6px; padding: 6px 12px; }"
                                         "QPushButton:hover { background-color: %2; }"
                                         "QPushButton:disabled { background-color: #4a4a4a; color: #8a8a8a; }")
                              .arg(QLatin1String(color), QLatin1String(hover)));
}

void panel(QFrame* frame, const char* background, bool rounded) {
    const QString name = frame->objectName().isEmpty() ? QStringLiteral("panel") : frame->objectName();
    frame->setObjectName(name);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background-color: %2; border-radius: %3px; }")
            .arg(name, QLatin1String(background), rounded ? QStringLiteral("10") : QStringLiteral("0")));
}

void heading(QLabel* label, const char* color) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(color)));
}

const QString kLogSample = QStringLiteral(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
    " []()<>{}:;.,-+*/\\|_=%#@!?'\"~&"
    "ĐđĂăÂâÊêÔôƠơƯư"
    "àáảãạằắẳẵặầấẩẫậèéẻẽẹềếểễệìíỉĩị"
    "òóỏõọồốổỗộờớởỡợùúủũụừứửữựỳýỷỹỵ"
    "ÀÁẢÃẠẰẮẲẴẶẦẤẨẪẬÈÉẺẼẸỀẾỂỄỆÌÍỈĨỊ"
    "ÒÓỎÕỌỒỐỔỖỘỜỚỞỠỢÙÚỦŨỤỪỨỬỮỰỲÝỶỸỴ");

bool advances_evenly(const QFont& font, const QString& sample) {
    const QFontMetrics metrics(font);
    int advance = -1;
    for (const char32_t c : sample.toUcs4()) {
        const int width = metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
        if (advance < 0) advance = width;
        if (width != advance || width <= 0) return false;
    }
    return true;
}

QFont log_font() {
    // Consolas first; the others are the monospaced families of the common
    // systems and desktops.
    const char* const families[] = {"Consolas",        "Cascadia Mono",  "DejaVu Sans Mono",
                                    "Liberation Mono", "Noto Sans Mono", "Ubuntu Mono",
                                    "Menlo",           "Courier New"};
    for (const char* family : families) {
        QFont font(QString::fromLatin1(family), 12);
        font.setStyleHint(QFont::Monospace);
        if (QFontInfo(font).family() == font.family() && advances_evenly(font, kLogSample)) return font;
    }
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(12);
    return fixed;
}

}  // namespace splicora::gui::style
