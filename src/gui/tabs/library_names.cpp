/*
 * Reads shelf names from the template library as QStrings for the template tabs, and turns such
 * lists into UTF-8 sets for the batches.
 */
#include "gui/tabs/library_names.h"

#include "library/library.h"

namespace splicora::gui {

QStringList names_of(const json::Value& map) {
    QStringList names;
    if (!map.is_object()) return names;
    const auto members = map.members();
    names.reserve(static_cast<qsizetype>(members.size()));
    for (const json::Member& member : members) {
        const std::string_view name = member.name();
        names.push_back(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    return names;
}

QStringList library_names(const TemplateLibrary& library_file, Shelf shelf) {
    // The shelf lookup runs inside read, and a missing shelf gives an empty list.
    return library_file.read([&](const json::Value& library) {
        const json::Value* map = find_shelf(library, shelf);
        return map ? names_of(*map) : QStringList();
    });
}

std::set<std::string> utf8_set(const QStringList& names) {
    // A set sorts its entries and drops duplicates, so the library's order is lost here.
    std::set<std::string> result;
    for (const QString& name : names) result.insert(name.toStdString());
    return result;
}

}  // namespace splicora::gui
