// Where in a document the current thread is working, for error messages.
//
// Whoever walks a document marks the member and element it stands on (the
// walk over tracks and segments, document/timeline.h, marks both):
//
//     json::Place at_track("tracks", 2);
//     json::Place at_segment("segments", 5);
//     seg.object_at("target_timerange");   // may throw
//
// and a DocumentError thrown inside reads
// "tracks[2].segments[5]: member 'target_timerange' missing".
// Marks are cheap (no allocation) and nest up to a fixed depth; deeper marks
// are counted but not shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace splicora::json {

class Place {
public:
    explicit Place(std::string_view name) noexcept;
    Place(std::string_view name, std::size_t index) noexcept;
    ~Place();
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

    // "tracks[2].segments[5]", or "" outside every mark.
    static std::string current();
};

}  // namespace splicora::json
