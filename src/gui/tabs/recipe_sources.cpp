/*
 * Builds the recipe tab's step sources from the button table. For each given page, every row of
 * that tab with a prepare step yields one Source per button face, whose options callback asks the
 * page for that face's settings.
 */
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
                // A row with several faces gets one key per face, such as "action:0" and
                // "action:1", while a single face keeps the bare action.
                std::string key = row.action;
                if (faces.size() > 1) key += ":" + std::to_string(face);
                QStringList texts;
                for (const Language language : {Language::Vietnamese, Language::English}) {
                    texts << text::fill(text::fill(text::kRecipeSourceEntry, "{tab}", QString::fromUtf8(tr_in(language, tab))),
                                        "{button}", QString::fromStdString(button_faces_in(language, row.action)[face]));
                }
                // The callback keeps the page pointer, so each page must outlive the sources.
                sources.push_back({text::ui(tab), text::ui(faces[face].c_str()), row.action, std::move(key),
                                   std::move(texts),
                                   [page, action = std::string(row.action), face] { return page->options(action, face); }});
            }
        }
    }
    return sources;
}

}  // namespace splicora::gui
