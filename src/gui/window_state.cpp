/*
 * Turns the window's remembered state into JSON and back, loads and saves it in the data folder,
 * fits a saved geometry to the present screens, and copies a tab page's named option fields to and
 * from a map. Reading checks kinds strictly: a member of the wrong kind throws DocumentError,
 * which load_window_state turns into a set-aside file and an empty state, while a value of the
 * right kind but out of range is only dropped. add_choice stores a key and its texts in two
 * item-data roles, so choice_key, choose and both field walks can find an entry by key or by any
 * of its texts.
 */
#include "gui/window_state.h"

#include "base/error.h"
#include "base/files.h"
#include "base/log.h"
#include "gui/texts.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"
#include "platform/data_folder.h"
#include "platform/file_system.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QValidator>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace splicora::gui {
namespace {

// Sizes and places beyond any screen are no geometry.
constexpr double kMostPixels = 100000;

// Never returns; the message names the member's path as the caller spells it ("geometry.width"),
// the kind found and the kind wanted.
[[noreturn]] void wrong_kind(const std::string& member, const char* expected, const json::Value& value) {
    throw json::DocumentError(splicora::fill(splicora::tr("mục '{member}' là {kind}, cần {expected}"),
                                   {{"member", member},
                                    {"kind", json::kind_words(value.kind())},
                                    {"expected", expected}}));
}

// A whole number, or nothing when `value` is not one within ±kMostPixels.
std::optional<int> whole(const json::Value& value) {
    if (!value.is_number()) return std::nullopt;
    const double number = value.as_number();
    // Refuses NaN, infinities, fractions and magnitudes over 100000: 1200 gives 1200, while 12.5
    // and 200000 give nothing. The range check also keeps the cast to int defined.
    if (!std::isfinite(number) || std::abs(number) > kMostPixels || number != std::floor(number)) return std::nullopt;
    return static_cast<int>(number);
}

QString q(std::string_view text) {
    // The size is passed explicitly, so the view needs no terminating NUL.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A line edit or a combo box's own editor: a combo box is kept as itself.
bool inside_combo_or_spin(const QWidget& widget) {
    // Combo boxes and spin boxes own an inner QLineEdit; findChildren reaches it, and the field
    // walks skip it so that the box itself is what gets stored.
    return qobject_cast<const QComboBox*>(widget.parentWidget()) ||
           qobject_cast<const QAbstractSpinBox*>(widget.parentWidget());
}

}  // namespace

// Geometry, tab and project are written only when set; maximized, splitters and fields always, the
// last two possibly as empty objects.
json::Value window_state_json(const WindowState& state) {
    json::Value root = json::Value::object();
    if (state.geometry) {
        json::Value geometry = json::Value::object();
        geometry.set("x", state.geometry->x());
        geometry.set("y", state.geometry->y());
        geometry.set("width", state.geometry->width());
        geometry.set("height", state.geometry->height());
        root.set("geometry", std::move(geometry));
    }
    root.set("maximized", state.maximized);
    json::Value splitters = json::Value::object();
    for (const auto& [name, sizes] : state.splitters) {
        json::Value list = json::Value::array();
        for (const int size : sizes) list.push_back(size);
        splitters.set(name, std::move(list));
    }
    root.set("splitters", std::move(splitters));
    if (state.tab) root.set("tab", *state.tab);
    if (state.project) root.set("project", *state.project);
    json::Value fields = json::Value::object();
    for (const auto& [name, value] : state.fields) fields.set(name, value);
    root.set("fields", std::move(fields));
    return root;
}

WindowState read_window_state(const json::Value& root) {
    // Every wrong_kind here throws, so the first member of a wrong kind ends the read and no
    // partial state comes back.
    if (!root.is_object()) wrong_kind("window state", json::kind_words(json::Kind::Object), root);
    WindowState state;
    if (const json::Value* geometry = root.find("geometry")) {
        if (!geometry->is_object()) wrong_kind("geometry", json::kind_words(json::Kind::Object), *geometry);
        std::optional<int> parts[4];
        const char* names[4] = {"x", "y", "width", "height"};
        for (int i = 0; i < 4; ++i) {
            const json::Value* part = geometry->find(names[i]);
            if (!part) continue;
            // A part that is no number throws; a number whole() refuses only leaves the part
            // empty, which drops the whole geometry below.
            if (!part->is_number()) wrong_kind(std::string("geometry.") + names[i], splicora::tr("một số"), *part);
            parts[i] = whole(*part);
        }
        // Out of range (or missing): no geometry, the window's own.
        if (parts[0] && parts[1] && parts[2] && parts[3] && *parts[2] > 0 && *parts[3] > 0)
            state.geometry = QRect(*parts[0], *parts[1], *parts[2], *parts[3]);
    }
    if (const json::Value* maximized = root.find("maximized")) {
        if (!maximized->is_bool()) wrong_kind("maximized", json::kind_words(json::Kind::Bool), *maximized);
        state.maximized = maximized->as_bool();
    }
    if (const json::Value* splitters = root.find("splitters")) {
        if (!splitters->is_object()) wrong_kind("splitters", json::kind_words(json::Kind::Object), *splitters);
        for (const json::Member& splitter : splitters->members()) {
            const std::string name(splitter.name());
            if (!splitter.value.is_array()) wrong_kind("splitters." + name, json::kind_words(json::Kind::Array), splitter.value);
            std::vector<int> sizes;
            bool usable = true;
            for (const json::Value& size : splitter.value.items()) {
                if (!size.is_number()) wrong_kind("splitters." + name, splicora::tr("một số"), size);
                const std::optional<int> pixels = whole(size);
                // One negative, fractional or too large size drops the whole splitter rather than
                // keeping a shorter list: [600, -1] restores nothing for it. An empty array is
                // kept as an empty list.
                if (!pixels || *pixels < 0) usable = false;
                else sizes.push_back(*pixels);
            }
            if (usable) state.splitters[name] = std::move(sizes);
        }
    }
    if (const json::Value* tab = root.find("tab")) {
        if (!tab->is_number()) wrong_kind("tab", splicora::tr("một số"), *tab);
        // A fractional or out-of-range number leaves the tab unset; whether such a tab exists is
        // left to the caller.
        state.tab = whole(*tab);
    }
    if (const json::Value* project = root.find("project")) {
        if (!project->is_string()) wrong_kind("project", json::kind_words(json::Kind::String), *project);
        state.project = project->str();
    }
    if (const json::Value* fields = root.find("fields")) {
        if (!fields->is_object()) wrong_kind("fields", json::kind_words(json::Kind::Object), *fields);
        for (const json::Member& field : fields->members()) {
            const json::Value& value = field.value;
            // null, arrays and objects throw; field_values only ever produces text, numbers and
            // bools.
            if (!value.is_string() && !value.is_bool() && !value.is_number())
                wrong_kind("fields." + std::string(field.name()), splicora::tr("chữ, một số hoặc đúng/sai"), value);
            state.fields[std::string(field.name())] = value;
        }
    }
    return state;
}

WindowState load_window_state(const Log& log) {
    const std::string path = data_folder::data_file(kWindowStateFile);
    // A missing file is a first start: nothing is renamed or logged.
    if (!path_exists(path)) return {};
    try {
        return read_window_state(json::parse(read_file(path)));
    } catch (const std::exception& e) {
        const std::string aside = path + ".damaged";
        std::error_code error;
        // The error_code overload does not throw; a failed rename only picks the other log line,
        // and the empty state is still returned.
        std::filesystem::rename(path_from_utf8(path), path_from_utf8(aside), error);
        QString line = text::fill(error ? text::kWindowStateStuckLine : text::kWindowStateDamagedLine, "{path}", q(path));
        line = text::fill(line, "{error}", q(describe(e)));
        line = text::fill(line, "{aside}", q(aside));
        line = text::fill(line, "{why}", QString::fromStdString(error.message()));
        log.line(line.toStdString());
    }
    return {};
}

bool save_window_state(const WindowState& state, const Log& log) {
    const std::string path = data_folder::data_file(kWindowStateFile);
    try {
        write_file_atomic(path, json::to_text(window_state_json(state)));
        return true;
    } catch (const std::exception& e) {
        log.line(text::fill(text::fill(text::kWindowStateUnsavedLine, "{path}", q(path)), "{error}", q(describe(e)))
                     .toStdString());
    }
    return false;
}

QRect placed_on_screens(const QRect& saved, const QList<QRect>& screens, const QRect& primary) {
    // Areas are taken in 64 bits: a 100000 by 100000 rectangle is 10^10 pixels, beyond int.
    const auto area = [](const QRect& r) { return static_cast<qint64>(r.width()) * r.height(); };
    for (const QRect& screen : screens)
        if (2 * area(saved.intersected(screen)) >= area(saved)) return saved;
    // With no primary area there is nothing to centre on.
    if (primary.isEmpty()) return saved;
    // Clamped per dimension: 3000x900 on a 1920x1040 primary becomes 1920x900, then centred.
    QRect placed(QPoint(0, 0), saved.size().boundedTo(primary.size()));
    placed.moveCenter(primary.center());
    return placed;
}

namespace {

// Where a choice keeps its key and the texts that name it.
constexpr int kKeyRole = Qt::UserRole + 40;
// Roles above Qt::UserRole keep the key and texts apart from the display text, which can change
// with the language.
constexpr int kTextsRole = Qt::UserRole + 41;

// The entry that `value` names: by key, by the text shown, or by a text
// of the entry in either language.
int choice_index(const QComboBox& combo, const QString& value) {
    // Entries added without add_choice have no key and are skipped, so plain items never match
    // here; the first matching entry wins.
    if (value.isEmpty()) return -1;
    for (int i = 0; i < combo.count(); ++i) {
        const QString key = combo.itemData(i, kKeyRole).toString();
        if (key.isEmpty()) continue;
        if (key == value || combo.itemText(i) == value || combo.itemData(i, kTextsRole).toStringList().contains(value))
            return i;
    }
    return -1;
}

}  // namespace

void add_choice(QComboBox& combo, const QString& shown, const QString& key, const QStringList& texts) {
    combo.addItem(shown);
    // The roles go to the item just appended, the box's last.
    combo.setItemData(combo.count() - 1, key, kKeyRole);
    combo.setItemData(combo.count() - 1, texts, kTextsRole);
}

QString choice_key(const QComboBox& combo) {
    // Looks up by currentText, not currentIndex, so an editable box whose typed text equals a
    // choice's text in either language still yields that choice's key.
    const int index = choice_index(combo, combo.currentText());
    return index >= 0 ? combo.itemData(index, kKeyRole).toString() : QString();
}

bool choose(QComboBox& combo, const QString& key_or_text) {
    const int index = choice_index(combo, key_or_text);
    if (index < 0) return false;
    combo.setCurrentIndex(index);
    if (combo.isEditable()) combo.setEditText(combo.itemText(index));
    return true;
}

std::map<std::string, json::Value> field_values(const QWidget& page) {
    std::map<std::string, json::Value> values;
    // findChildren searches all descendants, nested group boxes included. The map is keyed by the
    // bare objectName, so of two widgets with one name the last found wins.
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        const std::string name = widget->objectName().toStdString();
        // Names starting with qt_ belong to Qt's own inner widgets.
        if (name.empty() || name.starts_with("qt_")) continue;
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) {
            if (!inside_combo_or_spin(*edit)) values[name] = edit->text().toStdString();
        } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            const QString key = choice_key(*combo);
            // A choice goes out by key so a change of language reads back the same entry; a typed
            // text or plain item goes out as shown.
            values[name] = (key.isEmpty() ? combo->currentText() : key).toStdString();
        } else if (const auto* spin = qobject_cast<const QSpinBox*>(widget)) {
            values[name] = spin->value();
        } else if (const auto* real = qobject_cast<const QDoubleSpinBox*>(widget)) {
            values[name] = real->value();
        } else if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
            values[name] = box->isChecked();
        } else if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
            values[name] = radio->isChecked();
        }
    }
    return values;
}

