// What of a document a batch's edit is: its tracks, each clip with its id,
// its times, its material and extra-material references, its speed and
// volume and its keyframes, in order. Times of saving, platform and version members, the
// materials' own lists and how the document is laid out (member order,
// spacing, how numbers are written) are not part of it: a CapCut that
// re-saves a project it reloaded keeps the fingerprint; one that saves its
// own older state over the edit changes it.
//
//   tracks[0] video  S1 0+3000000 src 0+3000000 M1 [T1, A1] kf[...]
//   tracks[1] text   S7 ...
#pragma once

#include "json/value.h"

#include <string>
#include <string_view>

namespace splicora {

// A digest of the document's edit ("<size>:w<hex>"); documents without
// tracks all have the digest of none.
std::string edit_fingerprint(const json::Value& document);

}  // namespace splicora
