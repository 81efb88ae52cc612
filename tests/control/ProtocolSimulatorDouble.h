/*
 * CProtocolSimulatorDouble overrides the simulator hooks. Router additions, perform-event and the
 * four save overloads append to public vectors the test inspects. The state and statistics fill
 * hooks record the port, the handle and the member names of each struct before writing into the
 * structs. Save keeps m_lastStates current and FillRouterStateMsg writes those states out, so a
 * test calls a save before a fill to get any states. CNotificationSink wraps its OnNotification
 * member in an RPC delegate and stores a copy of each message with its context.
 */
#pragma once

// A protocol simulator for tests of the instrument-layer simulator: it records
// every call, with the member names of the structs it is handed, and fills
// the records from what the test stored. Each of its operations counts as a
// call out of the plug-in (framework::CCallOutForTest), as the last thing it
// does: a per-protocol simulator's code may delete objects.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/KelProtocolSimulator.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/RpcManager.h"
#include "framework/CallOutForTest.h"
#include "ilmsg/ResultRecords.h"
#include "ilmsg/WireCodec.h"
#include "molbus/Message.h"
#include "molbus/Struct.h"

namespace zel::test {

// Returns the member names in index order; the call records compare these lists to check which
// struct layout a caller handed in.
inline std::vector<std::string> SlotNames(const molbus::Tm_struct& s)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < s.member_count(); ++i)
        names.push_back(s.member_name(i));
    return names;
}

class CProtocolSimulatorDouble : public kelvane::CKelProtocolSimulator {
public:
    struct Saved {
        std::uint32_t handle;
        std::vector<std::uint16_t> states;
        // False for the overloads without a handle, which store the handle as 0.
        bool withHandle;
        bool operator==(const Saved&) const = default;
    };
    struct StatsCall {
        core::CPort* port;
        std::uint32_t handle;
        // One name list per struct, in argument order; state fills store a single list.
        std::vector<std::vector<std::string>> structNames;
    };
    using StatsFiller = std::function<void(std::vector<molbus::Tm_prenamed_struct*>&, std::uint32_t handle)>;

    // Sets the base's m_name; the simulator is named BGP unless the test passes a name.
    explicit CProtocolSimulatorDouble(std::string name = "BGP") { m_name = std::move(name); }

    molbus::Message* Message() const { return m_message; }

    using CKelProtocolSimulator::AddRouter;
    void AddRouter(core::CRouter* router) override
    {
        m_addedRouters.push_back(router->GetObjectHandle());
        framework::CCallOutForTest::CallOut();
    }
    void PerformEvent() override
    {
        ++m_performEvents;
        // Copies the current message, or stores an empty one when there is none, so the test sees
        // the request as it stood at this call.
        m_performedRequest = m_message ? *m_message : molbus::Message();
        framework::CCallOutForTest::CallOut();
    }
    void SaveRouterState(std::uint32_t handle, std::uint16_t state) override { Save({handle, {state}, true}); }
    void SaveRouterState(std::uint16_t state) override { Save({0, {state}, false}); }
    void SaveRouterStates(std::uint32_t handle, std::uint16_t s1, std::uint16_t s2) override
    {
        Save({handle, {s1, s2}, true});
    }
    void SaveRouterStates(std::uint16_t s1, std::uint16_t s2) override { Save({0, {s1, s2}, false}); }

