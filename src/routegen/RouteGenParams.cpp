/*
 * Defines the abstract route-generation parameters: their properties and parent relation, the
 * prefix-length distribution, and the route to the owning wizard for status reports.
 * FillPrefixLengthDist zeroes the output to one entry per allowed prefix length and then
 * dispatches on PrefixLengthDistType to one fill. Each fill writes only some entries by index,
 * where entry i is prefix length i+1. Status calls reach the wizard only when the parent is a
 * CProtocolRouteGenParams.
 */
#include "routegen/RouteGenParams.h"

#include <algorithm>

#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "routegen/ProtocolRouteGenParams.h"
#include "routegen/RouteGenRouteAttrParams.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::kelvane {
namespace {

using framework::CollectionProperty;

constexpr EnumRow s_enums[] = {
    KELVANE_ENUM_ROW(CRouteGenParams, EnumRouterLocationTypeNoEdge),
    KELVANE_ENUM_ROW(CRouteGenParams, EnumRouterLocationType),
    KELVANE_ENUM_ROW(CRouteGenParams, EnumPrefixLengthDistType),
    KELVANE_ENUM_ROW(CRouteGenParams, EnumWeightRouteAssignment),
};

/// The wizard the parameters belong to, or null.
CProtocolRouteGenParams* ParentWizard(const CRouteGenParams& params)
{
    framework::CScriptable* parent = params.GetParent();
    // IsTypeOf is checked before the cast, so a parent of any other class yields null.
    return parent && parent->IsTypeOf(CProtocolRouteGenParams::CLASS_ID) ? static_cast<CProtocolRouteGenParams*>(parent)
                                                                         : nullptr;
}

// One ParentChild relation named Parent, from these parameters to at most one
// RouteGenRouteAttrParams.
constexpr RelationRow s_relations[] = {
    {.id = CRouteGenParams::REL_PARENT, .typeId = 1, .typeName = "ParentChild", .srcClass = CRouteGenParams::CLASS_ID,
     .srcClassRef = "RouteGenParams",
     .dstClass = KELVANE_RouteGenRouteAttrParams, .dstClassRef = "RouteGenRouteAttrParams", .name = "Parent",
     .maxOccurs = 1},
};

// RoutesPerBlock is held to 0–2147483647, the non-negative range of a signed 32-bit int.
// DuplicationPercentage stays within 0–100.
constexpr PropRow s_props[] = {
    {.id = CRouteGenParams::PROP_EMULATED_ROUTERS, .name = "EmulatedRouters", .type = PT::U8, .def = "NONE",
     .displayName = "Emulated routers to add routes to",
     .enumName = CRouteGenParams::EnumRouterLocationTypeNoEdge_NAME},
    {.id = CRouteGenParams::PROP_SIMULATED_ROUTERS, .name = "SimulatedRouters", .type = PT::U8, .def = "ALL",
     .displayName = "Simulated routers to add routes to", .enumName = CRouteGenParams::EnumRouterLocationType_NAME},
    {.id = CRouteGenParams::PROP_COUNT, .name = "Count", .type = PT::U32, .def = "0", .displayName = "Count"},
    {.id = CRouteGenParams::PROP_PREFIX_LENGTH_DIST_TYPE, .name = "PrefixLengthDistType", .type = PT::U8,
     .def = "FIXED",
     .displayName = "Prefix length distribution type", .enumName = CRouteGenParams::EnumPrefixLengthDistType_NAME},
    {.id = CRouteGenParams::PROP_DUPLICATION_PERCENTAGE, .name = "DuplicationPercentage", .type = PT::Double,
     .def = "0", .displayName = "Duplication Percent", .validator = Range(0, 100)},
    {.id = CRouteGenParams::PROP_DISABLE_ROUTE_AGGREGATION, .name = "DisableRouteAggregation", .type = PT::Bool,
     .def = "false", .displayName = "Prevent Route Aggregation"},
    {.id = CRouteGenParams::PROP_WEIGHT_ROUTE_ASSIGNMENT, .name = "WeightRouteAssignment", .type = PT::U8,
     .def = "BYROUTERS",
     .displayName = "Weight Route Assignment", .enumName = CRouteGenParams::EnumWeightRouteAssignment_NAME},
    {.id = CRouteGenParams::PROP_ENABLE_IP_ADDR_OVERRIDE, .name = "EnableIpAddrOverride", .type = PT::Bool,
     .def = "true", .displayName = "Override IP address"},
    {.id = CRouteGenParams::PROP_CREATE_MULTIPLE_ROUTE_BLOCKS, .name = "CreateMultipleRouteBlocks", .type = PT::Bool,
     .def = "false", .displayName = "Create Multiple Route Blocks"},
    {.id = CRouteGenParams::PROP_ROUTES_PER_BLOCK, .name = "RoutesPerBlock", .type = PT::U32, .def = "0",
     .displayName = "Routes Per Block", .validator = Range(0, 2147483647)},
    {.id = CRouteGenParams::PROP_USE_IP_ADDR_INCREMENT, .name = "UseIpAddrIncrement", .type = PT::Bool, .def = "false",
     .displayName = " Use specified IP address increment"},
    {.id = CRouteGenParams::PROP_IP_ADDR_INCREMENT, .name = "IpAddrIncrement", .type = PT::U32, .def = "1",
     .displayName = " IP address increment"},
};

constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
    .relations = s_relations,
};

