// JSON text → value tree, through RapidJSON's SAX reader.
//
// RapidJSON does the tokenising; this handler builds our tree on a stack of
// values (containers are made in one exact-size block when they close) and
// applies our own rules: numbers arrive as their source text and are typed
// by token, duplicate names are merged, and the bytes are checked (UTF-8, no
// NUL) by one checker of ours before RapidJSON sees them: the whole text up
// front, a file piece by piece (faster than RapidJSON's per-character check,
// and stricter).
#include "json/reader.h"

#include "json/error.h"
#include "json/memory.h"
#include "base/files.h"

// RapidJSON's SSE2 string scan reads whole aligned 16-byte blocks, which
// never cross a page but may pass the end of a buffer: fine for the machine,
// not for AddressSanitizer, so sanitizer builds use the plain scan. GCC
// names AddressSanitizer with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define SPLICORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPLICORA_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SSE2__) && !defined(SPLICORA_ADDRESS_SANITIZER)
#define RAPIDJSON_SSE2
#endif
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace splicora::json {
namespace {

// UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above
// U+10FFFF) and NUL bytes, checked as the bytes arrive: the input may come
// in pieces, and a sequence may be split between two of them. A fault is
// placed at the first byte of the sequence that it breaks.
class Utf8Checker {
public:
    enum class Fault { None, InvalidUtf8, Nul };
    struct Found {
        Fault fault = Fault::None;
        std::size_t offset = std::string_view::npos;  // from the start of the input
    };

    // `start`: the offset in the input of the first byte to be checked.
    explicit Utf8Checker(std::size_t start = 0) : checked_(start) {}

    // Checks the next `n` bytes of the input and returns the first fault in
    // them, or in the sequence they continue.
    Found check(const unsigned char* s, std::size_t n) {
        const std::size_t base = checked_;
        checked_ += n;
        std::size_t i = 0;
        while (i < n) {
            if (need_ > 0) {
                if (s[i] < lo_ || s[i] > hi_) return {Fault::InvalidUtf8, lead_};
                lo_ = 0x80, hi_ = 0xBF;
                --need_;
                ++i;
                continue;
            }
            if (i + 32 <= n) {
                std::uint64_t w[4];
                std::memcpy(w, s + i, 32);
                if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) == 0 && !has_zero_byte(w)) {
                    i += 32;
                    continue;
                }
            }
            const unsigned char c = s[i];
            if (c == 0) return {Fault::Nul, base + i};
            if (c >= 0x80) {
                if (c >= 0xC2 && c <= 0xDF) {
                    need_ = 1, lo_ = 0x80, hi_ = 0xBF;
                } else if (c >= 0xE0 && c <= 0xEF) {
                    need_ = 2, lo_ = c == 0xE0 ? 0xA0 : 0x80, hi_ = c == 0xED ? 0x9F : 0xBF;
                } else if (c >= 0xF0 && c <= 0xF4) {
                    need_ = 3, lo_ = c == 0xF0 ? 0x90 : 0x80, hi_ = c == 0xF4 ? 0x8F : 0xBF;
                } else {
                    return {Fault::InvalidUtf8, base + i};
                }
                lead_ = base + i;
            }
            ++i;
        }
        return {};
    }

    // The bytes at the end of what was checked that begin a sequence still
    // incomplete (0 to 3); at the end of the input they are a fault at
    // their first byte.
    std::size_t pending() const { return need_ > 0 ? checked_ - lead_ : 0; }
    std::size_t pending_offset() const { return lead_; }

private:
    static bool has_zero_byte(const std::uint64_t w[4]) {
        for (int k = 0; k < 4; ++k) {
            if ((w[k] - 0x0101010101010101ull) & ~w[k] & 0x8080808080808080ull) return true;
        }
        return false;
    }
    std::size_t checked_;
    std::size_t lead_ = 0;
    int need_ = 0;
    unsigned char lo_ = 0x80, hi_ = 0xBF;
};

bool begins_with_bom(std::string_view text) {
    return text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0;
}

struct Fault {
    std::size_t offset;
    const char* reason;
};

// What is wrong with the bytes of a whole text, before any JSON is read: a
// byte-order mark, else the first UTF-8 fault, else the first NUL.
std::optional<Fault> first_byte_fault(std::string_view text) {
    if (begins_with_bom(text)) return Fault{0, "the text begins with a byte-order mark"};
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t nul = std::string_view::npos;
    for (std::size_t from = 0; from <= text.size();) {
        Utf8Checker checker(from);
        const Utf8Checker::Found found = checker.check(s + from, text.size() - from);
        if (found.fault == Utf8Checker::Fault::InvalidUtf8) return Fault{found.offset, "invalid UTF-8"};
        if (found.fault == Utf8Checker::Fault::Nul) {
            if (nul == std::string_view::npos) nul = found.offset;
            from = found.offset + 1;
            continue;
        }
        if (checker.pending() > 0) return Fault{checker.pending_offset(), "invalid UTF-8"};
        break;
    }
    if (nul != std::string_view::npos) return Fault{nul, "NUL character"};
    return std::nullopt;
}

