#include "model/AbstOspfStateSummary.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

constexpr PropRow Count(uint32_t index, const char* name, const char* displayName, bool isInternal = false)
{
    return {.index = index, .name = name, .type = PT::U32, .def = "0", .category = "result",
            .displayName = displayName, .isInternal = isInternal, .isReadOnly = true};
}

constexpr PropRow s_props[] = {
    Count(1, "NoOspfCount", "No OSPF Count", true),   Count(2, "DownCount", "Down Count"),
    Count(3, "LoopbackCount", "Loopback Count", true), Count(4, "WaitingCount", "Waiting Count"),
    Count(5, "P2PCount", "P2P Count"),                Count(6, "DrOtherCount", "DR Other Count"),
    Count(7, "BackupCount", "Backup Count"),          Count(8, "DrCount", "DR Count"),
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06040000, .name = "AbstOspfStateSummary", .baseClass = "RoutingStateSummary",
            .canCreate = false, .idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CAbstOspfStateSummary, CRoutingStateSummary, s_def)

} // namespace zel::kelvane
