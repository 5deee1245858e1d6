// The digests the backups record of a document's bytes: they tell whether
// a document is still what a batch read or wrote.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace splicora::backups {

// A digest of a document's bytes: "<size>:w<16 hex digits>", a 64-bit hash
// of its 8-byte words in four lanes (a few gigabytes a second, where the
// FNV-1a of earlier versions, "<size>:<16 hex digits>", takes a second for
// a large draft). It tells whether a document is still what a batch read
// or wrote; it is no protection against deliberate forgery. Records
// written by earlier versions keep their FNV-1a digests: matches() checks
// bytes against a digest of either form.
class Digester {
public:
    Digester();
    void add(std::string_view bytes);
    std::string result() const;

private:
    void stripe(const unsigned char* p);
    std::uint64_t lanes_[4];
    unsigned char pending_[32];  // the bytes of a stripe not yet whole
    std::size_t pending_size_ = 0;
    std::uint64_t size_ = 0;
};
std::string digest(std::string_view bytes);
// Whether `bytes` have the digest `recorded`, of this version or an earlier one.
bool matches(std::string_view bytes, std::string_view recorded);

}  // namespace splicora::backups
