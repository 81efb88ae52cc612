#pragma once

#include <cstdint>

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The traffic-engineering attributes of one link. SubTlv (a bit set of
/// EnumTeSubTlv) chooses the sub-TLVs sent; BandwidthUnit says whether the
/// bandwidths count bits or bytes per second.
class KELVANE_EXPORT CTeParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(CTeParams)

    uint16_t GetSubTlv() const { return GetU16(CLASS_ID + 1); }
    void SetSubTlv(uint16_t v) { Set(CLASS_ID + 1, v); }
    uint8_t GetBandwidthUnit() const { return GetU8(CLASS_ID + 2); }
    void SetBandwidthUnit(uint8_t v) { Set(CLASS_ID + 2, v); }
    common::CIpAddress GetTeLocalIpv4Addr() const { return GetIp(CLASS_ID + 3); }
    void SetTeLocalIpv4Addr(const common::CIpAddress& v) { Set(CLASS_ID + 3, v); }
    common::CIpAddress GetTeRemoteIpv4Addr() const { return GetIp(CLASS_ID + 4); }
    void SetTeRemoteIpv4Addr(const common::CIpAddress& v) { Set(CLASS_ID + 4, v); }
    uint32_t GetTeGroup() const { return GetU32(CLASS_ID + 5); }
    void SetTeGroup(uint32_t v) { Set(CLASS_ID + 5, v); }
    uint32_t GetTeMaxBandwidth() const { return GetU32(CLASS_ID + 6); }
    void SetTeMaxBandwidth(uint32_t v) { Set(CLASS_ID + 6, v); }
    uint32_t GetTeRsvrBandwidth() const { return GetU32(CLASS_ID + 7); }
    void SetTeRsvrBandwidth(uint32_t v) { Set(CLASS_ID + 7, v); }
    uint32_t GetTeUnRsvrBandwidth0() const { return GetU32(CLASS_ID + 8); }
    void SetTeUnRsvrBandwidth0(uint32_t v) { Set(CLASS_ID + 8, v); }
    uint32_t GetTeUnRsvrBandwidth1() const { return GetU32(CLASS_ID + 9); }
    void SetTeUnRsvrBandwidth1(uint32_t v) { Set(CLASS_ID + 9, v); }
    uint32_t GetTeUnRsvrBandwidth2() const { return GetU32(CLASS_ID + 10); }
    void SetTeUnRsvrBandwidth2(uint32_t v) { Set(CLASS_ID + 10, v); }
    uint32_t GetTeUnRsvrBandwidth3() const { return GetU32(CLASS_ID + 11); }
    void SetTeUnRsvrBandwidth3(uint32_t v) { Set(CLASS_ID + 11, v); }
    uint32_t GetTeUnRsvrBandwidth4() const { return GetU32(CLASS_ID + 12); }
    void SetTeUnRsvrBandwidth4(uint32_t v) { Set(CLASS_ID + 12, v); }
    uint32_t GetTeUnRsvrBandwidth5() const { return GetU32(CLASS_ID + 13); }
    void SetTeUnRsvrBandwidth5(uint32_t v) { Set(CLASS_ID + 13, v); }
    uint32_t GetTeUnRsvrBandwidth6() const { return GetU32(CLASS_ID + 14); }
    void SetTeUnRsvrBandwidth6(uint32_t v) { Set(CLASS_ID + 14, v); }
    uint32_t GetTeUnRsvrBandwidth7() const { return GetU32(CLASS_ID + 15); }
    void SetTeUnRsvrBandwidth7(uint32_t v) { Set(CLASS_ID + 15, v); }

    /// Copies every property value of `source` through its text form, in the
    /// order of the source's meta class (a derived source's own class). Skips
    /// read-only and not-saved properties, the framework's property 0x1003,
    /// and any property this object does not hold.
    void CopyProperties(const CTeParams& source);

protected:
    CTeParams() = default;
    ~CTeParams() override = default;
};

} // namespace zel::kelvane
