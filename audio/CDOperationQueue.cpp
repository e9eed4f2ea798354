#include "audio/CDOperationQueue.h"

#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace TesseraAudio {

namespace {

struct Queue {
    std::mutex lock;
    std::deque<std::function<void()>> handedBack;
    // Threads by serial number, joined by the hand-back their work queues last; only the main thread
    // touches this map.
    std::unordered_map<unsigned, std::thread> threads;
    unsigned nextSerial = 0;
};

Queue& queue() {
    // Never destroyed: a thread still running at exit must not meet a destroyed queue.
    static Queue* q = new Queue();
    return *q;
}

}  // namespace

void CDOperationQueue::addOperation(std::function<void()> work) {
    Queue& q = queue();
    const unsigned serial = q.nextSerial++;
    // The hand-back that joins the thread is queued by the thread itself, after its work, so it runs only
    // once this map holds the thread (both run on the main thread).
    q.threads.emplace(serial, std::thread([serial, work = std::move(work)] {
                          work();
                          performOnMainThread([serial] {
                              auto it = queue().threads.find(serial);
                              if (it == queue().threads.end())
                                  return;
                              it->second.join();
                              queue().threads.erase(it);
                          });
                      }));
}

void CDOperationQueue::performOnMainThread(std::function<void()> fn) {
    Queue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    q.handedBack.push_back(std::move(fn));
}

void CDOperationQueue::drainMainThread() {
    Queue& q = queue();
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> guard(q.lock);
            if (q.handedBack.empty())
                return;
            fn = std::move(q.handedBack.front());
            q.handedBack.pop_front();
        }
        fn();
    }
}

bool CDOperationQueue::busy() {
    Queue& q = queue();
    std::lock_guard<std::mutex> guard(q.lock);
    return !q.threads.empty() || !q.handedBack.empty();
}

}  // namespace TesseraAudio
