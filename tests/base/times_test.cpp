#include "base/times.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace splicora {
namespace {

// Every time a user reads is written one way: its sign, then its value
// cut to the millisecond, as a positive time is.
TEST(Times, SignAndValueToTheMillisecond) {
    struct Case {
        std::int64_t micros;
        bool millis;
        const char* text;
    };
    const Case cases[] = {
        {0, true, "0:00.000"},
        {65250000, true, "1:05.250"},
        {3723000000, true, "1:02:03.000"},
        {3723000000, false, "1:02:03"},
        {10800000000, false, "3:00:00"},
        {999, true, "0:00.000"},
        {-1, true, "-0:00.000"},
        {-1500, true, "-0:00.001"},
        {-1234567, true, "-0:01.234"},
        {-65250000, false, "-1:05"},
        {std::numeric_limits<std::int64_t>::min(), true, "-2562047788:00:54.775"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_time(c.micros, c.millis), c.text) << c.micros;
}

}  // namespace
}  // namespace splicora
