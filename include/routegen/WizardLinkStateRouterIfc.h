#pragma once

#include <cstdint>
#include <vector>

#include "common/IpAddress.h"
#include "common/Ipv6Address.h"
#include "frame/Export.h"

namespace zel::kelvane {

class CWizardLinkStateRouter;

/// An interface of a link-state topology node. The node owns it in a list of
/// its own kind (point-to-point or broadcast), so the class needs no virtual
/// destructor.
class KELVANE_EXPORT CWizardLinkStateRouterIfc {
public:
    explicit CWizardLinkStateRouterIfc(CWizardLinkStateRouter* parent) : m_parent(parent) {}

    CWizardLinkStateRouter* GetParent() const { return m_parent; }

    CWizardLinkStateRouter* m_parent;
    /// Free for the wizards; the plug-in neither fills nor reads it.
    std::vector<uint32_t> m_valueList;
    common::CIpAddress m_ipv4Addr;
    common::CIpv6Address m_ipv6Addr;
    /// 1-based over the node's interfaces of both kinds, in creation order.
    uint32_t m_ifNumber = 0;
    uint8_t m_ipv4PrefixLength = 24;
    uint8_t m_ipv6PrefixLength = 64;
};

} // namespace zel::kelvane
