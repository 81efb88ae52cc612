/*
 * Holds the traffic-engineering attributes of one link as properties of a CScriptable. Each
 * attribute has its own property id, and every getter and setter passes that id to the base's
 * typed Get or Set, so the values live in the base's property store rather than in fields here.
 * The two enum macros give the sub-TLV bit values and the bandwidth units these properties take.
 */
#pragma once

#include <cstdint>

#include "common/IpAddress.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

// clang-format off
#define KELVANE_ENUM_TE_SUB_TLV(X) \
    X(NONE, 0) X(GROUP, 1) X(MAX_BW, 2) X(MAX_RSV_BW, 4) X(UNRESERVED, 8) X(LOCAL_IP, 16) X(REMOTE_IP, 32)
// Units for every bandwidth property below: 0 means the stored number counts bits per second and 1
// means bytes per second. The uint8_t width matches EnumTeBwUnit and GetBandwidthUnit.
#define KELVANE_ENUM_TE_BW_UNIT(X) X(BITS_PER_SEC, 0) X(BYTES_PER_SEC, 1)
// clang-format on

namespace zel::kelvane {

/// The traffic-engineering attributes of one link. SubTlv (a bit set of
/// EnumTeSubTlv) chooses the sub-TLVs sent; BandwidthUnit says whether the
/// bandwidths count bits or bytes per second.
class KELVANE_EXPORT CTeParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(TeParams)
    KELVANE_ENUM(EnumTeSubTlv, uint16_t, KELVANE_ENUM_TE_SUB_TLV)
    KELVANE_ENUM(EnumTeBwUnit, uint8_t, KELVANE_ENUM_TE_BW_UNIT)

    static constexpr framework::PropId PROP_SUB_TLV = CLASS_ID + 1;
    // The ids are CLASS_ID plus offsets 1 to 15 with no gaps. A new property must take an offset
    // not yet used here, or two properties would share one id.
    static constexpr framework::PropId PROP_BANDWIDTH_UNIT = CLASS_ID + 2;
    static constexpr framework::PropId PROP_TE_LOCAL_IPV4_ADDR = CLASS_ID + 3;
    static constexpr framework::PropId PROP_TE_REMOTE_IPV4_ADDR = CLASS_ID + 4;
    static constexpr framework::PropId PROP_TE_GROUP = CLASS_ID + 5;
    static constexpr framework::PropId PROP_TE_MAX_BANDWIDTH = CLASS_ID + 6;
    static constexpr framework::PropId PROP_TE_RSVR_BANDWIDTH = CLASS_ID + 7;
    // There are eight unreserved bandwidths, slots 0 to 7, on consecutive ids CLASS_ID + 8 through
    // CLASS_ID + 15. Slot i is PROP_TE_UN_RSVR_BANDWIDTH0 + i, so slot 5 is CLASS_ID + 13.
    static constexpr framework::PropId PROP_TE_UN_RSVR_BANDWIDTH0 = CLASS_ID + 8;
    static constexpr framework::PropId PROP_TE_UN_RSVR_BANDWIDTH1 = CLASS_ID + 9;
    static constexpr framework::PropId PROP_TE_UN_RSVR_BANDWIDTH2 = CLASS_ID + 10;
    static constexpr framework::PropId PROP_TE_UN_RSVR_BANDWIDTH3 = CLASS_ID + 11;
    static constexpr framework::PropId PROP_TE_UN_RSVR_BANDWIDTH4 = CLASS_ID + 12;
    static constexpr framework::PropId PROP_TE_UN_RSVR_BANDWIDTH5 = CLASS_ID + 13;
    static constexpr framework::PropId PROP_TE_UN_RSVR_BANDWIDTH6 = CLASS_ID + 14;
    static constexpr framework::PropId PROP_TE_UN_RSVR_BANDWIDTH7 = CLASS_ID + 15;

