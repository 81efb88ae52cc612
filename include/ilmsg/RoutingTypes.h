#pragma once

// Types that all five daemon interfaces share: enumerations with their name
// maps, the control command, the reconfiguration and event-scheduler states,
// and the readers of the status replies.

#include "frame/Export.h"
#include "ilmsg/WireCodec.h"

#include "molbus/EnumMap.h"
#include "molbus/Message.h"
#include "molbus/Struct.h"

#include <cstdint>
#include <vector>

namespace zel::kelvane::routingtypes_1_bll {

enum class ControlType_t : int { START = 0, STOP = 1, ADVERTISE = 2, ESTABLISH = 3, Max = 4 };
enum class StatusCode_t : int { Success = 0, Failure = 1, Max = 2 };
/// Equals the stack index of the interface the daemon serves.
enum class Daemon_t : int { GATED = 0, STPD = 1, MSTPD = 2, PIMD = 3, BFDD = 4, MAX = 5 };
/// An unknown daemon text reads as 3, none of the named states.
enum class ReconfigurationDaemonState_t : int { FINISHED = 0, IN_PROGRESS = 1, IFS_PENDING = 2 };
/// An unknown daemon text reads as 2, none of the named states.
enum class EventSchedulerDaemonState_t : int { FINISHED = 0, IN_PROGRESS = 1 };

// Name maps: the end entry's value is what an unknown name reads as.
inline constexpr molbus::tm_enum_map ControlType_t_map[] = {
    {0, "START"}, {1, "STOP"}, {2, "ADVERTISE"}, {3, "ESTABLISH"}, {4, nullptr}};
inline constexpr molbus::tm_enum_map StatusCode_t_map[] = {{0, "Success"}, {1, "Failure"}, {2, nullptr}};
inline constexpr molbus::tm_enum_map Daemon_t_map[] = {
    {0, "GATED"}, {1, "STPD"}, {2, "MSTPD"}, {3, "PIMD"}, {4, "BFDD"}, {5, nullptr}};
inline constexpr molbus::tm_enum_map ReconfigurationDaemonState_t_map[] = {
    {0, "FINISHED"}, {1, "IN_PROGRESS"}, {2, "IFS_PENDING"}, {3, nullptr}};
inline constexpr molbus::tm_enum_map EventSchedulerDaemonState_t_map[] = {
    {0, "FINISHED"}, {1, "IN_PROGRESS"}, {2, nullptr}};

using ControlTypeWire = wire::Enum<ControlType_t, ControlType_t_map>;
using DaemonWire = wire::Enum<Daemon_t, Daemon_t_map>;
using ReconfigurationDaemonStateWire = wire::Enum<ReconfigurationDaemonState_t, ReconfigurationDaemonState_t_map>;
using EventSchedulerDaemonStateWire = wire::Enum<EventSchedulerDaemonState_t, EventSchedulerDaemonState_t_map>;

/// The command of a ControlStack request; EntityIdList holds object handles.
#define KELVANE_MEMBERS_ControlCommand_t(M)                                                                  \
    M(ControlType, ControlTypeWire)                                                                          \
    M(ProtocolBits, wire::U32)                                                                               \
    M(EntityIdList, wire::Array<std::uint32_t>)
KELVANE_RECORD(ControlCommand_t, KELVANE_MEMBERS_ControlCommand_t)

/// The answer to GetReconfigurationState.
#define KELVANE_MEMBERS_ReconfigurationState_t(M)                                                            \
    M(daemon, DaemonWire)                                                                                    \
    M(daemonState, ReconfigurationDaemonStateWire)                                                           \
    M(configCounter, wire::U32)                                                                              \
    M(configuredProtocolBits, wire::U32)                                                                     \
    M(finishedProtocolBits, wire::U32)
KELVANE_RECORD(ReconfigurationState_t, KELVANE_MEMBERS_ReconfigurationState_t)

/// The answer to GetEventSchedulerState.
#define KELVANE_MEMBERS_EventSchedulerState_t(M)                                                             \
    M(daemon, DaemonWire)                                                                                    \
    M(daemonState, EventSchedulerDaemonStateWire)
KELVANE_RECORD(EventSchedulerState_t, KELVANE_MEMBERS_EventSchedulerState_t)

/// Names s for a control command and fills it: the type as its name, the
/// bits, and the entity list copied (copyArrays) or backed by command's
/// vector, which must then outlive the message. Returns s.
KELVANE_EXPORT molbus::Tm_prenamed_struct& WriteControlCommand(molbus::Tm_prenamed_struct& s,
                                                               const ControlCommand_t& command, bool copyArrays);

/// Reads the reply's string "status"; a text other than "Success" or
/// "Failure" reads as StatusCode_t::Max. Stores the value and returns it.
KELVANE_EXPORT StatusCode_t DecodeStatusCode(const molbus::Message& reply, StatusCode_t& status);

/// Read the reply's struct "status".
KELVANE_EXPORT void DecodeReconfigurationState(const molbus::Message& reply, ReconfigurationState_t& state);
KELVANE_EXPORT void DecodeEventSchedulerState(const molbus::Message& reply, EventSchedulerState_t& state);

KELVANE_EXPORT void ReadReconfigurationState(const molbus::Tm_struct& s, ReconfigurationState_t& state);
KELVANE_EXPORT void ReadEventSchedulerState(const molbus::Tm_struct& s, EventSchedulerState_t& state);

} // namespace zel::kelvane::routingtypes_1_bll
