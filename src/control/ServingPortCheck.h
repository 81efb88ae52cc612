#pragma once

// Which port serves a router configuration, shared by the state and the
// statistics paths of the results handler.

namespace zel::core {
class CPort;
} // namespace zel::core

namespace zel::kelvane {

class CRouterConfig;

/// Whether the port that sent a notification serves a router configuration:
/// the configuration's port (directly, or as the port its router is
/// affiliated with) or a port of that port's physical port group, as the
/// ports of a group share one subscription, made through one of them.
bool PortServes(const core::CPort& port, const CRouterConfig& config);

} // namespace zel::kelvane
