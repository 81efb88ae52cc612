#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "model/L3VpnSiteInfo.h"

namespace zel::kelvane {

/// A BGP/MPLS IP VPN site after RFC 2547.
class KELVANE_EXPORT CVpnSiteInfoRfc2547 : public CL3VpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(VpnSiteInfoRfc2547)

    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 1;

    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(std::string v) { Set(PROP_ROUTE_DISTINGUISHER, v); }

    /// Registers this site's EndpointDirtyHandler on its key properties.
    bool OnInit() override;

protected:
    CVpnSiteInfoRfc2547() = default;
    ~CVpnSiteInfoRfc2547() override = default;
};

} // namespace zel::kelvane
