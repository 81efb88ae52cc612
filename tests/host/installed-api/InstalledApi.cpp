// Calls, through the installed headers, what a per-protocol plug-in may use
// and the sample does not: building this program links each of them against
// the installed plug-in library. Run without arguments it calls nothing.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "control/AsyncResultManager.h"
#include "control/KelILSimulator.h"
#include "control/KelProtocolSimulator.h"
#include "core/Port.h"
#include "framework/Exceptions.h"
#include "frame/PrefixArithmetic.h"
#include "framework/Scriptable.h"
#include "ilmsg/StatsNotifications.h"
#include "mpls/MplsDefaultEncapPicker.h"
#include "mpls/UpdateMplsBindingsCommand.h"
#include "routegen/WizRouteAssignment.h"
#include "routegen/WizRouteGenIpv4RouteData.h"
#include "routegen/WizRouteGenerator.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateTopology.h"

namespace {

using namespace zel;
using Picker = kelvane::CMplsDefaultEncapPicker;

void OnEndOfPicking() {}

/// A protocol simulator of a plug-in's own.
class CProbeSimulator final : public kelvane::CKelProtocolSimulator {
public:
    void PerformEvent() override {}
};

/// A route assignment of a plug-in's own: it reads each port's share from the
/// library's map by prefix length and counts its blocks as the library does.
class CProbeAssignment final : public kelvane::CWizRouteAssignment {
public:
    using CWizRouteAssignment::CWizRouteAssignment;

    void AssignRoutes(kelvane::CRouteTopologyRouteParamsPrefixRouteCounts&,
                      kelvane::PortPrefixRouteCounts& perPort) override
    {
        GetCheckedRouteParams();
        const uint8_t longest = GetMaxUsedPrefixLength();
        const uint32_t step = GetRouteStep();
        const uint32_t perBlock = IsCreateMultipleRouteBlocks() ? GetRoutesPerBlock() : 0;
        for (const auto& [prefixIndex, shares] : perPort) {
            for (const auto& [port, entry] : shares) {
                const uint32_t count = perBlock ? std::min(perBlock, entry.m_routeCount) : entry.m_routeCount;
                UpdateStatus(kelvane::CWizRouteGenIpv4RouteData(common::CIpAddress(), longest, step, count,
                                                                kelvane::CWizRouteGenRouteData::UNIQUE));
            }
        }
    }
};

void CallTheExportedInterface()
{
    // An end-of-picker delegate, a path finder run and a copy of the registrations.
    Picker& picker = Picker::Instance();
    picker.RegisterEndOfEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, Picker::EndOfEncapPickerDelegate(&OnEndOfPicking));
    Picker::EndpointPairVec pairs;
    Picker::EndpointVecVec encapsulations;
    picker.MplsEncapPicker(pairs, encapsulations);
    Picker copy(picker);
    copy = picker;
    picker.UnregisterEndOfEncapPicker(Picker::TUNNEL_PICKER_PLUGIN);

    // The update of bindings after a protocol resolved labels.
    kelvane::CUpdateMplsBindingsCommand::UpdateMplsBindings(std::vector<uint32_t>{}, false);

    // A simulator's statistics, encoded and read back.
    molbus::Message message;
    std::vector<kelvane::ngc_1_bll::NgcStatsNotification_t> statistics(1);
    kelvane::ngc_1_bll::EncodeStatsNotification(message, statistics);
    kelvane::ngc_1_bll::DecodeStatsNotification(message, statistics);

    // A topology drawn link by link, and walked as a per-protocol wizard
    // walks it: the lists hold plain pointers that the topology and its nodes own.
    kelvane::CWizardLinkStateTopology topology;
    kelvane::CWizardLinkStateRouter* first = topology.CreateRouter(nullptr);
    kelvane::CWizardLinkStateRouter* second = topology.CreateRouter(nullptr);
    first->CreatePtpLink(&topology, second);
    first->CreateBcLink(&topology, second, nullptr);
    std::string names;
    for (kelvane::CWizardLinkStateRouter* node : topology.m_routers) {
        names += node->GetNodeIdString();
        for (kelvane::CWizardLinkStateRouterIfc* ifc : node->m_ptpIfcs)
            static_cast<void>(static_cast<kelvane::CWizardLinkStateRouterPtpIfc*>(ifc)->GetPeerIfc());
        for (kelvane::CWizardLinkStateRouterIfc* ifc : node->m_bcIfcs)
            static_cast<void>(static_cast<kelvane::CWizardLinkStateRouterBcIfc*>(ifc)->GetNumPeers());
    }
    first->ClearIfcs();
    topology.Clear();

    // A run of prefixes cut around excluded ranges, of either family.
    bool wrapped = false;
    common::CIpAddress start4;
    std::vector<kelvane::CPrefixBlock<common::CIpAddress>> blocks4;
    kelvane::SkipIpAddressRange(start4, 24, 4, 1, kelvane::CAddressRangeUnion<common::CIpAddress>(), blocks4, wrapped);
    common::CIpv6Address start6;
    std::vector<kelvane::CPrefixBlock<common::CIpv6Address>> blocks6;
    kelvane::SkipIpAddressRange(start6, 64, 4, 1, kelvane::CAddressRangeUnion<common::CIpv6Address>(), blocks6,
                                wrapped);

    // A route generation run with an assignment of the plug-in's own.
    kelvane::CWizRouteGenerator generator;
    CProbeAssignment assignment(&generator);
    generator.SetRouteAssignment(&assignment);
    assignment.ResetCounters();
    static_cast<void>(assignment.GetPercentComplete());

    // A port's results flag and the end of its notifications. This port is
    // in no port group, so each call refuses it.
    framework::CScriptableCreator creator;
    auto* port = creator.CreateT<core::CPort>();
    kelvane::CProtocolAsyncResultsHandler& results = kelvane::CProtocolAsyncResultsHandler::Instance();
    try {
        results.GetResultProtocolFlag(port);
    } catch (const framework::CZelException&) {
    }
    try {
        results.UnregisterForResultNotification(port);
    } catch (const framework::CZelException&) {
    }
    // A derived simulator's walk over its ports, by handle.
    CProbeSimulator protocolSimulator;
    protocolSimulator.AddPort(port);
    for (const framework::ObjectHandle handle : protocolSimulator.GetLivePortHandles())
        static_cast<void>(protocolSimulator.FindLivePort(handle));
    port->MarkDelete();

    // A harness's own answer to requests it simulates, handed on to the
    // instrument-layer simulator under each request's code.
    kelvane::CKelILSimulator& simulator = kelvane::CKelILSimulator::Instance();
    for (const kelvane::CKelILSimulator::EnumRequestCode code :
         {kelvane::CKelILSimulator::NGC_CONTROL_STACK, kelvane::CKelILSimulator::NGC_RESET_STACK_COUNTERS}) {
        molbus::Message request;
        try {
            simulator.NgcMessageHandler(0, &request, reinterpret_cast<void*>(std::uintptr_t{code}));
        } catch (const framework::CZelException&) {
        }
    }
}

} // namespace

int main(int argc, char**)
{
    if (argc > 1)
        CallTheExportedInterface();
    return 0;
}
