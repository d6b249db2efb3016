/*
 * Sets glibc's limit on malloc arenas for the whole process.
 */
#include "platform/foundation/HeapArenas.h"

#include <malloc.h>

namespace platform::foundation {

void shareHeapArenas() { mallopt(M_ARENA_MAX, 2); }

}  // namespace platform::foundation
