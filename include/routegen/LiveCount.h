#pragma once

#include <atomic>
#include <cstddef>

namespace zel::kelvane {

/// Reads the counts; defined by the tests alone.
class CLiveCountForTest;

/// A member that counts the live objects of its owner class, copies
/// included, so that a test can see that a destructor released them all.
/// Each thread keeps its own tally, written by that thread alone: counting
/// takes no locked instruction, which would stall on the stores of the object
/// being built. An object destroyed on another thread than its own still
/// counts right, as Get adds up every thread's tally.
template <class Owner> class CLiveCount {
public:
    CLiveCount() { Add(1); }
    CLiveCount(const CLiveCount&) { Add(1); }
    CLiveCount& operator=(const CLiveCount&) { return *this; }
    ~CLiveCount() { Add(-1); }

private:
    friend class CLiveCountForTest;

    /// Objects of the owner class not yet destroyed, in the whole program.
    static std::size_t Get()
    {
        std::ptrdiff_t live = 0;
        for (const Tally* tally = s_tallies.load(std::memory_order_acquire); tally; tally = tally->next)
            live += tally->count.load(std::memory_order_relaxed);
        return static_cast<std::size_t>(live);
    }

    /// Kept to the end of the program, also past its thread, so that the
    /// objects it counted stay counted.
    struct Tally {
        std::atomic<std::ptrdiff_t> count{0};
        Tally* next = nullptr;
    };

    static void Add(std::ptrdiff_t change)
    {
        // Set at the thread's first count: no guard of a dynamic initializer
        // on every one.
        Tally* tally = t_tally;
        if (!tally) [[unlikely]]
            t_tally = tally = Register();
        tally->count.store(tally->count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
    }
    static Tally* Register()
    {
        auto* tally = new Tally;
        tally->next = s_tallies.load(std::memory_order_relaxed);
        while (!s_tallies.compare_exchange_weak(tally->next, tally, std::memory_order_release,
                                                std::memory_order_relaxed)) {
        }
        return tally;
    }

    static inline std::atomic<Tally*> s_tallies{nullptr};
    static inline constinit thread_local Tally* t_tally = nullptr;
};

} // namespace zel::kelvane
