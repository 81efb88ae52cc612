/*
 * Links a route attribute params object to the CRouteGenParams that owns it, both ways, and builds
 * its route description from that owner's address class description.
 */
#include "routegen/RouteGenRouteAttrParams.h"

#include "frame/MetaClassBuilder.h"
#include "routegen/RouteGenParams.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CRouteGenRouteAttrParams, framework::CScriptable, s_def)

CRouteGenParams* CRouteGenRouteAttrParams::GetRouteGenParams()
{
    framework::CScriptable* parent = GetParent();
    // Only a parent of type CRouteGenParams is returned; any other parent, or none, gives null.
    return parent && parent->IsTypeOf(CRouteGenParams::CLASS_ID) ? static_cast<CRouteGenParams*>(parent) : nullptr;
}

CRouteGenRouteAttrParams* CRouteGenRouteAttrParams::GetFromRouteGenParams(CRouteGenParams* params)
{
    if (!params)
        return nullptr;
    return static_cast<CRouteGenRouteAttrParams*>(params->GetObject(CRouteGenRouteAttrParams::CLASS_ID));
}

std::string CRouteGenRouteAttrParams::GetRouteDescription()
{
    CRouteGenParams* params = GetRouteGenParams();
    if (!params)
        return {};
    // A class description of "IPv4" gives "IPv4 Routes"; without a CRouteGenParams parent the
    // result is empty.
    return params->GetRouteAddrClassDescription() + " Routes";
}

} // namespace zel::kelvane
