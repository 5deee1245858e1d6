// JSON text → value tree. The bytes are checked here, by one checker (no
// byte-order mark, UTF-8, no NUL): a text in memory whole before it is
// parsed, a file piece by piece before the parser gets each piece. The
// grammar and the tree are parser.cpp's.
#include "json/reader.h"

#include "base/texts.h"
#include "base/utf8.h"

#include "json/error.h"
#include "json/memory.h"
#include "base/files.h"
#include "json/parser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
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
                const utf8::Lead l = utf8::lead(c);
                if (l.length == 0) return {Fault::InvalidUtf8, base + i};
                need_ = l.length - 1, lo_ = l.low, hi_ = l.high;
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
    if (begins_with_bom(text)) return Fault{0, tr("văn bản bắt đầu bằng dấu thứ tự byte (BOM)")};
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t nul = std::string_view::npos;
    for (std::size_t from = 0; from <= text.size();) {
        Utf8Checker checker(from);
        const Utf8Checker::Found found = checker.check(s + from, text.size() - from);
        if (found.fault == Utf8Checker::Fault::InvalidUtf8) return Fault{found.offset, tr("UTF-8 không hợp lệ")};
        if (found.fault == Utf8Checker::Fault::Nul) {
            if (nul == std::string_view::npos) nul = found.offset;
            from = found.offset + 1;
            continue;
        }
        if (checker.pending() > 0) return Fault{checker.pending_offset(), tr("UTF-8 không hợp lệ")};
        break;
    }
    if (nul != std::string_view::npos) return Fault{nul, tr("ký tự NUL")};
    return std::nullopt;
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
    throw ParseError(fill(tr("dòng {line}, cột {column}: {reason}"),
                          {{"line", std::to_string(line)}, {"column", std::to_string(column)}, {"reason", reason}}),
                     line, column);
}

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

// Texts in memory larger than this get their heap made ready first.
constexpr std::size_t kPrepareHeapAbove = 4u << 20;

// A file read in pieces into one buffer, for the parser. The parser only
// ever gets whole, valid UTF-8 sequences: a sequence split between two
// pieces is held back until the next piece completes it, and a byte-order
// mark, bytes that break UTF-8 or a NUL end the text there (the parse then
// fails, and the reader names the fault). A token longer than a piece grows
// the buffer, so that each byte is moved a bounded number of times.
class FilePieces final : public detail::TextSource {
public:
    FilePieces(FileReader& file, std::size_t piece, const std::function<void(std::string_view)>& seen)
        : file_(file), seen_(seen), piece_(std::max<std::size_t>(piece, 1)), buffer_(piece_ + kMaxHeld + 1) {
        begin_ = end_ = buffer_.data();
        buffer_[0] = '\0';
        read_more(0);
    }

    bool refill(const char* keep) override {
        if (done_) return false;
        const std::size_t kept = static_cast<std::size_t>(end_ - keep);
        offset_ += static_cast<std::size_t>(keep - begin_);
        if (kept > piece_ / 2 && kept + kMaxHeld + piece_ + 1 > buffer_.size()) {
            std::vector<char> bigger(std::max(2 * buffer_.size(), kept + kMaxHeld + piece_ + 1));
            std::memcpy(bigger.data(), keep, kept);
            buffer_.swap(bigger);
        } else {
            std::memmove(buffer_.data(), keep, kept);
        }
        read_more(kept);
        return true;
    }

    std::string_view first_piece() const { return first_piece_; }
    bool stopped_early() const { return stopped_early_; }
    // Where the text handed to the parser ends, as an offset in the file.
    std::size_t handed() const { return offset_ + static_cast<std::size_t>(end_ - begin_); }

private:
    static constexpr std::size_t kMaxHeld = 3;  // the start of a sequence of up to 4 bytes

