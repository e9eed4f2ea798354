#include "engine/base/CCBlockArena.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

namespace tessera {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kClasses = CCBlockArena::kMaxBlock / CCBlockArena::kGranule;

std::size_t sizeClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / CCBlockArena::kGranule; }

}  // namespace

struct CCBlockArena::State {
    std::mutex lock;
    // Per size class, a heap with the lowest address on top: blocks freed in any order are handed out
    // again in address order, so objects made one after another after a scene is torn down lie in order too
    // (a last-freed-first list hands them out scattered).
    std::vector<void*> free[kClasses];
    char* next = nullptr;
    char* end = nullptr;
    std::vector<char*> chunks;
};

CCBlockArena::CCBlockArena() : m_pState(new State()) {}

CCBlockArena::~CCBlockArena() {
    for (char* chunk : m_pState->chunks)
        ::operator delete(chunk);
    delete m_pState;
}

void* CCBlockArena::allocate(std::size_t size) {
    if (size > kMaxBlock)
        return ::operator new(size);
    const std::size_t sizeClass = sizeClassOf(size);
    const std::size_t rounded = (sizeClass + 1) * kGranule;
    State& state = *m_pState;
    std::lock_guard<std::mutex> hold(state.lock);
    std::vector<void*>& freed = state.free[sizeClass];
    if (!freed.empty()) {
        std::pop_heap(freed.begin(), freed.end(), std::greater<void*>());
        void* reused = freed.back();
        freed.pop_back();
        return reused;
    }
    if (static_cast<std::size_t>(state.end - state.next) < rounded) {
        // The old chunk's tail stays unused: less than kMaxBlock bytes of every kChunk.
        state.chunks.reserve(state.chunks.size() + 1);
        char* chunk = static_cast<char*>(::operator new(kChunk));
        state.chunks.push_back(chunk);
        state.next = chunk;
        state.end = chunk + kChunk;
    }
    void* block = state.next;
    state.next += rounded;
    return block;
}

void* CCBlockArena::tryAllocate(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CCBlockArena::deallocate(void* block, std::size_t size) {
    if (!block)
        return;
    if (size > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t sizeClass = sizeClassOf(size);
    State& state = *m_pState;
    std::lock_guard<std::mutex> hold(state.lock);
    std::vector<void*>& freed = state.free[sizeClass];
    try {
        freed.push_back(block);
    } catch (const std::bad_alloc&) {
        return;  // out of memory: the block stays unused rather than lost to a throw from a delete
    }
    std::push_heap(freed.begin(), freed.end(), std::greater<void*>());
}

CCBlockArena& CCBlockArena::shared() {
    static CCBlockArena* arena = new CCBlockArena();
    return *arena;
}

CCBlockArena& CCBlockArena::nodes() {
    static CCBlockArena* arena = new CCBlockArena();
    return *arena;
}

}  // namespace tessera
