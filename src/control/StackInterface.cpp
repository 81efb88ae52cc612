/*
 * Builds a fixed table of daemon interfaces, with one row for each entry of
 * KELVANE_DAEMON_INTERFACES. Each row holds the interface name, its two notification names and the
 * request encoders of the matching _bll namespace. FindStackInterface looks up a row with a bounds
 * check.
 */
#include "control/StackInterface.h"

#include "ilmsg/DaemonInterfaces.h"
#include "ilmsg/Requests.h"

namespace zel::kelvane {
namespace {

// The notification names are made by string-literal concatenation onto NAME, so NAME must be a
// literal.
#define KELVANE_STACK_INTERFACE(NS, NAME)                                                                              \
    StackInterface                                                                                                     \
    {                                                                                                                  \
        NAME, NAME ".StateNotification", NAME ".StatsNotification", &NS::EncodeReconfigureStack,                      \
            &NS::EncodeGetReconfigurationState, &NS::EncodeControlStack, &NS::EncodeRequestStatsNotification,          \
            &NS::EncodeRequestStateNotification, &NS::EncodeDeleteStatsNotification,                                   \
            &NS::EncodeDeleteStateNotification, &NS::EncodeResetStackCounters                                          \
    }

#define KELVANE_STACK_INTERFACE_ROW(index, NAME, constant) KELVANE_STACK_INTERFACE(NAME##_bll, #NAME),
const StackInterface s_interfaces[STACK_COUNT] = {KELVANE_DAEMON_INTERFACES(KELVANE_STACK_INTERFACE_ROW)};

#undef KELVANE_STACK_INTERFACE_ROW
#undef KELVANE_STACK_INTERFACE

} // namespace

const StackInterface* FindStackInterface(unsigned stackIndex)
{
    // Any index at or above STACK_COUNT returns null instead of reading past the table.
    return stackIndex < STACK_COUNT ? &s_interfaces[stackIndex] : nullptr;
}

} // namespace zel::kelvane
