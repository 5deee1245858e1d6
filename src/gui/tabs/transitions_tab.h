// The "Transitions" tab: tick learned transitions, set one length, and
// insert the ticked ones in turn between the clips of the ticked projects,
// or remove every transition.
//
//   Kho Hiệu Ứng Chuyển Cảnh                     │      THIẾT LẬP
//   [Tìm transition...                         ] │    Thời lượng (s):
//   Chọn danh sách hiệu ứng để xoay vòng:         │       [ 0.5 ]
//   [x] Mờ dần                                    │       (Max 5s)
//   [ ] Trượt trái                                │  ( Xóa Transitions )
//   ...                                           │  [ Áp dụng lặp lại ]
//
// The check list is the library's "Transitions" names in library order.
// A rebuild (after a scan that learned something) shows every name,
// unticked; a search only hides rows, so ticks survive it and a ticked
// name that the search hides is still applied.
#pragma once

#include "gui/tabs/tab_page.h"

class QLineEdit;
class QPushButton;

namespace splicora::gui {

class CheckList;
class CheckListModel;

class TransitionsTab : public TabPage {
    Q_OBJECT
public:
    explicit TransitionsTab(TabHost& host, QWidget* parent = nullptr);

    // Builds the controls, then the check list; called once by the window.
    void render_transitions_tab();
    // Builds the check list anew from the library: every name, unticked.
    void render_transition_list();
    // Shows the names that hold the search text (trimmed, any letter case).
    void filter_transitions();

    // The add button's options: the ticked names, in the list's order, and the duration.
    std::vector<std::string> options(const std::string& action, std::size_t face) const override;
    // The duration field shows the length the batch uses.
    void accepted(const std::string& action, std::size_t face, const PreparedButton& prepared) override;

    QLineEdit* trans_search() const { return trans_search_; }
    CheckList* trans_scroll() const { return trans_scroll_; }
    // The names with their ticks.
    CheckListModel* trans_checkboxes() const;
    QLineEdit* ent_trans_duration() const { return ent_trans_duration_; }
    QPushButton* btn_delete_transitions() const { return btn_delete_; }
    QPushButton* btn_apply_transitions() const { return btn_apply_; }

private:
    QWidget* build_list_panel();
    QWidget* build_settings_panel();

    QLineEdit* trans_search_ = nullptr;
    CheckList* trans_scroll_ = nullptr;
    QLineEdit* ent_trans_duration_ = nullptr;
    QPushButton* btn_delete_ = nullptr;
    QPushButton* btn_apply_ = nullptr;
};

}  // namespace splicora::gui
