/*
 * Keeps a per-thread stack of marks, pushed by Place constructors and popped by destructors, and
 * renders it as a path such as "tracks[2].segments[5]" that DocumentError puts before its message.
 * Marks store only a pointer and length, so each name must outlive its Place. Beyond 32 marks the
 * depth is still counted, keeping pushes and pops balanced, but only the first 32 are shown, then
 * "...".
 */
#include "json/place.h"

#include "json/error.h"

#include <array>

namespace splicora::json {
namespace {

struct Mark {
    const char* name;
    std::size_t length;
    std::size_t index;
    bool has_index;
};

constexpr std::size_t kMaxDepth = 32;

struct Stack {
    std::array<Mark, kMaxDepth> marks;
    std::size_t depth = 0;
};

thread_local Stack t_stack;

void push(std::string_view name, std::size_t index, bool has_index) noexcept {
    if (t_stack.depth < kMaxDepth) {
        t_stack.marks[t_stack.depth] = Mark{name.data(), name.size(), index, has_index};
    }
    ++t_stack.depth;
}

}  // namespace

Place::Place(std::string_view name) noexcept { push(name, 0, false); }
Place::Place(std::string_view name, std::size_t index) noexcept { push(name, index, true); }
Place::~Place() { --t_stack.depth; }

std::string Place::current() {
    std::string out;
    const std::size_t shown = t_stack.depth < kMaxDepth ? t_stack.depth : kMaxDepth;
    for (std::size_t i = 0; i < shown; ++i) {
        const Mark& m = t_stack.marks[i];
        // An empty name adds no dot: "tracks" then ("", 3) reads "tracks[3]".
        if (!out.empty() && m.length > 0) out += '.';
        out.append(m.name, m.length);
        if (m.has_index) {
            out += '[';
            out += std::to_string(m.index);
            out += ']';
        }
    }
    if (t_stack.depth > kMaxDepth) out += "...";
    return out;
}

DocumentError::DocumentError(std::string_view detail)
    : Error([&] {
          std::string place = Place::current();
          if (place.empty()) return std::string(detail);
          return place + ": " + std::string(detail);
      }()) {}

}  // namespace splicora::json
