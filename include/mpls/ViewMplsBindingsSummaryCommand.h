#pragma once

#include <cstdint>
#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// One row per interface of the MPLS interface map, in ascending interface
/// handle, across four parallel output lists: the resolving router
/// configuration, the interface, whether all its labels are resolved, and a
/// report (FEC, total and resolved labels, bound; tab-separated).
class KELVANE_EXPORT CViewMplsBindingsSummaryCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(ViewMplsBindingsSummaryCommand)

    static constexpr framework::PropId PROP_PROTOCOL_LIST = CLASS_ID + 1;
    static constexpr framework::PropId PROP_INTERFACE_LIST = CLASS_ID + 2;
    static constexpr framework::PropId PROP_RESOLVED_LIST = CLASS_ID + 3;
    static constexpr framework::PropId PROP_REPORT_LIST = CLASS_ID + 4;

    framework::CollectionProperty<uint32_t>& GetProtocolList() { return GetCollection<uint32_t>(PROP_PROTOCOL_LIST); }
    const framework::CollectionProperty<uint32_t>& GetConstProtocolList() const
    {
        return GetCollection<uint32_t>(PROP_PROTOCOL_LIST);
    }
    framework::CollectionProperty<uint32_t>& GetInterfaceList() { return GetCollection<uint32_t>(PROP_INTERFACE_LIST); }
    const framework::CollectionProperty<uint32_t>& GetConstInterfaceList() const
    {
        return GetCollection<uint32_t>(PROP_INTERFACE_LIST);
    }
    framework::CollectionProperty<bool>& GetResolvedList() { return GetCollection<bool>(PROP_RESOLVED_LIST); }
    const framework::CollectionProperty<bool>& GetConstResolvedList() const
    {
        return GetCollection<bool>(PROP_RESOLVED_LIST);
    }
    framework::CollectionProperty<std::string>& GetReportList() { return GetCollection<std::string>(PROP_REPORT_LIST); }
    const framework::CollectionProperty<std::string>& GetConstReportList() const
    {
        return GetCollection<std::string>(PROP_REPORT_LIST);
    }

    bool DoReset() override { return true; }
    /// Fills the lists afresh: a second run of the same object holds one row
    /// per interface, not two.
    void DoRun() override;

protected:
    CViewMplsBindingsSummaryCommand() = default;
    ~CViewMplsBindingsSummaryCommand() override = default;
};

} // namespace zel::kelvane
