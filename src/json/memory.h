// Memory and files for large documents.
//
// Reading a document builds a tree about as large as the file. Fresh memory
// touched page by page costs a page fault per 4 KiB, which on virtual
// machines costs more than the parsing itself; prepare_heap asks the system
// for those pages in bulk instead. The file itself is read in pieces into
// one small reused buffer, so it never exists whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace splicora::json {

// Makes about `bytes` of heap ready for the allocations of a parse. Best
// effort; changes no result.
void prepare_heap(std::size_t bytes) noexcept;

// A file opened for reading in pieces.
class FileReader {
public:
    explicit FileReader(std::string_view path);  // IoError naming the file
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    std::uint64_t size() const { return size_; }  // when it was opened
    // Up to `n` bytes into `into`; 0 at the end. IoError naming the file.
    std::size_t read(char* into, std::size_t n);

private:
    std::string path_;
    std::uint64_t size_ = 0;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace splicora::json
