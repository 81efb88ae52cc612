#pragma once

#include <vector>

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

/// VPN site information of traffic endpoints. Abstract; the VPN kinds derive
/// from it. Endpoints (interfaces, hosts, routers) relate to it by
/// REL_VPN_SITE_INFO; a change of a site's key properties makes them dirty.
class CVpnSiteInfo : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_VpnSiteInfo)
public:
    /// Member handler, bound to the site object: marks the site's endpoints dirty.
    void EndpointDirtyHandler(framework::CScriptable* changed, framework::PropId id);
    /// Static handler for a change on any site: marks that site's endpoints dirty.
    static void OnEndpointDirty(framework::CScriptable* changed, framework::PropId id);

    /// The endpoints that refer to this site.
    void GetEndpoints(framework::ScriptableVec& endpoints) const;

protected:
    CVpnSiteInfo() = default;

private:

    static void MarkEndpointsDirty(framework::CScriptable* changed, framework::PropId id, bool fromStatic);
};

} // namespace zel::core
