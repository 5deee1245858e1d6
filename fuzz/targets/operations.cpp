// Every timeline operation with fuzzed options over fuzzed documents.
//
//   byte 0       which operation (modulo the number of operations)
//   bytes 1..8   its options and the random seed; each operation reads what it needs
//                (the decorations' records come from the document's own materials)
//   the rest     the document
//
// The runner hands an operation only a document that reads and is not
// empty; so does this target. Then either the operation fails with a clean
// error (splicora::Error: a missing member, a member of the wrong kind, an
// option out of range), or the document it leaves writes, reads back and
// writes again to the same bytes. A crash, a hang, a sanitizer report or
// runaway memory is a finding (libFuzzer's -timeout and -rss_limit_mb watch
// the last two).
#include "operations/number_order.h"
#include "operations/mute.h"
#include "operations/random_cut.h"
#include "operations/shuffle.h"
#include "operations/split.h"
#include "operations/cut_subs.h"
#include "operations/animations.h"
#include "operations/length_sync.h"
#include "operations/effects.h"
#include "operations/keyframes.h"
#include "operations/transitions.h"
#include "base/random.h"
#include "fuzz/check.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using namespace splicora;

constexpr std::size_t kHeaderSize = 9;

// The option bytes, read in order; once they run out, more bytes drawn
// from them (the same input always gives the same options).
class OptionBytes {
public:
    explicit OptionBytes(const std::uint8_t* bytes) {
        std::memcpy(bytes_, bytes, sizeof bytes_);
        for (const std::uint8_t b : bytes_) more_ = (more_ ^ b) * 1099511628211ull;
    }
    std::uint8_t byte() {
        if (next_ < sizeof bytes_) return bytes_[next_++];
        more_ ^= more_ << 13, more_ ^= more_ >> 7, more_ ^= more_ << 17;
        return static_cast<std::uint8_t>(more_ >> 56);
    }
    // A small whole number around the fields' usual values, negatives included.
    std::int64_t small_int() { return static_cast<std::int8_t>(byte()) / 8; }
    // Any 64-bit whole number: the edges matter most.
    std::int64_t any_int() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | byte();
        return static_cast<std::int64_t>(v);
    }
    bool flag() { return byte() & 1; }
    // A number as the tabs' fields give them: ordinary values, edges and
    // negatives (the fields refuse NaN and the infinities).
    double real() {
        static constexpr double kValues[] = {0.0, 0.5, 1.0, 2.0, 5.0, 10.0, 50.0, 100.0, 150.0, 1000.0,
                                             -1.0, -100.0, 1e-9, 1e9, 1e300, -1e300};
        return kValues[byte() % (sizeof kValues / sizeof kValues[0])];
    }

private:
    std::uint8_t bytes_[kHeaderSize - 1];
    std::size_t next_ = 0;
    std::uint64_t more_ = 14695981039346656037ull;
};

// Up to two records for the decoration operations: taken from the
// document's own materials (so the fuzzer shapes them too), else a plain one.
std::vector<json::Value> records_from(const json::Value& data, std::string_view list, std::size_t first) {
    std::vector<json::Value> records;
    if (const json::Value* materials = data.is_object() ? data.find("materials") : nullptr;
        materials && materials->is_object()) {
        if (const json::Value* items = materials->find(list); items && items->is_array()) {
            for (std::size_t i = first; i < items->size() && records.size() < 2; ++i) records.push_back((*items)[i]);
        }
    }
    if (records.empty()) {
        json::Value plain = json::Value::object();
        plain.set("name", "plain");
        plain.set("effect_id", "7000000000000000001");
        plain.set("resource_id", "7000000000000000001");
        plain.set("path", "C:/effects/plain");
        records.push_back(std::move(plain));
    }
    return records;
}

struct Operation {
    const char* name;
    bool (*run)(json::Value& data, OptionBytes& options, const LogFunc& log);
};

