#pragma once

namespace platform::foundation {

// Lets the process's threads share two heap arenas: the main thread's and one for all
// others. The C library otherwise gives threads that allocate at once arenas of their
// own, and each arena keeps up to twice the largest block the program has freed before
// it gives memory back: with decoding, composing and encoding each on a thread of its
// own, a render held about two frames' worth of free memory in every one of them. Call
// first thing in main, before any thread starts.
void shareHeapArenas();

}  // namespace platform::foundation
