#pragma once

// Runs an operation with one object deleted at one of its sends, yields or
// calls out, and again at the next, until a run no longer reaches that point:
// a raw pointer to a framework object held across a call that can free it is
// then read after it was freed (the sanitizers report it), wherever in the
// operation it is held. The victim is freed at once, or marked deleted and
// left in memory until the run's project goes: code that looks an object up
// again must then tell it from a live one. The stand-ins' hooks
// (core::FreeAtSendForTest, framework::FreeAtYieldForTest,
// framework::FreeAtCallOutForTest) delete the object.
//
//   FreeEachPointInTurnForTest({EnumFreePoint::SEND_FAILED, EnumVictimState::FREED},
//                              [&](CFreePointForTest& point) {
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
#include <string>
#include <utility>

#include "core/RpcManagerForTest.h"
#include "framework/CallOutForTest.h"
#include "framework/ScriptableForTest.h"
#include "framework/TaskManagerForTest.h"
#include "framework/Types.h"

namespace zel::test {

/// Where the object is deleted: at a send through the RPC manager, after the
/// daemon side's answer or in place of it (the send fails), at a yield of
/// the task manager, or at a call out of the plug-in into code it does not
/// own (a per-protocol virtual, a delegate, a property set whose change
/// delegates run).
enum class EnumFreePoint { SEND_ANSWERED, SEND_FAILED, YIELD, CALL_OUT };

/// What the victim is after its point: deleted and freed, or marked deleted
/// and still in memory with its handle.
enum class EnumVictimState { FREED, MARKED_DELETED };

inline const char* FreePointName(EnumFreePoint point)
{
    switch (point) {
    case EnumFreePoint::SEND_ANSWERED:
        return "SendAnswered";
    case EnumFreePoint::SEND_FAILED:
        return "SendFailed";
    case EnumFreePoint::YIELD:
        return "Yield";
    case EnumFreePoint::CALL_OUT:
        return "CallOut";
    }
    return "?";
}

inline const char* VictimStateName(EnumVictimState state)
{
    return state == EnumVictimState::FREED ? "Freed" : "MarkedDeleted";
}

/// One column of a sweep: where the victim goes, and how.
struct FreeAt {
    EnumFreePoint point;
    EnumVictimState state;
};

/// "<point>" for a victim freed, "<point>MarkedDeleted" for one left marked.
inline std::string FreeAtName(const FreeAt& at)
{
    return std::string(FreePointName(at.point)) + (at.state == EnumVictimState::FREED ? "" : VictimStateName(at.state));
}

/// The hook of one run: the `nth` point of its kind after Arm deletes the victim.
class CFreePointForTest {
public:
    CFreePointForTest(FreeAt at, uint64_t nth) : m_at(at), m_nth(nth) {}
    CFreePointForTest(const CFreePointForTest&) = delete;
    CFreePointForTest& operator=(const CFreePointForTest&) = delete;

    EnumFreePoint Point() const { return m_at.point; }
    EnumVictimState State() const { return m_at.state; }
    uint64_t Nth() const { return m_nth; }

    /// Counts the points from here on.
    void Arm(framework::ObjectHandle victim)
    {
        Arm(framework::VictimAtPointForTest([victim] { return victim; }));
    }
    /// The same, for a victim found when the point comes (one the operation makes).
    void Arm(framework::VictimAtPointForTest victim)
    {
        const auto removal = m_at.state == EnumVictimState::FREED ? framework::EnumRemovalForTest::FREE
                                                                  : framework::EnumRemovalForTest::MARK_DELETED;
        switch (m_at.point) {
        case EnumFreePoint::YIELD:
            m_yield.emplace(m_nth, std::move(victim), removal);
            break;
        case EnumFreePoint::CALL_OUT:
            m_callOut.emplace(m_nth, std::move(victim), removal);
            break;
        default:
            m_send.emplace(m_nth, std::move(victim), m_at.point == EnumFreePoint::SEND_FAILED, removal);
            break;
        }
    }
    /// Ends the hook, keeping whether it was reached. Before the run's
    /// objects go: the stand-ins' reset forgets the hook.
    void Disarm()
    {
        m_reached = Reached();
        m_yield.reset();
        m_send.reset();
        m_callOut.reset();
    }
    /// Whether the victim was deleted (so far, while armed).
    bool Reached() const
    {
        if (m_yield)
            return m_yield->Reached();
        if (m_send)
            return m_send->Reached();
        if (m_callOut)
            return m_callOut->Reached();
        return m_reached;
    }

private:
    FreeAt m_at;
    uint64_t m_nth;
    std::optional<framework::FreeAtYieldForTest> m_yield;
    std::optional<core::FreeAtSendForTest> m_send;
    std::optional<framework::FreeAtCallOutForTest> m_callOut;
    bool m_reached = false;
};

/// Runs `run` with its 1st point of the kind hooked, then its 2nd, and so on,
/// until a run no longer reaches its point (that run deleted nothing).
/// Returns the number of runs that deleted the victim; a run past `limit`
/// fails the test.
inline std::size_t FreeEachPointInTurnForTest(FreeAt at, const std::function<void(CFreePointForTest&)>& run,
                                              std::size_t limit = 200)
{
    for (std::size_t nth = 1; nth <= limit; ++nth) {
        CFreePointForTest hook(at, nth);
        run(hook);
        hook.Disarm();
        if (!hook.Reached())
            return nth - 1;
        if (::testing::Test::HasFatalFailure())
            return nth;
    }
    ADD_FAILURE() << "the operation still reaches its " << limit << "th " << FreePointName(at.point);
    return limit;
}

} // namespace zel::test
