// Number-order arrangement and speed fitting, for projects built from
// numbered files (clip_1.mp4 ... and 1.mp3 ...).
//
// Arrange by number: main-track clips and all audio (gathered into the
// first audio track) ordered by the number in their file names, packed from 0.
//   video  [v10][v2][v1][intro]   ->  [v1][v2][v10][intro]
//   audio  [a2] / [a1]            ->  [a1][a2]  /  (empty)
//
// Fit video to numbered audio: each clip takes the length of the audio clip
// with its number (its speed material set to source / length), and that
// audio clip moves under it; unmatched audio follows the last clip.
//   video  [v1 10s][v2 4s]        ->  [v1 5s][v2 8s]
//   audio  [a2 8s][a1 5s]         ->  [a1 5s][a2 8s]
//
// Align subtitles to audio: the n-th subtitle takes the start and length of
// the n-th audio clip (both in start order). The audio comes from every
// audio track, so clips that play together (a music bed under the voice)
// would lay subtitles over one another, as would subtitles beyond the
// audio's count, which keep their times: the subtitles then lie one after
// another, each ending where the next begins (subtitles that begin
// together share the time until the next one begins).
//
// Fit video to subtitles: the n-th clip takes the length of the n-th
// subtitle; clips and subtitles are packed from 0 together.
//   video  [v1 6s][v2 6s]         ->  [v1 2s][v2 3s]
//   text   [s1 2s]   [s2 3s]      ->  [s1 2s][s2 3s]
//
// Two clips with the same number are both fitted to that audio clip's
// length; the audio clip is placed once, under the first of them. Numbers
// of any length compare by their digits, so clip_00000000000000000000012
// still sorts after clip_9.
#pragma once

#include "base/log.h"
#include "document/material_index.h"
#include "document/timeline.h"
#include "json/value.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace splicora::operations {

// The number in a file name, kept as its decimal digits without leading
// zeros ("0" for zero). Fewer digits order first, then digit by digit.
class FileNumber {
public:
    // The number of a name without one: 999999.
    FileNumber() = default;
    // ASCII digits; leading zeros are dropped.
    explicit FileNumber(std::string_view digits);

    const std::string& digits() const { return digits_; }
    // True for 999999, the number of a name without digits.
    bool is_none() const;

    friend bool operator==(const FileNumber& a, const FileNumber& b) { return a.digits_ == b.digits_; }
    friend std::strong_ordering operator<=>(const FileNumber& a, const FileNumber& b);

private:
    std::string digits_ = "999999";
};

// The last run of decimal digits (Unicode decimal digits included) in the
// name without its extension; 999999 for an empty or null name or one
// without digits. "scene4.cut9.mp4" -> 9, ".mp4" -> 4.
FileNumber extract_number(std::optional<std::string_view> file_name);

// materials[list] by id, for reading the numbers in the materials' names.
// Every entry must carry a text id (one without is a DocumentError naming
// it). A repeated id names its first entry: MaterialIndex resolves every
// reference so, for the check and for every other operation, and a clip's
// number is read from the material they all take to be the clip's. The
// index reads the list, which must stay where it is.
MaterialIndex material_index(const json::Value& data, std::string_view list = "videos");

// The display name: for "audios" `name` before `material_name`, for other
// lists the other way round; "" when neither is present, nothing when the
// member holds null.
std::optional<std::string_view> material_name(const json::Value& material, std::string_view list);

bool sort_by_number(json::Value& data, const LogFunc& log_func);
bool fit_video_to_audio(json::Value& data, const LogFunc& log_func);
bool fit_subs_to_audio(json::Value& data, const LogFunc& log_func);
bool fit_video_to_subs(json::Value& data, const LogFunc& log_func);

}  // namespace splicora::operations
