#include "json/parser.h"

#include "base/texts.h"
#include "base/utf8.h"

#include "json/text_scan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace splicora::json::detail {
namespace {

inline bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Member names hash by whole words; equal hashes are only a hint, the names
// are compared when it matters.
inline std::uint64_t hash_name(const char* s, std::size_t n) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; s += 8, n -= 8) {
        h = (h ^ load8(s)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (n > 0) {
        std::uint64_t w = 0;
        if (n & 4) {
            std::uint32_t four;
            std::memcpy(&four, s, 4);
            w = four;
            s += 4;
        }
        if (n & 2) {
            std::uint16_t two;
            std::memcpy(&two, s, 2);
            w = (w << 16) | two;
            s += 2;
        }
        if (n & 1) w = (w << 8) | static_cast<unsigned char>(*s);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return h;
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

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Numbers that the reader has always refused as too big, by RapidJSON's
// rules (its reader fed ours until we parsed ourselves): an integer part
// past about 1.8e307 followed by more digits, or a positive exponent above
// 308 plus the fraction digits it reads into its mantissa. Some of them
// are finite ("0e309"), some larger reals pass them ("2e308", which we
// refuse once it is read). Only tokens off the fast paths get here: more
// than 18 digits, or an exponent.
bool too_big_as_ever(std::string_view t) {
    std::size_t i = 0;
    const std::size_t n = t.size();
    const bool minus = t[0] == '-';
    if (minus) ++i;
    std::uint64_t whole = 0;
    double d = 0;
    bool real = false;  // the digits went on past 64 bits, into d
    int significant = 0;
    if (i < n && t[i] == '0') {
        ++i;
    } else {
        const std::uint64_t limit = minus ? 0x0CCCCCCCCCCCCCCCull : 0x1999999999999999ull;
        const unsigned last = minus ? 8 : 5;
        for (; i < n && is_digit(t[i]); ++i) {
            const auto digit = static_cast<unsigned>(t[i] - '0');
            if (!real && whole >= limit && (whole != limit || digit > last)) {
                d = static_cast<double>(whole);
                real = true;
            }
            if (!real) {
                whole = whole * 10 + digit;
                ++significant;
                continue;
            }
            if (d >= 1.7976931348623157e307) return true;
            d = d * 10 + digit;
        }
    }
    int fraction = 0;  // digits after the point taken into the mantissa
    if (i < n && t[i] == '.') {
        ++i;
        if (!real) {
            for (; i < n && is_digit(t[i]) && whole <= 0x1FFFFFFFFFFFFFull; ++i) {
                whole = whole * 10 + static_cast<unsigned>(t[i] - '0');
                ++fraction;
                if (whole != 0) ++significant;
            }
            d = static_cast<double>(whole);
        }
        for (; i < n && is_digit(t[i]); ++i) {
            if (significant < 17) {
                d = d * 10 + (t[i] - '0');
                ++fraction;
                if (d > 0) ++significant;
            }
        }
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && t[i] == '-') return false;
        if (i < n && t[i] == '+') ++i;
        const long long most = 308LL + fraction;
        long long exponent = 0;
        for (; i < n && is_digit(t[i]); ++i) {
            exponent = exponent * 10 + (t[i] - '0');
            if (exponent > most) return true;
        }
    }
    return false;
}

class Parser {
public:
    explicit Parser(TextSource& source) : source_(source), p_(source.begin()) { values_.reserve(256); }

    Value run() {
        skip_space();
        if (at_end()) fail(p_, tr("Tài liệu trống"));
        for (;;) {
            // A value starts at p_ (spaces skipped).
            switch (*p_) {
                case '{':
                    enter(true);
                    ++p_;
                    skip_space();
                    if (*p_ == '}') {
                        ++p_;
                        close_object();
                        break;
                    }
                    member_name();
                    continue;
                case '[':
                    enter(false);
                    ++p_;
                    skip_space();
                    if (*p_ == ']') {
                        ++p_;
                        close_array();
                        break;
                    }
                    continue;
                case '"': values_.push_back(string_value()); break;
                case 't': values_.push_back(literal("true", 4, Value(true))); break;
                case 'f': values_.push_back(literal("false", 5, Value(false))); break;
                case 'n': values_.push_back(literal("null", 4, Value())); break;
                case 'N': values_.push_back(literal("NaN", 3, Value(std::numeric_limits<double>::quiet_NaN()))); break;
                case 'I': values_.push_back(literal("Infinity", 8, Value(std::numeric_limits<double>::infinity()))); break;
                default: values_.push_back(number()); break;
            }
            // After a value: the next one in its container, or the end.
            for (;;) {
                skip_space();
                if (frames_.empty()) {
                    if (!at_end()) fail(p_, tr("Sau giá trị gốc của tài liệu không được có giá trị nào khác"));
                    return std::move(values_.back());
                }
                const char c = *p_;
                if (frames_.back().object) {
                    if (c == ',') {
                        ++p_;
                        skip_space();
                        member_name();
                        break;
                    }
                    if (c != '}') fail(p_, tr("Thiếu dấu phẩy hoặc '}' sau một mục của đối tượng"));
                    ++p_;
                    close_object();
                } else {
                    if (c == ',') {
                        ++p_;
                        skip_space();
                        break;
                    }
                    if (c != ']') fail(p_, tr("Thiếu dấu phẩy hoặc ']' sau một phần tử của danh sách"));
                    ++p_;
                    close_array();
                }
            }
        }
    }

private:
    struct Frame {
        std::size_t first;  // index in values_ of its first element or name
        bool object;
    };
    struct NameSlot {
        std::uint64_t hash = 0;
        std::string_view name;
    };
    struct Slot {
        std::uint64_t hash;
        std::uint32_t generation;
    };

    TextSource& source_;
    const char* p_;
    std::vector<Value> values_;
    std::vector<Frame> frames_;
    std::vector<std::uint64_t> key_hashes_;  // one per name of the open objects
    std::string scratch_;                    // a string with escapes, decoded
    std::array<NameSlot, 1024> names_{};     // this parse's cache of shared names
    std::vector<Slot> table_;
    std::uint32_t generation_ = 0;

    [[noreturn]] void fail(const char* at, std::string reason) const {
        throw SyntaxError{source_.offset() + static_cast<std::size_t>(at - source_.begin()), std::move(reason)};
    }

    // At the end of the bytes ready: asks for more, keeping [keep, end)
    // and moving `at` with them. False at the end of the text.
    bool more(const char*& keep, const char*& at) {
        const std::size_t into = static_cast<std::size_t>(at - keep);
        if (!source_.refill(keep)) return false;
        keep = source_.begin();
        at = keep + into;
        return true;
    }

    bool at_end() { return *p_ == '\0' && p_ == source_.end(); }

    void skip_space() {
        for (;;) {
            const char c = *p_;
            if (static_cast<unsigned char>(c) > ' ') return;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++p_;
                // Indents are runs of spaces.
                while (p_ + 8 <= source_.end() && load8(p_) == ' ' * kOnes) p_ += 8;
                continue;
            }
            if (c == '\0' && p_ == source_.end()) {
                const char* keep = p_;
                if (more(keep, p_)) continue;
            }
            return;
        }
    }

    void enter(bool object) {
        if (frames_.size() >= static_cast<std::size_t>(kMaxDepth)) {
            fail(p_, fill(tr("lồng sâu hơn {depth} tầng"), {{"depth", std::to_string(kMaxDepth)}}));
        }
        frames_.push_back({values_.size(), object});
    }

    void close_array() {
        const std::size_t first = frames_.back().first;
        frames_.pop_back();
        const std::size_t count = values_.size() - first;
        Value v = Value::adopt_array(values_.data() + first, count);
        values_.resize(first);
        values_.push_back(std::move(v));
    }

    void close_object() {
        const std::size_t first = frames_.back().first;
        frames_.pop_back();
        const std::size_t count = (values_.size() - first) / 2;
        const std::uint64_t* hashes = key_hashes_.data() + (key_hashes_.size() - count);
        Value v = has_duplicate(hashes, count) ? merge_duplicates(first, count)
                                               : Value::adopt_object(values_.data() + first, count);
        values_.resize(first);
        key_hashes_.resize(key_hashes_.size() - count);
        values_.push_back(std::move(v));
    }

    // The word at p_, which gives v.
    Value literal(const char* word, std::size_t n, Value v) {
        const char* start = p_;
        while (static_cast<std::size_t>(source_.end() - start) < n) {
            if (!more(start, p_)) break;
        }
        if (static_cast<std::size_t>(source_.end() - start) < n || std::memcmp(start, word, n) != 0) {
            fail(start, tr("Giá trị không hợp lệ"));
        }
        p_ = start + n;
        return v;
    }

    // ---- strings ----

    // The text of the string whose opening quotation mark is at p_, which
    // ends past it. The view is into the buffer (no escapes) or scratch_.
    std::string_view string_text() {
        const char* start = p_;  // the quotation mark
        const char* q = start + 1;
        for (;;) {
            q = skip_plain(q, source_.end());
            while (!kStops.stop[static_cast<unsigned char>(*q)]) ++q;
            if (*q == '"') {
                p_ = q + 1;
                return {start + 1, static_cast<std::size_t>(q - start - 1)};
            }
            if (*q == '\\') return escaped_text(start, q);
            if (q != source_.end()) fail(q, tr("Mã hóa không hợp lệ trong chuỗi"));  // a control character
            if (!more(start, q)) fail(q, tr("Thiếu dấu ngoặc kép đóng chuỗi"));
        }
    }

    // The rest of a string with escapes, from the first backslash at q.
    std::string_view escaped_text(const char* start, const char* q) {
        scratch_.assign(start + 1, q);
        for (;;) {
            // q is at a backslash, a quotation mark or the end of the bytes.
            if (*q == '"') {
                p_ = q + 1;
                return scratch_;
            }
            if (*q == '\\') {
                // An escape (two of them for a surrogate pair) may continue
                // past the bytes ready.
                const char* keep = q;
                while (source_.end() - q < 12 && more(keep, q)) {
                }
                q = escape(q);
            } else if (q != source_.end()) {
                fail(q, tr("Mã hóa không hợp lệ trong chuỗi"));
            } else {
                const char* keep = q;
                if (!more(keep, q)) fail(q, tr("Thiếu dấu ngoặc kép đóng chuỗi"));
            }
            const char* run = q;
            while (!kStops.stop[static_cast<unsigned char>(*q)]) ++q;
            scratch_.append(run, q);
        }
    }

    static int hex_value(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // The four hex digits after "\u" at q, or -1.
    static int hex4(const char* q) {
        int unit = 0;
        for (int i = 2; i < 6; ++i) {
            const int d = hex_value(q[i]);
            if (d < 0) return -1;
            unit = unit * 16 + d;
        }
        return unit;
    }

    // Decodes the escape at q into scratch_; returns the byte after it.
    const char* escape(const char* q) {
        char c = 0;
        switch (q[1]) {
            case '"': c = '"'; break;
            case '\\': c = '\\'; break;
            case '/': c = '/'; break;
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            case 'u': break;
            default: fail(q, tr("Ký tự thoát không hợp lệ trong chuỗi"));
        }
        if (c) {
            scratch_.push_back(c);
            return q + 2;
        }
        const int unit = hex4(q);
        if (unit < 0) fail(q, tr("Chữ số hex sai sau \\u trong chuỗi"));
        unsigned code = static_cast<unsigned>(unit);
        const char* after = q + 6;
        if (code >= 0xD800 && code <= 0xDFFF) {
            const int low = code <= 0xDBFF && after[0] == '\\' && after[1] == 'u' ? hex4(after) : -1;
            if (low < 0xDC00 || low > 0xDFFF) fail(q, tr("một \\u để lại nửa cặp surrogate lẻ loi"));
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<unsigned>(low) - 0xDC00);
            after += 6;
        }
        utf8::append(scratch_, code);
        return after;
    }

    Value string_value() { return text_value(string_text()); }

    // Text from the buffer or scratch_; short text in the buffer is copied
    // in one piece when 16 bytes can be read.
    Value text_value(std::string_view text) const {
        if (text.size() <= 14 && text.data() != scratch_.data() && source_.end() - text.data() >= 16) {
            return Value::short_text(text.data(), text.size());
        }
        return Value(text);
    }

    // A member name at p_ (spaces skipped), its colon and the spaces after.
    void member_name() {
        if (*p_ != '"') fail(p_, tr("Thiếu tên cho một mục của đối tượng"));
        const std::string_view name = string_text();
        const std::uint64_t hash = hash_name(name.data(), name.size());
        key_hashes_.push_back(hash);
        values_.push_back(name_value(name, hash));
        skip_space();
        if (*p_ != ':') fail(p_, tr("Thiếu dấu hai chấm sau tên một mục của đối tượng"));
        ++p_;
        skip_space();
    }

    // Short names live inline; longer ones are shared through the pool.
    Value name_value(std::string_view name, std::uint64_t hash) {
        if (name.size() <= 14) return text_value(name);
        NameSlot& slot = names_[hash & (names_.size() - 1)];
        if (slot.hash == hash && slot.name == name) return Value::immortal_text(slot.name);
        const std::string_view shared = NamePool::instance().intern(name);
        if (shared.empty()) return Value(name);  // the pool is full
        slot = NameSlot{hash, shared};
        return Value::immortal_text(shared);
    }

    // ---- numbers ----

    // The number at p_: an integer when its token has no fraction and no
    // exponent (beyond 64 bits: kept as its token), else a real.
    Value number() {
        const char* start = p_;
        for (;;) {
            const char* q = start;
            const bool minus = *q == '-';
            if (minus) ++q;
            std::uint64_t mantissa = 0;
            int digits = 0;       // significant digits in mantissa
            int fraction = 0;     // of them, after the point
            bool exact = true;    // mantissa holds every digit
            bool real = false;
            bool exponent = false;
            if (*q == '0') {
                ++q;
            } else if (is_digit(*q)) {
                while (is_digit(*q)) {
                    if (digits < 19) {
                        mantissa = mantissa * 10 + static_cast<unsigned>(*q - '0');
                        ++digits;
                    } else {
                        exact = false;
                    }
                    ++q;
                }
            } else if (minus && *q == 'I') {
                p_ = q;
                return literal("Infinity", 8, Value(-std::numeric_limits<double>::infinity()));
            } else {
                if (q == source_.end() && more(start, q)) continue;
                fail(q, tr("Giá trị không hợp lệ"));
            }
            if (*q == '.') {
                real = true;
                ++q;
                if (!is_digit(*q)) {
                    if (q == source_.end() && more(start, q)) continue;
                    fail(q, tr("Thiếu phần thập phân của số"));
                }
                while (is_digit(*q)) {
                    if (digits < 19 && (digits > 0 || *q != '0')) {
                        mantissa = mantissa * 10 + static_cast<unsigned>(*q - '0');
                        ++digits;
                        ++fraction;
                    } else if (digits == 0) {
                        ++fraction;  // a zero before the first significant digit
                    } else {
                        exact = false;
                    }
                    ++q;
                }
            }
            if (*q == 'e' || *q == 'E') {
                real = exponent = true;
                ++q;
                if (*q == '+' || *q == '-') ++q;
                if (!is_digit(*q)) {
                    if (q == source_.end() && more(start, q)) continue;
                    fail(q, tr("Thiếu số mũ của số"));
                }
                while (is_digit(*q)) ++q;
            }
            if (q == source_.end() && more(start, q)) continue;  // the token may go on
            p_ = q;
            const std::string_view token(start, static_cast<std::size_t>(q - start));
            if (!real && exact && digits <= 18) {
                const auto i = static_cast<std::int64_t>(mantissa);
                return Value(minus ? -i : i);
            }
            // Both the digits and the power of ten exact: one correctly
            // rounded division.
            if (real && !exponent && exact && mantissa < (1ull << 53) && fraction <= 22) {
                const double d = static_cast<double>(mantissa) / kPowersOfTen[fraction];
                return Value(minus ? -d : d);
            }
            if (too_big_as_ever(token)) fail(start, tr("Số quá lớn để lưu dạng double"));
            if (!real) {
                std::int64_t i = 0;
                const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), i);
                if (ec == std::errc() && end == token.data() + token.size()) return Value(i);
                return Value::big_integer(token);
            }
            return Value(real_from_token(token, start));
        }
    }

    double real_from_token(std::string_view token, const char* at) const {
        double d = 0;
        const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), d);
        if (ec == std::errc() && end == token.data() + token.size()) return d;
        if (ec != std::errc::result_out_of_range) fail(at, fill(tr("số không hợp lệ '{number}'"), {{"number", token}}));
        // Too large for a double is refused; too small is a zero with the
        // token's sign, as strtod gives.
        if (const auto exponent = decimal_exponent(token); exponent && *exponent >= 0) {
            fail(at, tr("Số quá lớn để lưu dạng double"));
        }
        return token.front() == '-' ? -0.0 : 0.0;
    }

    // The power of ten of the first significant digit: 2 for "123.4", -3
    // for "0.001e0"; nothing for a zero.
    static std::optional<long long> decimal_exponent(std::string_view token) {
        std::size_t i = token.front() == '-' ? 1 : 0;
        long long position = 0;  // of the first significant digit, from the point
        bool found = false;
        long long integer_digits = 0;
        long long zeros_after_point = 0;
        bool after_point = false;
        for (; i < token.size() && token[i] != 'e' && token[i] != 'E'; ++i) {
            const char c = token[i];
            if (c == '.') {
                after_point = true;
                continue;
            }
            if (!found && c == '0') {
                if (after_point) ++zeros_after_point;
                continue;
            }
            if (!found) {
                found = true;
                if (after_point) position = -(zeros_after_point + 1);
            }
            if (!after_point) ++integer_digits;
        }
        if (!found) return std::nullopt;
        if (integer_digits > 0) position = integer_digits - 1;
        long long exponent = 0;
        if (i < token.size()) {
            ++i;
            const bool negative = token[i] == '-';
            if (token[i] == '+' || token[i] == '-') ++i;
            for (; i < token.size(); ++i) {
                exponent = std::min<long long>(exponent * 10 + (token[i] - '0'), 1'000'000'000);
            }
            if (negative) exponent = -exponent;
        }
        return position + exponent;
    }

    // ---- duplicate names ----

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
            Value& key = values_[first + 2 * i];
            Value& value = values_[first + 2 * i + 1];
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

}  // namespace

Value parse_text(TextSource& source) { return Parser(source).run(); }

}  // namespace splicora::json::detail
