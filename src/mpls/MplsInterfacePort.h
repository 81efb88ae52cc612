#pragma once

namespace zel::core {
class CPort;
}

namespace zel::kelvane {

class CRouterConfig;

/// The port whose daemons serve the MPLS interfaces that `session`
/// resolves: the affiliated port of the configuration's router. Raises
/// CZelLogicError when the configuration is not under a router or the
/// router has no affiliated port.
core::CPort& GetMplsInterfacePort(const CRouterConfig& session);

} // namespace zel::kelvane
