#pragma once
// Gives the memory the allocator keeps from freed blocks back to the system (a long list let
// go frees many small blocks; the allocator would otherwise keep their pages for later use).
namespace data {

void giveBackFreedMemory();

} // namespace data
