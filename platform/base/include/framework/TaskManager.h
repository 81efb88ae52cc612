#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace zel::framework {

class CTaskManagerForTest;

/// The host's cooperative task manager, on one virtual clock. A yield moves
/// the clock forward by the time given and runs the tasks that are due then;
/// nothing ever sleeps.
class CTaskManager {
public:
    using Task = std::function<void()>;

    static CTaskManager& Instance();

    /// Lets other tasks run for `ms` milliseconds of the clock.
    void CtmYield(uint32_t ms, void* task = nullptr, bool flag = false);

    /// Runs `task` once the clock reaches now + `delayMs`, at a later yield.
    uint64_t Schedule(uint64_t delayMs, Task task);
    void Cancel(uint64_t id);
    size_t PendingTasks() const { return m_tasks.size(); }

    /// Milliseconds on the clock.
    uint64_t NowMs() const { return m_nowMs; }

    /// Yields once every `count` calls.
    class CtmYielder {
    public:
        explicit CtmYielder(uint32_t count) : m_count(count == 0 ? 1 : count) {}
        // Inline: loops over every element call it, and most calls only count.
        void CtmYield(uint32_t ms = 0)
        {
            if (++m_calls < m_count)
                return;
            m_calls = 0;
            CTaskManager::Instance().CtmYield(ms);
        }

    private:
        uint32_t m_count;
        uint32_t m_calls = 0;
    };

private:
    friend class CTaskManagerForTest;

    CTaskManager() = default;
    /// Resets the clock and drops pending tasks.
    void Reset();

    /// What a test has run at the nth yield (CTaskManagerForTest::OnYield).
    struct YieldHook {
        /// Yields left until the hooked one; 0 when none is hooked.
        uint64_t countdown = 0;
        Task action;
        bool reached = false;
    };

    uint64_t m_nowMs = 0;
    uint64_t m_yields = 0;
    YieldHook m_yieldHook;
    uint64_t m_nextId = 1;
    std::multimap<uint64_t, std::pair<uint64_t, Task>> m_tasks;
};

class CTimer {
public:
    /// Seconds on the task manager's clock.
    static double GetCurrentSystemTickTimeInSec();
};

/// The system's settings.
class CZelSystem {
public:
    static CZelSystem& Instance();
    bool GetInSimulationMode() const { return m_simulation; }
    void SetInSimulationMode(bool on) { m_simulation = on; }

private:
    bool m_simulation = false;
};

} // namespace zel::framework
