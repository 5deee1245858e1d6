// The rules a timeline document must keep for CapCut to open it as it was
// meant and for the operations to edit it: each broken place is one
// problem, named by track and clip index and the clip's id.
//
//   tracks[0].segments[3] (id 5E19…): material_id "M9" names no material
//   tracks[1].segments[2] (id AD25…): overlaps tracks[1].segments[1] (0:04.000 – 0:06.500)
//
// Rules: every material_id and extra_material_refs entry names a material;
// clips of one track do not overlap; a clip lasts more than nothing and its
// source stays within its video or audio material; ids of tracks, clips
// and materials are used once; a track has its type and segments, a clip
// its id and a whole-number target_timerange; keyframe_refs name keyframes
// of the document's `keyframes` lists. Reading never fails: a document
// that is not an object is one problem.
#pragma once

#include "json/value.h"

#include <cstddef>
#include <optional>
#include <string>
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
        DuplicateId,
    };
    Kind kind = Kind::MissingMember;
    std::optional<std::size_t> track;
    std::optional<std::size_t> segment;
    std::string where;  // the place when it is not a track or clip ("materials.videos[2]")
    std::string id;     // the clip's (or track's, or material's) id; may be empty
    std::string text;  // what is wrong, without the place
    // What the problem is about, whichever clip shows it (the material a
    // reference misses, the material a clip runs past): a batch that copies
    // a clip copies its problem, and does not bring a new one. Empty: the
    // problem is the clip's own.
    std::string subject;

    // "tracks[0].segments[3] (id X)", "tracks[2]", "materials" ...
    std::string place() const;
    // place() + ": " + text
    std::string line() const;
    // What tells this problem from others whatever the clips' places (the
    // same problem before and after a batch that moved clips).
    std::string key() const;
};
// "not-a-document", "missing-member", "unknown-material", "unknown-keyframe",
// "overlap", "length", "past-material", "duplicate-id".
const char* problem_kind_name(DocumentProblem::Kind kind);

std::vector<DocumentProblem> check_document(const json::Value& document);

// The problems of `after` whose key no problem of `before` has.
std::vector<DocumentProblem> new_problems(const std::vector<DocumentProblem>& before,
                                          const std::vector<DocumentProblem>& after);

}  // namespace splicora
