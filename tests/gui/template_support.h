// Helpers of the template tabs' tests: a library written before the window
// opens, template documents made to order, and reading what a batch wrote
// into a project's document.
#pragma once

#include "gui_test_support.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <string>

namespace splicora::gui::test {

struct TemplateNames {
    QStringList effects;
    QStringList transitions;
    QStringList in;
    QStringList out;
    QStringList combo;
};

// Writes a library of records under these names (in this order) into the
// workspace's library file, which the window loads when it opens.
void write_library(const TemplateNames& names);

// A timeline document whose materials hold these templates, for the
// scanner: effects, transitions and animations given as (type, name).
std::string templates_document(const QStringList& effects, const QStringList& transitions,
                               const QList<QPair<QString, QString>>& animations);

// A project's document as a JSON object.
QJsonObject document_of(const Workspace& ws, const QString& folder);
// Along the first video track: the name of the transition after each clip
// ("" where none), the name of each clip's animation of `type` ("" where
// none), the video effect names that each clip references.
QStringList transitions_along(const QJsonObject& doc);
QStringList animations_along(const QJsonObject& doc, const QString& type);
QStringList clip_effects_along(const QJsonObject& doc);
// The segments of the tracks of type "effect": (effect name, duration).
QList<QPair<QString, qint64>> effect_track_segments(const QJsonObject& doc);

// The scan log of the "Quét CapCut" tab, the text as it stands.
QString scan_log(const MainWindow& window);

}  // namespace splicora::gui::test
