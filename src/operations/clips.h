// Clip utilities: random cut, split, shuffle, mute, and the segment reset.
//
// Random cut (5-7 s kept, then min_skip..max_skip stretches of 5-7 s dropped):
//   before  [=========== clip A 20 s ===========]
//   after   [A1 6s][A2 5.5s]          (packed from 0, new ids, reset)
//
// Split (parts of at least 5 s, nothing dropped):
//   before  [======== 17 s ========]
//   after   [5.67 s][5.67 s][5.67 s]
//
// Shuffle: the main track's clips in a random order, packed from 0.
// Mute: volume 0.0 on every clip of the main video and audio tracks.
//
// Every operation changes the document in place, reports through log_func
// and returns whether it changed anything.
#pragma once

#include "base/log.h"
#include "json/value.h"

#include <cstdint>

namespace splicora {

struct RandomCutOptions {
    std::int64_t min_skip = 1;
    std::int64_t max_skip = 3;
};

// Neutral placement, no keyframes, no extra material references.
void sanitize_segment(json::Value& segment);

bool xu_ly_cat_video_ngau_nhien(json::Value& data, const RandomCutOptions& options, const LogFunc& log_func);
bool xu_ly_chia_nho_video(json::Value& data, const LogFunc& log_func);
bool xu_ly_sap_xep_ngau_nhien(json::Value& data, const LogFunc& log_func);
bool xu_ly_tat_am_thanh_video(json::Value& data, const LogFunc& log_func);

}  // namespace splicora
