#pragma once

namespace tessera::host {

// Keeps the memory a frame frees in the process's heap instead of handing it back to the kernel. The GL
// driver's draw writes into heap memory freed again after the frame; when glibc trims it, the next frame's
// draw faults every page in afresh, which tripled the main thread's cost of a large sprite batch on Mesa's
// software renderer (bench/SpriteBatchBench.cpp). Call once, first thing in a host process.
void keepFreedHeap();

}  // namespace tessera::host
