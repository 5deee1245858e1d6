// The buttons whose settings the "Công thức" tab takes as steps, in the
// order of the tab bar, each reading its tab's widgets as the button's
// handler reads them.
#pragma once

#include "gui/tabs/recipe_tab.h"

#include <vector>

namespace splicora::gui {

class MainWindow;

std::vector<RecipeTab::Source> recipe_sources(const MainWindow& window);

}  // namespace splicora::gui
