// The "KeyFrames" tab: zoom and move motions, the time range and the motion
// length, then add keyframes to or clear them from the ticked projects.
//
//   1. CHỌN HIỆU ỨNG KEYFRAME          │ 2. PHẠM VI ÁP DỤNG (Timeline)
//   ┌─────────────────────────────┐    │   Từ giây: [0]  Đến giây: [0]
//   │ [ ] Zoom In (Phóng to)      │    │   [x] Chỉ xử lý Track Chính (Main)
//   │   Start(%)  End(%)          │    │ 3. TỐC ĐỘ HIỆU ỨNG (Từng Clip)
//   │   [ 100 ]   [ 150 ]         │    │   [ ] Mượt mà (Full Clip)
//   ├─────────────────────────────┤    │   Hoặc chỉ chạy trong (s): [2.0]
//   │ [ ] Zoom Out ... Move X ... │    │   [ ] Xoay vòng các hiệu ứng đã chọn
//   └─────────────────────────────┘    │ [ THÊM KEYFRAMES ]  [Xóa Tất Cả
//   Keyframes]
#pragma once

#include "batches/keyframes_tab.h"
#include "gui/tabs/tab_page.h"

#include <QString>

#include <utility>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace splicora::gui {

class KeyframesTab : public TabPage {
  Q_OBJECT
public:
  // One option card: its check box and its fields in display order.
  struct KfEntry {
    std::string key;
    QCheckBox *check = nullptr;
    std::vector<std::pair<QString, QLineEdit *>> inputs;
  };

  explicit KeyframesTab(TabHost &host, QWidget *parent = nullptr);

  // Builds both columns; called once by the main window.
  void render_keyframes_tab();

  // The add button's options: the form, as the command line writes it.
  std::vector<std::string> options(const std::string &action, std::size_t face) const override;
  // Fields that read otherwise than the batch uses them show its values.
  void accepted(const std::string &action, std::size_t face, const PreparedButton &prepared) override;

  // What the widgets hold now.
  keyframes_tab::Form form() const;

  const std::vector<KfEntry> &kf_entries() const { return kf_entries_; }
  // The card of `key` ("zoom_in", ...); nullptr when there is none.
  const KfEntry *kf_entry(const std::string &key) const;
  QLineEdit *ent_global_min() const { return ent_global_min_; }
  QLineEdit *ent_global_max() const { return ent_global_max_; }
  QCheckBox *chk_main_track_only() const { return chk_main_track_only_; }
  QCheckBox *chk_full_duration() const { return chk_full_duration_; }
  QLineEdit *ent_anim_duration() const { return ent_anim_duration_; }
  QCheckBox *chk_alternate_all() const { return chk_alternate_all_; }
  QPushButton *btn_insert_kf() const { return btn_insert_kf_; }
  QPushButton *btn_clear_all_kf() const { return btn_clear_all_kf_; }

private:
  QWidget *build_left_column();
  QWidget *build_right_column();
  void add_kf_option_row(const keyframes_tab::CardEntry &card, QWidget *parent,
                         QVBoxLayout *layout);
  // Sets each field whose value the batch would change (an empty field
  // counts as 0, an unreadable length as 2.0) to what it uses, and says so.
  void correct_fields(const operations::KeyframeOptions &options);

  std::vector<KfEntry> kf_entries_;
  QLineEdit *ent_global_min_ = nullptr;
  QLineEdit *ent_global_max_ = nullptr;
  QCheckBox *chk_main_track_only_ = nullptr;
  QCheckBox *chk_full_duration_ = nullptr;
  QLineEdit *ent_anim_duration_ = nullptr;
  QCheckBox *chk_alternate_all_ = nullptr;
  QPushButton *btn_insert_kf_ = nullptr;
  QPushButton *btn_clear_all_kf_ = nullptr;
};

} // namespace splicora::gui
