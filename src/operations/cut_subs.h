// Cut along subtitles: the text clips on the timeline guide cuts of the
// first video track that yields pieces (main track or overlay alike).
//
//   text     ....[s1 2-4][s2 4-7].......
//   normal   [0-2][2-4][4-7][7-10]        every piece kept, cut at each start/end
//   merge    ....[2-4][4-7]....           only what lies under text, in place
//
// Pieces are deep copies of their clip with a new id, matching source and
// target ranges, and empty extra_material_refs (when the clip has them).
// Merge drops overlaps shorter than 0.1 s; overlapping texts each make their
// own piece. Text tracks, other tracks and `duration` stay as they were.
#pragma once

#include "base/log.h"
#include "json/value.h"

#include <cstdint>
#include <string_view>

namespace splicora::operations {

inline constexpr const char* kCutModeNormal = "normal";
inline constexpr const char* kCutModeMerge = "merge";

// Shortest piece that merge makes from one text clip and one video clip.
inline constexpr std::int64_t kShortestMergePiece = 100000;

// `mode` is "normal" or "merge"; any other text cuts nothing.
bool cut_subs(json::Value& data, std::string_view mode, const LogFunc& log_func);

}  // namespace splicora::operations
