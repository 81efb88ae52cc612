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
///
/// An Echo ("ngc_1.Echo", "BFD_1.Echo") is answered "status" = "Success"
/// after one state notification per port of the protocol simulator, on the
/// interface of the request, with the entry FillRouterStateMsg fills for
/// handle 0. Such an entry names no router configuration, so no state moves;
/// a receiver that fails on a notification is logged and the Echo is still
/// answered, so SendEcho returns.
class KELVANE_EXPORT CKelILSimulator {
public:
    /// The code each request's response delegate receives as its context. A
    /// harness that answers a request itself and then hands it to the
    /// delegate passes the request's code, as the registration does:
    ///
    ///   il.NgcMessageHandler(0, msg, reinterpret_cast<void*>(std::uintptr_t{CKelILSimulator::NGC_CONTROL_STACK}));
    ///
    /// "PIM_1.ConfigInterfaces" is answered by NgcMessageHandler with the
    /// code of "ngc_1.ConfigInterfaces", and "PIM_1.ControlStack" shares the
    /// code of "ngc_1.ControlStack".
    enum EnumRequestCode : unsigned {
        NGC_PERFORM_EVENT = 0,
        NGC_RESET_STACK_COUNTERS = 1,
        NGC_RECONFIGURE_STACK = 2,
        NGC_GET_RECONFIGURATION_STATE = 3,
        NGC_DELETE_OBJECT = 4,
        NGC_ECHO = 5,
        NGC_SET_INTERFACE_LIB_PARAMS = 6,
        NGC_GET_INTERFACE_LIB_PARAMS = 7,
        NGC_CONFIG_INTERFACES = 8,
        NGC_DELETE_INTERFACES = 9,
        NGC_GET_INTERFACES = 10,
        NGC_UPDATE_INTERFACES = 11,
        NGC_SET_LOG_LEVEL = 12,
        NGC_SET_LOCAL_LOG_LEVEL = 13,
        NGC_SET_LOG_REMOTE_ADDRESS = 14,
        NGC_REQUEST_EVT_LOG_NOTIFICATION = 15,
        NGC_DELETE_EVT_LOG_NOTIFICATION = 16,
        NGC_STATE_NOTIFICATION = 17,
        NGC_REQUEST_STATE = 18,
        NGC_STATS_NOTIFICATION = 19,
        NGC_REQUEST_STATS = 20,
        NGC_CONTROL_STACK = 21,
        NGC_FLOOD_GRACE_LSA = 22,
        NGC_VIEW_ROUTES = 23,
        NGC_GET_VIEW_ROUTES_STATUS = 24,
        /// "command_2.GetFile", answered by NgcMessageHandler.
        COMMAND_GET_FILE = 25,
        NGC_CONFIGURE_BGP_OBJECTS = 26,
        NGC_CONFIGURE_ISIS_OBJECTS = 27,
        NGC_CONFIGURE_LDP_OBJECTS = 28,
        NGC_CONFIGURE_OSPF_OBJECTS = 29,
        NGC_CONFIGURE_RIP_OBJECTS = 40,
        NGC_CONFIGURE_RSVP_OBJECTS = 41,

        PIM_PERFORM_EVENT = 31,
        PIM_RESET_STACK_COUNTERS = 32,
        PIM_RECONFIGURE_STACK = 33,
        PIM_GET_RECONFIGURATION_STATE = 34,
        PIM_DELETE_OBJECT = 35,
        PIM_ECHO = 36,
        PIM_CONFIGURE_PIM_OBJECTS = 37,
        PIM_STATE_NOTIFICATION = 38,
        PIM_STATS_NOTIFICATION = 39,
        PIM_CONTROL_STACK = NGC_CONTROL_STACK,
        PIM_CONFIG_INTERFACES = NGC_CONFIG_INTERFACES,

