#pragma once

#include "frame/Export.h"

namespace zel::core {
class CPort;
class CPhysicalPortGroup;
} // namespace zel::core

namespace zel::kelvane {

/// The physical port group of a port: the parent of the physical port the
/// port is mapped to. Null when the port has no physical port or that has no
/// group.
KELVANE_EXPORT const core::CPhysicalPortGroup* FindPortGroup(const core::CPort& port);

/// The same for a port that must have one: ZEL_ASSERT fails with
/// `noPhysicalPort` or `noGroup`, whichever is missing.
KELVANE_EXPORT const core::CPhysicalPortGroup& GetPortGroup(const core::CPort& port, const char* noPhysicalPort,
                                                            const char* noGroup);

} // namespace zel::kelvane
