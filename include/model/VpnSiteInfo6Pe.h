#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "model/L3VpnSiteInfo.h"

namespace zel::kelvane {

/// A 6PE site; its route distinguisher may be empty.
class KELVANE_EXPORT CVpnSiteInfo6Pe : public CL3VpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(VpnSiteInfo6Pe)

    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 1;

    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(std::string v) { Set(PROP_ROUTE_DISTINGUISHER, v); }

    /// Registers this site's EndpointDirtyHandler on its key properties.
    bool OnInit() override;

protected:
    CVpnSiteInfo6Pe() = default;
    ~CVpnSiteInfo6Pe() override = default;
};

} // namespace zel::kelvane
