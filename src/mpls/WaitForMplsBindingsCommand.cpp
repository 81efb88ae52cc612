/*
 * Defines a sequenceable command that waits until the interface map reports every MPLS interface
 * resolved, polling at the results handler's notification interval. Each pass logs the resolved
 * counts to the user log, checks for a cancel, advances the progress value and yields to the task
 * manager for one interval. The wait ends on resolution, a cancel or a time-out. After a time-out
 * with UpdatePartial set, the unbound interfaces are sent again through the update command;
 * without UpdatePartial, a time-out sets a not-resolved status and throws. Flap markers bracket
 * the run on every path, including the throwing one.
 */
#include "mpls/WaitForMplsBindingsCommand.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "frame/CommandMarkerHelper.h"
#include "frame/FileLogger.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "framework/Exceptions.h"
#include "framework/Resource.h"
#include "framework/TaskManager.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "mpls/MplsResultsHandler.h"
#include "mpls/UpdateMplsBindingsCommand.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane.mpls");
CFileLogger s_userLog("user.mpls");

constexpr const char* FLAP_NAME = "Wait For MPLS bindings";

constexpr PropRow s_props[] = {
    {.id = CWaitForMplsBindingsCommand::PROP_WAIT_TIMEOUT, .name = "WaitTimeout", .type = PT::U32, .def = "60",
     .displayName = "Wait Timeout (secs)", .description = "Maximum time to wait for Mpls labels to resolve."},
    {.id = CWaitForMplsBindingsCommand::PROP_UPDATE_PARTIAL, .name = "UpdatePartial", .type = PT::Bool, .def = "false",
     .displayName = "Update Partially Resolved Interfaces",
     .description = "Whether partially resolved interfaces are to be updated."},
};
constexpr ClassDef s_def{
    .cls = {.displayName = "Wait For MPLS Bindings", .sequenceable = true,
            .commandDescription = "Waits for Mpls labels to be resolved.", .commandCategory = "Routing"},
    .props = s_props,
};

enum class Outcome { RESOLVED, CANCELLED, TIMED_OUT };

// Clamps to the largest int32_t; for example, a time-out of 4000000000 seconds shows as
// 2147483647.
int32_t ProgressValue(int64_t v)
{
    return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

} // namespace

KELVANE_DEFINE_META_CLASS(CWaitForMplsBindingsCommand, framework::CCommand, s_def)

bool CWaitForMplsBindingsCommand::DoReset()
{
    // Clears a cancel left from an earlier run, which would otherwise end the next wait on its
    // first unresolved pass.
    SetProgressCancelled(false);
    return true;
}

void CWaitForMplsBindingsCommand::DoRun()
{
    CCommandMarkerHelper::Instance().MarkFlapBegin(this, FLAP_NAME);
    const uint32_t timeout = GetWaitTimeout();
    const bool updatePartial = GetUpdatePartial();
    KELVANE_LOG(s_log, framework::LOG_INFO, "Wait for Mpls bindings - " << timeout << " secs");
    const uint32_t interval = CMplsResultsHandler::Instance().GetMplsNotificationInterval();

    SetProgressStepsCount(2);
    SetProgressCurrentStep(1);
    SetProgressCurrentStepName("Waiting for Mpls bindings");
    SetProgressMaxValue(ProgressValue(timeout));
    SetProgressIsCancellable(true);

    CMplsInterfaceMapHandler& map = CMplsInterfaceMapHandler::Instance();
    // The progress value starts at 1 and grows by one interval each pass.
    int64_t counter = 1;
    // Signed: a time-out that is not a multiple of the interval goes below 0.
    int64_t remaining = timeout;
    Outcome outcome = Outcome::RESOLVED;
    bool done = false;
    for (;;) {
        uint32_t totalIf = 0;
        uint32_t resolvedIf = 0;
        uint32_t totalLabels = 0;
        uint32_t resolvedLabels = 0;
        const bool resolved = map.CheckInterfacesResolved(totalIf, resolvedIf, totalLabels, resolvedLabels);
        KELVANE_LOG(s_userLog, framework::LOG_INFO,
                    resolvedIf << " of " << totalIf << " Mpls interfaces resolved. (" << resolvedLabels << "/"
                               << totalLabels << ") labels.");
        if (resolved)
            break;
        // A cancel still lets this pass yield and check the time-out before leaving.
        if (GetProgressCancelled()) {
            outcome = Outcome::CANCELLED;
            KELVANE_LOG(s_log, framework::LOG_INFO, "Wait for Mpls Bindings cancelled");
            done = true;
        }
        SetProgressCurrentValue(ProgressValue(counter));
        counter += interval;
        // The interval is counted in the same seconds as the time-out, and the yield is given 1000
        // times that value.
        framework::CTaskManager::Instance().CtmYield(interval * 1000);
        remaining -= interval;
        // A time-out of 0 never expires, so only resolution or a cancel ends the wait. For
        // example, a time-out of 60 with an interval of 7 ends after the ninth yield, at -3.
        if (timeout != 0 && remaining <= 0) {
            outcome = Outcome::TIMED_OUT;
            KELVANE_LOG(s_log, framework::LOG_INFO, "Wait for Mpls Bindings timed out");
            done = true;
        }
        if (done)
            break;
    }

    SetProgressCurrentStep(2);
    // A pass that sees both a cancel and a time-out counts as timed out.
    const bool timedOut = outcome == Outcome::TIMED_OUT;
    // Only interfaces whose bound flag is false are sent, always with partial update on; the
    // update's result does not change the outcome.
    if (timedOut && updatePartial) {
        SetProgressCurrentStepName("Updating Mpls Bindings");
        std::vector<unsigned> handles;
        std::vector<bool> boundFlags;
        map.RetrieveMplsBindingsStateSummary(handles, boundFlags);
        std::vector<uint32_t> unbound;
        for (size_t i = 0; i < handles.size(); ++i)
            if (!boundFlags[i])
                unbound.push_back(handles[i]);
        if (!unbound.empty())
            CUpdateMplsBindingsCommand::UpdateMplsBindings(unbound, true);
    }
    if (timedOut && !updatePartial) {
        // The flap is marked ended before the throw, so it is closed on this path too.
        const std::string text = framework::ResourceFormatter(RES_MPLS_NOT_RESOLVED).ToString();
        SetStatus(text);
        CCommandMarkerHelper::Instance().MarkFlapEnd(this, FLAP_NAME);
        throw framework::CCommandErrorException(text);
    }
    // A timed-out wait with UpdatePartial set reaches here and reports the time-out in its status
    // without failing the command.
    switch (outcome) {
    case Outcome::RESOLVED:
        SetStatus("Wait For Mpls bindings is successful");
        break;
    case Outcome::CANCELLED:
        SetStatus("Wait for Mpls Bindings cancelled");
        break;
    case Outcome::TIMED_OUT:
        SetStatus("Wait for Mpls Bindings timed out");
        break;
    }
    CCommandMarkerHelper::Instance().MarkFlapEnd(this, FLAP_NAME);
}

} // namespace zel::kelvane
