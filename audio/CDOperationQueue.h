#pragma once

#include <functional>

namespace TesseraAudio {

// The audio layer's background work (buffer loading, creating the audio manager): each operation runs on a
// thread of its own, and whatever it hands back runs on the main thread when the frame driver drains the
// queue, once per frame. Engine objects, notifications and scripts are main-thread only, so an operation
// touches them only through what it hands back.
class CDOperationQueue {
public:
    // Starts work on a new thread. Main thread.
    static void addOperation(std::function<void()> work);
    // Queues fn for the next drain. Any thread.
    static void performOnMainThread(std::function<void()> fn);
    // Runs what was handed back, in the order it was queued (also what those calls hand back), and joins the
    // threads whose work has ended. Main thread: the frame driver calls it after every frame.
    static void drainMainThread();
    // True while an operation runs or a hand-back waits for the drain. Main thread.
    static bool busy();
};

}  // namespace TesseraAudio
