// Random cut: every main video track is cut into pieces of 5 to 7 s, and
// after each kept piece min_skip to max_skip stretches of 5 to 7 s are
// dropped; the pieces are packed from 0, with new ids, reset
// (timeline::reset_segment), and the document's duration becomes the end
// of the last segments.
//
//   before  [=========== clip A 20 s ===========]
//   after   [A1 6s][A2 5.5s]
//
// A clip too short for one piece is kept whole, reset and moved.
//
// Changes the document in place, reports through log_func and returns
// whether it changed anything.
#pragma once

#include "base/log.h"
#include "json/value.h"

#include <cstdint>

namespace splicora::operations {

struct RandomCutOptions {
    std::int64_t min_skip = 1;
    std::int64_t max_skip = 3;
};

// An InvalidInput when min_skip > max_skip, at the first piece drawn.
bool random_cut(json::Value& data, const RandomCutOptions& options, const LogFunc& log_func);

}  // namespace splicora::operations
