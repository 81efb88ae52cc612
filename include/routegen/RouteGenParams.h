#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

class CWizRouteGenerator;

/// The family-independent settings of one route generation: how many routes,
/// their prefix-length distribution, duplication, port weighting and blocks.
/// The IPv4 and IPv6 subclasses add the address and prefix-length ranges.
class KELVANE_EXPORT CRouteGenParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(RouteGenParams)

    enum EnumPrefixLengthDistType : uint8_t { FIXED = 0, LINEAR = 1, EXPONENTIAL = 2, INTERNET = 3, CUSTOM = 4 };
    enum EnumWeightRouteAssignment : uint8_t { BYPORTS = 0, BYSPEED = 1, BYROUTERS = 2 };

    uint8_t GetEmulatedRouters() const { return GetU8(0x06028002); }
    void SetEmulatedRouters(uint8_t v) { Set(0x06028002, v); }
    uint8_t GetSimulatedRouters() const { return GetU8(0x06028003); }
    void SetSimulatedRouters(uint8_t v) { Set(0x06028003, v); }
    uint32_t GetCount() const { return GetU32(0x06028004); }
    void SetCount(uint32_t v) { Set(0x06028004, v); }
    uint8_t GetPrefixLengthDistType() const { return GetU8(0x06028005); }
    void SetPrefixLengthDistType(uint8_t v) { Set(0x06028005, v); }
    double GetDuplicationPercentage() const { return GetDouble(0x06028006); }
    void SetDuplicationPercentage(double v) { Set(0x06028006, v); }
    bool GetDisableRouteAggregation() const { return GetBool(0x06028007); }
    void SetDisableRouteAggregation(bool v) { Set(0x06028007, v); }
    uint8_t GetWeightRouteAssignment() const { return GetU8(0x06028008); }
    void SetWeightRouteAssignment(uint8_t v) { Set(0x06028008, v); }
    bool GetEnableIpAddrOverride() const { return GetBool(0x06028009); }
    void SetEnableIpAddrOverride(bool v) { Set(0x06028009, v); }
    bool GetCreateMultipleRouteBlocks() const { return GetBool(0x0602800A); }
    void SetCreateMultipleRouteBlocks(bool v) { Set(0x0602800A, v); }
    uint32_t GetRoutesPerBlock() const { return GetU32(0x0602800B); }
    void SetRoutesPerBlock(uint32_t v) { Set(0x0602800B, v); }
    bool GetUseIpAddrIncrement() const { return GetBool(0x0602800C); }
    void SetUseIpAddrIncrement(bool v) { Set(0x0602800C, v); }
    uint32_t GetIpAddrIncrement() const { return GetU32(0x0602800D); }
    void SetIpAddrIncrement(uint32_t v) { Set(0x0602800D, v); }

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
    CRouteGenParams() = default;
    ~CRouteGenParams() override = default;

    void FillPrefixLengthDistFixed(framework::CollectionProperty<double>& dist);
    void FillPrefixLengthDistLinear(framework::CollectionProperty<double>& dist);
    void FillPrefixLengthDistExponential(framework::CollectionProperty<double>& dist);
    void FillPrefixLengthDistInternet(framework::CollectionProperty<double>& dist);
    void FillPrefixLengthDistCustom(framework::CollectionProperty<double>& dist);
};

} // namespace zel::kelvane
