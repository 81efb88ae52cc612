#pragma once

// The plug-in's model and command classes: the one list from which their
// class-id constants come. Each row is (class id, meta name, baseClass tag,
// BUILT or NOT_BUILT). A class's own header takes its CLASS_ID from here
// (KELVANE_DECLARE_META_CLASS); everything else names a class by its
// KELVANE_<MetaName> constant or by CLASS_ID.

#include <iterator>

#include "framework/Types.h"

// clang-format off
#define KELVANE_CLASS_LIST(X) \
    X(0x06001000, RouteParams, "framework.Scriptable", BUILT) \
    X(0x06002000, RouterConfig, "core.ProtocolConfig", BUILT) \
    X(0x06003000, ChildObjectConfig, "framework.Scriptable", BUILT) \
    X(0x06004000, RoutingResult, "framework.Result", BUILT) \
    X(0x06005000, LabelBindingGlobalConfig, "framework.Scriptable", BUILT) \
    X(0x06006000, TeParams, "framework.Scriptable", BUILT) \
    X(0x06007000, AuthenticationParams, "framework.Scriptable", BUILT) \
    X(0x06008000, MplsIpv4BindInfo, "core.MplsBindInfo", BUILT) \
    X(0x06009000, MplsIpv6BindInfo, "core.MplsBindInfo", BUILT) \
    X(0x0600A000, MplsIpv4PrefixBindInfo, "MplsIpv4BindInfo", BUILT) \
    X(0x0600B000, MplsIpv6PrefixBindInfo, "MplsIpv6BindInfo", BUILT) \
    X(0x0600C000, MplsVcBindInfo, "core.MplsBindInfo", BUILT) \
    X(0x0600D000, MplsRsvpTunnelBindInfo, "core.MplsBindInfo", BUILT) \
    X(0x0600E000, MplsVplsBindInfo, "core.MplsBindInfo", BUILT) \
    X(0x0600F000, MplsIpv4VpnBindInfo, "MplsIpv4BindInfo", BUILT) \
    X(0x06010000, MplsIpv6VpnBindInfo, "MplsIpv6BindInfo", BUILT) \
    X(0x06011000, ResultsClearRoutingCommand, "framework.Command", BUILT) \
    X(0x06012000, ProtocolEstablishCommand, "framework.Command", BUILT) \
    X(0x06013000, ProtocolAdvertiseCommand, "framework.Command", BUILT) \
    X(0x06014000, WaitForRoutingEventsCommand, "framework.Command", BUILT) \
    X(0x06015000, WaitForRouterStateCommand, "core.WaitOnScriptablesCommand", BUILT) \
    X(0x06016000, WaitForMplsBindingsCommand, "framework.Command", BUILT) \
    X(0x06017000, ViewMplsBindingsSummaryCommand, "framework.Command", BUILT) \
    X(0x06018000, ViewMplsBindingsCommand, "framework.Command", BUILT) \
    X(0x06019000, UpdateMplsBindingsCommand, "framework.Command", BUILT) \
    X(0x0601A000, MplsBindIfCreateCommand, "framework.CreatorCommand", BUILT) \
    X(0x0601B000, MplsStaticBindIfCreateCommand, "MplsBindIfCreateCommand", BUILT) \
    X(0x0601C000, MplsManualBindIfCreateCommand, "framework.CreatorCommand", BUILT) \
    X(0x0601D000, MplsIpv4BindIfCreateCommand, "MplsManualBindIfCreateCommand", BUILT) \
    X(0x0601E000, MplsIpv6BindIfCreateCommand, "MplsManualBindIfCreateCommand", BUILT) \
    X(0x0601F000, MplsIpv4PrefixBindIfCreateCommand, "MplsIpv4BindIfCreateCommand", BUILT) \
    X(0x06020000, MplsIpv6PrefixBindIfCreateCommand, "MplsIpv6BindIfCreateCommand", BUILT) \
    X(0x06021000, MplsVcBindIfCreateCommand, "MplsManualBindIfCreateCommand", BUILT) \
    X(0x06022000, MplsRsvpTunnelBindIfCreateCommand, "MplsManualBindIfCreateCommand", BUILT) \
    X(0x06023000, MplsVplsBindIfCreateCommand, "MplsManualBindIfCreateCommand", BUILT) \
    X(0x06024000, MplsIpv4VpnBindIfCreateCommand, "MplsIpv4BindIfCreateCommand", BUILT) \
    X(0x06025000, MplsIpv6VpnBindIfCreateCommand, "MplsIpv6BindIfCreateCommand", BUILT) \
    X(0x06026000, TopologyGenParams, "framework.Scriptable", BUILT) \
    X(0x06027000, RouteGenRouteAttrParams, "framework.Scriptable", BUILT) \
    X(0x06028000, RouteGenParams, "framework.Scriptable", BUILT) \
    X(0x06029000, Ipv4RouteGenParams, "RouteGenParams", BUILT) \
    X(0x0602A000, Ipv6RouteGenParams, "RouteGenParams", BUILT) \
    X(0x0602B000, ProtocolRouteGenParams, "framework.Scriptable", BUILT) \
    X(0x0602C000, TreeTopologyGenParams, "TopologyGenParams", BUILT) \
    X(0x0602D000, GridTopologyGenParams, "TopologyGenParams", BUILT) \
    X(0x0602E000, FullMeshTopologyGenParams, "TopologyGenParams", BUILT) \
    X(0x0602F000, RingTopologyGenParams, "TopologyGenParams", BUILT) \
    X(0x06030000, HubSpokeTopologyGenParams, "TopologyGenParams", BUILT) \
    X(0x06031000, RouteGenApplyCommand, "framework.Command", BUILT) \
    X(0x06032000, RouteGenGetPrefixLengthDistCommand, "framework.Command", BUILT) \
    X(0x06033000, RouteGenSetDefaultsCommand, "framework.Command", BUILT) \
    X(0x06034000, L2VpnSiteInfo, "core.VpnSiteInfo", BUILT) \
    X(0x06035000, L3VpnSiteInfo, "core.VpnSiteInfo", BUILT) \
    X(0x06036000, VpnSiteInfoRfc2547, "L3VpnSiteInfo", BUILT) \
    X(0x06037000, VpnSiteInfo6Pe, "L3VpnSiteInfo", BUILT) \
    X(0x06038000, VpnSiteInfoVplsBgp, "L2VpnSiteInfo", BUILT) \
    X(0x06039000, VpnSiteInfoVplsLdp, "L2VpnSiteInfo", BUILT) \
    X(0x0603A000, VpnInfo, "framework.Scriptable", BUILT) \
    X(0x0603B000, VpnInfoRfc2547, "VpnInfo", BUILT) \
    X(0x0603C000, VpnInfo6Pe, "VpnInfo", BUILT) \
    X(0x0603D000, VpnInfoVpls, "VpnInfo", BUILT) \
    X(0x0603E000, VpnInfoPwe3, "VpnInfo", BUILT) \
    X(0x0603F000, RoutingStateSummary, "framework.Result", BUILT) \
    X(0x06040000, AbstOspfStateSummary, "RoutingStateSummary", BUILT)