// A \u escape of a lone surrogate decodes to the three bytes ED A0..BF xx,
// which RapidJSON lets through.
bool has_encoded_surrogate(const char* s, std::size_t n) {
    const void* hit = std::memchr(s, '\xED', n);
    while (hit) {
        const auto* p = static_cast<const unsigned char*>(hit);
        const std::size_t at = static_cast<std::size_t>(reinterpret_cast<const char*>(p) - s);
        if (at + 1 < n && p[1] >= 0xA0) return true;
        hit = std::memchr(p + 1, '\xED', n - at - 1);
    }
    return false;
}

std::uint64_t hash_name(const char* s, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(s[i]);
        h *= 1099511628211ull;
    }
    return h;
}

[[noreturn]] void fail_at(std::string_view text, std::size_t offset, const std::string& reason) {
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    throw ParseError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason, line,
                     column);
}

// Member names repeat through a document ("target_timerange" thousands of
// times); names too long to live inline are kept once for the whole
// process and shared by every member that carries them. The pool is bounded:
// past its limit names are stored with their member as usual.
class NamePool {
public:
    static NamePool& instance() {
        static NamePool* pool = new NamePool;  // lives as long as the process
        return *pool;
    }

    std::string_view intern(std::string_view name) {
        if (name.size() > kMaxNameLength) return {};
        std::lock_guard lock(mutex_);
        if (auto it = names_.find(name); it != names_.end()) return *it;
        if (bytes_ + name.size() > kMaxBytes) return {};
        if (chunks_.empty() || chunk_used_ + name.size() > kChunkSize) {
            chunks_.push_back(std::make_unique<char[]>(kChunkSize));
            chunk_used_ = 0;
        }
        char* at = chunks_.back().get() + chunk_used_;
        std::memcpy(at, name.data(), name.size());
        chunk_used_ += name.size();
        bytes_ += name.size();
        return *names_.insert(std::string_view(at, name.size())).first;
    }

private:
    static constexpr std::size_t kMaxNameLength = 96;
    static constexpr std::size_t kMaxBytes = 2u << 20;
    static constexpr std::size_t kChunkSize = 64u << 10;
    std::mutex mutex_;
    std::unordered_set<std::string_view> names_;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t chunk_used_ = 0;
    std::size_t bytes_ = 0;
};

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    std::vector<Value> stack;
    std::string failure;  // why the handler stopped the parse

    bool Null() { return push(Value()); }
    bool Bool(bool b) { return push(Value(b)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return push_number(std::string_view(s, n)); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (has_encoded_surrogate(s, n)) return stop("a \\u escape leaves a surrogate unpaired");
        return push(Value(std::string_view(s, n)));
    }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) {
        const std::uint64_t hash = hash_name(s, n);
        key_hashes_.push_back(hash);
        if (n <= 14) return String(s, n, copy);
        const std::string_view name(s, n);
        NameSlot& slot = names_[hash & (names_.size() - 1)];
        if (slot.hash != hash || slot.name != name) {
            if (has_encoded_surrogate(s, n)) return stop("a \\u escape leaves a surrogate unpaired");
            const std::string_view shared = NamePool::instance().intern(name);
            if (shared.empty()) return push(Value(name));
            slot = NameSlot{hash, shared};
        }
        return push(Value::immortal_text(slot.name));
    }
    bool StartObject() { return enter(); }
    bool StartArray() { return enter(); }
    bool EndArray(rapidjson::SizeType count) {
        --depth_;
        Value* first = stack.data() + (stack.size() - count);
        Value v = Value::adopt_array(first, count);
        stack.resize(stack.size() - count);
        return push(std::move(v));
    }
    bool EndObject(rapidjson::SizeType count) {
        --depth_;
        const std::size_t first = stack.size() - 2 * static_cast<std::size_t>(count);
        const std::uint64_t* hashes = key_hashes_.data() + (key_hashes_.size() - count);
        Value v = has_duplicate(hashes, count) ? merge_duplicates(first, count)
                                               : Value::adopt_object(stack.data() + first, count);
        stack.resize(first);
        key_hashes_.resize(key_hashes_.size() - count);
        return push(std::move(v));
    }

