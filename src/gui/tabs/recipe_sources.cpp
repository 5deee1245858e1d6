#include "gui/tabs/recipe_sources.h"

#include "batches/buttons.h"
#include "gui/texts.h"

#include <QTabWidget>

namespace splicora::gui {

std::vector<RecipeTab::Source> recipe_sources(const std::vector<std::pair<const TabPage*, const char*>>& pages) {
    std::vector<RecipeTab::Source> sources;
    for (const auto& [page, tab] : pages) {
        for (const ButtonEntry& row : buttons()) {
            if (std::string_view(row.tab) != tab || !row.prepare) continue;
            const std::vector<std::string>& faces = button_faces(row.action);
            for (std::size_t face = 0; face < faces.size(); ++face) {
                sources.push_back({text::ui(tab), text::ui(faces[face].c_str()), row.action,
                                   [page, action = std::string(row.action), face] { return page->options(action, face); }});
            }
        }
    }
    return sources;
}

}  // namespace splicora::gui
