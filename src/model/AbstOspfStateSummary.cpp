/*
 * Declares the read-only result counters of the abstract OSPF state summary and registers them on
 * top of CRoutingStateSummary's properties. Each counter is an unsigned 32-bit count that starts
 * at zero and sits in the "result" category.
 */
#include "model/AbstOspfStateSummary.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {

namespace {

// Builds one counter row. Only the id, names and isInternal vary, so NoOspfCount and LoopbackCount
// are marked internal while the other six are not.
constexpr PropRow Count(framework::PropId id, const char* name, const char* displayName, bool isInternal = false)
{
    return {.id = id, .name = name, .type = PT::U32, .def = "0", .category = "result",
            .displayName = displayName, .isInternal = isInternal, .isReadOnly = true};
}

constexpr PropRow s_props[] = {
    Count(CAbstOspfStateSummary::PROP_NO_OSPF_COUNT, "NoOspfCount", "No OSPF Count", true),
    Count(CAbstOspfStateSummary::PROP_DOWN_COUNT, "DownCount", "Down Count"),
    Count(CAbstOspfStateSummary::PROP_LOOPBACK_COUNT, "LoopbackCount", "Loopback Count", true),
    Count(CAbstOspfStateSummary::PROP_WAITING_COUNT, "WaitingCount", "Waiting Count"),
    Count(CAbstOspfStateSummary::PROP_P2P_COUNT, "P2PCount", "P2P Count"),
    Count(CAbstOspfStateSummary::PROP_DR_OTHER_COUNT, "DrOtherCount", "DR Other Count"),
    Count(CAbstOspfStateSummary::PROP_BACKUP_COUNT, "BackupCount", "Backup Count"),
    Count(CAbstOspfStateSummary::PROP_DR_COUNT, "DrCount", "DR Count"),
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CAbstOspfStateSummary, CRoutingStateSummary, s_def)

} // namespace zel::kelvane
