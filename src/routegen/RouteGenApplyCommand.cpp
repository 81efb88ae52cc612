#include "routegen/RouteGenApplyCommand.h"

#include <sstream>
#include <string>

#include "frame/CommandStatusUpdater.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "routegen/FailRouteGenCommand.h"
#include "routegen/ProtocolRouteGenParams.h"
#include "routegen/TopologyGenParams.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.routing.kelvane");

constexpr EnumRow s_enums[] = {KELVANE_ENUM_ROW(CRouteGenApplyCommand, EnumYesNoPrompt)};

constexpr PropRow s_props[] = {
    {.id = CRouteGenApplyCommand::PROP_DELETE_ROUTES_ON_APPLY, .name = "DeleteRoutesOnApply", .type = PT::U8,
     .def = "PROMPT", .displayName = "Delete routes on apply", .enumName = CRouteGenApplyCommand::EnumYesNoPrompt_NAME},
    {.id = CRouteGenApplyCommand::PROP_GEN_PARAMS, .name = "GenParams", .type = PT::Handle, .def = "0",
     .category = "input", .displayName = "Handle of ProtocolRouteGenParams", .notify = Notify::None},
    {.id = CRouteGenApplyCommand::PROP_SUMMARY, .name = "Summary", .type = PT::String, .def = "", .category = "output",
     .displayName = "Summary", .isReadOnly = true, .notify = Notify::Instant},
};

constexpr ClassDef s_def{
    .enums = s_enums,
    .props = s_props,
};

constexpr int PROMPT_LEVEL = 1;
constexpr int PROMPT_REQUEST_KIND = 6;
constexpr int ANSWER_DELETE = 2;
constexpr int ANSWER_CANCEL = 0x20;

/// A refusal of the run while the status updater is attached: the command
/// fails with its text once the updater, whose end empties the status, has gone.
struct Refusal {
    std::string text;
};

/// The topology's router counts within the limits, else a refusal.
void CheckTopologyLimits(const CTopologyGenParams& topology)
{
    const uint32_t limit = CRouteGenApplyCommand::MAX_SIMULATED_ROUTERS;
    std::ostringstream text;
    if (topology.GetTotalSimulatedRouters() > limit)
        text << "Total simulated routers can not be greater than " << limit << ".";
    else if (topology.GetMaxSimulatedRoutersPerPort() > limit)
        text << "Total simulated routers per port can not be greater than " << limit << ".";
    else
        return;
    throw Refusal{text.str()};
}

/// The run from the limits on, with the wizard's statuses as the command's.
void Generate(CRouteGenApplyCommand& command, framework::ObjectHandle handle, CProtocolRouteGenParams& wizard)
{
    // Every call into the wizard is a protocol's code and may yield (each
    // status does): other tasks may delete the wizard meanwhile. It is looked
    // up again after each one, and the run fails as for a wrong handle once
    // it is gone.
    const auto liveWizard = [handle] {
        auto* live = FindLiveObject<CProtocolRouteGenParams>(handle);
        if (!live)
            throw Refusal{"Invalid wizard handle " + std::to_string(handle)};
        return live;
    };

    // Every status the wizard reports becomes this command's status until the
    // run ends; the updater's end empties it and detaches it from the wizard.
    CCommandStatusUpdater updater(&command);
    wizard.GetStatusUpdater()->SetStatusUpdater(&updater);

    if (auto* topology = static_cast<CTopologyGenParams*>(wizard.GetObject(KELVANE_TopologyGenParams)))
        CheckTopologyLimits(*topology);

    if (wizard.RoutesExist()) {
        switch (command.GetDeleteRoutesOnApply()) {
        case CRouteGenApplyCommand::NO:
            break;
        case CRouteGenApplyCommand::PROMPT: {
            const std::string prompt = liveWizard()->DeleteRoutesPromptString();
            const int answer = framework::CActiveEvent::GetUserResponseUtil(
                std::string(__FILE__) + std::to_string(__LINE__), prompt, PROMPT_LEVEL, PROMPT_REQUEST_KIND, false);
            if (answer == ANSWER_CANCEL)
                return;
            if (answer == ANSWER_DELETE)
                liveWizard()->DeleteRoutes();
            break;
        }
        default:
            liveWizard()->DeleteRoutes();
            break;
        }
    }
    liveWizard()->GenerateRoutes();
    command.SetSummary(liveWizard()->GetSummaryInformation());
}

} // namespace

KELVANE_DEFINE_META_CLASS(CRouteGenApplyCommand, framework::CCommand, s_def)

void CRouteGenApplyCommand::DoRun()
{
    const uint32_t handle = GetGenParams();
    auto* wizard = FindObject<CProtocolRouteGenParams>(handle);
    if (!wizard)
        FailRouteGenCommand(*this, "Invalid wizard handle ", handle);
    KELVANE_LOG(s_log, framework::LOG_INFO, "Got wizard object.");
    try {
        Generate(*this, handle, *wizard);
    } catch (const Refusal& refusal) {
        FailRouteGenCommand(*this, refusal.text);
    }
}

} // namespace zel::kelvane
