// The "Auto (Ghép)" tab: four buttons over the number-order arrangement and
// speed fitting, all through one batch routine, no questions, no fields.
//
//   AUTO SẮP XẾP & ĐỒNG BỘ            (bold, #f39c12)
//   ┌──────────────────────────────┐  #2c3e50, rounded
//   │ [1. TỰ ĐỘNG SẮP XẾP ...]     │  blue
//   │ [2. CHUẨN HÓA VIDEO THEO MP3]│  red
//   │ [3. CHUẨN HÓA SUB THEO MP3]  │  green
//   │ [4. CHUẨN HÓA VIDEO THEO SUB]│  purple
//   └──────────────────────────────┘
#pragma once

#include "gui/tabs/tab_page.h"

class QPushButton;

namespace splicora::gui {

class AutoTab : public TabPage {
    Q_OBJECT
public:
    explicit AutoTab(TabHost& host, QWidget* parent = nullptr);

    // Builds the heading and the four buttons; called once by the main window.
    void setup_auto_tab();

    QPushButton* btn_auto_sort() const { return btn_auto_sort_; }
    QPushButton* btn_auto_video_mp3() const { return btn_auto_video_mp3_; }
    QPushButton* btn_auto_sub_mp3() const { return btn_auto_sub_mp3_; }
    QPushButton* btn_auto_video_sub() const { return btn_auto_video_sub_; }

private:
    QPushButton* btn_auto_sort_ = nullptr;
    QPushButton* btn_auto_video_mp3_ = nullptr;
    QPushButton* btn_auto_sub_mp3_ = nullptr;
    QPushButton* btn_auto_video_sub_ = nullptr;
};

}  // namespace splicora::gui
