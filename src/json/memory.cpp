/*
 * Prepares glibc's heap before a large tree is built, and reads files through the system's own
 * file handle. prepare_heap faults memory in once and frees it, so the tree's allocations find
 * pages already present; on other builds it does nothing. FileReader opens the file and records
 * its size in the constructor, hands out bytes through repeated read calls that return 0 at the
 * end, and closes the file in its destructor.
 */
#include "json/memory.h"

#include "json/error.h"
#include "base/files.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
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
    // keeps it there between documents. Huge pages, where the system gives
    // them, mean fewer faults and fewer misses while the tree is walked.
    static const bool tuned = [] {
        // Runs once per process through the static's initializer: a 32 MiB mmap threshold keeps
        // the 8 MiB blocks below inside the heap, and a 512 MiB trim threshold stops free from
        // returning that memory to the system.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        return true;
    }();
    (void)tuned;
    constexpr std::size_t kBlock = 8u << 20;
    constexpr std::size_t kMaxBlocks = 128;
    void* blocks[kMaxBlocks];
    std::size_t count = 0;
    // At most 128 blocks of 8 MiB, 1 GiB in all; 20 MiB becomes 8, 8 and 4 MiB, and a last piece
    // under 256 KiB ends the loop.
    for (std::size_t done = 0; done < bytes && count < kMaxBlocks; done += kBlock) {
        const std::size_t size = std::min(kBlock, bytes - done);
        if (size < (256u << 10)) break;
        void* p = std::malloc(size);
        if (!p) break;
        const std::size_t page = 4096;
        // madvise takes whole pages, so the range is shrunk inward to page boundaries.
        auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
        auto end = (reinterpret_cast<std::uintptr_t>(p) + size) & ~(page - 1);
        if (end > begin) {
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
        }
        blocks[count++] = p;
    }
    // Freed in reverse order of allocation, so each block is released next to the heap's top.
    for (std::size_t i = count; i > 0; --i) std::free(blocks[i - 1]);
#else
    (void)bytes;
#endif
}

#ifdef _WIN32

FileReader::FileReader(std::string_view path) : path_(path) {
    const std::wstring wide = wide_from_utf8(path);
    // The share flags let others write, rename or delete the file while it is open here.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw IoError("cannot open " + path_ + ": " + system_message(GetLastError()));
    handle_ = h;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(h, &size)) size_ = static_cast<std::uint64_t>(size.QuadPart);
}

FileReader::~FileReader() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

std::size_t FileReader::read(char* into, std::size_t n) {
    DWORD got = 0;
    // ReadFile takes a DWORD count, so one call reads at most 1 GiB and may return fewer bytes
    // than asked.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (!ReadFile(static_cast<HANDLE>(handle_), into, want, &got, nullptr)) {
        throw IoError("cannot read " + path_ + ": " + system_message(GetLastError()));
    }
    return got;
}

#else

FileReader::FileReader(std::string_view path) : path_(path) {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw IoError("cannot open " + path_ + ": " + system_message(errno));
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
        // The code is taken before close can change errno; a failed fstat leaves st zeroed, so
        // S_ISDIR is false and errno is used.
        const int code = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd_);
        throw IoError("cannot read " + path_ + ": " + system_message(code));
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileReader::read(char* into, std::size_t n) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, n);
        if (got >= 0) return static_cast<std::size_t>(got);
        // A read interrupted by a signal is retried; any other failure throws.
        if (errno != EINTR) throw IoError("cannot read " + path_ + ": " + system_message(errno));
    }
}

#endif

}  // namespace splicora::json
