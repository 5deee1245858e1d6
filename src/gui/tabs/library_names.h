// The names the template tabs list, read from the template library: the
// keys of one of its maps, in the library's order.
#pragma once

#include "json/value.h"
#include "library/library.h"
#include "library/shelves.h"

#include <QStringList>

#include <set>
#include <string>
#include <string_view>

namespace splicora::gui {

// The keys of `map` in order; nothing when it is not an object.
QStringList names_of(const json::Value& map);

// The names on one shelf of the library, taken under the library's lock.
QStringList library_names(const TemplateLibrary& library, Shelf shelf);

// The names as the core's batches take them.
std::set<std::string> utf8_set(const QStringList& names);

}  // namespace splicora::gui
