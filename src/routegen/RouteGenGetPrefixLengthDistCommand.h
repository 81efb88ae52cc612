#pragma once

#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Computes the prefix-length distribution of a route-generation parameter
/// object: 32 (IPv4) or 128 (IPv6) percentages.
class CRouteGenGetPrefixLengthDistCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(RouteGenGetPrefixLengthDistCommand)

    uint32_t GetRouteGenParams() const { return GetU32(0x06032001); }
    void SetRouteGenParams(uint32_t handle) { Set(0x06032001, handle); }
    framework::CollectionProperty<double>& GetPrefixLengthDist() { return GetCollection<double>(0x06032002); }

protected:
    CRouteGenGetPrefixLengthDistCommand() = default;
    ~CRouteGenGetPrefixLengthDistCommand() override = default;

    void DoRun() override;
};

} // namespace zel::kelvane
