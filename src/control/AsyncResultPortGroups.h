#pragma once

// Which port serves a router configuration, shared by the state and the
// statistics paths of the results handler.

namespace zel::core {
class CPort;
class CPhysicalPortGroup;
} // namespace zel::core

namespace zel::kelvane {

class CRouterConfig;

/// The physical port group of a port, or null.
const core::CPhysicalPortGroup* GroupOf(const core::CPort& port);

/// The sending port serves the configuration when it is the configuration's
/// port (directly, or as the port its router is affiliated with) or shares
/// that port's physical port group: the ports of a group share one
/// subscription, made through the first of them.
bool BelongsToPort(const CRouterConfig& config, const core::CPort& port);

} // namespace zel::kelvane
