// The buttons whose settings the "Công thức" tab takes as steps: every
// editing row of the button table, tab by tab in the order given (the tab
// bar's), face by face, each reading its tab's widgets as the window's one
// handler reads them (TabPage::options).
#pragma once

#include "gui/tabs/recipe_tab.h"

#include <utility>
#include <vector>

namespace splicora::gui {

// `pages`: each tab page with its title as the button table names it.
std::vector<RecipeTab::Source> recipe_sources(const std::vector<std::pair<const TabPage*, const char*>>& pages);

}  // namespace splicora::gui