// clang-format on

namespace zel::kelvane {

#define KELVANE_CLASS_ID_CONSTANT_(id, meta, base, state) inline constexpr framework::ClassId KELVANE_##meta = id;
KELVANE_CLASS_LIST(KELVANE_CLASS_ID_CONSTANT_)
#undef KELVANE_CLASS_ID_CONSTANT_

enum class ClassState { BUILT, NOT_BUILT };

/// One row of the class list.
struct ListedClass {
    framework::ClassId id;
    const char* metaName;
    /// The baseClass tag: a plug-in base by its meta name, a platform base
    /// with its library prefix ("framework.Command", "core.ProtocolConfig").
    const char* baseClass;
    ClassState state;
};

#define KELVANE_LISTED_CLASS_(id, meta, base, state) ListedClass{id, #meta, base, ClassState::state},
inline constexpr ListedClass CLASS_LIST[] = {KELVANE_CLASS_LIST(KELVANE_LISTED_CLASS_)};
#undef KELVANE_LISTED_CLASS_

/// The position of a listed class id in CLASS_LIST; -1 for any other id.
/// (An index, not a pointer: compilers instrumenting for sanitizers cannot
/// compare pointers into the list at compile time.)
constexpr int ListedClassIndex(framework::ClassId id)
{
    for (int i = 0; i < static_cast<int>(std::size(CLASS_LIST)); ++i)
        if (CLASS_LIST[i].id == id)
            return i;
    return -1;
}

/// The row of a listed class id; null for any other id.
inline const ListedClass* FindListedClass(framework::ClassId id)
{
    const int i = ListedClassIndex(id);
    return i < 0 ? nullptr : &CLASS_LIST[i];
}

} // namespace zel::kelvane