void apply_field_values(QWidget& page, const std::map<std::string, json::Value>& values) {
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        const auto found = values.find(widget->objectName().toStdString());
        // Unnamed widgets and names absent from `values` keep what they show.
        if (widget->objectName().isEmpty() || found == values.end()) continue;
        const json::Value& value = found->second;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (!value.is_string() || inside_combo_or_spin(*edit)) continue;
            QString text = q(value.as_string());
            // Texts over 1000 characters are passed over, not cut.
            if (text.size() > 1000) continue;
            // What the field could not take as typed it does not take here.
            if (const QValidator* validator = edit->validator()) {
                int at = 0;
                // Only Invalid is refused; an Intermediate text, such as a partly typed number, is
                // set.
                if (validator->validate(text, at) == QValidator::Invalid) continue;
            }
            edit->setText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (!value.is_string()) continue;
            const QString text = q(value.as_string());
            // First by key or any of a choice's texts, then by exact item text; failing both, an
            // editable box takes the text as typed, and a non-editable box keeps its current
            // entry.
            if (choose(*combo, text)) continue;
            const int index = combo->findText(text);
            if (index >= 0) combo->setCurrentIndex(index);
            else if (combo->isEditable() && text.size() <= 1000) combo->setEditText(text);
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            // whole() also refuses fractions and anything beyond ±100000, so such a value leaves
            // the box unchanged even when its range would allow it.
            const std::optional<int> number = whole(value);
            if (number && *number >= spin->minimum() && *number <= spin->maximum()) spin->setValue(*number);
        } else if (auto* real = qobject_cast<QDoubleSpinBox*>(widget)) {
            if (!value.is_number()) continue;
            const double number = value.as_number();
            // Out-of-range numbers are passed over, not clamped; NaN fails both comparisons and is
            // never set.
            if (number >= real->minimum() && number <= real->maximum()) real->setValue(number);
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            if (value.is_bool()) box->setChecked(value.as_bool());
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            // The one that was on is put on; the group turns the others off.
            if (value.is_bool() && value.as_bool()) radio->setChecked(true);
        }
    }
}

}  // namespace splicora::gui
