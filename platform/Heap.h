// How the process gets its memory.
#pragma once

namespace mirvale {

// Lets all threads allocate from one heap. Call it before the first is started. A heap for each thread suits a busy
// server; in the phone they stand half empty, and growing them page by page holds up the start.
void UseOneHeap();

}  // namespace mirvale