    // The sub-TLV values are distinct powers of two, so they combine as bits. A SubTlv of 18 is
    // MAX_BW (2) plus LOCAL_IP (16), and 0 (NONE) selects none. The value is read at 16 bits, the
    // width of EnumTeSubTlv.
    uint16_t GetSubTlv() const { return GetU16(PROP_SUB_TLV); }
    void SetSubTlv(uint16_t v) { Set(PROP_SUB_TLV, v); }
    uint8_t GetBandwidthUnit() const { return GetU8(PROP_BANDWIDTH_UNIT); }
    void SetBandwidthUnit(uint8_t v) { Set(PROP_BANDWIDTH_UNIT, v); }
    common::CIpAddress GetTeLocalIpv4Addr() const { return GetIp(PROP_TE_LOCAL_IPV4_ADDR); }
    void SetTeLocalIpv4Addr(const common::CIpAddress& v) { Set(PROP_TE_LOCAL_IPV4_ADDR, v); }
    common::CIpAddress GetTeRemoteIpv4Addr() const { return GetIp(PROP_TE_REMOTE_IPV4_ADDR); }
    void SetTeRemoteIpv4Addr(const common::CIpAddress& v) { Set(PROP_TE_REMOTE_IPV4_ADDR, v); }
    uint32_t GetTeGroup() const { return GetU32(PROP_TE_GROUP); }
    void SetTeGroup(uint32_t v) { Set(PROP_TE_GROUP, v); }
    // Bandwidths are plain 32-bit counts in whatever unit GetBandwidthUnit reports. Changing the
    // unit alone reinterprets every stored bandwidth without converting it.
    uint32_t GetTeMaxBandwidth() const { return GetU32(PROP_TE_MAX_BANDWIDTH); }
    void SetTeMaxBandwidth(uint32_t v) { Set(PROP_TE_MAX_BANDWIDTH, v); }
    uint32_t GetTeRsvrBandwidth() const { return GetU32(PROP_TE_RSVR_BANDWIDTH); }
    void SetTeRsvrBandwidth(uint32_t v) { Set(PROP_TE_RSVR_BANDWIDTH, v); }
    uint32_t GetTeUnRsvrBandwidth0() const { return GetU32(PROP_TE_UN_RSVR_BANDWIDTH0); }
    void SetTeUnRsvrBandwidth0(uint32_t v) { Set(PROP_TE_UN_RSVR_BANDWIDTH0, v); }
    uint32_t GetTeUnRsvrBandwidth1() const { return GetU32(PROP_TE_UN_RSVR_BANDWIDTH1); }
    void SetTeUnRsvrBandwidth1(uint32_t v) { Set(PROP_TE_UN_RSVR_BANDWIDTH1, v); }
    uint32_t GetTeUnRsvrBandwidth2() const { return GetU32(PROP_TE_UN_RSVR_BANDWIDTH2); }
    void SetTeUnRsvrBandwidth2(uint32_t v) { Set(PROP_TE_UN_RSVR_BANDWIDTH2, v); }
    uint32_t GetTeUnRsvrBandwidth3() const { return GetU32(PROP_TE_UN_RSVR_BANDWIDTH3); }
    void SetTeUnRsvrBandwidth3(uint32_t v) { Set(PROP_TE_UN_RSVR_BANDWIDTH3, v); }
    uint32_t GetTeUnRsvrBandwidth4() const { return GetU32(PROP_TE_UN_RSVR_BANDWIDTH4); }
    void SetTeUnRsvrBandwidth4(uint32_t v) { Set(PROP_TE_UN_RSVR_BANDWIDTH4, v); }
    uint32_t GetTeUnRsvrBandwidth5() const { return GetU32(PROP_TE_UN_RSVR_BANDWIDTH5); }
    void SetTeUnRsvrBandwidth5(uint32_t v) { Set(PROP_TE_UN_RSVR_BANDWIDTH5, v); }
    uint32_t GetTeUnRsvrBandwidth6() const { return GetU32(PROP_TE_UN_RSVR_BANDWIDTH6); }
    void SetTeUnRsvrBandwidth6(uint32_t v) { Set(PROP_TE_UN_RSVR_BANDWIDTH6, v); }
    uint32_t GetTeUnRsvrBandwidth7() const { return GetU32(PROP_TE_UN_RSVR_BANDWIDTH7); }
    void SetTeUnRsvrBandwidth7(uint32_t v) { Set(PROP_TE_UN_RSVR_BANDWIDTH7, v); }

    /// Copies every property value of `source` through its text form, in the
    /// order of the source's meta class (a derived source's own class). Skips
    /// read-only and not-saved properties, the framework's property 0x1003,
    /// and any property this object does not hold.
    void CopyProperties(const CTeParams& source);

protected:
    // The constructor and destructor are protected, so only this class, its derived classes and
    // friends can create or destroy an instance directly.
    CTeParams() = default;
    ~CTeParams() override = default;
};

} // namespace zel::kelvane
