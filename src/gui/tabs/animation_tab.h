// The "Animation" tab: learned animations in three sub-tabs ("In", "Out",
// "Combo"); the ticked ones of the sub-tab on show are given in turn to
// every video clip of the ticked projects, or to every clip after a gap of
// clips; or every animation is removed.
//
//   KHO ANIMATION                                 │       THIẾT LẬP
//   [Tìm kiếm hiệu ứng...                       ] │     Thời gian (%):
//   Chọn Animation để áp dụng:                     │       [ 100 ]
//   ┌ In │ Out │ Combo ─────────────────────────┐ │   ( Xóa Animation )
//   │ [x] Phóng to                              │ │   ────────────────
//   │ [ ] Mờ dần                                │ │   Chế độ thường:
//   │ ...                                       │ │  [ÁP DỤNG LIỀN MẠCH]
//   └───────────────────────────────────────────┘ │   Chế độ cách quãng:
//                                                  │  Cách nhau [1] video
//                                                  │  [CHÈN CÁCH KHOẢNG]
//
// A tick belongs to a name of a category, not to a row: it lives on through
// searches and through the redraw after a scan. The search (lower case,
// blanks kept) acts on all three sub-tabs at once.
#pragma once

#include "library/shelves.h"

#include "gui/tabs/tab_page.h"

#include <QString>

#include <array>
#include <cstdint>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace splicora::gui {

class CheckList;
class CheckListModel;

class AnimationTab : public TabPage {
    Q_OBJECT
public:
    explicit AnimationTab(TabHost& host, QWidget* parent = nullptr);

    // Builds the controls and the three lists; called once by the window.
    void setup_animation_tab();
    // Draws one shelf's list anew from the library, keeping its ticks;
    // with a (lower-case) query only the names that hold it.
    void render_anim_list(Shelf shelf, const QString& filter_query = {});
    // Draws all three lists anew.
    void render_anim_lists();
    // Draws all three lists after the search text.
    void filter_animations();

    // The add buttons' options: the shelf on show, its ticked names, the
    // percent, and for "CHÈN CÁCH KHOẢNG" (face 1) the gap.
    std::vector<std::string> options(const std::string& action, std::size_t face) const override;
    // The percent (and the gap) fields show what the batch uses.
    void accepted(const std::string& action, std::size_t face, const PreparedButton& prepared) override;

    // The shelf on show.
    Shelf current_shelf() const;

    QLineEdit* anim_search() const { return anim_search_; }
    QTabWidget* anim_sub_tabs() const { return anim_sub_tabs_; }
    // The sub-tabs are the animation shelves (kAnimationShelves), in order:
    // a shelf's list and its names with their ticks (null for a shelf that
    // is not an animation's).
    CheckList* anim_scroll(Shelf shelf) const;
    CheckListModel* anim_checkboxes(Shelf shelf) const;
    QLineEdit* anim_dur_percent_entry() const { return anim_dur_percent_entry_; }
    QLineEdit* anim_interval_entry() const { return anim_interval_entry_; }
    QPushButton* btn_clear_animation() const { return btn_clear_; }
    QPushButton* btn_apply_continuous() const { return btn_apply_continuous_; }
    QPushButton* btn_apply_interval() const { return btn_apply_interval_; }

private:
    QWidget* build_list_panel();
    QWidget* build_settings_panel();

    QLineEdit* anim_search_ = nullptr;
    QTabWidget* anim_sub_tabs_ = nullptr;
    std::array<CheckList*, 3> anim_scrolls_{};
    QLineEdit* anim_dur_percent_entry_ = nullptr;
    QLineEdit* anim_interval_entry_ = nullptr;
    QPushButton* btn_clear_ = nullptr;
    QPushButton* btn_apply_continuous_ = nullptr;
    QPushButton* btn_apply_interval_ = nullptr;
};

}  // namespace splicora::gui
