// The names the template tabs list, read from the template library: the
// keys of one of its maps, in the library's order.
#pragma once

#include "json/value.h"
#include "library/library.h"

#include <QStringList>

#include <set>
#include <string>
#include <string_view>

namespace splicora::gui {

// The keys of `map` in order; nothing when it is not an object.
QStringList names_of(const json::Value& map);

// The names of the library's "Effects" or "Transitions" map, or of one
// "Animation" sub-category ("In", "Out", "Combo"), taken under the
// library's lock.
QStringList library_names(const TemplateLibrary& library, std::string_view category,
                          std::string_view sub_category = {});

// The names as the core's batches take them.
std::set<std::string> utf8_set(const QStringList& names);

}  // namespace splicora::gui