        BFD_PERFORM_EVENT = 42,
        BFD_RESET_STACK_COUNTERS = 43,
        BFD_RECONFIGURE_STACK = 44,
        BFD_GET_RECONFIGURATION_STATE = 45,
        BFD_DELETE_OBJECT = 46,
        BFD_ECHO = 47,
        BFD_SET_INTERFACE_LIB_PARAMS = 48,
        BFD_GET_INTERFACE_LIB_PARAMS = 49,
        BFD_CONFIG_INTERFACES = 50,
        BFD_DELETE_INTERFACES = 51,
        BFD_GET_INTERFACES = 52,
        BFD_UPDATE_INTERFACES = 53,
        BFD_SET_LOG_LEVEL = 54,
        BFD_SET_LOCAL_LOG_LEVEL = 55,
        BFD_SET_LOG_REMOTE_ADDRESS = 56,
        BFD_REQUEST_EVT_LOG_NOTIFICATION = 57,
        BFD_DELETE_EVT_LOG_NOTIFICATION = 58,
        BFD_STATE_NOTIFICATION = 59,
        BFD_REQUEST_STATE = 60,
        BFD_STATS_NOTIFICATION = 61,
        BFD_REQUEST_STATS = 62,
        BFD_CONTROL_STACK = 63,
        BFD_CONFIGURE_BFD_OBJECTS = 64,

        NGS_PERFORM_EVENT = 65,
        NGS_RESET_STACK_COUNTERS = 66,
        NGS_RECONFIGURE_STACK = 67,
        NGS_GET_RECONFIGURATION_STATE = 68,
        NGS_DELETE_OBJECT = 69,
        NGS_ECHO = 70,
        NGS_STATE_NOTIFICATION = 71,
        NGS_REQUEST_STATE = 72,
        NGS_STATS_NOTIFICATION = 73,
        NGS_REQUEST_STATS = 74,
        NGS_CONTROL_STACK = 75,
        NGS_CONFIG_INTERFACES = 76,
        NGS_DELETE_INTERFACES = 77,
        NGS_GET_INTERFACES = 78,
        NGS_UPDATE_INTERFACES = 79,
        NGS_CONFIGURE_LACP_OBJECTS = 80,
        NGS_CONFIGURE_MSTP_OBJECTS = 81,

        STP_PERFORM_EVENT = 82,
        STP_RESET_STACK_COUNTERS = 83,
        STP_RECONFIGURE_STACK = 84,
        STP_GET_RECONFIGURATION_STATE = 85,
        STP_DELETE_OBJECT = 86,
        STP_ECHO = 87,
        STP_STATE_NOTIFICATION = 88,
        STP_REQUEST_STATE = 89,
        STP_STATS_NOTIFICATION = 90,
        STP_REQUEST_STATS = 91,
        STP_CONTROL_STACK = 92,
        STP_CONFIG_INTERFACES = 93,
        STP_DELETE_INTERFACES = 94,
        STP_GET_INTERFACES = 95,
        STP_UPDATE_INTERFACES = 96,
        STP_CONFIGURE_STP_OBJECTS = 97,
    };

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
    /// Not owned; may be replaced at any time. One protocol simulator serves
    /// every simulated daemon: one set while another is set replaces it, with
    /// a Warn line on "vorsand.kelvane" naming both.
    void SetProtocolSimulator(CKelProtocolSimulator* simulator);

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
    /// interface its name chooses. A notification that reaches no
    /// subscription (its port's group holds none through that port) is
    /// dropped, with a Warn line on "vorsand.kelvane" naming the port and
    /// its group.
    void SendRouterState(std::uint32_t handle);
    /// One statistics notification per port of the protocol simulator, whose
    /// element is the one struct of its layout that CKelProtocolSimulator.h
    /// names; dropped as SendRouterState's are. A record left without a
    /// member throws CZelLogicError "Cannot read the statistics record that
    /// protocol simulator "BGP" filled for handle 0 on port Port 1: it has no
    /// bgpResults (...)", as SendRouterState does for its entry.
    void SendRouterStats(std::uint32_t handle);
    void GetRouterStats(std::uint32_t handle) { SendRouterStats(handle); }
    /// Sends "ngc_1.Echo" synchronously to the port; reply and result are
    /// ignored. Answered by this simulator, it returns after the Echo's state
    /// notifications (above).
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
    /// One state notification per live port of the protocol simulator; for
    /// an Echo, a receiver's failure is logged and the next port served.
    void SendStateNotifications(const char* requestName, std::uint32_t handle, bool echo);

    bool m_isPositive = false;
    CKelProtocolSimulator* m_kelProtocolSimulator = nullptr;
};

} // namespace zel::kelvane
