// The button table: its faces, and its rows as the command line and a
// recipe reach them (the window's buttons are checked by the window's own
// test, TableButtonsTest).
#include "batches/buttons.h"
#include "batches/recipe.h"
#include "json/reader.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace splicora {
namespace {

// A label with " / " is one face per window button.
TEST(ButtonTable, FacesAndRows) {
    EXPECT_EQ(button_faces("add-animations"), (std::vector<std::string>{"ÁP DỤNG LIỀN MẠCH", "CHÈN CÁCH KHOẢNG"}));
    EXPECT_EQ(button_faces("split"), (std::vector<std::string>{"CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)"}));
    EXPECT_THROW(button_faces("undo"), std::out_of_range);
    EXPECT_STREQ(button_label("learn"), "CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN");
    EXPECT_EQ(editing_button("learn"), nullptr);  // the scan writes no project
    EXPECT_TRUE(editing_button("split")->undoable());
    EXPECT_FALSE(buttons().front().undoable());  // "list"
}

// Every editing row is an action of the command line and a step of a
// recipe, with the same options: one route, whoever presses.
TEST(ButtonTable, EveryRowIsAnActionAndARecipeStep) {
    std::set<std::string> actions;
    for (const ButtonEntry& row : buttons()) {
        EXPECT_TRUE(actions.insert(row.action).second) << row.action << " has two rows";
        if (!row.prepare) continue;
        // Its options as the command line reads them...
        std::vector<std::string> options;
        for (const OptionEntry& option : row.options) {
            if (option.arg == ArgKind::None) options.push_back("--" + std::string(option.name));
        }
        const Arguments read = parse_arguments(row.action, row.options, options);
        EXPECT_TRUE(read.operands.empty()) << row.action;
        // ...and as a recipe step, checked by the same prepare().
        const recipe::Recipe one_step{"r", {{row.action, options}}};
        const json::Value library = json::parse(R"({"Effects": {}, "Transitions": {}, "Animation": {"In": {}, "Out": {}, "Combo": {}}})");
        const auto checked = recipe::check(one_step, [&]() -> const json::Value& { return library; });
        const auto* refusal = std::get_if<Refusal>(&checked);
        const std::string direct = test::refusal_of(row.action, options, {ProjectEntry{"p", "p", "p"}}, &library);
        // A recipe refuses what the button refuses (naming the step), and
        // takes what it takes.
        EXPECT_EQ(refusal != nullptr, !direct.empty()) << row.action << ": " << direct;
    }
}

}  // namespace
}  // namespace splicora
