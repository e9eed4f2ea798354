#pragma once

#include <cstddef>
#include <new>

namespace tessera {

// Small blocks carved in the order they are asked for from large chunks, freed blocks kept on one list per
// size and handed out again for that size. Objects a frame's step walks together (an action and its parts,
// their targets and the weak blocks to them) then lie side by side however the program's other allocations
// fall between their creations, instead of wherever the general allocator had a gap. Blocks over kMaxBlock
// bytes come from the general allocator. Chunks are kept for the life of the arena. Any thread.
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

private:
    // Out of line: this header is read by every object's.
    struct State;
    State* m_pState;
};

// Placed in a class, gives it and its subclasses the shared arena's blocks. Under AddressSanitizer the
// general allocator stays, so that use after free and leaks of these objects are still reported.
#if defined(__SANITIZE_ADDRESS__)
#define TESSERA_ARENA_ALLOCATED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSERA_ARENA_ALLOCATED
#endif
#endif
#ifndef TESSERA_ARENA_ALLOCATED
#define TESSERA_ARENA_ALLOCATED                                                                              \
    static void* operator new(std::size_t size) { return ::tessera::CCBlockArena::shared().allocate(size); } \
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {                            \
        return ::tessera::CCBlockArena::shared().tryAllocate(size);                                          \
    }                                                                                                        \
    static void operator delete(void* block, std::size_t size) {                                             \
        ::tessera::CCBlockArena::shared().deallocate(block, size);                                           \
    }
#endif

}  // namespace tessera
