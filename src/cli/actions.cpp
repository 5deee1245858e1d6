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
        {"learn", "CẬP NHẬT TỪ CÁC PROJECT ĐANG CHỌN", {}, true, action_learn},
    };
    return table;
}

}  // namespace splicora::cli
