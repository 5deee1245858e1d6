// Shuffle: the clips of every main video track with two or more clips in
// a random order, packed from 0.
//
//   before  [A 2s][B 5s][C 1s]
//   after   [C 1s][A 2s][B 5s]
//
// Changes the document in place, reports through log_func and returns
// whether it changed anything.
#pragma once

#include "base/log.h"
#include "json/value.h"

namespace splicora::operations {

bool shuffle(json::Value& data, const LogFunc& log_func);

}  // namespace splicora::operations
