#include "control/StackInterface.h"

#include "ilmsg/Requests.h"

namespace zel::kelvane {
namespace {

#define KELVANE_STACK_INTERFACE(NS, NAME)                                                                              \
    StackInterface                                                                                                     \
    {                                                                                                                  \
        NAME, NAME ".StateNotification", NAME ".StatsNotification", &NS::EncodeReconfigureStack,                      \
            &NS::EncodeGetReconfigurationState, &NS::EncodeControlStack, &NS::EncodeRequestStatsNotification,          \
            &NS::EncodeRequestStateNotification, &NS::EncodeDeleteStatsNotification,                                   \
            &NS::EncodeDeleteStateNotification, &NS::EncodeResetStackCounters                                          \
    }

const StackInterface s_interfaces[STACK_COUNT] = {
    KELVANE_STACK_INTERFACE(ngc_1_bll, "ngc_1"), KELVANE_STACK_INTERFACE(STP_1_bll, "STP_1"),
    KELVANE_STACK_INTERFACE(ngs_1_bll, "ngs_1"), KELVANE_STACK_INTERFACE(PIM_1_bll, "PIM_1"),
    KELVANE_STACK_INTERFACE(BFD_1_bll, "BFD_1"),
};

#undef KELVANE_STACK_INTERFACE

} // namespace

const StackInterface* FindStackInterface(unsigned stackIndex)
{
    return stackIndex < STACK_COUNT ? &s_interfaces[stackIndex] : nullptr;
}

} // namespace zel::kelvane
