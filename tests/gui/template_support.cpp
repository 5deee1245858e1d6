/*
 * Builds and reads template data for the GUI tests. write_library fills the default library
 * through TemplateLibrary's enter_findings, and templates_document builds a compact draft whose
 * materials a scan can learn from. The *_along helpers read a saved document back one video
 * segment at a time, following each segment's extra_material_refs to materials found by id.
 * effect_track_segments reads effect tracks instead, and scan_log returns the scanner tab's text.
 */
#include "template_support.h"

#include "library/library.h"
#include "gui/tabs/scanner_tab.h"
#include "json/value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>

#include <map>

namespace splicora::gui::test {
namespace {

// Both effect_id and resource_id are kind, a hyphen and the number; for example, kind "in" with
// number 2 gives "in-2". The path ends in that same id.
json::Value record(const QString& name, const char* kind, int number) {
    const std::string n = name.toStdString();
    const std::string id = std::string(kind) + "-" + std::to_string(number);
    json::Value r = json::Value::object();
    r.set("name", n);
    r.set("effect_id", id);
    r.set("resource_id", id);
    r.set("path", "C:/Users/demo/Cache/" + id);
    return r;
}

// Returns an object keyed by name. Numbering restarts at 1 on each call, so ids are unique within
// one list only. Animation records get their type, effect records a category id and name, and all
// other records a category name only.
json::Value map_of(const QStringList& names, const char* kind, const char* anim_type = nullptr) {
    json::Value map = json::Value::object();
    int number = 0;
    for (const QString& name : names) {
        json::Value r = record(name, kind, ++number);
        if (anim_type) {
            r.set("type", anim_type);
        } else if (std::string(kind) == "effect") {
            r.set("category_id", "100000");
            r.set("category_name", "Project Import");
        } else {
            r.set("category_name", "Project Import");
        }
        map.set(name.toStdString(), std::move(r));
    }
    return map;
}

// Returns the segments of the first video track only, or an empty array when the document has no
// video track.
QJsonArray video_segments(const QJsonObject& doc) {
    for (const QJsonValue& track : doc[QStringLiteral("tracks")].toArray())
        if (track[QStringLiteral("type")].toString() == QStringLiteral("video"))
            return track[QStringLiteral("segments")].toArray();
    return {};
}

// id -> material, over one material list.
std::map<QString, QJsonObject> by_id(const QJsonObject& doc, const char* list) {
    // When two materials share an id, the later one replaces the earlier. A missing list yields an
    // empty map.
    std::map<QString, QJsonObject> result;
    for (const QJsonValue& m : doc[QStringLiteral("materials")][QLatin1String(list)].toArray())
        result[m[QStringLiteral("id")].toString()] = m.toObject();
    return result;
}

}  // namespace

// The default file is loaded first, so the findings are entered alongside whatever it already
// holds. Combo animations carry the type "group" rather than their shelf name.
void write_library(const TemplateNames& names) {
    TemplateLibrary library(TemplateLibrary::default_file(), Log{});
    library.load();
    json::Value animations = json::Value::object();
    animations.set("In", map_of(names.in, "in", "in"));
    animations.set("Out", map_of(names.out, "out", "out"));
    animations.set("Combo", map_of(names.combo, "combo", "group"));
    library.enter_findings(map_of(names.effects, "effect"), animations, map_of(names.transitions, "transition"));
}

std::string templates_document(const QStringList& effects, const QStringList& transitions,
                               const QList<QPair<QString, QString>>& animations) {
    // number runs on across effects, transitions and animations, so every id is distinct. For
    // example, one effect, one transition and three animations give e1, t2, a3, a4 and a5. Effect
    // paths use backslashes; the others use forward slashes.
    QJsonArray video_effects;
    int number = 0;
    for (const QString& name : effects)
        video_effects.append(QJsonObject{{"name", name},
                                         {"effect_id", QStringLiteral("e%1").arg(++number)},
                                         {"path", QStringLiteral("C:\\fx\\%1").arg(number)}});
    QJsonArray transition_list;
    for (const QString& name : transitions)
        transition_list.append(QJsonObject{{"type", "transition"},
                                           {"name", name},
                                           {"effect_id", QStringLiteral("t%1").arg(++number)},
                                           {"path", QStringLiteral("C:/tr/%1").arg(number)}});
    QJsonArray anims;
    for (const auto& [type, name] : animations)
        anims.append(QJsonObject{{"type", type},
                                 {"name", name},
                                 {"id", QStringLiteral("a%1").arg(++number)},
                                 {"path", QStringLiteral("C:/an/%1").arg(number)}});
    // All animations sit in one material_animations entry, and tracks is empty, so the document
    // has materials but no timeline.
    const QJsonObject materials{{"video_effects", video_effects},
                                {"transitions", transition_list},
                                {"material_animations", QJsonArray{QJsonObject{{"animations", anims}}}}};
    return QJsonDocument(QJsonObject{{"materials", materials}, {"tracks", QJsonArray()}})
        .toJson(QJsonDocument::Compact)
        .toStdString();
}

// Unparsable text gives a null document, whose object() is empty, so every reader below then
// returns empty lists.
QJsonObject document_of(const Workspace& ws, const QString& folder) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(ws.document(folder))).object();
}

