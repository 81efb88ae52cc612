#include "routegen/RouteGenParams.h"

#include <algorithm>

#include "frame/MetaClassBuilder.h"
#include "routegen/ProtocolRouteGenParams.h"
#include "routegen/RouteGenRouteAttrParams.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::kelvane {
namespace {

using framework::CollectionProperty;

constexpr framework::EnumNameValuePair s_locationNoEdge[] = {{"NONE", 0, nullptr}, {"ALL", 1, nullptr}};
constexpr framework::EnumNameValuePair s_location[] = {{"NONE", 0, nullptr}, {"ALL", 1, nullptr}, {"EDGE", 2, nullptr}};
constexpr framework::EnumNameValuePair s_distType[] = {
    {"FIXED", 0, nullptr}, {"LINEAR", 1, nullptr}, {"EXPONENTIAL", 2, nullptr}, {"INTERNET", 3, nullptr},
    {"CUSTOM", 4, nullptr}};
constexpr framework::EnumNameValuePair s_weight[] = {
    {"BYPORTS", 0, nullptr}, {"BYSPEED", 1, nullptr}, {"BYROUTERS", 2, nullptr}};
constexpr EnumRow s_enums[] = {
    {.name = "EnumRouterLocationTypeNoEdge", .members = s_locationNoEdge},
    {.name = "EnumRouterLocationType", .members = s_location},
    {.name = "EnumPrefixLengthDistType", .members = s_distType},
    {.name = "EnumWeightRouteAssignment", .members = s_weight},
};

constexpr RelationRow s_relations[] = {
    {.index = 1, .typeId = 1, .typeName = "ParentChild", .srcClass = 0x06028000, .srcClassRef = "RouteGenParams",
     .dstClass = 0x06027000, .dstClassRef = "RouteGenRouteAttrParams", .name = "Parent", .maxOccurs = 1},
};

constexpr PropRow s_props[] = {
    {.index = 2, .name = "EmulatedRouters", .type = PT::U8, .def = "NONE",
     .displayName = "Emulated routers to add routes to", .enumName = "EnumRouterLocationTypeNoEdge"},
    {.index = 3, .name = "SimulatedRouters", .type = PT::U8, .def = "ALL",
     .displayName = "Simulated routers to add routes to", .enumName = "EnumRouterLocationType"},
    {.index = 4, .name = "Count", .type = PT::U32, .def = "0", .displayName = "Count"},
    {.index = 5, .name = "PrefixLengthDistType", .type = PT::U8, .def = "FIXED",
     .displayName = "Prefix length distribution type", .enumName = "EnumPrefixLengthDistType"},
    {.index = 6, .name = "DuplicationPercentage", .type = PT::Double, .def = "0", .displayName = "Duplication Percent",
     .validator = Range(0, 100)},
    {.index = 7, .name = "DisableRouteAggregation", .type = PT::Bool, .def = "false",
     .displayName = "Prevent Route Aggregation"},
    {.index = 8, .name = "WeightRouteAssignment", .type = PT::U8, .def = "BYROUTERS",
     .displayName = "Weight Route Assignment", .enumName = "EnumWeightRouteAssignment"},
    {.index = 9, .name = "EnableIpAddrOverride", .type = PT::Bool, .def = "true", .displayName = "Override IP address"},
    {.index = 10, .name = "CreateMultipleRouteBlocks", .type = PT::Bool, .def = "false",
     .displayName = "Create Multiple Route Blocks"},
    {.index = 11, .name = "RoutesPerBlock", .type = PT::U32, .def = "0", .displayName = "Routes Per Block",
     .validator = Range(0, 2147483647)},
    {.index = 12, .name = "UseIpAddrIncrement", .type = PT::Bool, .def = "false",
     .displayName = " Use specified IP address increment"},
    {.index = 13, .name = "IpAddrIncrement", .type = PT::U32, .def = "1", .displayName = " IP address increment"},
};

constexpr ClassDef s_def{
    .cls = {.id = 0x06028000, .name = "RouteGenParams", .baseClass = "framework.Scriptable", .canCreate = false},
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

struct Ipv6Share {
    int prefixLength;
    double share;
};
constexpr Ipv6Share s_internetIpv6[] = {
    {32, 2}, {40, 3},    {48, 5}, {56, 10},  {64, 50},  {72, 15},  {80, 5},   {88, 3},
    {96, 2}, {104, 1.5}, {106, 1}, {108, 1}, {110, 0.5}, {112, 0.5}, {114, 0.5},
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CRouteGenParams, framework::CScriptable, s_def)

void CRouteGenParams::FillPrefixLengthDist(CollectionProperty<double>& dist)
{
    const int max = GetMaxAllowedPrefixLength();
    dist.Clear();
    for (int i = 0; i < max; ++i)
        dist.Add(0.0);
    switch (GetPrefixLengthDistType()) {
    case FIXED: FillPrefixLengthDistFixed(dist); break;
    case LINEAR: FillPrefixLengthDistLinear(dist); break;
    case EXPONENTIAL: FillPrefixLengthDistExponential(dist); break;
    case INTERNET: FillPrefixLengthDistInternet(dist); break;
    case CUSTOM: FillPrefixLengthDistCustom(dist); break;
    default: break;
    }
}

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
    for (int i = e - 1; i >= s - 1; --i) {
        v = v / 100.0;
        dist.SetAt(static_cast<size_t>(i), v);
    }
}

void CRouteGenParams::FillPrefixLengthDistInternet(CollectionProperty<double>& dist)
{
    const int max = GetMaxAllowedPrefixLength();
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
    const std::vector<double> src = GetPrefixLengthDist().GetValues();
    for (size_t i = 0; i < src.size() && i < dist.Count(); ++i)
        dist.SetAt(i, src[i]);
}

void CRouteGenParams::InitWizRouteGeneratorParams(CWizRouteGenerator* generator)
{
    generator->SetRouteParams(this);
    const uint8_t mode = GetWeightRouteAssignment();
    if (mode <= BYROUTERS)
        generator->SetWeightRouteAssignment(mode);
}

void CRouteGenParams::SetStatus(const std::string& text, double progress)
{
    if (auto* wizard = dynamic_cast<CProtocolRouteGenParams*>(GetParent()))
        wizard->GetStatusUpdater()->SetStatus(text, progress);
}

bool CRouteGenParams::IsTimeForStatus(double progress)
{
    auto* wizard = dynamic_cast<CProtocolRouteGenParams*>(GetParent());
    return wizard && wizard->GetStatusUpdater()->IsTimeForStatus(progress);
}

std::string CRouteGenParams::GetRouteDescription()
{
    if (CRouteGenRouteAttrParams* attr = CRouteGenRouteAttrParams::GetFromRouteGenParams(this)) {
        std::string text = attr->GetRouteDescription();
        if (!text.empty())
            return text;
    }
    return GetRouteAddrClassDescription() + " Routes";
}

} // namespace zel::kelvane
