// A timeline model as an SVG picture: one row per track, every segment a
// box in proportion to time, a time ruler, the project's name on top.
//
//   Phụ đề mẫu
//   0:00      0:05      0:10      0:15
//   #1 video  [clip_1.mp4 ][clip_2.mp4   ◆][clip_3.mp4]
//   #2 text      [Xin chào]   [Tạm biệt]
//
// Several panels (a document before and after a batch) are drawn one
// above the other on one time scale. Every segment is one
// <rect class="seg TYPE ..." data-track="T" data-segment="S"> whose <title>
// names its material and time range, so the picture can be read and
// counted by a program; marks (transitions, animations, keyframes,
// effects) are paths of their own. Every text that comes from a document
// or a folder name is escaped, and characters XML cannot hold are replaced.
#pragma once

#include "preview/model.h"

#include <span>
#include <string>
#include <string_view>

namespace splicora {

struct SvgPanel {
    std::string label;  // over the panel; may be empty
    const TimelineModel* model = nullptr;
};

std::string timeline_svg(std::string_view title, std::span<const SvgPanel> panels);

// Text as XML character data or attribute value: & < > " ' escaped, and
// what XML 1.0 cannot hold (control characters, invalid UTF-8, U+FFFE,
// U+FFFF) replaced by U+FFFD.
void append_xml_escaped(std::string& out, std::string_view text);

// At most `max_chars` code points of `text`; when cut, the last of them is
// "…". Never splits a UTF-8 sequence.
std::string fit_text(std::string_view text, std::size_t max_chars);

}  // namespace splicora
