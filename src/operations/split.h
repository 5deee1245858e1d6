// Split: every clip of a main video track that is longer than 5 s is cut
// into equal parts of at least 5 s (the last takes the remainder); every
// piece gets a new id and is reset (timeline::reset_segment). Nothing
// plays at another time: the pieces of a clip lie where the clip lay and
// read what it read, at its speed (a clip that does not play at 1× keeps a
// copy of its speed material); gaps stay gaps.
//
//   before  [======== 17 s ========][4 s]
//   after   [5.67 s][5.67 s][5.67 s][4 s]
//
// The reset drops transitions: where a clip ran on into the next under an
// overlapping transition, its last piece now ends where the next clip
// begins (timeline::end_where_next_begins), so the track ends where it did.
//
// Changes the document in place, reports through log_func and returns
// whether it changed anything.
#pragma once

#include "base/log.h"
#include "json/value.h"

namespace splicora::operations {

bool split(json::Value& data, const LogFunc& log_func);

}  // namespace splicora::operations