    /// Reports the last saved states for the handle, with the port's handle as secondary handle.
    void FillRouterStateMsg(core::CPort* port, molbus::Tm_prenamed_struct& state, std::uint32_t handle) override
    {
        m_stateFills.push_back({port, handle, {SlotNames(state)}});
        // The entry is (handle, port handle, last saved states). After SaveRouterStates(7, 3, 4),
        // a fill for handle 9 on a port with handle 2 writes {9, 2, {3, 4}}: states are not kept
        // per handle, so the latest save of any handle is reported.
        const kelvane::kelvane_1_bll::RoutingResult_t entry{handle, port->GetObjectHandle(), m_lastStates};
        kelvane::WriteRecord(entry, state);
        framework::CCallOutForTest::CallOut();
    }
    void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                            molbus::Tm_prenamed_struct& s3, molbus::Tm_prenamed_struct& s4,
                            molbus::Tm_prenamed_struct& s5, std::uint32_t handle) override
    {
        // Each overload passes its struct addresses in argument order, so structNames[i] matches
        // parameter s(i+1).
        Stats(port, handle, {&s1, &s2, &s3, &s4, &s5});
    }
    void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                            molbus::Tm_prenamed_struct& s3, molbus::Tm_prenamed_struct& s4,
                            molbus::Tm_prenamed_struct& s5, molbus::Tm_prenamed_struct& s6,
                            molbus::Tm_prenamed_struct& s7, molbus::Tm_prenamed_struct& s8,
                            std::uint32_t handle) override
    {
        Stats(port, handle, {&s1, &s2, &s3, &s4, &s5, &s6, &s7, &s8});
    }
    void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                            molbus::Tm_prenamed_struct& s3, std::uint32_t handle) override
    {
        Stats(port, handle, {&s1, &s2, &s3});
    }
    void FillRouterStatsMsg(core::CPort* port, molbus::Tm_prenamed_struct& s1, molbus::Tm_prenamed_struct& s2,
                            std::uint32_t handle) override
    {
        Stats(port, handle, {&s1, &s2});
    }

    /// The routers handed to AddRouter, by handle.
    std::vector<std::uint32_t> m_addedRouters;
    // Counts PerformEvent calls; m_performedRequest holds only the message of the latest call.
    int m_performEvents = 0;
    molbus::Message m_performedRequest;
    // Every save in call order, with its states and whether a handle was given.
    std::vector<Saved> m_saved;
    // States of the latest save only; FillRouterStateMsg reads this.
    std::vector<std::uint16_t> m_lastStates;
    // Records of FillRouterStateMsg calls, kept apart from the statistics records in m_statsFills.
    std::vector<StatsCall> m_stateFills;
    std::vector<StatsCall> m_statsFills;
    /// Fills the structs of a statistics notification; none leaves them empty.
    StatsFiller m_statsFiller;

private:
    void Save(const Saved& saved)
    {
        m_saved.push_back(saved);
        // Replaced, not merged: a one-state save after a two-state save leaves a single state.
        m_lastStates = saved.states;
        framework::CCallOutForTest::CallOut();
    }
    void Stats(core::CPort* port, std::uint32_t handle, std::vector<molbus::Tm_prenamed_struct*> structs)
    {
        StatsCall call{port, handle, {}};
        // Names are read before the filler runs, so the record shows the structs as handed in.
        for (const molbus::Tm_prenamed_struct* s : structs)
            call.structNames.push_back(SlotNames(*s));
        m_statsFills.push_back(call);
        // An empty std::function is skipped, leaving the structs as handed in.
        if (m_statsFiller)
            m_statsFiller(structs, handle);
        framework::CCallOutForTest::CallOut();
    }
};

/// Collects the notifications a port's registrations receive, with their contexts.
class CNotificationSink {
public:
    // The first argument is ignored; only the message and the context are kept.
    void OnNotification(unsigned short, molbus::Message* msg, void* context)
    {
        // The message is copied, so the stored record does not depend on the caller's message.
        m_received.push_back(*msg);
        m_contexts.push_back(context);
    }
    core::RpcMessageDelegate Delegate()
    {
        // The delegate holds this object's address, so the sink has to outlive every registration
        // that uses the delegate.
        return core::RpcMessageDelegate(fastdelegate::MakeDelegate(this, &CNotificationSink::OnNotification));
    }

    std::vector<molbus::Message> m_received;
    std::vector<void*> m_contexts;
};

} // namespace zel::test
