#pragma once

#include <cstddef>
#include <new>

namespace tessera {

// Small blocks carved in the order they are asked for from large chunks; freed blocks are kept per size and
// handed out again for that size, lowest address first. Objects a frame's step walks in turn (actions and
// their parts with the weak blocks to their targets in one arena, the targets in another) then lie side by
// side in creation order however the program's other allocations fall between their creations, and whatever
// order the last scene's objects were freed in. Blocks over kMaxBlock bytes come from the general allocator.
// Chunks are kept for the life of the arena. Any thread.
class CCBlockArena {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kMaxBlock = 1024;

    CCBlockArena();
    ~CCBlockArena();
    CCBlockArena(const CCBlockArena&) = delete;
    CCBlockArena& operator=(const CCBlockArena&) = delete;

    // Aligned to kGranule; size must be the one given to deallocate.
    void* allocate(std::size_t size);
    // Null instead of throwing when memory runs out.
    void* tryAllocate(std::size_t size) noexcept;
    void deallocate(void* block, std::size_t size);

    // Shared by the engine's hot small objects; never destroyed, so blocks may be freed during exit.
    static CCBlockArena& shared();
    // The nodes' own: a visit walks nodes without their actions, which between them would spread the
    // nodes over more cache lines. Never destroyed either.
    static CCBlockArena& nodes();

private:
    // Out of line: this header is read by every object's.
    struct State;
    State* m_pState;
};

// Placed in a class, gives it and its subclasses the blocks of the arena `arena()` returns. Under
// AddressSanitizer the general allocator stays, so that use after free and leaks of these objects are still
// reported.
#if defined(__SANITIZE_ADDRESS__)
#define TESSERA_CHECKED_ALLOCATOR
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSERA_CHECKED_ALLOCATOR
#endif
#endif
#ifdef TESSERA_CHECKED_ALLOCATOR
#define TESSERA_ALLOCATED_FROM(arena)
#else
#define TESSERA_ALLOCATED_FROM(arena)                                                                        \
    static void* operator new(std::size_t size) { return arena().allocate(size); }                           \
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                            \
        return arena().tryAllocate(size);                                                                    \
    }                                                                                                        \
    static void operator delete(void* block, std::size_t size) { arena().deallocate(block, size); }
#endif
// The engine's hot small objects: actions and weak blocks.
#define TESSERA_ARENA_ALLOCATED TESSERA_ALLOCATED_FROM(::tessera::CCBlockArena::shared)

}  // namespace tessera
