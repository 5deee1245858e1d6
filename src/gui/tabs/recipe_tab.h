// The "Công thức" tab: a recipe built from the other tabs' current
// settings, kept in the data folder's recipes/, and run over the ticked
// projects as one batch (one backup batch, one save per project).
//
//   CÔNG THỨC: NHIỀU BƯỚC, MỘT LẦN BẤM
//   Nút: [KeyFrames › THÊM KEYFRAMES        v] [Thêm bước từ tab KeyFrames]
//   Các bước (chạy lần lượt trên từng dự án, lưu một lần):
//   ┌──────────────────────────────────────────────────┐ [ ▲ Lên    ]
//   │ 1. CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA) — split          │ [ ▼ Xuống  ]
//   │ 2. THÊM KEYFRAMES — add-keyframes --zoom-in=...   │ [ Xóa bước ]
//   └──────────────────────────────────────────────────┘
//   Tên công thức: [viral      ] [Lưu]   Đã lưu: [viral  v] [Mở]
//   [                 ▶ CHẠY CÔNG THỨC                  ]
//
// A step is the chosen button's settings as its tab holds them now,
// written as command-line options and checked as the button would check
// them; the recipe is checked again, whole, when it is saved or run.
#pragma once

#include "batches/recipe.h"
#include "gui/tabs/tab_page.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace splicora::gui {

class RecipeTab : public TabPage {
    Q_OBJECT
public:
    // A button of another tab whose settings can become a step.
    struct Source {
        QString tab;          // the tab's title
        QString button;       // the button's text
        std::string action;   // its action in the buttons' table
        std::string key;      // what window.json keeps: the action, ":{face}" after it where two buttons share it
        QStringList texts;    // the entry's text in each language, which older window.json files kept
        // The tab's settings for that button now, as command-line options.
        std::function<std::vector<std::string>()> options;
    };

    explicit RecipeTab(TabHost& host, QWidget* parent = nullptr);

    // Builds the controls; called once by the main window.
    void setup_recipe_tab(std::vector<Source> sources);
    // The names in recipes/ drawn anew into the "Đã lưu" box.
    void refresh_saved_recipes();

    void handle_add_step();
    void handle_move_step(int by);
    void handle_remove_step();
    void handle_save();
    void handle_load();
    void handle_run();

    // The name field and the steps.
    recipe::Recipe current_recipe() const;
    const std::vector<Source>& sources() const { return sources_; }

    QComboBox* combo_source() const { return combo_source_; }
    QPushButton* btn_add_step() const { return btn_add_step_; }
    QListWidget* list_steps() const { return list_steps_; }
    QPushButton* btn_step_up() const { return btn_step_up_; }
    QPushButton* btn_step_down() const { return btn_step_down_; }
    QPushButton* btn_remove_step() const { return btn_remove_step_; }
    QLineEdit* ent_recipe_name() const { return ent_recipe_name_; }
    QPushButton* btn_save_recipe() const { return btn_save_recipe_; }
    QComboBox* combo_saved() const { return combo_saved_; }
    QPushButton* btn_load_recipe() const { return btn_load_recipe_; }
    QPushButton* btn_run_recipe() const { return btn_run_recipe_; }

private:
    QWidget* build_steps_panel();
    QWidget* build_file_row();
    void render_steps(int selected);
    void show_source(int index);
    // The library for the steps that use templates: one copy, taken under
    // its lock when first asked for.
    LibraryView library_snapshot(std::shared_ptr<json::Value> holder);
    // The recipe checked whole; nothing (and the refusal logged) when refused.
    std::optional<recipe::Ready> checked(const recipe::Recipe& recipe);

    std::vector<Source> sources_;
    std::vector<recipe::Step> steps_;
    QComboBox* combo_source_ = nullptr;
    QPushButton* btn_add_step_ = nullptr;
    QListWidget* list_steps_ = nullptr;
    QPushButton* btn_step_up_ = nullptr;
    QPushButton* btn_step_down_ = nullptr;
    QPushButton* btn_remove_step_ = nullptr;
    QLineEdit* ent_recipe_name_ = nullptr;
    QPushButton* btn_save_recipe_ = nullptr;
    QComboBox* combo_saved_ = nullptr;
    QPushButton* btn_load_recipe_ = nullptr;
    QPushButton* btn_run_recipe_ = nullptr;
};

}  // namespace splicora::gui
