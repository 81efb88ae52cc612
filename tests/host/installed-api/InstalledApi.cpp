// Calls, through the installed headers, what a per-protocol plug-in may use
// and the sample does not: building this program links each of them against
// the installed plug-in library. Run without arguments it calls nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "ilmsg/StatsNotifications.h"
#include "mpls/MplsDefaultEncapPicker.h"
#include "mpls/UpdateMplsBindingsCommand.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateTopology.h"

namespace {

using namespace zel;
using Picker = kelvane::CMplsDefaultEncapPicker;

void OnEndOfPicking() {}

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

    // A topology drawn link by link.
    kelvane::CWizardLinkStateTopology topology;
    kelvane::CWizardLinkStateRouter first(nullptr);
    kelvane::CWizardLinkStateRouter second(nullptr);
    first.CreatePtpLink(&topology, &second);
    first.CreateBcLink(&topology, &second, nullptr);
    const std::string name = first.GetNodeIdString();
    first.ClearIfcs();
}

} // namespace

int main(int argc, char**)
{
    if (argc > 1)
        CallTheExportedInterface();
    return 0;
}
