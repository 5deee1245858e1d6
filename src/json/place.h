// Where in a document the current thread is working, for error messages.
//
// An operation marks the member and element it walks:
//
//     for (std::size_t i = 0; i < tracks.size(); ++i) {
//         json::Place at_track("tracks", i);
//         ...
//             json::Place at_segment("segments", j);
//             seg.object_at("target_timerange");   // may throw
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
