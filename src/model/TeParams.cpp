/*
 * Defines the traffic engineering parameters: sub-TLV flags, a bandwidth unit, local and remote
 * addresses, a group shown in hex, and maximum, reservable and eight per-priority unreserved
 * bandwidths. All ten bandwidths share one validated row builder. CopyProperties takes settings
 * from another CTeParams by walking the source's meta properties and moving each value as text.
 */
#include "model/TeParams.h"

#include <string>

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

// CopyProperties skips this property id along with read-only and unsaved properties.
constexpr framework::PropId SKIPPED_BASE_PROPERTY = 0x1003;

// EnumTeSubTlv is registered with BIT_FLAG, so SubTlv holds a combination of flags, with NONE as
// its default.
constexpr EnumRow s_enums[] = {
    KELVANE_ENUM_ROW(CTeParams, EnumTeSubTlv, BIT_FLAG),
    KELVANE_ENUM_ROW(CTeParams, EnumTeBwUnit),
};

// Bandwidths must lie between 1 and 2147483647, so zero is rejected and the stored U32 stays
// within the signed 32-bit maximum.
constexpr ValidatorRow BANDWIDTH = Range(1, 2147483647.0);

// Every bandwidth row shares the U32 type, the default 100000 and the BANDWIDTH range; only the
// id, name and display name differ.
constexpr PropRow Bandwidth(framework::PropId id, const char* name, const char* displayName)
{
    return {.id = id, .name = name, .type = PT::U32, .def = "100000", .displayName = displayName,
            .validator = BANDWIDTH};
}

// The group accepts 1 through 4294967295, the full U32 range except zero, and is formatted as hex.
constexpr PropRow s_props[] = {
    {.id = CTeParams::PROP_SUB_TLV, .name = "SubTlv", .type = PT::U16, .def = "NONE", .enumName = CTeParams::EnumTeSubTlv_NAME},
    {.id = CTeParams::PROP_BANDWIDTH_UNIT, .name = "BandwidthUnit", .type = PT::U8, .def = "BYTES_PER_SEC", .displayName = "Bandwidth units",
     .enumName = CTeParams::EnumTeBwUnit_NAME},
    {.id = CTeParams::PROP_TE_LOCAL_IPV4_ADDR, .name = "TeLocalIpv4Addr", .type = PT::Ip, .def = "0.0.0.0", .displayName = "Local IP"},
    {.id = CTeParams::PROP_TE_REMOTE_IPV4_ADDR, .name = "TeRemoteIpv4Addr", .type = PT::Ip, .def = "0.0.0.0", .displayName = "Remote IP"},
    {.id = CTeParams::PROP_TE_GROUP, .name = "TeGroup", .type = PT::U32, .def = "1", .displayName = "Group",
     .validator = Range(1, 4294967295.0), .format = "hex"},
    Bandwidth(CTeParams::PROP_TE_MAX_BANDWIDTH, "TeMaxBandwidth", "Max Bandwidth "),
    Bandwidth(CTeParams::PROP_TE_RSVR_BANDWIDTH, "TeRsvrBandwidth", "Reservable Bandwidth "),
    Bandwidth(CTeParams::PROP_TE_UN_RSVR_BANDWIDTH0, "TeUnRsvrBandwidth0", "Unreserved Bandwidth Priority 0"),
    Bandwidth(CTeParams::PROP_TE_UN_RSVR_BANDWIDTH1, "TeUnRsvrBandwidth1", "Unreserved Bandwidth Priority 1"),
    Bandwidth(CTeParams::PROP_TE_UN_RSVR_BANDWIDTH2, "TeUnRsvrBandwidth2", "Unreserved Bandwidth Priority 2"),
    Bandwidth(CTeParams::PROP_TE_UN_RSVR_BANDWIDTH3, "TeUnRsvrBandwidth3", "Unreserved Bandwidth Priority 3"),
    Bandwidth(CTeParams::PROP_TE_UN_RSVR_BANDWIDTH4, "TeUnRsvrBandwidth4", "Unreserved Bandwidth Priority 4"),
    Bandwidth(CTeParams::PROP_TE_UN_RSVR_BANDWIDTH5, "TeUnRsvrBandwidth5", "Unreserved Bandwidth Priority 5"),
    Bandwidth(CTeParams::PROP_TE_UN_RSVR_BANDWIDTH6, "TeUnRsvrBandwidth6", "Unreserved Bandwidth Priority 6"),
    Bandwidth(CTeParams::PROP_TE_UN_RSVR_BANDWIDTH7, "TeUnRsvrBandwidth7", "Unreserved Bandwidth Priority 7"),
};
constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CTeParams, framework::CScriptable, s_def)

void CTeParams::CopyProperties(const CTeParams& source)
{
    const framework::CMetaClass& meta = source.GetMetaClass();
    // Iterates the source's metaclass, not this object's, so a source of a derived class can offer
    // properties this object lacks. The checks below drop those.
    for (auto it = meta.PropertyBegin(); it != meta.PropertyEnd(); ++it) {
        const framework::MetaPropertyInfo& info = it->GetMetaInfo();
        if (info.isReadOnly || info.noSave || info.id == SKIPPED_BASE_PROPERTY)
            continue;
        // A source of a derived class may hold properties this object lacks.
        if (!source.HasProperty(info.id) || !HasProperty(info.id))
            continue;
        std::string text;
        source.Get(info.id, text);
        Set(info.id, text);
    }
}

} // namespace zel::kelvane
