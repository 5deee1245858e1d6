// The rules a timeline document must keep for CapCut to open it as it was
// meant and for the operations to edit it: each broken place is one
// problem, named by track and clip index and the clip's id.
//
//   tracks[0].segments[3] (id 5E19…): material_id "M9" names no material
//   tracks[1].segments[2] (id AD25…): overlaps tracks[1].segments[1] (0:04.000 – 0:06.500)
//
// Rules: every material_id and extra_material_refs entry names a material;
// clips of one track do not overlap (but for the length of an overlapping
// transition between them); a clip lasts more than nothing and its source
// stays within its video or audio material; no track ends after the
// document's `duration`; ids of tracks, clips and materials are used once;
// a track has its type and segments, a clip its id and a whole-number
// target_timerange; keyframe_refs name keyframes of the document's
// `keyframes` lists. Reading never fails: a document that is not an object
// is one problem. Times are written as base/times.h writes every time.
//
// A problem is the same problem before and after an edit when it is about
// the same thing, wherever its clip now stands (see same_problem).
#pragma once

#include "json/value.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace splicora {

struct DocumentProblem {
    enum class Kind {
        NotADocument,
        MissingMember,
        UnknownMaterial,
        UnknownKeyframe,
        Overlap,
        Length,
        PastMaterial,
        PastDuration,
        DuplicateId,
    };
    Kind kind = Kind::MissingMember;
    std::optional<std::size_t> track;
    std::optional<std::size_t> segment;
    std::string where;  // the place when it is not a track or clip ("materials.videos[2]")
    std::string id;     // the clip's (or track's, or material's) id; may be empty
    std::string text;   // what is wrong, without the place

    // What the problem is about, beside the clip itself:
    //   UnknownMaterial, UnknownKeyframe  subject: the id no entry has
    //   Overlap       other, other_material: the clip it overlaps;
    //                 from, to: the stretch both play
    //   Length        to: the clip's length
    //   PastMaterial  to: where its source ends; from: the material's length
    //   PastDuration  to: where the track ends; from: the document's duration
    // and material: the clip's material_id, so that a copy of a clip (a
    // piece with an id of its own) is known to carry its original's problem.
    std::string subject;
    std::string material;
    std::string other;
    std::string other_material;
    std::int64_t from = 0;
    std::int64_t to = 0;

    // "tracks[0].segments[3] (id X)", "tracks[2]", "materials" ...
    std::string place() const;
    // place() + ": " + text
    std::string line() const;
};
// "not-a-document", "missing-member", "unknown-material", "unknown-keyframe",
// "overlap", "length", "past-material", "past-duration", "duplicate-id".
const char* problem_kind_name(DocumentProblem::Kind kind);

std::vector<DocumentProblem> check_document(const json::Value& document);

// Times within this much of each other are the same time: CapCut's times
// are rounded frames, and an edit that recomputes one may land a
// microsecond away.
inline constexpr std::int64_t kSameTime = 1000;

// What a check of a document after an edit is judged against: the
// problems it had before, and the ids of its clips then (a clip with an id
// the document did not have is a piece or a copy of one it had).
struct Baseline {
    std::vector<DocumentProblem> problems;
    std::vector<std::string> clip_ids;  // sorted
    bool had_clip(std::string_view id) const;
};
Baseline baseline_of(const json::Value& document);

// The problems of `after` that the document did not have before. A
// problem is the one it already had when it is about the same thing,
// wherever its clip now stands (a moved index is the same problem):
//   - a reference to a missing entry: the same missing id;
//   - a missing member: the same member missing;
//   - an id used twice: the same id;
//   - a clip of no length: the same clip, or a new clip of the same
//     material and length (a piece of the one that had it);
//   - a source past its material: the same material, the source ending
//     where it did; or the same clip ending no further than before;
//   - an overlap: the same two clips (or new clips of the same two
//     materials) over the same stretch; an overlap that changed its
//     stretch or its partner is a new one;
//   - a track past the duration: the same track, ending no further.
// "The same" times agree within kSameTime.
std::vector<DocumentProblem> new_problems(const Baseline& before, const std::vector<DocumentProblem>& after);

// The problems of the document as edited that it did not have before,
// as new_problems(baseline_of(before()), check_document(after)) finds
// them; `before` gives the document as read, and is asked only when the
// edited one has a problem: a sound edit costs one check. When it cannot
// give it (it throws), every problem of the edited document counts as
// brought, never fewer than the edit brought.
std::vector<DocumentProblem> brought_problems(const json::Value& after, const std::function<json::Value()>& before);

}  // namespace splicora
