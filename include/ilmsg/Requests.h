#pragma once

// Request builders of the five daemon interfaces. Each clears the message,
// makes it a request (type 0) named "<interface>.<operation>" and adds the
// members in wire order to the body (group 1). A u32 array is copied into
// the message when copyArrays is true; when false the message reads the
// caller's vector, which must stay alive and keep its size until the message
// has been sent. Requests without an array ignore copyArrays. The builders
// check nothing; what the message library raises reaches the caller.

#include "frame/Export.h"
#include "ilmsg/RoutingTypes.h"

#include "molbus/EnumMap.h"
#include "molbus/Message.h"

#include <string>
#include <vector>

namespace zel::kelvane {

/// The nine requests of ngc_1, STP_1, ngs_1 and PIM_1 (BFD_1 lacks
/// GetEventSchedulerState).
#define KELVANE_STACK_REQUESTS_NO_SCHEDULER                                                                  \
    KELVANE_EXPORT void EncodeReconfigureStack(molbus::Message& msg, unsigned ProtocolBits,                  \
                                               unsigned ReconfigureCounter, bool copyArrays);                \
    KELVANE_EXPORT void EncodeGetReconfigurationState(molbus::Message& msg, unsigned ProtocolBits, bool copyArrays); \
    KELVANE_EXPORT void EncodeControlStack(molbus::Message& msg, const routingtypes_1_bll::ControlCommand_t& command, \
                                           bool copyArrays);                                                 \
    KELVANE_EXPORT void EncodeRequestStatsNotification(molbus::Message& msg, unsigned registrantId,          \
                                                       unsigned short updateInterval, unsigned protocolList, \
                                                       bool copyArrays);                                     \
    KELVANE_EXPORT void EncodeRequestStateNotification(molbus::Message& msg, unsigned registrantId,          \
                                                       unsigned short updateInterval, unsigned protocolList, \
                                                       bool copyArrays);                                     \
    KELVANE_EXPORT void EncodeDeleteStatsNotification(molbus::Message& msg, unsigned registrantId, bool copyArrays); \
    KELVANE_EXPORT void EncodeDeleteStateNotification(molbus::Message& msg, unsigned registrantId, bool copyArrays); \
    KELVANE_EXPORT void EncodeResetStackCounters(molbus::Message& msg, unsigned ProtocolBits, bool ResetEventLogs, \
                                                 const std::vector<unsigned>& EntityIdList, bool copyArrays);
#define KELVANE_STACK_REQUESTS                                                                               \
    KELVANE_STACK_REQUESTS_NO_SCHEDULER                                                                      \
    KELVANE_EXPORT void EncodeGetEventSchedulerState(molbus::Message& msg, unsigned ProtocolBits, bool copyArrays);

namespace ngc_1_bll {

enum class LabelResolutionMode_t : int { PER_SESSION = 0, PER_PORT = 1 };
/// An unknown name reads as 2, none of the named modes.
inline constexpr molbus::tm_enum_map LabelResolutionMode_t_map[] = {
    {0, "PER_SESSION"}, {1, "PER_PORT"}, {2, nullptr}};

KELVANE_STACK_REQUESTS
KELVANE_EXPORT void EncodeEcho(molbus::Message& msg, std::string Command, bool copyArrays);
KELVANE_EXPORT void EncodeRequestLabeledNiNotification(molbus::Message& msg, unsigned short id,
                                                       unsigned short interval, bool copyArrays);
/// Raises Tm_out_of_range_exception for a mode outside the map.
KELVANE_EXPORT void EncodeSetLabelResolutionMode(molbus::Message& msg, LabelResolutionMode_t labelResolutionMode,
                                                 bool copyArrays);
KELVANE_EXPORT void EncodeGetInterfaceLabels(molbus::Message& msg, const std::vector<unsigned>& interfaceList,
                                             bool copyArrays);
KELVANE_EXPORT void EncodeSendInterfaceToGenerator(molbus::Message& msg, const std::vector<unsigned>& interfaceList,
                                                   bool sendPartiallyResolvedInterfaces, bool copyArrays);

} // namespace ngc_1_bll

namespace STP_1_bll {
KELVANE_STACK_REQUESTS
} // namespace STP_1_bll

namespace ngs_1_bll {
KELVANE_STACK_REQUESTS
} // namespace ngs_1_bll

namespace PIM_1_bll {
KELVANE_STACK_REQUESTS
} // namespace PIM_1_bll

namespace BFD_1_bll {
KELVANE_STACK_REQUESTS_NO_SCHEDULER
} // namespace BFD_1_bll

#undef KELVANE_STACK_REQUESTS
#undef KELVANE_STACK_REQUESTS_NO_SCHEDULER

} // namespace zel::kelvane
