#include "json/memory.h"

#include "json/error.h"
#include "utils/fs_util.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__linux__)
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#define SPLICORA_GLIBC_HEAP 1
#endif

namespace splicora::json {

void prepare_heap(std::size_t bytes) noexcept {
#if defined(SPLICORA_GLIBC_HEAP) && defined(MADV_POPULATE_WRITE)
    // Blocks below glibc's mmap threshold come from the heap; populating them
    // and giving them back leaves populated free memory at the heap's top,
    // which the tree's small allocations then use. A high trim threshold
    // keeps it there between documents.
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        return true;
    }();
    (void)tuned;
    constexpr std::size_t kBlock = 8u << 20;
    constexpr std::size_t kMaxBlocks = 128;
    void* blocks[kMaxBlocks];
    std::size_t count = 0;
    for (std::size_t done = 0; done < bytes && count < kMaxBlocks; done += kBlock) {
        const std::size_t size = std::min(kBlock, bytes - done);
        if (size < (256u << 10)) break;
        void* p = std::malloc(size);
        if (!p) break;
        const std::size_t page = 4096;
        auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
        auto end = (reinterpret_cast<std::uintptr_t>(p) + size) & ~(page - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
        blocks[count++] = p;
    }
    for (std::size_t i = count; i > 0; --i) std::free(blocks[i - 1]);
#else
    (void)bytes;
#endif
}

#if defined(__linux__)

namespace {
constexpr std::size_t kMapAtLeast = 1u << 20;
}  // namespace

FileBuffer::FileBuffer(std::string_view path) {
    const std::string p(path);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw IoError("cannot open " + p + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw IoError("cannot read " + p + ": " + std::strerror(code));
    }
    const std::size_t expected = static_cast<std::size_t>(st.st_size);
    if (expected < kMapAtLeast) {
        // Small files: a plain read is cheaper than mapping.
        ::close(fd);
        const std::string bytes = read_file(path);
        size_ = bytes.size();
        data_ = new char[size_ + 1];
        std::memcpy(data_, bytes.data(), size_);
        data_[size_] = '\0';
        return;
    }
    mapped_ = expected + 1;
    void* m = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (m == MAP_FAILED) {
        ::close(fd);
        throw IoError("cannot read " + p + ": out of memory");
    }
    data_ = static_cast<char*>(m);
    while (size_ < expected) {
        const ssize_t got = ::read(fd, data_ + size_, expected - size_);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            ::munmap(data_, mapped_);
            throw IoError("cannot read " + p + ": " + std::strerror(code));
        }
        if (got == 0) break;  // the file shrank meanwhile
        size_ += static_cast<std::size_t>(got);
    }
    ::close(fd);
    data_[size_] = '\0';
}

FileBuffer::~FileBuffer() {
    if (mapped_) {
        ::munmap(data_, mapped_);
    } else {
        delete[] data_;
    }
}

#else

FileBuffer::FileBuffer(std::string_view path) {
    const std::string bytes = read_file(path);
    size_ = bytes.size();
    data_ = new char[size_ + 1];
    std::memcpy(data_, bytes.data(), size_);
    data_[size_] = '\0';
}

FileBuffer::~FileBuffer() { delete[] data_; }

#endif

}  // namespace splicora::json
