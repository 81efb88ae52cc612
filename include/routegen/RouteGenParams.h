/*
 * Keeps one route generation's settings as framework properties, each read and written by a getter
 * and setter pair through its property id. The enums are built from X-macro lists. Subclasses
 * supply the family-specific pure virtuals: prefix bounds, maximum length, description and custom
 * distribution. FillPrefixLengthDist turns the chosen distribution type into a list of
 * percentages, one per prefix length, through the protected helper of that type.
 * InitWizRouteGeneratorParams must run before a route assignment is built for these parameters,
 * and SetStatus forwards progress to the parent wizard.
 */
#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

// clang-format off
#define KELVANE_ENUM_ROUTER_LOCATION_TYPE_NO_EDGE(X) X(NONE, 0) X(ALL, 1)
// Uses the same values as the no-edge list and adds EDGE, so a stored NONE or ALL means the same
// under either enum.
#define KELVANE_ENUM_ROUTER_LOCATION_TYPE(X) X(NONE, 0) X(ALL, 1) X(EDGE, 2)
// Each value has a protected FillPrefixLengthDist helper of the same name below, and CUSTOM takes
// the user's list from GetPrefixLengthDist.
#define KELVANE_ENUM_PREFIX_LENGTH_DIST_TYPE(X) X(FIXED, 0) X(LINEAR, 1) X(EXPONENTIAL, 2) X(INTERNET, 3) X(CUSTOM, 4)
// InitWizRouteGeneratorParams copies this mode to the generator, where it decides how a run's
// routes are shared among ports.
#define KELVANE_ENUM_WEIGHT_ROUTE_ASSIGNMENT(X) X(BYPORTS, 0) X(BYSPEED, 1) X(BYROUTERS, 2)
// clang-format on

namespace zel::kelvane {

class CWizRouteGenerator;

/// The family-independent settings of one route generation: how many routes,
/// their prefix-length distribution, duplication, port weighting and blocks.
/// The IPv4 and IPv6 subclasses add the address and prefix-length ranges.
class KELVANE_EXPORT CRouteGenParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(RouteGenParams)
    KELVANE_ENUM_CLASS(EnumRouterLocationTypeNoEdge, uint8_t, KELVANE_ENUM_ROUTER_LOCATION_TYPE_NO_EDGE)
    KELVANE_ENUM_CLASS(EnumRouterLocationType, uint8_t, KELVANE_ENUM_ROUTER_LOCATION_TYPE)
    KELVANE_ENUM(EnumPrefixLengthDistType, uint8_t, KELVANE_ENUM_PREFIX_LENGTH_DIST_TYPE)
    KELVANE_ENUM(EnumWeightRouteAssignment, uint8_t, KELVANE_ENUM_WEIGHT_ROUTE_ASSIGNMENT)

    static constexpr framework::PropId PROP_EMULATED_ROUTERS = CLASS_ID + 2;
    static constexpr framework::PropId PROP_SIMULATED_ROUTERS = CLASS_ID + 3;
    static constexpr framework::PropId PROP_COUNT = CLASS_ID + 4;
    static constexpr framework::PropId PROP_PREFIX_LENGTH_DIST_TYPE = CLASS_ID + 5;
    static constexpr framework::PropId PROP_DUPLICATION_PERCENTAGE = CLASS_ID + 6;
    static constexpr framework::PropId PROP_DISABLE_ROUTE_AGGREGATION = CLASS_ID + 7;
    static constexpr framework::PropId PROP_WEIGHT_ROUTE_ASSIGNMENT = CLASS_ID + 8;
    static constexpr framework::PropId PROP_ENABLE_IP_ADDR_OVERRIDE = CLASS_ID + 9;
    static constexpr framework::PropId PROP_CREATE_MULTIPLE_ROUTE_BLOCKS = CLASS_ID + 10;
    static constexpr framework::PropId PROP_ROUTES_PER_BLOCK = CLASS_ID + 11;
    static constexpr framework::PropId PROP_USE_IP_ADDR_INCREMENT = CLASS_ID + 12;
    static constexpr framework::PropId PROP_IP_ADDR_INCREMENT = CLASS_ID + 13;
    // The parent relation takes CLASS_ID + 1, so the property ids above start at + 2, and every id
    // must stay distinct.
    static constexpr framework::PropId REL_PARENT = CLASS_ID + 1;

