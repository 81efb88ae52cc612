#pragma once

// The request builders and notification names of the five daemon
// interfaces, by stack index (the order of KELVANE_DAEMON_INTERFACES).

#include <vector>

#include "ilmsg/DaemonInterfaces.h"
#include "ilmsg/RoutingTypes.h"
#include "molbus/Message.h"

namespace zel::kelvane {

struct StackInterface {
    const char* name;
    const char* stateNotification;
    const char* statsNotification;
    void (*encodeReconfigureStack)(molbus::Message&, unsigned, unsigned, bool);
    void (*encodeGetReconfigurationState)(molbus::Message&, unsigned, bool);
    void (*encodeControlStack)(molbus::Message&, const routingtypes_1_bll::ControlCommand_t&, bool);
    void (*encodeRequestStatsNotification)(molbus::Message&, unsigned, unsigned short, unsigned, bool);
    void (*encodeRequestStateNotification)(molbus::Message&, unsigned, unsigned short, unsigned, bool);
    void (*encodeDeleteStatsNotification)(molbus::Message&, unsigned, bool);
    void (*encodeDeleteStateNotification)(molbus::Message&, unsigned, bool);
    void (*encodeResetStackCounters)(molbus::Message&, unsigned, bool, const std::vector<unsigned>&, bool);
};

constexpr unsigned STACK_COUNT = DAEMON_INTERFACE_COUNT;

/// The interface of a stack index; null above 4.
const StackInterface* FindStackInterface(unsigned stackIndex);

} // namespace zel::kelvane
