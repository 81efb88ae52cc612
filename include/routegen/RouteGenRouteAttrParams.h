#pragma once

#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

class CRouteGenParams;

/// The protocol route attributes of one route generation, the single
/// "Parent"-relation child of a CRouteGenParams. Per-protocol plug-ins derive
/// from it and name their routes.
class KELVANE_EXPORT CRouteGenRouteAttrParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(RouteGenRouteAttrParams)

    /// The parent parameters, or null when the parent is missing or of another class.
    CRouteGenParams* GetRouteGenParams();
    /// The route-attribute child of `params`, or null.
    static CRouteGenRouteAttrParams* GetFromRouteGenParams(CRouteGenParams* params);

    /// The parent's address-class description and " Routes"; empty without a
    /// CRouteGenParams parent.
    virtual std::string GetRouteDescription();

protected:
    CRouteGenRouteAttrParams() = default;
    ~CRouteGenRouteAttrParams() override = default;
};

} // namespace zel::kelvane
