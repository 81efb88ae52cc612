/*
 * Encodes requests to routing stack daemons as molbus messages. Every encoder first calls Begin,
 * which clears the body and marks the message a request named interface.operation, then adds named
 * body members. Array members are wrapped by U32Array and handed to the message to own. The shared
 * stack requests are written once as helpers and stamped out by two macros into each stack
 * namespace, so every stack exposes the same encoder names bound to its own interface name. The
 * ngc namespace adds five encoders of its own.
 */
#include "ilmsg/Requests.h"

#include <memory>
#include <string>

#include "ilmsg/DaemonInterfaces.h"

namespace zel::kelvane {

namespace {

constexpr int BODY = molbus::Message::BODY;

// Must run before any member is added, since clearing the body afterwards would drop those
// members. For example, operation Echo on interface name N gives the request name N.Echo.
void Begin(molbus::Message& msg, const char* iface, const char* operation)
{
    msg.clear(BODY);
    msg.set_msg_type(molbus::Message::REQUEST);
    msg.set_request_name(std::string(iface) + "." + operation);
}

std::unique_ptr<molbus::Tm_array> U32Array(const std::vector<unsigned>& elements, bool copyArrays)
{
    // copyArrays chooses which of the two array classes wraps the elements. Either way the result
    // is passed to add_member_and_own, so the message holds it from then on.
    if (copyArrays)
        return std::make_unique<molbus::Tm_copy_backed_array>(elements);
    return std::make_unique<molbus::Tm_backed_array>(elements);
}

// The stack requests, written once for every interface.

void ReconfigureStack(molbus::Message& msg, const char* iface, unsigned bits, unsigned counter)
{
    Begin(msg, iface, "ReconfigureStack");
    // Both values are added as given, the counter after the bits.
    msg.add_member(BODY, "ProtocolBits", bits);
    msg.add_member(BODY, "ReconfigureCounter", counter);
}

// Serves every request whose body holds only ProtocolBits. The operation name comes from the
// caller, such as GetReconfigurationState or GetEventSchedulerState.
void ProtocolBitsOnly(molbus::Message& msg, const char* iface, const char* operation, unsigned bits)
{
    Begin(msg, iface, operation);
    msg.add_member(BODY, "ProtocolBits", bits);
}

// The command travels as the prenamed struct the daemons read.
void ControlStack(molbus::Message& msg, const char* iface, const routingtypes_1_bll::ControlCommand_t& command,
                  bool copyArrays)
{
    Begin(msg, iface, "ControlStack");
    auto s = std::make_unique<molbus::Tm_prenamed_struct>();
    // WriteControlCommand fills the struct and also receives copyArrays. The struct is then moved
    // into the message under the member name command.
    routingtypes_1_bll::WriteControlCommand(*s, command, copyArrays);
    msg.add_member_and_own(BODY, "command", std::move(s));
}

// Serves both the stats and the state notification requests. Only the operation name differs; the
// three members are the same.
void RequestNotification(molbus::Message& msg, const char* iface, const char* operation, unsigned registrantId,
                         unsigned short updateInterval, unsigned protocolList)
{
    Begin(msg, iface, operation);
    msg.add_member(BODY, "registrantId", registrantId);
    msg.add_member(BODY, "updateInterval", updateInterval);
    msg.add_member(BODY, "protocolList", protocolList);
}

// Like RequestNotification, one body serves both the stats and the state delete requests, and it
// carries only the registrant.
void DeleteNotification(molbus::Message& msg, const char* iface, const char* operation, unsigned registrantId)
{
    Begin(msg, iface, operation);
    msg.add_member(BODY, "registrantId", registrantId);
}

void ResetStackCounters(molbus::Message& msg, const char* iface, unsigned bits, bool resetEventLogs,
                        const std::vector<unsigned>& entityIds, bool copyArrays)
{
    Begin(msg, iface, "ResetStackCounters");
    msg.add_member(BODY, "ProtocolBits", bits);
    msg.add_member(BODY, "ResetEventLogs", resetEventLogs);
    // The entity ids go in as an owned array from U32Array, so copyArrays chooses its array class
    // here.
    msg.add_member_and_own(BODY, "EntityIdList", U32Array(entityIds, copyArrays));
}

} // namespace

// Expands, inside whatever namespace uses it, into eight encoders for one interface: reconfigure,
// reconfiguration state, control, request and delete of stats and of state notifications, and
// counter reset. IFACE is pasted as text, so an expression such as DaemonInterfaceName(...) is
// evaluated on every call. Each encoder takes a trailing bool for copying arrays, but only the
// control and reset encoders pass it on; the others leave it unnamed.
#define KELVANE_DEFINE_STACK_REQUESTS_NO_SCHEDULER(IFACE)                                                    \
    void EncodeReconfigureStack(molbus::Message& msg, unsigned ProtocolBits, unsigned ReconfigureCounter, bool) \
    {                                                                                                        \
        ReconfigureStack(msg, IFACE, ProtocolBits, ReconfigureCounter);                                      \
    }                                                                                                        \
    void EncodeGetReconfigurationState(molbus::Message& msg, unsigned ProtocolBits, bool)                    \
    {                                                                                                        \
        ProtocolBitsOnly(msg, IFACE, "GetReconfigurationState", ProtocolBits);                               \
    }                                                                                                        \
    void EncodeControlStack(molbus::Message& msg, const routingtypes_1_bll::ControlCommand_t& command,       \
                            bool copyArrays)                                                                 \
    {                                                                                                        \
        ControlStack(msg, IFACE, command, copyArrays);                                                       \
    }                                                                                                        \
    void EncodeRequestStatsNotification(molbus::Message& msg, unsigned registrantId, unsigned short updateInterval, \
                                        unsigned protocolList, bool)                                         \
    {                                                                                                        \
        RequestNotification(msg, IFACE, "RequestStatsNotification", registrantId, updateInterval, protocolList); \
    }                                                                                                        \
    void EncodeRequestStateNotification(molbus::Message& msg, unsigned registrantId, unsigned short updateInterval, \
                                        unsigned protocolList, bool)                                         \
    {                                                                                                        \
        RequestNotification(msg, IFACE, "RequestStateNotification", registrantId, updateInterval, protocolList); \
    }                                                                                                        \
    void EncodeDeleteStatsNotification(molbus::Message& msg, unsigned registrantId, bool)                    \
    {                                                                                                        \
        DeleteNotification(msg, IFACE, "DeleteStatsNotification", registrantId);                             \
    }                                                                                                        \
    void EncodeDeleteStateNotification(molbus::Message& msg, unsigned registrantId, bool)                    \
    {                                                                                                        \
        DeleteNotification(msg, IFACE, "DeleteStateNotification", registrantId);                             \
    }                                                                                                        \
    void EncodeResetStackCounters(molbus::Message& msg, unsigned ProtocolBits, bool ResetEventLogs,          \
                                  const std::vector<unsigned>& EntityIdList, bool copyArrays)                \
    {                                                                                                        \
        ResetStackCounters(msg, IFACE, ProtocolBits, ResetEventLogs, EntityIdList, copyArrays);              \
    }

// The full set: the eight encoders plus GetEventSchedulerState, whose body, like
// GetReconfigurationState, holds only ProtocolBits.
#define KELVANE_DEFINE_STACK_REQUESTS(IFACE)                                                                 \
    KELVANE_DEFINE_STACK_REQUESTS_NO_SCHEDULER(IFACE)                                                        \
    void EncodeGetEventSchedulerState(molbus::Message& msg, unsigned ProtocolBits, bool)                     \
    {                                                                                                        \
        ProtocolBitsOnly(msg, IFACE, "GetEventSchedulerState", ProtocolBits);                                \
    }

namespace ngc_1_bll {

// The ngc namespace gets the full set for the NGC stack interface, plus the five encoders below.
// Each of those begins with the same Begin call on that interface.
KELVANE_DEFINE_STACK_REQUESTS(DaemonInterfaceName(NGC_STACK))

void EncodeEcho(molbus::Message& msg, std::string Command, bool)
{
    Begin(msg, DaemonInterfaceName(NGC_STACK), "Echo");
    // The command is taken by value and moved into the message.
    msg.add_member(BODY, "Command", std::move(Command));
}

void EncodeRequestLabeledNiNotification(molbus::Message& msg, unsigned short id, unsigned short interval, bool)
{
    Begin(msg, DaemonInterfaceName(NGC_STACK), "RequestLabeledNiNotification");
    msg.add_member(BODY, "id", id);
    msg.add_member(BODY, "interval", interval);
}

void EncodeSetLabelResolutionMode(molbus::Message& msg, LabelResolutionMode_t labelResolutionMode, bool)
{
    Begin(msg, DaemonInterfaceName(NGC_STACK), "SetLabelResolutionMode");
    // The enum travels as the text that LabelResolutionMode_t_map gives for its integer value, not
    // as a number.
    msg.add_member(BODY, "labelResolutionMode",
                   molbus::tms_enum_to_string(static_cast<int>(labelResolutionMode), LabelResolutionMode_t_map));
}

void EncodeGetInterfaceLabels(molbus::Message& msg, const std::vector<unsigned>& interfaceList, bool copyArrays)
{
    Begin(msg, DaemonInterfaceName(NGC_STACK), "GetInterfaceLabels");
    // The interface list is wrapped by U32Array, so copyArrays chooses its array class.
    msg.add_member_and_own(BODY, "interfaceList", U32Array(interfaceList, copyArrays));
}

void EncodeSendInterfaceToGenerator(molbus::Message& msg, const std::vector<unsigned>& interfaceList,
                                    bool sendPartiallyResolvedInterfaces, bool copyArrays)
{
    Begin(msg, DaemonInterfaceName(NGC_STACK), "SendInterfaceToGenerator");
    msg.add_member_and_own(BODY, "interfaceList", U32Array(interfaceList, copyArrays));
    // The flag is added after the list, as a plain member.
    msg.add_member(BODY, "sendPartiallyResolvedInterfaces", sendPartiallyResolvedInterfaces);
}

} // namespace ngc_1_bll

namespace STP_1_bll {
// STP gets all nine encoders, with the same names as in the other stack namespaces; only the
// namespace tells them apart.
KELVANE_DEFINE_STACK_REQUESTS(DaemonInterfaceName(STP_STACK))
} // namespace STP_1_bll

namespace ngs_1_bll {
// NGS gets all nine as well.
KELVANE_DEFINE_STACK_REQUESTS(DaemonInterfaceName(NGS_STACK))
} // namespace ngs_1_bll

namespace PIM_1_bll {
// PIM likewise gets all nine.
KELVANE_DEFINE_STACK_REQUESTS(DaemonInterfaceName(PIM_STACK))
} // namespace PIM_1_bll

namespace BFD_1_bll {
// BFD uses the set without the scheduler, so BFD_1_bll has eight encoders and no
// EncodeGetEventSchedulerState.
KELVANE_DEFINE_STACK_REQUESTS_NO_SCHEDULER(DaemonInterfaceName(BFD_STACK))
} // namespace BFD_1_bll

} // namespace zel::kelvane
