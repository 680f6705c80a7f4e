#pragma once
// Reading shared out over a few threads: the program's pool of readers and the rules a read in
// parts keeps (the in-memory search keys are read this way, see BoxAccess::forEachStoredFields).
//
// The store is used from one thread. A read in parts stays within that rule because:
// - the thread that starts it holds the read transaction open and waits until every part has
//   ended (it reads one part itself): the stored bytes the parts look at are spans into that
//   transaction, valid for the read's life, and no part keeps one past its part;
// - nothing writes while the parts run: the starting thread is busy with them, and a write
//   through a store access on a thread reading a part is refused (BoxAccess throws);
// - what a part runs on each record (a kind's searchKey) is made from that record alone: it
//   reads no store, no cache and no other shared state, and writes only its part's own output.
#include <cstddef>
#include <functional>

class QThreadPool;

namespace data {

// The program's pool of reading threads, one for its life: the readers() the machine runs at
// once, less the thread that starts a read (it reads a part too).
QThreadPool& readPool();

// How many threads read the parts of one read at most: as many as the machine runs at once, at
// most four (the keys are read little sooner by more).
std::size_t readers();

// How many parts `records` records make: one per 5,000 (fewer are read sooner than a thread
// starts), at least one, at most readers().
std::size_t partsFor(std::size_t records);

// Runs read(part) for every part in [0, parts), the calling thread and the pool's threads
// sharing them, and returns once every part has ended; a failure of any part is thrown then (the
// first by part number). One part runs on the calling thread alone.
void readInParts(std::size_t parts, const std::function<void(std::size_t part)>& read);

// Whether this thread is running a part of a read in parts now (the store accesses refuse to
// write then).
bool readingPart();

// Throws std::logic_error when this thread is running a part of a read in parts: the store is
// not written while its bytes are read on other threads.
void refuseWriteWhileReadingParts();

} // namespace data
