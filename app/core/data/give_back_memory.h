#pragma once
// Gives memory back to the system: what the allocator keeps from freed blocks (a long list let
// go frees many small blocks; the allocator would otherwise keep their pages for later use),
// and the pages of a block still held whose contents are no longer needed.
namespace data {

void giveBackFreedMemory();

// Gives back the whole pages within [from, to), memory the caller holds and will not read
// again before writing it (the pages read as zeros afterwards): the storage of elements
// destroyed in place, so that freeing the block later has fewer pages to give back at once.
void giveBackPages(const void* from, const void* to);

} // namespace data
