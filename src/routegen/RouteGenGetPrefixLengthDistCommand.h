/*
 * Declares the command that reports a parameter object's prefix-length distribution: an input
 * handle and an output collection of doubles, each reached through typed accessors over property
 * ids that follow the class id.
 */
#pragma once

#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Computes the prefix-length distribution of a route-generation parameter
/// object: 32 (IPv4) or 128 (IPv6) percentages.
class CRouteGenGetPrefixLengthDistCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(RouteGenGetPrefixLengthDistCommand)

    static constexpr framework::PropId PROP_ROUTE_GEN_PARAMS = CLASS_ID + 1;
    static constexpr framework::PropId PROP_PREFIX_LENGTH_DIST = CLASS_ID + 2;

    uint32_t GetRouteGenParams() const { return GetU32(PROP_ROUTE_GEN_PARAMS); }
    void SetRouteGenParams(uint32_t handle) { Set(PROP_ROUTE_GEN_PARAMS, handle); }
    // Returned by reference so that DoRun can let the parameter object write the command's own
    // output.
    framework::CollectionProperty<double>& GetPrefixLengthDist()
    {
        return GetCollection<double>(PROP_PREFIX_LENGTH_DIST);
    }

protected:
    CRouteGenGetPrefixLengthDistCommand() = default;
    ~CRouteGenGetPrefixLengthDistCommand() override = default;

    void DoRun() override;
};

} // namespace zel::kelvane