// Gives one entry per video segment, an empty string when no ref names a transition. When several
// refs match, the last one wins.
QStringList transitions_along(const QJsonObject& doc) {
    const auto transitions = by_id(doc, "transitions");
    QStringList names;
    for (const QJsonValue& segment : video_segments(doc)) {
        QString name;
        for (const QJsonValue& ref : segment[QStringLiteral("extra_material_refs")].toArray()) {
            const auto found = transitions.find(ref.toString());
            if (found != transitions.end()) name = found->second[QStringLiteral("name")].toString();
        }
        names << name;
    }
    return names;
}

// Only animations of the given type count. As with transitions, the last match along a segment's
// refs wins, and unmatched segments give empty strings.
QStringList animations_along(const QJsonObject& doc, const QString& type) {
    const auto materials = by_id(doc, "material_animations");
    QStringList names;
    for (const QJsonValue& segment : video_segments(doc)) {
        QString name;
        for (const QJsonValue& ref : segment[QStringLiteral("extra_material_refs")].toArray()) {
            const auto found = materials.find(ref.toString());
            if (found == materials.end()) continue;
            for (const QJsonValue& anim : found->second[QStringLiteral("animations")].toArray())
                if (anim[QStringLiteral("type")].toString() == type) name = anim[QStringLiteral("name")].toString();
        }
        names << name;
    }
    return names;
}

// Each clip's effect names are joined with '+' in ref order, for example "Sáng+Mưa"; a clip with
// no effect gives an empty string.
QStringList clip_effects_along(const QJsonObject& doc) {
    const auto effects = by_id(doc, "video_effects");
    QStringList per_clip;
    for (const QJsonValue& segment : video_segments(doc)) {
        QStringList names;
        for (const QJsonValue& ref : segment[QStringLiteral("extra_material_refs")].toArray()) {
            const auto found = effects.find(ref.toString());
            if (found != effects.end()) names << found->second[QStringLiteral("name")].toString();
        }
        per_clip << names.join(QLatin1Char('+'));
    }
    return per_clip;
}

// Reads every track of type "effect". A segment whose material_id matches no effect gets an empty
// name, and a missing duration reads as 0.
QList<QPair<QString, qint64>> effect_track_segments(const QJsonObject& doc) {
    const auto effects = by_id(doc, "video_effects");
    QList<QPair<QString, qint64>> result;
    for (const QJsonValue& track : doc[QStringLiteral("tracks")].toArray()) {
        if (track[QStringLiteral("type")].toString() != QStringLiteral("effect")) continue;
        for (const QJsonValue& segment : track[QStringLiteral("segments")].toArray()) {
            const auto found = effects.find(segment[QStringLiteral("material_id")].toString());
            result.append({found == effects.end() ? QString() : found->second[QStringLiteral("name")].toString(),
                           segment[QStringLiteral("target_timerange")][QStringLiteral("duration")].toInteger()});
        }
    }
    return result;
}

// Returns the scanner tab's log text as displayed, which the tests compare word for word.
QString scan_log(const MainWindow& window) {
    return window.tab_scanner()->scan_log_text();
}

}  // namespace splicora::gui::test
