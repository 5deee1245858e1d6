// Split: every clip of a main video track that is longer than 5 s is cut
// into equal parts of at least 5 s (the last takes the remainder); nothing
// is dropped, every piece gets a new id and is reset
// (timeline::reset_segment), and the track is packed from 0.
//
//   before  [======== 17 s ========][4 s]
//   after   [5.67 s][5.67 s][5.67 s][4 s]
//
// Changes the document in place, reports through log_func and returns
// whether it changed anything.
#pragma once

#include "base/log.h"
#include "json/value.h"

namespace splicora::operations {

bool split(json::Value& data, const LogFunc& log_func);

}  // namespace splicora::operations
