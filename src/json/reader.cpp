// JSON text → value tree, through RapidJSON's SAX reader.
//
// RapidJSON does the tokenising; this handler builds our tree on a stack of
// values (containers are made in one exact-size block when they close) and
// applies our own rules: numbers arrive as their source text and are typed
// by token, duplicate names are merged, and UTF-8 is validated for the whole
// input up front (faster than RapidJSON's per-character check, and stricter).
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

#include <array>
#include <charconv>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace splicora::json {
namespace {

// Offset of the first byte that breaks UTF-8 (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF), or npos.
std::size_t find_invalid_utf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        if (i + 32 <= n) {
            std::uint64_t w[4];
            std::memcpy(w, s + i, 32);
            if (((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
            return i + k < n && s[i + k] >= lo && s[i + k] <= hi;
        };
        if (c >= 0xC2 && c <= 0xDF) {
            if (!cont(1)) return i;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
            if (!cont(1, lo, hi) || !cont(2)) return i;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
            const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
            if (!cont(1, lo, hi) || !cont(2) || !cont(3)) return i;
            i += 4;
        } else {
            return i;
        }
    }
    return std::string_view::npos;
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

// UTF-8 checked as the bytes arrive, in pieces: a sequence may be split
// between two pieces.
class Utf8Checker {
public:
    // The offset (within the piece) of the first byte that breaks UTF-8 or is
    // a NUL, or npos.
    std::size_t check(const unsigned char* s, std::size_t n) {
        std::size_t i = 0;
        while (i < n) {
            if (need_ == 0) {
                if (i + 32 <= n) {
                    std::uint64_t w[4];
                    std::memcpy(w, s + i, 32);
                    const std::uint64_t any = w[0] | w[1] | w[2] | w[3];
                    if ((any & 0x8080808080808080ull) == 0 && !has_zero_byte(w)) {
                        i += 32;
                        continue;
                    }
                }
                const unsigned char c = s[i];
                if (c == 0) return i;
                if (c < 0x80) {
                    ++i;
                    continue;
                }
                if (c >= 0xC2 && c <= 0xDF) {
                    need_ = 1, lo_ = 0x80, hi_ = 0xBF;
                } else if (c >= 0xE0 && c <= 0xEF) {
                    need_ = 2, lo_ = c == 0xE0 ? 0xA0 : 0x80, hi_ = c == 0xED ? 0x9F : 0xBF;
                } else if (c >= 0xF0 && c <= 0xF4) {
                    need_ = 3, lo_ = c == 0xF0 ? 0x90 : 0x80, hi_ = c == 0xF4 ? 0x8F : 0xBF;
                } else {
                    return i;
                }
                ++i;
                continue;
            }
            if (s[i] < lo_ || s[i] > hi_) return i;
            lo_ = 0x80, hi_ = 0xBF;
            --need_;
            ++i;
        }
        return std::string_view::npos;
    }
    bool incomplete() const { return need_ != 0; }

private:
    static bool has_zero_byte(const std::uint64_t w[4]) {
        for (int k = 0; k < 4; ++k) {
            if ((w[k] - 0x0101010101010101ull) & ~w[k] & 0x8080808080808080ull) return true;
        }
        return false;
    }
    int need_ = 0;
    unsigned char lo_ = 0x80, hi_ = 0xBF;
};

// A RapidJSON input stream over a file read in pieces into one buffer. Bytes
// that break UTF-8 end the stream there (the parse then fails), and the
// place and reason are kept for the error message.
class ChunkStream {
public:
    typedef char Ch;
    static constexpr std::size_t kPiece = 256u << 10;

    explicit ChunkStream(FileReader& file) : file_(file), buffer_(new char[kPiece + 1]) {
        current_ = end_ = buffer_.get();
        *end_ = '\0';
        refill();
    }

    Ch Peek() const { return *current_; }
    Ch Take() {
        const Ch c = *current_;
        if (current_ != end_ && ++current_ == end_) refill();
        return c;
    }
    std::size_t Tell() const { return consumed_ + static_cast<std::size_t>(current_ - buffer_.get()); }
    // Not used for reading; required by the stream concept.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

    std::string_view first_piece() const { return first_piece_; }
    std::size_t bad_offset = std::string_view::npos;
    const char* bad_reason = nullptr;

private:
    void refill() {
        if (done_) return;
        consumed_ += static_cast<std::size_t>(end_ - buffer_.get());
        const std::size_t got = file_.read(buffer_.get(), kPiece);
        current_ = buffer_.get();
        end_ = current_ + got;
        *end_ = '\0';
        if (first_piece_.empty() && got > 0) first_piece_.assign(buffer_.get(), got);
        if (got == 0) {
            done_ = true;
            if (utf8_.incomplete()) stop_at(consumed_, "invalid UTF-8");
            return;
        }
        const std::size_t bad = utf8_.check(reinterpret_cast<const unsigned char*>(current_), got);
        if (bad != std::string_view::npos) {
            stop_at(consumed_ + bad, current_[bad] == '\0' ? "NUL character" : "invalid UTF-8");
            end_ = current_ + bad;
            *end_ = '\0';
        }
    }
    void stop_at(std::size_t offset, const char* reason) {
        bad_offset = offset;
        bad_reason = reason;
        done_ = true;
    }

    FileReader& file_;
    std::unique_ptr<char[]> buffer_;
    char* current_ = nullptr;
    char* end_ = nullptr;
    std::size_t consumed_ = 0;
    bool done_ = false;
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

Value parse_file(std::string_view path) {
    FileReader file(path);
    ChunkStream stream(file);
    const std::string_view first = stream.first_piece();
    if (first.size() >= 3 && std::memcmp(first.data(), "\xEF\xBB\xBF", 3) == 0) {
        fail_at(first, 0, "the text begins with a byte-order mark");
    }
    prepare_heap(estimate_tree_bytes(first, file.size()));
    TreeBuilder builder;
    builder.stack.reserve(256);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, builder);
    if (!result.IsError() && stream.bad_offset == std::string_view::npos) return std::move(builder.stack.back());
    // Failed: the line and column need the text up to the place.
    std::size_t offset = result.IsError() ? result.Offset() : std::string_view::npos;
    std::string reason = result.IsError() ? parse_failure(builder, result) : std::string();
    if (stream.bad_offset != std::string_view::npos && (offset == std::string_view::npos || stream.bad_offset <= offset)) {
        offset = stream.bad_offset;
        reason = stream.bad_reason;
    }
    const std::string text = read_file(path);
    fail_at(text, offset, reason);
}

namespace {

// text.data()[text.size()] is a NUL byte.
Value parse_terminated(std::string_view text) {
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) {
        fail_at(text, 0, "the text begins with a byte-order mark");
    }
    if (const std::size_t bad = find_invalid_utf8(text); bad != std::string_view::npos) {
        fail_at(text, bad, "invalid UTF-8");
    }
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        fail_at(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()), "NUL character");
    }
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
