#pragma once

#include <iterator>
#include <string_view>

// The five daemon interfaces in stack-index order: (stack index, interface
// name, index constant). The stack index is what a router configuration's
// GetDaemonIndex gives; the name is the message set of the interface's
// requests and notifications.
// clang-format off
#define KELVANE_DAEMON_INTERFACES(X) \
    X(0, ngc_1, NGC_STACK) X(1, STP_1, STP_STACK) X(2, ngs_1, NGS_STACK) X(3, PIM_1, PIM_STACK) X(4, BFD_1, BFD_STACK)
// clang-format on

namespace zel::kelvane {

#define KELVANE_DAEMON_INDEX_(index, name, constant) constant = index,
enum DaemonStack : unsigned { KELVANE_DAEMON_INTERFACES(KELVANE_DAEMON_INDEX_) };
#undef KELVANE_DAEMON_INDEX_

struct DaemonInterface {
    unsigned stackIndex;
    const char* name;
    /// The request name of the interface's state notifications.
    const char* stateNotification;
};

#define KELVANE_DAEMON_ROW_(index, name, constant) DaemonInterface{index, #name, #name ".StateNotification"},
inline constexpr DaemonInterface DAEMON_INTERFACES[] = {KELVANE_DAEMON_INTERFACES(KELVANE_DAEMON_ROW_)};
#undef KELVANE_DAEMON_ROW_

inline constexpr unsigned DAEMON_INTERFACE_COUNT = std::size(DAEMON_INTERFACES);

/// The interface name of a stack index; null above the last.
constexpr const char* DaemonInterfaceName(unsigned stackIndex)
{
    return stackIndex < DAEMON_INTERFACE_COUNT ? DAEMON_INTERFACES[stackIndex].name : nullptr;
}

/// Whether a message set is one of the daemon interfaces.
constexpr bool IsDaemonInterface(std::string_view setName)
{
    for (const DaemonInterface& d : DAEMON_INTERFACES)
        if (setName == d.name)
            return true;
    return false;
}

} // namespace zel::kelvane