private:
    struct NameSlot {
        std::uint64_t hash = 0;
        std::string_view name;
    };
    std::array<NameSlot, 1024> names_{};  // this parse's cache of shared names
    int depth_ = 0;
    std::vector<std::uint64_t> key_hashes_;
    struct Slot {
        std::uint64_t hash;
        std::uint32_t generation;
    };
    std::vector<Slot> table_;
    std::uint32_t generation_ = 0;

    bool push(Value v) {
        stack.push_back(std::move(v));
        return true;
    }
    bool stop(std::string reason) {
        failure = std::move(reason);
        return false;
    }
    bool enter() {
        if (++depth_ > kMaxDepth) return stop("nesting deeper than " + std::to_string(kMaxDepth) + " levels");
        return true;
    }

    bool push_number(std::string_view token) {
        const char* b = token.data();
        const char* e = b + token.size();
        if (token == "NaN") return push(Value(std::numeric_limits<double>::quiet_NaN()));
        if (token == "Infinity") return push(Value(std::numeric_limits<double>::infinity()));
        if (token == "-Infinity") return push(Value(-std::numeric_limits<double>::infinity()));
        if (token.find_first_of("IN") != std::string_view::npos) {
            return stop("invalid number '" + std::string(token) + "'");
        }
        if (token.find_first_of(".eE") == std::string_view::npos) {
            std::int64_t i = 0;
            auto [end, ec] = std::from_chars(b, e, i);
            if (ec == std::errc() && end == e) return push(Value(i));
            if (ec == std::errc::result_out_of_range) return push(Value::big_integer(token));
            return stop("invalid number '" + std::string(token) + "'");
        }
        double d = 0;
        auto [end, ec] = std::from_chars(b, e, d);
        if (ec == std::errc::result_out_of_range) {
            // RapidJSON refuses reals too large for a double, so this is an
            // underflow: a zero with the token's sign, as strtod gives.
            d = token.front() == '-' ? -0.0 : 0.0;
        } else if (ec != std::errc() || end != e) {
            return stop("invalid number '" + std::string(token) + "'");
        }
        return push(Value(d));
    }

    bool has_duplicate(const std::uint64_t* hashes, std::size_t n) {
        if (n < 2) return false;
        if (n <= 16) {
            for (std::size_t i = 1; i < n; ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    if (hashes[i] == hashes[j]) return true;
                }
            }
            return false;
        }
        std::size_t size = 64;
        while (size < 2 * n) size *= 2;
        if (table_.size() < size) table_.assign(size, Slot{0, 0});
        if (++generation_ == 0) {  // wrapped: forget every old stamp
            std::fill(table_.begin(), table_.end(), Slot{0, 0});
            generation_ = 1;
        }
        const std::size_t mask = size - 1;
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t k = static_cast<std::size_t>(hashes[i]) & mask;
            while (table_[k].generation == generation_) {
                if (table_[k].hash == hashes[i]) return true;
                k = (k + 1) & mask;
            }
            table_[k] = Slot{hashes[i], generation_};
        }
        return false;
    }

    // Slow path, only for objects whose names may repeat: compare the names
    // themselves, keep each name at its first place with its last value.
    Value merge_duplicates(std::size_t first, std::size_t count) {
        std::vector<Value> pairs;
        pairs.reserve(2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            Value& key = stack[first + 2 * i];
            Value& value = stack[first + 2 * i + 1];
            bool merged = false;
            for (std::size_t j = 0; j < pairs.size(); j += 2) {
                if (pairs[j].as_string() == key.as_string()) {
                    pairs[j + 1] = std::move(value);
                    merged = true;
                    break;
                }
            }
            if (!merged) {
                pairs.push_back(std::move(key));
                pairs.push_back(std::move(value));
            }
        }
        return Value::adopt_object(pairs.data(), pairs.size() / 2);
    }
};


// About how much memory the tree of a text takes: every member is 32 bytes
// and every element 16, estimated from a sample of the text.
std::size_t estimate_tree_bytes(std::string_view sample, std::uint64_t total_size) {
    std::size_t colons = 0, commas = 0;
    for (char c : sample) {
        colons += c == ':';
        commas += c == ',';
    }
    const double per_byte = (32.0 * colons + 16.0 * (commas > colons ? commas - colons : 0)) /
                            static_cast<double>(sample.empty() ? 1 : sample.size());
    return static_cast<std::size_t>(per_byte * static_cast<double>(total_size));
}

// A RapidJSON input stream over a file read in pieces into one buffer. The
// parser only ever sees whole, valid UTF-8 sequences: a sequence split
// between two pieces is held back until the next piece completes it, and a
// byte-order mark, bytes that break UTF-8 or a NUL end the stream there
// (the parse then fails, and the reader names the fault).
class ChunkStream {
public:
    typedef char Ch;