const Operation kOperations[] = {
    {"random cut",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         operations::RandomCutOptions options;
         options.min_skip = o.small_int();
         options.max_skip = o.flag() ? options.min_skip + o.small_int() : o.any_int();
         return operations::random_cut(data, options, log);
     }},
    {"split", [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::split(data, log); }},
    {"shuffle",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::shuffle(data, log); }},
    {"mute",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::mute(data, log); }},
    {"segment reset",
     [](json::Value& data, OptionBytes&, const LogFunc&) {
         timeline::reset_segment(data);
         return true;
     }},
    {"cut along subtitles",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         static const char* const kModes[] = {operations::kCutModeNormal, operations::kCutModeMerge, "other"};
         return operations::cut_subs(data, kModes[o.byte() % 3], log);
     }},
    {"length sync",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         static const operations::SyncMode kModes[] = {operations::SyncMode::Cut, operations::SyncMode::SpeedUp, operations::SyncMode::LoopAudio,
                                           operations::SyncMode::LoopVideo, operations::SyncMode::None};
         return operations::sync(data, kModes[o.byte() % 5], log);
     }},
    {"arrange by number",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::sort_by_number(data, log); }},
    {"fit video to music",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::fit_video_to_audio(data, log); }},
    {"fit subtitles to music",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::fit_subs_to_audio(data, log); }},
    {"fit video to subtitles",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::fit_video_to_subs(data, log); }},
    {"add keyframes",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         operations::KeyframeOptions options;
         const std::uint8_t motions = o.byte();
         if (motions & 1) options.options["zoom_in"] = {{"Start(%)", o.real()}, {"End(%)", o.real()}};
         if (motions & 2) options.options["zoom_out"] = {{"Start(%)", o.real()}, {"End(%)", o.real()}};
         if (motions & 4) options.options["move_x"] = {{"Start(%)", o.real()}, {"X1", o.real()}, {"X2", o.real()}};
         if (motions & 8) options.options["move_y"] = {{"Start(%)", o.real()}, {"Y1", o.real()}, {"Y2", o.real()}};
         options.from_s = o.real();
         options.to_s = o.real();
         options.full_clip = motions & 16;
         options.anim_duration = o.real();
         options.alternate = motions & 32;
         options.step = o.small_int();
         return operations::add_keyframes(data, options, log);
     }},
    {"clear keyframes",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::clear_keyframes(data, log); }},
    {"add transitions",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         operations::TransitionOptions options;
         options.records = records_from(data, "transitions", o.byte() % 4);
         options.duration_s = o.real();
         return operations::add_transitions(data, options, log);
     }},
    {"remove transitions",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::remove_transitions(data, log); }},
    {"add effects",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         // The records are the document's own effect materials under "e0",
         // "e1", plus what a library file may hold: not an object.
         json::Value effects = json::Value::object();
         const std::vector<json::Value> records = records_from(data, "video_effects", o.byte() % 4);
         static const char* const kKept[] = {"e0", "e1"};
         for (std::size_t i = 0; i < records.size() && i < 2; ++i) effects.set(kKept[i], records[i]);
         effects.set("broken", 5);
         operations::EffectOptions options;
         options.records = std::move(effects);
         static const char* const kNames[] = {"e0", "e1", "unknown", "broken"};
         const std::uint8_t pick = o.byte();
         for (int i = 0; i < 4; ++i) {
             if (pick & (1 << i)) options.names.push_back(kNames[i]);
         }
         if (pick & 16) options.names.push_back("e0");
         options.each_clip = o.flag();
         options.percent = o.real();
         return operations::add_effects(data, options, log);
     }},
    {"clear effects",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::clear_effects(data, log); }},
    {"add animations",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         operations::AnimationOptions options;
         options.records = records_from(data, "material_animations", o.byte() % 4);
         options.percent = o.real();
         static const char* const kTypes[] = {"in", "out", "group"};
         if (const std::uint8_t type = o.byte() % 4; type < 3) options.type = kTypes[type];
         options.step = o.small_int();
         return operations::add_animations(data, options, log);
     }},
    {"clear animations",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return operations::clear_animations(data, log); }},
};
constexpr std::size_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t header[kHeaderSize] = {};
    std::memcpy(header, data, size < kHeaderSize ? size : kHeaderSize);
    const std::string_view text = size > kHeaderSize
                                      ? std::string_view(reinterpret_cast<const char*>(data) + kHeaderSize,
                                                         size - kHeaderSize)
                                      : std::string_view();
    json::Value document;
    try {
        document = json::parse(text);
    } catch (const json::ParseError&) {
        return 0;
    }
    if (!document.truthy()) return 0;

    const Operation& operation = kOperations[header[0] % kOperationCount];
    OptionBytes options(header + 1);
    seed_random_engine(static_cast<std::uint64_t>(header[kHeaderSize - 1]) * 7919u + header[0]);
    std::size_t lines = 0;
    const LogFunc log = [&](const std::string& line) { lines += line.empty() ? 0 : 1; };
    try {
        operation.run(document, options, log);
    } catch (const Error&) {
        return 0;  // a clean error, as the runner reports it
    }
    const std::string written = json::to_text(document);
    json::Value again;
    try {
        again = json::parse(written);
    } catch (const Error& e) {
        fuzz_fail(std::string(operation.name) + ": the result does not read back", e.what());
    }
    fuzz_check(json::to_text(again) == written, "the result does not write back the same");
    return 0;
}
