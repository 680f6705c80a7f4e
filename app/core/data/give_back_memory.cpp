#include "core/data/give_back_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace data {

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace data
