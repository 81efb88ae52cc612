/*
 * Holds a BGP-signalled VPLS site as properties on top of CL2VpnSiteInfo. The VE ids are given by
 * a start, a step and a count, and the route distinguisher and route target are kept as text.
 * Every accessor passes its property id to the base's typed Get or Set.
 */
#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "model/L2VpnSiteInfo.h"

namespace zel::kelvane {

/// A VPLS site signalled by BGP.
class KELVANE_EXPORT CVpnSiteInfoVplsBgp : public CL2VpnSiteInfo {
    KELVANE_DECLARE_META_CLASS(VpnSiteInfoVplsBgp)

    static constexpr framework::PropId PROP_START_VE_ID = CLASS_ID + 1;
    // The ids continue from CLASS_ID + 1 with no gaps; a new property takes the next unused
    // offset.
    static constexpr framework::PropId PROP_VE_ID_STEP = CLASS_ID + 2;
    static constexpr framework::PropId PROP_VE_ID_COUNT = CLASS_ID + 3;
    static constexpr framework::PropId PROP_ROUTE_DISTINGUISHER = CLASS_ID + 4;
    static constexpr framework::PropId PROP_ROUTE_TARGET = CLASS_ID + 5;

    uint32_t GetStartVeId() const { return GetU32(PROP_START_VE_ID); }
    void SetStartVeId(uint32_t v) { Set(PROP_START_VE_ID, v); }
    uint32_t GetVeIdStep() const { return GetU32(PROP_VE_ID_STEP); }
    void SetVeIdStep(uint32_t v) { Set(PROP_VE_ID_STEP, v); }
    uint32_t GetVeIdCount() const { return GetU32(PROP_VE_ID_COUNT); }
    void SetVeIdCount(uint32_t v) { Set(PROP_VE_ID_COUNT, v); }
    // The text is stored exactly as set; these accessors neither parse nor check its format.
    std::string GetRouteDistinguisher() const { return GetString(PROP_ROUTE_DISTINGUISHER); }
    void SetRouteDistinguisher(std::string v) { Set(PROP_ROUTE_DISTINGUISHER, v); }
    std::string GetRouteTarget() const { return GetString(PROP_ROUTE_TARGET); }
    void SetRouteTarget(std::string v) { Set(PROP_ROUTE_TARGET, v); }

    /// Registers the test-object model's static OnEndpointDirty once per
    /// process, for changes of the listed properties on any site.
    bool OnInit() override;

protected:
    // The constructor and destructor are protected, so instances are not created or destroyed
    // directly from outside the class hierarchy.
    CVpnSiteInfoVplsBgp() = default;
    ~CVpnSiteInfoVplsBgp() override = default;
};

} // namespace zel::kelvane
