// Memory for the blocks of value trees (containers, long texts).
//
// A document of 68 MB is half a million blocks, made one after another by
// the reader and freed together with the tree. The system's allocator pays
// for a search of its free lists on every one of them; here blocks of up to
// 8 KB come from per-thread lists of freed blocks of the same size, else
// from one large piece cut up in order, and go back to those lists when
// freed. Larger blocks go to the system's allocator.
//
// Memory in the lists is kept for the next tree (as the system's allocator
// keeps freed memory), never given back; a thread that ends hands its lists
// to the next thread. Builds with AddressSanitizer (so that it sees each
// block), Windows builds (see block_pool.cpp) and a build that defines
// SPLICORA_SYSTEM_BLOCKS use the system's allocator for every block.
#pragma once

#include <cstddef>

namespace splicora::json::detail {

// `size` bytes, aligned for any scalar; throws std::bad_alloc.
void* allocate_block(std::size_t size);
// A block from allocate_block, with the size it was asked for.
void free_block(void* block, std::size_t size) noexcept;

}  // namespace splicora::json::detail
