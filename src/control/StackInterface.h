#pragma once

// The request builders and notification names of the five daemon
// interfaces, by stack index (0 ngc_1, 1 STP_1, 2 ngs_1, 3 PIM_1, 4 BFD_1).

#include <vector>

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

constexpr unsigned STACK_COUNT = 5;

/// The interface of a stack index; null above 4.
const StackInterface* FindStackInterface(unsigned stackIndex);

} // namespace zel::kelvane
