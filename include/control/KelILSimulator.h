#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "molbus/Message.h"

namespace zel::core {
class CPort;
} // namespace zel::core

namespace zel::kelvane {

class CKelProtocolSimulator;

/// Answers the requests of the five daemon interfaces in place of the
/// per-port routing daemons, through the test-object model's RPC simulator,
/// and sends their state and statistics notifications from the records of a
/// protocol simulator. Nothing in the plug-in calls it; a harness sets it up:
///
///   auto& sim = CKelILSimulator::Instance();
///   sim.SetProtocolSimulator(&myProtocolSimulator);   // not owned
///   sim.Initialize();                                 // registers the answers, positive mode
///   sim.AddPort(port);
///   sim.SetRouterState(configHandle, state);          // save, then one state notification per port
///   sim.SendRouterStats(configHandle);                // one statistics notification per port
///
/// Every operation that needs the protocol simulator throws CZelLogicError
/// ("Protocol simulator not set up") while it is unset.
class KELVANE_EXPORT CKelILSimulator {
public:
    static CKelILSimulator& Instance();

    CKelILSimulator(const CKelILSimulator& other);
    CKelILSimulator& operator=(const CKelILSimulator& other);
    /// Never releases the protocol simulator.
    ~CKelILSimulator();

    /// Registers the response delegates of the 99 requests and sets the positive flag.
    void Initialize();
    /// While clear, every request is answered "status" = "Failure".
    bool GetIsPositive() const { return m_isPositive; }
    void SetIsPositive(bool isPositive) { m_isPositive = isPositive; }
    /// Not owned; may be replaced at any time.
    void SetProtocolSimulator(CKelProtocolSimulator* simulator) { m_kelProtocolSimulator = simulator; }

    void AddPort(core::CPort* port);
    void SaveRouterState(std::uint16_t state);
    void SaveRouterState(std::uint32_t handle, std::uint16_t state);
    void SaveRouterStates(std::uint16_t state1, std::uint16_t state2);
    void SaveRouterStates(std::uint32_t handle, std::uint16_t state1, std::uint16_t state2);
    /// The matching save, then SendRouterState with the handle (0 without one).
    void SetRouterState(std::uint16_t state);
    void SetRouterState(std::uint32_t handle, std::uint16_t state);
    void SetRouterStates(std::uint16_t state1, std::uint16_t state2);
    void SetRouterStates(std::uint32_t handle, std::uint16_t state1, std::uint16_t state2);

    /// One state notification per port of the protocol simulator, on the
    /// interface its name chooses.
    void SendRouterState(std::uint32_t handle);
    /// One statistics notification per port of the protocol simulator.
    void SendRouterStats(std::uint32_t handle);
    void GetRouterStats(std::uint32_t handle) { SendRouterStats(handle); }
    /// Sends "ngc_1.Echo" synchronously to the port; reply and result are
    /// ignored. Answered here, an Echo sends a state notification from every
    /// port of the protocol simulator, with the entry FillRouterStateMsg
    /// writes for handle 0; an empty entry moves no configuration's state,
    /// and the call returns.
    void SendEcho(core::CPort& port);

    /// Response delegates: the first argument is ignored, the request is
    /// overwritten with the answer, the context carries the request's code.
    void NgcMessageHandler(unsigned short unused, molbus::Message* msg, void* context);
    void PimMessageHandler(unsigned short unused, molbus::Message* msg, void* context);
    void BfdMessageHandler(unsigned short unused, molbus::Message* msg, void* context);
    void NgsMessageHandler(unsigned short unused, molbus::Message* msg, void* context);
    void StpMessageHandler(unsigned short unused, molbus::Message* msg, void* context);

private:
    CKelILSimulator();

    CKelProtocolSimulator& RequireProtocolSimulator() const;
    /// Answers a request to the interface of a stack index.
    void Answer(unsigned stackIndex, molbus::Message& msg, void* context);
    void SendStateNotifications(const char* requestName, std::uint32_t handle);

    bool m_isPositive = false;
    CKelProtocolSimulator* m_kelProtocolSimulator = nullptr;
};

} // namespace zel::kelvane
