/*
 * Defines a command that reports the interface map's MPLS binding summary in four read-only output
 * lists: protocol handles, interface handles, resolved flags and report texts. DoRun empties the
 * four lists, then passes them to the map handler to fill.
 */
#include "mpls/ViewMplsBindingsSummaryCommand.h"

#include "frame/MetaClassBuilder.h"
#include "mpls/MplsInterfaceMapHandler.h"

namespace zel::kelvane {
namespace {

// Builds the row of an output collection that is unbounded, read-only and notifies at once, so the
// four rows differ only in id, name, type, default and texts.
constexpr PropRow OutputList(framework::PropId id, const char* name, PT type, const char* def,
                             const char* displayName, const char* description)
{
    return {.id = id, .name = name, .type = type, .def = def, .category = "output", .displayName = displayName,
            .minOccurs = 0, .maxOccurs = UNBOUNDED, .isReadOnly = true, .notify = Notify::Instant,
            .description = description};
}

constexpr PropRow s_props[] = {
    OutputList(CViewMplsBindingsSummaryCommand::PROP_PROTOCOL_LIST, "ProtocolList", PT::Handle, "0",
               "Protocol Handle List", "List of the protocol handles output from this command."),
    OutputList(CViewMplsBindingsSummaryCommand::PROP_INTERFACE_LIST, "InterfaceList", PT::Handle, "0",
               "Interface Handle List", "List of the interface handles output from this command."),
    OutputList(CViewMplsBindingsSummaryCommand::PROP_RESOLVED_LIST, "ResolvedList", PT::Bool, "false",
               "Interface Resolved Flag List", "List of the resolved flags."),
    OutputList(CViewMplsBindingsSummaryCommand::PROP_REPORT_LIST, "ReportList", PT::String, "", "Report List",
               "List of the report of this command."),
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CViewMplsBindingsSummaryCommand, framework::CCommand, s_def)

void CViewMplsBindingsSummaryCommand::DoRun()
{
    framework::CollectionProperty<uint32_t>& protocols = GetProtocolList();
    framework::CollectionProperty<uint32_t>& interfaces = GetInterfaceList();
    framework::CollectionProperty<bool>& resolved = GetResolvedList();
    framework::CollectionProperty<std::string>& reports = GetReportList();
    // Clearing first keeps the values of an earlier run out of the result, since the handler is
    // handed the lists to fill.
    protocols.Clear();
    interfaces.Clear();
    resolved.Clear();
    reports.Clear();
    CMplsInterfaceMapHandler::Instance().RetrieveMplsBindingsSummary(protocols, interfaces, resolved, reports);
    SetStatus("View Mpls Bindings Summary command is successful");
}

} // namespace zel::kelvane
