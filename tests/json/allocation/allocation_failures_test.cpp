// Every allocation of a deep copy and of a parse made to fail in turn: the
// error passes out as std::bad_alloc, and nothing stays allocated (checked
// here, and by LeakSanitizer in the sanitizer build).
#include "json/allocation/failing_allocator.h"
#include "json/reader.h"
#include "json/value.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

namespace splicora::json {
namespace {

using test::FailingAllocations;

// Texts longer than 14 bytes, arrays and objects inside each other, shared
// (long) member names: every kind of block a tree holds.
const char* const kNested = R"({
    "tracks": [
        {"id": "A5F0C2D4-0000-4000-8000-000000000001", "type": "video", "flag": 0,
         "segments": [{"target_timerange": {"start": 0, "duration": 5000000}, "extra_material_refs": ["x", "y"]},
                      {"target_timerange": {"start": 5000000, "duration": 1}, "extra_material_refs": []}]},
        {"id": "short", "segments": [[1, 2.5, "a text of more than fourteen bytes"], {}, []]}
    ],
    "materials": {"videos": [{"id": "v", "material_name": "clip số một.mp4"}]},
    "big": 123456789012345678901234567890
})";

// Runs `work` with its 1st, 2nd, ... allocation failing until it gets
// through; returns how many allocations failed.
int fail_each_allocation(const std::function<void()>& work) {
    for (long n = 1;; ++n) {
        long held = 0;
        bool failed = false;
        try {
            FailingAllocations fail(n);
            try {
                work();
            } catch (const std::bad_alloc&) {
            }
            failed = fail.failed();
            held = fail.held();
        } catch (...) {
            ADD_FAILURE() << "another error than std::bad_alloc when allocation " << n << " failed";
            return static_cast<int>(n);
        }
        if (!failed) return static_cast<int>(n - 1);  // got through: what it made may live on
        EXPECT_EQ(held, 0) << "blocks left allocated when allocation " << n << " failed";
    }
}

TEST(AllocationFailures, ADeepCopyThatFailsPartWayFreesWhatItCopied) {
    const Value tree = parse(kNested);
    const int points = fail_each_allocation([&] {
        const Value copy(tree);
        EXPECT_EQ(copy, tree);
    });
    EXPECT_GT(points, 10);

    Value target = parse(R"({"kept": "a text of more than fourteen bytes"})");
    const Value before = target;
    // Only the last run gets through: the target is as it was before each.
    fail_each_allocation([&] {
        try {
            target = tree;
        } catch (const std::bad_alloc&) {
            EXPECT_EQ(target, before);  // a failed assignment leaves the target as it was
            throw;
        }
        EXPECT_EQ(target, tree);
    });
}

TEST(AllocationFailures, AParseThatFailsPartWayFreesWhatItBuilt) {
    const Value expected = parse(kNested);
    const int points = fail_each_allocation([&] { EXPECT_EQ(parse(kNested), expected); });
    EXPECT_GT(points, 10);
}

}  // namespace
}  // namespace splicora::json
