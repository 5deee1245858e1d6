// Memory for large documents.
//
// Reading a document touches about twice its size in fresh memory. Touching
// it page by page costs a page fault per 4 KiB, which on virtual machines
// costs more than the parsing itself; these helpers ask the system for the
// pages in bulk instead. Both are best effort and change no result.
#pragma once

#include <cstddef>
#include <string_view>

namespace splicora::json {

// Makes about `bytes` of heap ready for the allocations of a parse.
void prepare_heap(std::size_t bytes) noexcept;

// The whole file in memory that was mapped in one step, followed by a NUL
// byte; released when the object goes away.
class FileBuffer {
public:
    explicit FileBuffer(std::string_view path);  // IoError naming the file
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;
    std::string_view bytes() const { return {data_, size_}; }
    const char* c_str() const { return data_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;  // 0: data_ came from new[]
};

}  // namespace splicora::json
