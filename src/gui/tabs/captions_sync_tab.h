// The "Captions & Sync" tab: the cut along subtitles, the clip utilities
// (mute, random cut, split, shuffle) and the audio-video sync.
//
//   ┌ CẮT VIDEO THEO SUB ─────────────────────────┐  #2c3e50
//   │ (•) Cắt bình thường   ( ) Cắt gộp           │
//   │ [ THỰC HIỆN CẮT ]                           │
//   ├ TIỆN ÍCH VIDEO (RANDOM/MUTE/SHUFFLE) ───────┤  #34495e
//   │ [ TẮT HẾT ÂM THANH GỐC ]                    │
//   │ Xóa ngẫu nhiên từ: [1] đến [3] phần         │
//   │ [ THỰC HIỆN CẮT & XÓA ] [ CHỈ BĂM NHỎ ] ... │
//   └─────────────────────────────────────────────┘
//   Đồng bộ âm thanh
//   Xử lý Âm Thanh Và Video: [Cắt Video     v] [Đồng bộ âm thanh]
#pragma once

#include "gui/tabs/tab_page.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace splicora::gui {

class CaptionsSyncTab : public TabPage {
    Q_OBJECT
public:
    explicit CaptionsSyncTab(TabHost& host, QWidget* parent = nullptr);

    // Builds the controls; called once by the main window.
    void render_sync_tab_content();

    // The buttons' options: the cut's mode, the random cut's counts, the
    // sync box's text.
    std::vector<std::string> options(const std::string& action, std::size_t face) const override;

    // The cut mode's value: "normal" or "merge".
    QString cut_mode() const;

    QRadioButton* rad_cut_normal() const { return rad_cut_normal_; }
    QRadioButton* rad_cut_merge() const { return rad_cut_merge_; }
    QPushButton* btn_cut_srt() const { return btn_cut_srt_; }
    QPushButton* btn_mute() const { return btn_mute_; }
    QLineEdit* ent_random_from() const { return ent_random_from_; }
    QLineEdit* ent_random_to() const { return ent_random_to_; }
    QPushButton* btn_random_cut() const { return btn_random_cut_; }
    QPushButton* btn_split() const { return btn_split_; }
    QPushButton* btn_shuffle() const { return btn_shuffle_; }
    QComboBox* combo_sync_mode() const { return combo_sync_mode_; }
    QPushButton* btn_sync() const { return btn_sync_; }

private:
    QWidget* build_cut_panel();
    QWidget* build_utilities_panel();
    QWidget* build_sync_box();

    QRadioButton* rad_cut_normal_ = nullptr;
    QRadioButton* rad_cut_merge_ = nullptr;
    QPushButton* btn_cut_srt_ = nullptr;
    QPushButton* btn_mute_ = nullptr;
    QLineEdit* ent_random_from_ = nullptr;
    QLineEdit* ent_random_to_ = nullptr;
    QPushButton* btn_random_cut_ = nullptr;
    QPushButton* btn_split_ = nullptr;
    QPushButton* btn_shuffle_ = nullptr;
    QComboBox* combo_sync_mode_ = nullptr;
    QPushButton* btn_sync_ = nullptr;
};

}  // namespace splicora::gui
