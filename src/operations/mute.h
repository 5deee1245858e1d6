// Mute: volume 0.0 on every clip of the main video and audio tracks.
//
//   video  [A vol 1.0][B vol 0.6]   ->  [A vol 0.0][B vol 0.0]
//   audio  [music vol 1.0]          ->  [music vol 0.0]
//
// Changes the document in place, reports through log_func and returns
// whether it changed anything.
#pragma once

#include "base/log.h"
#include "json/value.h"

namespace splicora::operations {

bool mute(json::Value& data, const LogFunc& log_func);

}  // namespace splicora::operations
