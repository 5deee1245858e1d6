// JSON text → value tree: the bytes are checked here (no byte-order mark,
// UTF-8, no NUL), the grammar is parser.cpp's. A text in memory is checked
// whole before it is parsed; a file is read in pieces, each checked before
// the parser gets it.
#include "json/reader.h"

#include "json/error.h"
#include "json/memory.h"
#include "json/parser.h"
#include "utils/fs_util.h"

#include <cstdint>
#include <cstring>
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

// A file read in pieces into one buffer, for the parser. Bytes that break
// UTF-8, a NUL or a byte-order mark end the text there (the parse then
// fails, and the reader names the fault). A token longer than a piece
// grows the buffer, so each byte is read once and moved a bounded number
// of times.
class FilePieces final : public detail::TextSource {
public:
    static constexpr std::size_t kPiece = 256u << 10;

    explicit FilePieces(FileReader& file) : file_(file), buffer_(kPiece + 1) {
        begin_ = end_ = buffer_.data();
        buffer_[0] = '\0';
        read_more(0);
        if (end_ - begin_ >= 3 && std::memcmp(begin_, "\xEF\xBB\xBF", 3) == 0) stop_at(begin_);
    }

    bool refill(const char* keep) override {
        if (done_) return false;
        const std::size_t kept = static_cast<std::size_t>(end_ - keep);
        offset_ += static_cast<std::size_t>(keep - begin_);
        if (kept + kPiece / 2 > buffer_.size() - 1) {
            std::vector<char> bigger(2 * buffer_.size());
            std::memcpy(bigger.data(), keep, kept);
            buffer_.swap(bigger);
        } else {
            std::memmove(buffer_.data(), keep, kept);
        }
        begin_ = buffer_.data();
        end_ = begin_ + kept;
        read_more(kept);
        return true;
    }

    std::string_view first_piece() const { return first_piece_; }
    bool stopped_early() const { return stopped_early_; }

private:
    // Fills the buffer after its first `kept` bytes.
    void read_more(std::size_t kept) {
        char* at = buffer_.data() + kept;
        const std::size_t got = file_.read(at, buffer_.size() - 1 - kept);
        if (first_piece_.empty() && offset_ == 0) first_piece_.assign(at, got);
        end_ = at + got;
        *const_cast<char*>(end_) = '\0';
        if (got == 0) {
            done_ = true;
            if (utf8_.incomplete()) stopped_early_ = true;
            return;
        }
        const std::size_t bad = utf8_.check(reinterpret_cast<const unsigned char*>(at), got);
        if (bad != std::string_view::npos) stop_at(at + bad);
    }
    void stop_at(const char* at) {
        end_ = at;
        *const_cast<char*>(end_) = '\0';
        done_ = stopped_early_ = true;
    }

    FileReader& file_;
    std::vector<char> buffer_;  // room for the bytes and the NUL after them
    bool done_ = false;
    bool stopped_early_ = false;
    Utf8Checker utf8_;
    std::string first_piece_;
};

// What is wrong with the bytes of a whole text, before any JSON is read: a
// byte-order mark, else the first byte that breaks UTF-8, else the first
// NUL.
void check_bytes(std::string_view text) {
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) {
        fail_at(text, 0, "the text begins with a byte-order mark");
    }
    if (const std::size_t bad = find_invalid_utf8(text); bad != std::string_view::npos) {
        fail_at(text, bad, "invalid UTF-8");
    }
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        fail_at(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()), "NUL character");
    }
}

}  // namespace

Value parse_file(std::string_view path) {
    FileReader file(path);
    FilePieces pieces(file);
    prepare_heap(estimate_tree_bytes(pieces.first_piece(), file.size()));
    try {
        Value tree = detail::parse_text(pieces);
        if (!pieces.stopped_early()) return tree;
    } catch (const detail::SyntaxError&) {
    }
    // Failed: the line and column need the text up to the place, and the
    // faults are named as parse() names them, bytes before JSON.
    const std::string text = read_file(path);
    check_bytes(text);
    try {
        detail::WholeText whole(text.c_str(), text.size());
        detail::parse_text(whole);
    } catch (const detail::SyntaxError& e) {
        fail_at(text, e.offset, e.reason);
    }
    fail_at(text, text.size(), "the file changed while it was read");
}

namespace {

// text.data()[text.size()] is a NUL byte.
Value parse_terminated(std::string_view text) {
    check_bytes(text);
    if (text.size() > kPrepareHeapAbove) {
        prepare_heap(estimate_tree_bytes(text.substr(0, FilePieces::kPiece), text.size()));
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