    // After the first `kept` bytes of the buffer: the bytes held back, then
    // the next piece of the file; at least one byte more, or the end.
    void read_more(std::size_t kept) {
        char* const base = buffer_.data();
        begin_ = base;
        std::size_t ready = kept;
        do {
            std::memcpy(base + ready, held_, held_size_);
            const std::size_t room = buffer_.size() - 1 - ready - held_size_;
            const std::size_t got = file_.read(base + ready + held_size_, std::min(piece_, room));
            if (seen_ && got > 0) seen_(std::string_view(base + ready + held_size_, got));
            if (!started_) first_piece_.assign(base + ready + held_size_, got);
            if (got == 0) {
                stop(held_size_ > 0);  // a sequence cut short by the end
                break;
            }
            const Utf8Checker::Found found =
                utf8_.check(reinterpret_cast<const unsigned char*>(base + ready + held_size_), got);
            std::size_t end = ready + held_size_ + got;
            if (found.fault != Utf8Checker::Fault::None) {
                end = found.offset - offset_;
                stop(true);
            } else {
                held_size_ = utf8_.pending();
                end -= held_size_;
                std::memcpy(held_, base + end, held_size_);
            }
            started_ = true;
            if (offset_ == 0 && end >= 3 && !bom_checked_) {
                bom_checked_ = true;
                if (begins_with_bom(std::string_view(base, end))) {
                    end = 0;
                    stop(true);
                }
            }
            ready = end;
        } while (ready == kept && !done_);
        end_ = base + ready;
        buffer_[ready] = '\0';
    }
    void stop(bool early) {
        done_ = true;
        stopped_early_ = early;
    }

    FileReader& file_;
    const std::function<void(std::string_view)>& seen_;
    const std::size_t piece_;
    std::vector<char> buffer_;  // room for the bytes, the held ones, a piece and the NUL after them
    char held_[kMaxHeld] = {};
    std::size_t held_size_ = 0;
    bool started_ = false;
    bool bom_checked_ = false;
    bool done_ = false;
    bool stopped_early_ = false;
    Utf8Checker utf8_;
    std::string first_piece_;
};

}  // namespace

Value parse_file(std::string_view path, std::size_t piece_size) { return parse_file(path, {}, piece_size); }

Value parse_file(std::string_view path, const std::function<void(std::string_view)>& seen, std::size_t piece_size) {
    FileReader file(path);
    FilePieces pieces(file, piece_size, seen);
    prepare_heap(estimate_tree_bytes(pieces.first_piece(), file.size()));
    std::optional<detail::SyntaxError> error;
    try {
        Value tree = detail::parse_text(pieces);
        if (!pieces.stopped_early()) return tree;
    } catch (detail::SyntaxError& e) {
        if (!pieces.stopped_early()) error = std::move(e);
    }
    // Failed: the line and column need the text up to the place, and the
    // faults are named as parse() names them, bytes before JSON.
    const std::string text = read_file(path);
    if (const std::optional<Fault> fault = first_byte_fault(text)) fail_at(text, fault->offset, fault->reason);
    // The text stopped at a fault that the file read again no longer holds.
    if (!error) fail_at(text, pieces.handed(), tr("tệp đã đổi trong lúc đang đọc"));
    fail_at(text, error->offset, error->reason);
}

namespace {

// text.data()[text.size()] is a NUL byte.
Value parse_terminated(std::string_view text) {
    if (const std::optional<Fault> fault = first_byte_fault(text)) fail_at(text, fault->offset, fault->reason);
    if (text.size() > kPrepareHeapAbove) {
        prepare_heap(estimate_tree_bytes(text.substr(0, kFilePiece), text.size()));
    }
    detail::WholeText whole(text.data(), text.size());
    try {
        return detail::parse_text(whole);
    } catch (const detail::SyntaxError& e) {
        fail_at(text, e.offset, e.reason);
    }
}

}  // namespace

Value parse(const std::string& text) { return parse_terminated(text); }

Value parse(std::string_view text) { return parse(std::string(text)); }

Value parse(const char* text) { return parse(std::string(text)); }

}  // namespace splicora::json
