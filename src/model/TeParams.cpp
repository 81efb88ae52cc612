#include "model/TeParams.h"

#include <string>

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr framework::PropId SKIPPED_BASE_PROPERTY = 0x1003;

constexpr framework::EnumNameValuePair s_subTlv[] = {
    {"NONE", 0, nullptr},        {"GROUP", 1, nullptr},     {"MAX_BW", 2, nullptr},     {"MAX_RSV_BW", 4, nullptr},
    {"UNRESERVED", 8, nullptr}, {"LOCAL_IP", 16, nullptr}, {"REMOTE_IP", 32, nullptr}};
constexpr framework::EnumNameValuePair s_bwUnit[] = {{"BITS_PER_SEC", 0, nullptr}, {"BYTES_PER_SEC", 1, nullptr}};
constexpr EnumRow s_enums[] = {
    {.name = "EnumTeSubTlv", .members = s_subTlv, .bitFlag = true},
    {.name = "EnumTeBwUnit", .members = s_bwUnit},
};

constexpr ValidatorRow BANDWIDTH = Range(1, 2147483647.0);

constexpr PropRow Bandwidth(uint32_t index, const char* name, const char* displayName)
{
    return {.index = index, .name = name, .type = PT::U32, .def = "100000", .displayName = displayName,
            .validator = BANDWIDTH};
}

constexpr PropRow s_props[] = {
    {.index = 1, .name = "SubTlv", .type = PT::U16, .def = "NONE", .enumName = "EnumTeSubTlv"},
    {.index = 2, .name = "BandwidthUnit", .type = PT::U8, .def = "BYTES_PER_SEC", .displayName = "Bandwidth units",
     .enumName = "EnumTeBwUnit"},
    {.index = 3, .name = "TeLocalIpv4Addr", .type = PT::Ip, .def = "0.0.0.0", .displayName = "Local IP"},
    {.index = 4, .name = "TeRemoteIpv4Addr", .type = PT::Ip, .def = "0.0.0.0", .displayName = "Remote IP"},
    {.index = 5, .name = "TeGroup", .type = PT::U32, .def = "1", .displayName = "Group",
     .validator = Range(1, 4294967295.0), .format = "hex"},
    Bandwidth(6, "TeMaxBandwidth", "Max Bandwidth "),
    Bandwidth(7, "TeRsvrBandwidth", "Reservable Bandwidth "),
    Bandwidth(8, "TeUnRsvrBandwidth0", "Unreserved Bandwidth Priority 0"),
    Bandwidth(9, "TeUnRsvrBandwidth1", "Unreserved Bandwidth Priority 1"),
    Bandwidth(10, "TeUnRsvrBandwidth2", "Unreserved Bandwidth Priority 2"),
    Bandwidth(11, "TeUnRsvrBandwidth3", "Unreserved Bandwidth Priority 3"),
    Bandwidth(12, "TeUnRsvrBandwidth4", "Unreserved Bandwidth Priority 4"),
    Bandwidth(13, "TeUnRsvrBandwidth5", "Unreserved Bandwidth Priority 5"),
    Bandwidth(14, "TeUnRsvrBandwidth6", "Unreserved Bandwidth Priority 6"),
    Bandwidth(15, "TeUnRsvrBandwidth7", "Unreserved Bandwidth Priority 7"),
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06006000, .name = "TeParams", .baseClass = "framework.Scriptable"},
    .enums = s_enums,
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CTeParams, framework::CScriptable, s_def)

void CTeParams::CopyProperties(const CTeParams& source)
{
    const framework::CMetaClass& meta = source.GetMetaClass();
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
