// Audio–video length sync: fit the video to the music, or the music to the
// video. A = end of the last audio clip, V = end of the last video clip,
// over every track of the type (main or overlay).
//
//   cut         video  [====|====|==]xx      clips past A trimmed to A (or to 0),
//               audio  [=========]           also effect, sticker, filter clips
//   speed-up    video  [==|==|=]             starts and lengths divided by V / A,
//               audio  [=========]           speed multiplied by it
//   loop audio  video  [=================]
//               audio  [=====][a1_loop_A][a] copies from A until V
//   loop video  video  [====][v1][v2][v]     copies from V until A, new ids
//               audio  [=================]
//
// Cut and speed-up hand over to loop video when the video is not longer.
// The document's duration becomes the new end (A, or V for loop audio), or
// the end of a track the sync leaves playing on after it (subtitles), when
// that is later. A project without music (A is 0) cannot be synced: a
// CannotDo, nothing changed. A clip trimmed at its end keeps its speed:
// its source is shortened by what it no longer plays.
// A loop whose clips all last 0 (or less) would never reach the end: that
// track is skipped with a line. A loop that would need more than
// timeline::kMaxPiecesPerClip copies (all tracks together) is refused as a
// broken document before anything changes. A `source_timerange`, `video_algorithm` or `time_range` that
// holds null (CapCut writes that on effect and sticker clips) counts as absent.
#pragma once

#include "base/log.h"
#include "json/value.h"

#include <string_view>

namespace splicora::operations {

enum class SyncMode { None, Cut, SpeedUp, LoopAudio, LoopVideo };

// The mode a text of the sync box selects: the first of "Cắt", "Tăng tốc"
// (in English "Trim", "Speed up"),
// "Loop Audio", "Loop Video" that the text contains (exact, case-sensitive),
// or None. The tab and the command line read the box's text with it; the
// operation takes the mode.
SyncMode select_sync_mode(std::string_view mode_text);

// None changes nothing and logs nothing.
bool sync(json::Value& data, SyncMode mode, const LogFunc& log_func);

}  // namespace splicora::operations
