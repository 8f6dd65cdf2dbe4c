#include "platform/core/processheap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ProcessHeap {

void keepSpareForBursts()
{
#if defined(__GLIBC__)
    // A megabyte is about what one large list reply allocates; it stays resident at most once.
    constexpr int kSpareBytes = 1024 * 1024;
    mallopt(M_TOP_PAD, kSpareBytes);
#endif
}

} // namespace ProcessHeap