// Shares of the prefix lengths in the global routing tables. Four entries are
// one unit in the last place below the nearest double of their decimal value,
// so that the table keeps its established values to the bit.
constexpr double s_internetIpv4[32] = {
    0, 0, 0, 0, 0, 0, 0, 0.02,                                           // /1 - /8
    0, 0.01, 0.01, 0.03, 0.08, 0x1.d70a3d70a3d70p-3, 0.36, 6.38,        // /9 - /16 (/14 below 0.23)
    1.2, 2.19, 0x1.951eb851eb851p+2, 5.42, 4.32, 6.35, 8.06, 55.52,     // /17 - /24 (/19 below 6.33)
    0x1.d70a3d70a3d70p-2, 0.51, 0.42, 0.42, 0.36, 0.76, 0,              // /25 - /31 (/25 below 0.46)
    0x1.1eb851eb851ebp-1,                                                // /32 (below 0.56)
};

// One listed IPv6 prefix length and its percentage; lengths not listed keep the zero set before
// the fill.
struct Ipv6Share {
    int prefixLength;
    double share;
};
// The shares sum to 100: 2+3+5+10+50+15+5+3+2+1.5+1+1+0.5+0.5+0.5. Every length, from 32 to 114,
// is within 128 entries.
constexpr Ipv6Share s_internetIpv6[] = {
    {32, 2}, {40, 3},    {48, 5}, {56, 10},  {64, 50},  {72, 15},  {80, 5},   {88, 3},
    {96, 2}, {104, 1.5}, {106, 1}, {108, 1}, {110, 0.5}, {112, 0.5}, {114, 0.5},
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CRouteGenParams, framework::CScriptable, s_def)

void CRouteGenParams::FillPrefixLengthDist(CollectionProperty<double>& dist)
{
    // Each change of `dist` runs its change delegates, which may delete these
    // parameters: they are looked up again once the shares are zeroed, and
    // without them the shares stay zero. Each fill reads the parameters
    // before its first change.
    const framework::ObjectHandle self = GetObjectHandle();
    const int max = GetMaxAllowedPrefixLength();
    dist.Clear();
    // For example, with a maximum of 32 this makes 32 zeros: index 0 is /1 and index 31 is /32.
    for (int i = 0; i < max; ++i)
        dist.Add(0.0);
    CRouteGenParams* params = FindLiveObject<CRouteGenParams>(self);
    if (!params)
        return;
    // An unknown type falls to default and leaves every entry zero.
    switch (params->GetPrefixLengthDistType()) {
    case FIXED: params->FillPrefixLengthDistFixed(dist); break;
    case LINEAR: params->FillPrefixLengthDistLinear(dist); break;
    case EXPONENTIAL: params->FillPrefixLengthDistExponential(dist); break;
    case INTERNET: params->FillPrefixLengthDistInternet(dist); break;
    case CUSTOM: params->FillPrefixLengthDistCustom(dist); break;
    default: break;
    }
}

