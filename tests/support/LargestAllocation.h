#pragma once

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TESSERA_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSERA_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef TESSERA_ALLOCATION_HOOKS
// From the sanitizer runtime's interface (GCC ships the runtime without this header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace tessera::test {

// The largest single heap block asked for while a probe is open, seen through AddressSanitizer's allocation
// hooks (so even a block that is never touched, or freed at once, counts). Without the sanitizer nothing is
// seen: available() is false and bytes() stays 0.
class LargestAllocation {
public:
    LargestAllocation() {
        install();
        largest().store(0);
        open().store(true);
    }
    ~LargestAllocation() { open().store(false); }
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    size_t bytes() const { return largest().load(); }

    static bool available() {
#ifdef TESSERA_ALLOCATION_HOOKS
        return install();
#else
        return false;
#endif
    }

private:
    static std::atomic<size_t>& largest() {
        static std::atomic<size_t> value{0};
        return value;
    }
    static std::atomic<bool>& open() {
        static std::atomic<bool> value{false};
        return value;
    }
    // The sanitizer takes only a few hooks per process and never removes them: one, installed once.
    static bool install() {
#ifdef TESSERA_ALLOCATION_HOOKS
        static const bool installed =
            __sanitizer_install_malloc_and_free_hooks(
                [](const volatile void*, size_t size) {
                    if (!open().load(std::memory_order_relaxed))
                        return;
                    size_t seen = largest().load(std::memory_order_relaxed);
                    while (size > seen && !largest().compare_exchange_weak(seen, size)) {
                    }
                },
                [](const volatile void*) {}) != 0;
        return installed;
#else
        return false;
#endif
    }
};

}  // namespace tessera::test
