#include "cli/actions.h"

namespace splicora::cli {

const std::vector<ActionSpec>& actions() {
    static const std::vector<ActionSpec> table = {
        {"mute", "TẮT HẾT ÂM THANH GỐC", {}, true, action_mute},
        {"random-cut",
         "THỰC HIỆN CẮT & XÓA",
         {{"from", ArgKind::Required, "N  fewest stretches dropped after each kept piece (1)"},
          {"to", ArgKind::Required, "N  most stretches dropped after each kept piece (3)"}},
         true,
         action_random_cut},
        {"split", "CHỈ BĂM NHỎ VIDEO (KHÔNG XÓA)", {}, true, action_split},
        {"shuffle", "XÁO TRỘN VỊ TRÍ VIDEO", {}, true, action_shuffle},
        {"add-keyframes",
         "THÊM KEYFRAMES",
         {{"zoom-in", ArgKind::Optional, "START,END  zoom in, percent of the clip's size (100,150)"},
          {"zoom-out", ArgKind::Optional, "START,END  zoom out, percent of the clip's size (150,100)"},
          {"move-x", ArgKind::Optional, "START,X1,X2  horizontal move; START: scale in percent (150,0,500)"},
          {"move-y", ArgKind::Optional, "START,Y1,Y2  vertical move; START: scale in percent (150,0,500)"},
          {"from", ArgKind::Required, "S  start of the range on the timeline, seconds (0)"},
          {"to", ArgKind::Required, "S  end of the range, seconds; 0: to the end (0)"},
          {"full", ArgKind::None, "   the motion runs over the whole clip"},
          {"length", ArgKind::Required, "S  else the motion runs this many seconds (2.0)"},
          {"alternate", ArgKind::None, "   one motion per clip, taken in turn"}},
         true,
         action_add_keyframes},
        {"clear-keyframes", "Xóa Tất Cả Keyframes", {}, true, action_clear_keyframes},
        {"add-transitions",
         "Áp dụng lặp lại",
         {{"name", ArgKind::Required, "NAME  a learned transition (repeatable; used in the library's order)"},
          {"duration", ArgKind::Required, "S  length of every transition, at most 5 (0.5)"}},
         true,
         action_add_transitions},
        {"remove-transitions", "Xóa Transitions", {}, true, action_remove_transitions},
        {"add-effects",
         "THÊM EFFECTS",
         {{"name", ArgKind::Required, "NAME  a learned effect (repeatable; queue order)"},
          {"each-clip", ArgKind::None, "   on every clip instead of over the whole timeline"},
          {"percent", ArgKind::Required, "N  length in percent of the timeline (100)"}},
         true,
         action_add_effects},
        {"clear-effects", "Xóa tất cả Effect", {}, true, action_clear_effects},
        {"add-animations",
         "ÁP DỤNG LIỀN MẠCH / CHÈN CÁCH KHOẢNG",
         {{"kind", ArgKind::Required, "in|out|combo  the sub-tab (in)"},
          {"name", ArgKind::Required, "NAME  a learned animation of that kind (repeatable; library order)"},
          {"percent", ArgKind::Required, "P  length in percent of each clip (100)"},
          {"gap", ArgKind::Required, "G  clips left out between two animated ones (0: every clip)"}},
         true,
         action_add_animations},
        {"clear-animations", "Xóa Animation", {}, true, action_clear_animations},
    };
    return table;
}

}  // namespace splicora::cli
