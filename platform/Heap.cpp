#include "platform/Heap.h"

#include <malloc.h>

namespace mirvale {

void UseOneHeap() {
    mallopt(M_ARENA_MAX, 1);
}

}  // namespace mirvale
