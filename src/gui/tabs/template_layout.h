// The pieces that the Transitions, Effect and Animation tabs share: a list
// panel beside a settings column of fixed width, split by a thin grey line.
//
//   Kho ...                               │        THIẾT LẬP
//   [search.............................] │      Thời lượng (s):
//   caption                               │         [ 0.5 ]
//   ┌ list ─────────────────────────────┐ │     ( Xóa ... )      <- outline
//   │ ...                               │ │     [ Áp dụng ]      <- filled
//   └───────────────────────────────────┘ │
#pragma once

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace splicora::gui::template_layout {

// Width of the settings column.
inline constexpr int kSettingsWidth = 230;
// The divider lines' colour.
inline constexpr const char* kDividerColor = "#3a3a3a";

// A bold label; `color` (optional) for its text.
QLabel* bold_label(const char* text, QWidget* parent, const char* color = nullptr);
// A thin grey line between two columns, or across a column.
QFrame* vertical_divider(QWidget* parent);
QFrame* horizontal_divider(QWidget* parent);
// A button drawn as an outline: no fill, `text_color` for the text and
// `border_color` for the thin border; the border lights up under the pointer.
QPushButton* outline_button(const char* label, const char* text_color, const char* border_color, QWidget* parent);
// A filled bold button (white text), `hover` under the pointer.
QPushButton* filled_button(const char* label, const char* color, const char* hover, QWidget* parent);
// A short field with its text centred.
QLineEdit* centred_entry(const char* value, int width, QWidget* parent);

// Lays `page` out as the sketch above: a heading row (`heading` on the left,
// the settings title centred over the settings column), then `list_panel`
// taking the free width, the divider and `settings_panel`.
void two_column_page(QWidget* page, const char* heading, QWidget* list_panel, QWidget* settings_panel);

}  // namespace splicora::gui::template_layout
