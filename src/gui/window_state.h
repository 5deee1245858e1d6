// What the window remembers from one session to the next, in window.json
// in the data folder (beside config.json, which keeps the paths that
// "Save Config" saves):
//
//   {"geometry": {"x": 80, "y": 40, "width": 1200, "height": 900},
//    "maximized": false,
//    "splitters": {"preview_splitter": [600, 250]},
//    "tab": 4,
//    "project": "D:/CapCut Drafts/0429",
//    "fields": {"keyframes/from": "0", "keyframes/zoom_in": true, ...}}
//
// Every member may be missing. A file that is not JSON, or whose members
// are of the wrong kinds, is set aside as window.json.damaged and the
// window opens as on a first start; a value of the right kind that the
// window cannot take (a tab that does not exist, text a number field
// refuses, a splitter of another number of parts) is passed over alone.
//
// The fields are the tabs' option fields, each by its objectName, under
// the objectName of the tab page it is on ("keyframes/from"): every named
// QLineEdit, QSpinBox, QDoubleSpinBox, QComboBox, QCheckBox and
// QRadioButton is kept, whichever tab it is on; unnamed ones (the search
// boxes) are not.
#pragma once

#include "json/value.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace splicora {
class Log;
}

namespace splicora::gui {

inline constexpr const char* kWindowStateFile = "window.json";

struct WindowState {
    std::optional<QRect> geometry;  // the normal (not maximised) geometry
    bool maximized = false;
    std::map<std::string, std::vector<int>> splitters;  // by objectName
    std::optional<int> tab;
    std::optional<std::string> project;  // the highlighted project's path
    std::map<std::string, json::Value> fields;  // "page/field" -> text, number or bool
};

// Reads window.json from the data folder. No file: an empty state. A
// damaged file is renamed to window.json.damaged (replacing an older one)
// and one line on `log` names both; the state is then empty.
WindowState load_window_state(const Log& log);
// Writes window.json atomically; false (and one line on `log`) when it
// cannot be written.
bool save_window_state(const WindowState& state, const Log& log);

// The state as JSON and back; read_window_state throws json::DocumentError
// naming the first member of a wrong kind.
json::Value window_state_json(const WindowState& state);
WindowState read_window_state(const json::Value& value);

// Where a window saved at `saved` opens: there when at least half of it is
// on one of the `screens` (their available areas); else centred on
// `primary`, no larger than it.
QRect placed_on_screens(const QRect& saved, const QList<QRect>& screens, const QRect& primary);

// A combo box's entries that are choices are kept by key, the same in
// either language: window.json holds the key of the entry a box shows, and
// a text that was kept before (an older window.json or recipe held what was
// shown, in Vietnamese or in English) is read back as the entry it names.
// `texts` are every text that names the entry: its text in each language,
// and any other the box shows for it.
void add_choice(QComboBox& combo, const QString& shown, const QString& key, const QStringList& texts);
// The key of the choice the box shows (by its text, in either language), or
// an empty text when what it shows is no choice (a typed text).
QString choice_key(const QComboBox& combo);
// Shows the choice that `key_or_text` names (its key, or one of its texts);
// false when it names none.
bool choose(QComboBox& combo, const QString& key_or_text);

// The named option fields under `page` (see above), by their objectName; a
// combo box by choice_key() when it shows a choice.
std::map<std::string, json::Value> field_values(const QWidget& page);
// Sets each field of `page` that `values` names ("page/field" keys are cut
// to "field" by the caller) to its value when the field can hold it.
void apply_field_values(QWidget& page, const std::map<std::string, json::Value>& values);

}  // namespace splicora::gui