    ChunkStream(FileReader& file, std::size_t piece)
        : file_(file), piece_(std::max<std::size_t>(piece, 1)), buffer_(new char[piece_ + kMaxHeld + 1]) {
        current_ = end_ = buffer_.get();
        refill();
    }

    Ch Peek() const { return *current_; }
    Ch Take() {
        const Ch c = *current_;
        if (current_ != end_ && ++current_ == end_) refill();
        return c;
    }
    std::size_t Tell() const { return handed_ + static_cast<std::size_t>(current_ - buffer_.get()); }
    // Not used for reading; required by the stream concept.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

    std::string_view first_piece() const { return first_piece_; }
    bool stopped_early() const { return stopped_early_; }

private:
    static constexpr std::size_t kMaxHeld = 3;  // the start of a sequence of up to 4 bytes

    // Hands out the next bytes: at least one, or the end of the stream.
    void refill() {
        do {
            handed_ += static_cast<std::size_t>(end_ - buffer_.get());
            current_ = end_ = buffer_.get();
            if (done_) break;
            std::memcpy(buffer_.get(), held_, held_size_);
            const std::size_t got = file_.read(buffer_.get() + held_size_, piece_);
            if (first_piece_.empty()) first_piece_.assign(buffer_.get() + held_size_, got);
            if (got == 0) {
                stop(held_size_ > 0);  // a sequence cut short by the end
                break;
            }
            const Utf8Checker::Found found =
                utf8_.check(reinterpret_cast<const unsigned char*>(buffer_.get() + held_size_), got);
            std::size_t ready = held_size_ + got;
            if (found.fault != Utf8Checker::Fault::None) {
                ready = found.offset - handed_;
                stop(true);
            } else {
                held_size_ = utf8_.pending();
                ready -= held_size_;
                std::memcpy(held_, buffer_.get() + ready, held_size_);
            }
            end_ = buffer_.get() + ready;
            if (handed_ == 0 && begins_with_bom(std::string_view(buffer_.get(), ready))) {
                end_ = buffer_.get();
                stop(true);
            }
        } while (current_ == end_ && !done_);
        *end_ = '\0';
    }
    void stop(bool early) {
        done_ = true;
        stopped_early_ = early;
    }

    FileReader& file_;
    const std::size_t piece_;
    std::unique_ptr<char[]> buffer_;  // piece_ bytes after the held ones, and a NUL after the end
    char* current_ = nullptr;
    char* end_ = nullptr;
    std::size_t handed_ = 0;  // bytes of the file before buffer_
    char held_[kMaxHeld] = {};
    std::size_t held_size_ = 0;
    bool done_ = false;
    bool stopped_early_ = false;
    Utf8Checker utf8_;
    std::string first_piece_;
};

constexpr unsigned kParseFlags = rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseNanAndInfFlag;

std::string parse_failure(const TreeBuilder& builder, const rapidjson::ParseResult& result) {
    std::string reason =
        !builder.failure.empty() ? builder.failure : std::string(rapidjson::GetParseError_En(result.Code()));
    if (!reason.empty() && reason.back() == '.') reason.pop_back();
    return reason;
}

}  // namespace

Value parse_file(std::string_view path, std::size_t piece_size) {
    FileReader file(path);
    ChunkStream stream(file, piece_size);
    prepare_heap(estimate_tree_bytes(stream.first_piece(), file.size()));
    TreeBuilder builder;
    builder.stack.reserve(256);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, builder);
    if (!result.IsError() && !stream.stopped_early()) return std::move(builder.stack.back());
    // Failed: the line and column need the text up to the place, and the
    // faults are named as parse() names them, bytes before JSON.
    const std::string text = read_file(path);
    if (const std::optional<Fault> fault = first_byte_fault(text)) fail_at(text, fault->offset, fault->reason);
    // The stream stopped at a fault that the text read again no longer holds.
    if (stream.stopped_early()) fail_at(text, stream.Tell(), "the file changed while it was read");
    fail_at(text, result.Offset(), parse_failure(builder, result));
}

namespace {

// text.data()[text.size()] is a NUL byte.
Value parse_terminated(std::string_view text) {
    if (const std::optional<Fault> fault = first_byte_fault(text)) fail_at(text, fault->offset, fault->reason);
    TreeBuilder builder;
    builder.stack.reserve(256);
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.data());  // reads up to the terminating NUL
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, builder);
    if (result.IsError()) fail_at(text, result.Offset(), parse_failure(builder, result));
    return std::move(builder.stack.back());
}

}  // namespace

Value parse(const std::string& text) { return parse_terminated(text); }

Value parse(std::string_view text) { return parse(std::string(text)); }

Value parse(const char* text) { return parse(std::string(text)); }

}  // namespace splicora::json
