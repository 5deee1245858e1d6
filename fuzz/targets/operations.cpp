// Every timeline operation with fuzzed options over fuzzed documents.
//
//   byte 0       which operation (modulo the number of operations)
//   bytes 1..8   its options and the random seed; each operation reads what it needs
//   the rest     the document
//
// The runner hands an operation only a document that reads and is not
// empty; so does this target. Then either the operation fails with a clean
// error (splicora::Error: a missing member, a member of the wrong kind, an
// option out of range), or the document it leaves writes, reads back and
// writes again to the same bytes. A crash, a hang, a sanitizer report or
// runaway memory is a finding (libFuzzer's -timeout and -rss_limit_mb watch
// the last two).
#include "core/chucnang/auto_sync.h"
#include "core/chucnang/cat_ngau_nhien.h"
#include "core/chucnang/cat_video.h"
#include "core/chucnang/dongboamthanh_caption.h"
#include "core/random.h"
#include "fuzz/check.h"
#include "json/error.h"
#include "json/reader.h"
#include "json/writer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

using namespace splicora;

constexpr std::size_t kHeaderSize = 9;

// The option bytes, read in order; zero once they run out.
class OptionBytes {
public:
    explicit OptionBytes(const std::uint8_t* bytes) { std::memcpy(bytes_, bytes, sizeof bytes_); }
    std::uint8_t byte() { return next_ < sizeof bytes_ ? bytes_[next_++] : 0; }
    // A small whole number around the fields' usual values, negatives included.
    std::int64_t small_int() { return static_cast<std::int8_t>(byte()) / 8; }
    // Any 64-bit whole number: the edges matter most.
    std::int64_t any_int() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | byte();
        return static_cast<std::int64_t>(v);
    }
    bool flag() { return byte() & 1; }

private:
    std::uint8_t bytes_[kHeaderSize - 1];
    std::size_t next_ = 0;
};

struct Operation {
    const char* name;
    bool (*run)(json::Value& data, OptionBytes& options, const LogFunc& log);
};

const Operation kOperations[] = {
    {"random cut",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         RandomCutOptions options;
         options.min_skip = o.small_int();
         options.max_skip = o.flag() ? options.min_skip + o.small_int() : o.any_int();
         return xu_ly_cat_video_ngau_nhien(data, options, log);
     }},
    {"split", [](json::Value& data, OptionBytes&, const LogFunc& log) { return xu_ly_chia_nho_video(data, log); }},
    {"shuffle",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return xu_ly_sap_xep_ngau_nhien(data, log); }},
    {"mute",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return xu_ly_tat_am_thanh_video(data, log); }},
    {"segment reset",
     [](json::Value& data, OptionBytes&, const LogFunc&) {
         sanitize_segment(data);
         return true;
     }},
    {"cut along subtitles",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         static const char* const kModes[] = {kCutModeNormal, kCutModeMerge, "other"};
         return xu_ly_cat_video_theo_sub_co_san(data, kModes[o.byte() % 3], log);
     }},
    {"length sync",
     [](json::Value& data, OptionBytes& o, const LogFunc& log) {
         static const char* const kModes[] = {"Cắt Video", "Tăng tốc Video", "Loop Audio", "Loop Video",
                                              "Tăng tốc Loop Audio", ""};
         return xu_ly_dong_bo_am_thanh(data, kModes[o.byte() % 6], log);
     }},
    {"arrange by number",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return xu_ly_tu_dong_sap_xep(data, log); }},
    {"fit video to music",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return xu_ly_chuan_hoa_video_theo_mp3(data, log); }},
    {"fit subtitles to music",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return xu_ly_chuan_hoa_sub_theo_mp3(data, log); }},
    {"fit video to subtitles",
     [](json::Value& data, OptionBytes&, const LogFunc& log) { return xu_ly_chuan_hoa_video_theo_sub(data, log); }},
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