    uint8_t GetEmulatedRouters() const { return GetU8(PROP_EMULATED_ROUTERS); }
    void SetEmulatedRouters(uint8_t v) { Set(PROP_EMULATED_ROUTERS, v); }
    uint8_t GetSimulatedRouters() const { return GetU8(PROP_SIMULATED_ROUTERS); }
    void SetSimulatedRouters(uint8_t v) { Set(PROP_SIMULATED_ROUTERS, v); }
    // GetPercentComplete measures created routes against this count plus its duplicates.
    uint32_t GetCount() const { return GetU32(PROP_COUNT); }
    void SetCount(uint32_t v) { Set(PROP_COUNT, v); }
    uint8_t GetPrefixLengthDistType() const { return GetU8(PROP_PREFIX_LENGTH_DIST_TYPE); }
    void SetPrefixLengthDistType(uint8_t v) { Set(PROP_PREFIX_LENGTH_DIST_TYPE, v); }
    // Sets the share of routes that is also created on a second port, and a prefix length's
    // duplicate count never exceeds its route count.
    double GetDuplicationPercentage() const { return GetDouble(PROP_DUPLICATION_PERCENTAGE); }
    void SetDuplicationPercentage(double v) { Set(PROP_DUPLICATION_PERCENTAGE, v); }
    bool GetDisableRouteAggregation() const { return GetBool(PROP_DISABLE_ROUTE_AGGREGATION); }
    void SetDisableRouteAggregation(bool v) { Set(PROP_DISABLE_ROUTE_AGGREGATION, v); }
    uint8_t GetWeightRouteAssignment() const { return GetU8(PROP_WEIGHT_ROUTE_ASSIGNMENT); }
    void SetWeightRouteAssignment(uint8_t v) { Set(PROP_WEIGHT_ROUTE_ASSIGNMENT, v); }
    bool GetEnableIpAddrOverride() const { return GetBool(PROP_ENABLE_IP_ADDR_OVERRIDE); }
    void SetEnableIpAddrOverride(bool v) { Set(PROP_ENABLE_IP_ADDR_OVERRIDE, v); }
    // With this set, the route assignment cuts each share into blocks of GetRoutesPerBlock routes.
    bool GetCreateMultipleRouteBlocks() const { return GetBool(PROP_CREATE_MULTIPLE_ROUTE_BLOCKS); }
    void SetCreateMultipleRouteBlocks(bool v) { Set(PROP_CREATE_MULTIPLE_ROUTE_BLOCKS, v); }
    uint32_t GetRoutesPerBlock() const { return GetU32(PROP_ROUTES_PER_BLOCK); }
    void SetRoutesPerBlock(uint32_t v) { Set(PROP_ROUTES_PER_BLOCK, v); }
    // When true, IpAddrIncrement becomes the step between consecutive prefixes and overrides the
    // aggregation setting.
    bool GetUseIpAddrIncrement() const { return GetBool(PROP_USE_IP_ADDR_INCREMENT); }
    void SetUseIpAddrIncrement(bool v) { Set(PROP_USE_IP_ADDR_INCREMENT, v); }
    uint32_t GetIpAddrIncrement() const { return GetU32(PROP_IP_ADDR_INCREMENT); }
    void SetIpAddrIncrement(uint32_t v) { Set(PROP_IP_ADDR_INCREMENT, v); }

    /// "IPv4" or "IPv6".
    virtual std::string GetRouteAddrClassDescription() = 0;
    virtual uint8_t GetPrefixLengthStart() const = 0;
    virtual uint8_t GetPrefixLengthEnd() const = 0;
    /// 32 or 128.
    virtual uint8_t GetMaxAllowedPrefixLength() const = 0;
    /// The user's custom distribution: element i is the share of prefix length i + 1.
    virtual framework::CollectionProperty<double>& GetPrefixLengthDist() = 0;

    /// Replaces `dist` by this object's distribution: one percentage per
    /// prefix length from 1 to the family's maximum.
    void FillPrefixLengthDist(framework::CollectionProperty<double>& dist);

    /// Makes these parameters the generator's current ones and copies the
    /// port-weighting mode.
    void InitWizRouteGeneratorParams(CWizRouteGenerator* generator);

    /// Progress through the parent wizard's status proxy; dropped without a wizard.
    void SetStatus(const std::string& text, double progress);
    bool IsTimeForStatus(double progress);

    /// The route-attribute child's description when it has one, else
    /// "IPv4 Routes" or "IPv6 Routes".
    std::string GetRouteDescription();

protected:
    // Protected, so outside code cannot construct or delete these objects directly.
    CRouteGenParams() = default;
    ~CRouteGenParams() override = default;

    // There is one helper per EnumPrefixLengthDistType value, and each writes its percentages into
    // `dist`.
    void FillPrefixLengthDistFixed(framework::CollectionProperty<double>& dist);
    void FillPrefixLengthDistLinear(framework::CollectionProperty<double>& dist);
    void FillPrefixLengthDistExponential(framework::CollectionProperty<double>& dist);
    void FillPrefixLengthDistInternet(framework::CollectionProperty<double>& dist);
    void FillPrefixLengthDistCustom(framework::CollectionProperty<double>& dist);
};

} // namespace zel::kelvane
