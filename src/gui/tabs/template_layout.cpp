/*
 * Widget factories shared by the template tabs, and two_column_page, which lays out a page from a
 * list panel and a settings panel. Each factory creates its widget under the given parent and
 * returns it for the caller to place. Colours are passed as strings and put into the widgets'
 * style sheets.
 */
#include "gui/tabs/template_layout.h"

#include "gui/style.h"
#include "gui/texts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace splicora::gui::template_layout {
namespace {

QFrame* divider(QFrame::Shape shape, QWidget* parent) {
    auto* line = new QFrame(parent);
    // With no frame, the line is drawn only by the background colour set below.
    line->setFrameShape(QFrame::NoFrame);
    // VLine gets a fixed width of 2; any other shape a fixed height of 2.
    if (shape == QFrame::VLine)
        line->setFixedWidth(2);
    else
        line->setFixedHeight(2);
    line->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(kDividerColor)));
    return line;
}

}  // namespace

QLabel* bold_label(const char* text, QWidget* parent, const char* color) {
    auto* label = new QLabel(text::ui(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // With a null colour, the label keeps the colour of the inherited style.
    if (color) label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return label;
}

QFrame* vertical_divider(QWidget* parent) {
    return divider(QFrame::VLine, parent);
}

QFrame* horizontal_divider(QWidget* parent) {
    return divider(QFrame::HLine, parent);
}

QPushButton* outline_button(const char* label, const char* text_color, const char* border_color, QWidget* parent) {
    auto* button = new QPushButton(text::label(label), parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(34);
    // %1 is used twice: for the text and for the border under the pointer; a disabled button
    // always uses the fixed greys.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: transparent; color: %1;"
                                         " border: 1px solid %2; border-radius: 6px; padding: 6px 12px; }"
                                         "QPushButton:hover { border-color: %1; background-color: #3a2a2a; }"
                                         "QPushButton:disabled { color: #8a8a8a; border-color: #4a4a4a; }")
                              .arg(QLatin1String(text_color), QLatin1String(border_color)));
    return button;
}

QPushButton* filled_button(const char* label, const char* color, const char* hover, QWidget* parent) {
    auto* button = new QPushButton(text::label(label), parent);
    style::fill_button(button, color, hover);
    return button;
}

QLineEdit* centred_entry(const char* value, int width, QWidget* parent) {
    auto* entry = new QLineEdit(text::ui(value), parent);
    entry->setAlignment(Qt::AlignCenter);
    entry->setFixedWidth(width);
    return entry;
}

void two_column_page(QWidget* page, const char* heading, QWidget* list_panel, QWidget* settings_panel) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);

    auto* header = new QHBoxLayout;
    header->addWidget(bold_label(heading, page));
    // The stretch pushes the settings title to the right edge, above the settings column.
    header->addStretch(1);
    auto* settings_title = bold_label(text::kSettingsTitle, page);
    // The title lines up with the settings panel only when that panel is also kSettingsWidth wide,
    // as the transitions tab makes it.
    settings_title->setFixedWidth(kSettingsWidth);
    settings_title->setAlignment(Qt::AlignCenter);
    header->addWidget(settings_title);
    layout->addLayout(header);

    auto* columns = new QHBoxLayout;
    // The list panel takes all free width; the settings panel keeps its own size.
    columns->addWidget(list_panel, 1);
    columns->addWidget(vertical_divider(page));
    columns->addWidget(settings_panel);
    // The columns take the page's height below the heading row.
    layout->addLayout(columns, 1);
}

}  // namespace splicora::gui::template_layout
