// The "Effect" tab: queue learned effects by clicking them, then add the
// queue to the ticked projects, over the whole timeline or on every clip;
// or remove every video effect.
//
//   KHO HIỆU ỨNG                              │      THIẾT LẬP
//   [Tìm hiệu ứng...                        ] │  ( Xóa tất cả Effect )
//   ┌ Danh sách mẫu ────────────────────────┐ │  [  THÊM EFFECTS    ]
//   │ [+] Lấp lánh                          │ │    Thời gian (%)
//   │ [+] Mưa rơi                           │ │       [ 100 ]
//   └───────────────────────────────────────┘ │ [ ] Chèn Effect vào từng clip
//   Hiệu ứng sẽ áp dụng:                      │
//   ┌ Lấp lánh ─────────────────────────────┐ │
//
// The queue holds names in click order, each once; the box below the list
// only shows it. Every add that gets past its checks empties the queue when
// its batch ends, whatever the outcome. A search redraws the list from the
// library (lower case, blanks kept); the queue is never touched by it.
#pragma once

#include "gui/tabs/tab_page.h"
#include "json/value.h"

#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace splicora::gui {

class ButtonList;

class EffectsTab : public TabPage {
    Q_OBJECT
public:
    explicit EffectsTab(TabHost& host, QWidget* parent = nullptr);

    // Builds the controls, then the list over the library's whole
    // "Effects" map; called once by the window.
    void setup_effects_tab();
    // Redraws the list: one button per name of `effects` (a map name ->
    // effect record), in order. The queue is not touched.
    void render_effect_list(const json::Value& effects);
    // Redraws the list with the library's effects whose lower-case names
    // hold the lower-case search text.
    void filter_effects();
    // Queues a name unless it is queued already.
    void add_to_apply_list(const QString& name);
    void refresh_selected_textbox();

    // The add button's options: the queue, in click order, the percent and
    // "each clip".
    std::vector<std::string> options(const std::string& action, std::size_t face) const override;
    // The percent field shows the length the batch uses (over the timeline).
    void accepted(const std::string& action, std::size_t face, const PreparedButton& prepared) override;
    // After every apply batch, whatever its outcome, the queue is emptied.
    void finished(const std::string& action) override;

    const std::vector<std::string>& current_selected_effects() const { return queue_; }
    QLineEdit* eff_search() const { return eff_search_; }
    ButtonList* eff_list_scroll() const { return eff_list_scroll_; }
    QPlainTextEdit* selected_eff_listbox() const { return selected_eff_listbox_; }
    QLineEdit* eff_time_spin() const { return eff_time_spin_; }
    QCheckBox* check_each_seg() const { return check_each_seg_; }
    QPushButton* btn_clear_effects() const { return btn_clear_; }
    QPushButton* btn_apply_effects() const { return btn_apply_; }

private:
    QWidget* build_list_column();
    QWidget* build_settings_column();
    void show_names(QStringList names);

    std::vector<std::string> queue_;
    QLineEdit* eff_search_ = nullptr;
    ButtonList* eff_list_scroll_ = nullptr;
    QPlainTextEdit* selected_eff_listbox_ = nullptr;
    QLineEdit* eff_time_spin_ = nullptr;
    QCheckBox* check_each_seg_ = nullptr;
    QPushButton* btn_clear_ = nullptr;
    QPushButton* btn_apply_ = nullptr;
};

}  // namespace splicora::gui
