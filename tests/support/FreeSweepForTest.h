#pragma once

// Runs an operation with one object deleted and freed at one of its sends or
// yields, and again at the next, until a run no longer reaches that point: a
// raw pointer to a framework object held across a call that can free it is
// then read after it was freed (the sanitizers report it), wherever in the
// operation it is held. The stand-ins' hooks (core::FreeAtSendForTest,
// framework::FreeAtYieldForTest) free the object.
//
//   FreeEachPointInTurnForTest(EnumFreePoint::SEND_FAILED, [&](CFreePointForTest& point) {
//       Project project;                       // fresh objects for each run
//       point.Arm(project.Port(1));            // counted from here
//       RunTheCommand();
//       point.Disarm();                        // what follows is not counted
//       CheckWhatRemains(point.Reached());
//   });

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/RpcManagerForTest.h"
#include "framework/TaskManagerForTest.h"
#include "framework/Types.h"

namespace zel::test {

/// Where the object is freed: at a send through the RPC manager, after the
/// daemon side's answer or in place of it (the send fails), or at a yield of
/// the task manager.
enum class EnumFreePoint { SEND_ANSWERED, SEND_FAILED, YIELD };

inline const char* FreePointName(EnumFreePoint point)
{
    switch (point) {
    case EnumFreePoint::SEND_ANSWERED:
        return "SendAnswered";
    case EnumFreePoint::SEND_FAILED:
        return "SendFailed";
    case EnumFreePoint::YIELD:
        return "Yield";
    }
    return "?";
}

/// The hook of one run: the `nth` point of its kind after Arm frees the victim.
class CFreePointForTest {
public:
    CFreePointForTest(EnumFreePoint point, uint64_t nth) : m_point(point), m_nth(nth) {}
    CFreePointForTest(const CFreePointForTest&) = delete;
    CFreePointForTest& operator=(const CFreePointForTest&) = delete;

    EnumFreePoint Point() const { return m_point; }
    uint64_t Nth() const { return m_nth; }

    /// Counts the points from here on.
    void Arm(framework::ObjectHandle victim)
    {
        if (m_point == EnumFreePoint::YIELD)
            m_yield.emplace(m_nth, victim);
        else
            m_send.emplace(m_nth, victim, m_point == EnumFreePoint::SEND_FAILED);
    }
    /// Ends the hook, keeping whether it was reached. Before the run's
    /// objects go: the stand-ins' reset forgets the hook.
    void Disarm()
    {
        if (m_yield)
            m_reached = m_yield->Reached();
        if (m_send)
            m_reached = m_send->Reached();
        m_yield.reset();
        m_send.reset();
    }
    /// Whether the victim was freed (so far, while armed).
    bool Reached() const
    {
        if (m_yield)
            return m_yield->Reached();
        if (m_send)
            return m_send->Reached();
        return m_reached;
    }

private:
    EnumFreePoint m_point;
    uint64_t m_nth;
    std::optional<framework::FreeAtYieldForTest> m_yield;
    std::optional<core::FreeAtSendForTest> m_send;
    bool m_reached = false;
};

/// Runs `run` with its 1st point of the kind hooked, then its 2nd, and so on,
/// until a run no longer reaches its point (that run freed nothing). Returns
/// the number of runs that freed the victim; a run past `limit` fails the test.
inline std::size_t FreeEachPointInTurnForTest(EnumFreePoint point, const std::function<void(CFreePointForTest&)>& run,
                                              std::size_t limit = 200)
{
    for (std::size_t nth = 1; nth <= limit; ++nth) {
        CFreePointForTest hook(point, nth);
        run(hook);
        hook.Disarm();
        if (!hook.Reached())
            return nth - 1;
        if (::testing::Test::HasFatalFailure())
            return nth;
    }
    ADD_FAILURE() << "the operation still reaches its " << limit << "th " << FreePointName(point);
    return limit;
}

} // namespace zel::test
