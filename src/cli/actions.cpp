#include "cli/actions.h"

namespace splicora::cli {

const std::vector<ActionSpec>& actions() {
    static const std::vector<ActionSpec> table = {
        {"list",
         "Refresh List",
         {{"projects", ArgKind::Required, "DIR  the projects folder (default: capcut_path of config.json, else "
                                          "CapCut's own)"}},
         false,
         action_list},
        {"mute", "TẮT HẾT ÂM THANH GỐC", {}, true, action_mute},
        {"random-cut",
         "THỰC HIỆN CẮT & XÓA",
         {{"from", ArgKind::Required, "N  fewest stretches dropped after each kept piece (1)"},
          {"to", ArgKind::Required, "N  most stretches dropped after each kept piece (3)"}},
         true,
         action_random_cut},
        {"split", "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)", {}, true, action_split},
        {"shuffle", "XÁO TRỘN VỊ TRÍ VIDEO", {}, true, action_shuffle},
        {"cut-subs",
         "THỰC HIỆN CẮT",
         {{"mode", ArgKind::Required, "normal|merge  keep every piece, or only what lies under text (normal)"}},
         true,
         action_cut_subs},
        {"sync",
         "Đồng bộ âm thanh",
         {{"mode", ArgKind::Required,
           "TEXT  the sync box's text: Cắt, Tăng tốc, Loop Audio or Loop Video in it (Cắt Video)"}},
         true,
         action_sync},
        {"sort-by-number", "1. TỰ ĐỘNG SẮP XẾP VIDEO & AUDIO THEO SỐ", {}, true, action_sort_by_number},
        {"fit-video-to-audio", "2. CHUẨN HÓA VIDEO THEO MP3 (Tốc độ Video khớp MP3)", {}, true,
         action_fit_video_to_audio},
        {"fit-subs-to-audio", "3. CHUẨN HÓA SUB THEO MP3 (Kéo Sub khớp MP3)", {}, true, action_fit_subs_to_audio},
        {"fit-video-to-subs", "4. CHUẨN HÓA VIDEO THEO SUB (Tốc độ Video khớp Sub)", {}, true,
         action_fit_video_to_subs},
        {"learn", "CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN", {}, true, action_learn},
    };
    return table;
}

}  // namespace splicora::cli