// Every other entry keeps the zero the caller set.
void CRouteGenParams::FillPrefixLengthDistFixed(CollectionProperty<double>& dist)
{
    // Prefix length 24, whatever the family and the configured range.
    dist.SetAt(23, 100.0);
}

void CRouteGenParams::FillPrefixLengthDistLinear(CollectionProperty<double>& dist)
{
    const int max = GetMaxAllowedPrefixLength();
    const int s = std::min<int>(GetPrefixLengthStart(), max);
    const int e = std::min<int>(GetPrefixLengthEnd(), max);
    if (s > e)
        return;
    // Worked example: start 8 and end 11 give 100/4 = 25 at indices 7 to 10. With start 20, end 40
    // and a maximum of 32, the end clamps to 32, giving 13 entries of about 7.69. A start past the
    // end leaves all zeros.
    const double share = 100.0 / (e - s + 1);
    for (int i = s - 1; i <= e - 1; ++i)
        dist.SetAt(static_cast<size_t>(i), share);
}

void CRouteGenParams::FillPrefixLengthDistExponential(CollectionProperty<double>& dist)
{
    const int max = GetMaxAllowedPrefixLength();
    const int s = std::min<int>(GetPrefixLengthStart(), max);
    const int e = std::min<int>(GetPrefixLengthEnd(), max);
    double v = 100.0;
    // Walks down from the end, dividing by 100 each step. For start 22 and end 24, /24 gets 1, /23
    // gets 0.01 and /22 gets 0.0001. A start past the end runs no step.
    for (int i = e - 1; i >= s - 1; --i) {
        v = v / 100.0;
        dist.SetAt(static_cast<size_t>(i), v);
    }
}

void CRouteGenParams::FillPrefixLengthDistInternet(CollectionProperty<double>& dist)
{
    const int max = GetMaxAllowedPrefixLength();
    // Only the maxima 32 and 128 have tables; any other maximum leaves every entry zero.
    if (max == 32) {
        for (size_t i = 0; i < 32; ++i)
            dist.SetAt(i, s_internetIpv4[i]);
        return;
    }
    if (max == 128)
        for (const Ipv6Share& row : s_internetIpv6)
            dist.SetAt(static_cast<size_t>(row.prefixLength - 1), row.share);
}

void CRouteGenParams::FillPrefixLengthDistCustom(CollectionProperty<double>& dist)
{
    // The stored custom shares are copied up to the shorter of the two lengths, so extra stored
    // entries are dropped and missing ones stay zero.
    const std::vector<double> src = GetPrefixLengthDist().GetValues();
    for (size_t i = 0; i < src.size() && i < dist.Count(); ++i)
        dist.SetAt(i, src[i]);
}

void CRouteGenParams::InitWizRouteGeneratorParams(CWizRouteGenerator* generator)
{
    generator->SetRouteParams(this);
    const uint8_t mode = GetWeightRouteAssignment();
    // The mode is passed only when it is at most BYROUTERS; a larger stored value is not passed to
    // the generator.
    if (mode <= BYROUTERS)
        generator->SetWeightRouteAssignment(mode);
}

void CRouteGenParams::SetStatus(const std::string& text, double progress)
{
    // Without a wizard parent, the status is dropped.
    if (CProtocolRouteGenParams* wizard = ParentWizard(*this))
        wizard->GetStatusUpdater()->SetStatus(text, progress);
}

bool CRouteGenParams::IsTimeForStatus(double progress)
{
    const CProtocolRouteGenParams* wizard = ParentWizard(*this);
    // Without a wizard parent, the answer is false, so callers never report a status.
    return wizard && wizard->GetStatusUpdater()->IsTimeForStatus(progress);
}

std::string CRouteGenParams::GetRouteDescription()
{
    // A non-empty description on the attribute object wins; an empty one falls through to the
    // address class description.
    if (CRouteGenRouteAttrParams* attr = CRouteGenRouteAttrParams::GetFromRouteGenParams(this)) {
        std::string text = attr->GetRouteDescription();
        if (!text.empty())
            return text;
    }
    // The address class description with " Routes" appended.
    return GetRouteAddrClassDescription() + " Routes";
}

} // namespace zel::kelvane
