/*
 * Defines a sequenceable command that waits until router configurations reach the state given in
 * WaitRouterState, with the wait marked as a flap. OnInit fills an empty target list with every
 * live port of the active project, and raises the inherited wait time from 30 to 600 seconds while
 * it is still at 30. Each target is expanded into router configurations. A helper then reads each
 * configuration's router state for the base class's waiting loop.
 */
#include "control/WaitForRouterStateCommand.h"

#include "core/Port.h"
#include "core/Router.h"
#include "frame/CommandMarkerHelper.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kel.core");

constexpr const char* FLAP_NAME = "Wait For Router State";
/// The base's default wait time, and what this command waits by default instead.
constexpr double BASE_DEFAULT_WAIT_TIME = 30.0;
constexpr double DEFAULT_WAIT_TIME = 600.0;

// The enum of WaitRouterState belongs to CRouterConfig, so that class's meta class is listed as an
// enum owner.
constexpr MetaClassGetter s_enumOwners[] = {&CRouterConfig::GetMetaClassStatic};
constexpr PropRow s_props[] = {
    {.id = CWaitForRouterStateCommand::PROP_WAIT_ROUTER_STATE, .name = "WaitRouterState", .type = PT::U8,
     .def = "PROTOCOL_UP", .displayName = "Wait Router State", .enumClass = CRouterConfig::CLASS_ID,
     .enumName = CRouterConfig::EnumProtoState_NAME, .description = "Wait for Router states to be Up or Down."},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .displayName = "Wait For Router State", .sequenceable = true,
            .commandDescription = "Waits for Router states to be UP or DOWN.", .commandCategory = "Routing"},
    .props = s_props,
    .enumOwners = s_enumOwners,
};

/// Watches router configurations for WaitRouterState.
class CRouterStateWaiterHelper : public core::CWaitOnScriptableHelper {
public:
    CRouterStateWaiterHelper(uint8_t finalState, const framework::ScriptableVec& objects, framework::CCommand* command)
        : CWaitOnScriptableHelper(finalState, objects, command)
    {
        // Cancellation is turned on for the command as soon as the helper is built.
        command->SetProgressIsCancellable(true);
    }

    /// Throws CZelBadCast for an object that is not a router configuration.
    uint8_t GetObjectState(framework::CScriptable* object) override
    {
        if (!object->IsTypeOf(CRouterConfig::CLASS_ID))
            throw framework::CZelBadCast("RouterStateWaiterHelper bad object : " + object->GetName());
        return static_cast<const CRouterConfig*>(object)->GetRouterState();
    }
};

void AppendRouterConfigs(const framework::CScriptable& parent, framework::ScriptableVec& objects)
{
    parent.GetObjects(objects, CRouterConfig::CLASS_ID);
}

/// The router configurations of each child of `classId` under `parent`.
void AppendRouterConfigsOfChildren(const framework::CScriptable& parent, framework::ClassId classId,
                                  framework::ScriptableVec& objects, framework::RelationType relation = {})
{
    // Each child found through the given relation adds its own router configurations. Objects is
    // appended to, never cleared.
    framework::ScriptableVec children;
    parent.GetObjects(children, classId, relation);
    for (const framework::CScriptable* child : children)
        AppendRouterConfigs(*child, objects);
}

} // namespace

KELVANE_DEFINE_META_CLASS(CWaitForRouterStateCommand, core::CWaitOnScriptablesCommand, s_def)

bool CWaitForRouterStateCommand::OnInit()
{
    framework::CollectionProperty<uint32_t>& targets = GetObjectList();
    const framework::CProject* project = framework::CProject::GetCurrentActiveInstance();
    // Only an empty target list is filled; a list with any entry is used as given.
    if (targets.Count() == 0) {
        framework::ScriptableVec ports;
        if (project)
            project->GetObjects(ports, core::CPort::CLASS_ID);
        // The list's change delegates run at each entry.
        for (const framework::ObjectHandle handle : HandlesOf(ports)) {
            // A port deleted in the meantime is logged at debug level and left out, so the list
            // holds only handles that were live when they were added.
            if (!FindLiveObject<core::CPort>(handle)) {
                KELVANE_LOG(s_log, framework::LOG_DEBUG,
                            "Port handle " << handle << " was deleted while the ports were listed; skipped");
                continue;
            }
            targets.Add(handle);
        }
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "Pre-populated " << targets.Count() << " handles for WaitForRouterStateCmd");
    }
    if (GetWaitTime() == BASE_DEFAULT_WAIT_TIME)
        SetWaitTime(DEFAULT_WAIT_TIME);
    return true;
}

bool CWaitForRouterStateCommand::DoReset()
{
    // Reset only clears the cancellation flag, so a new run starts without being cancelled.
    SetProgressCancelled(false);
    return true;
}

std::unique_ptr<core::CWaitOnScriptableHelper>
CWaitForRouterStateCommand::MakeWaiterHelper(const framework::ScriptableVec& objects)
{
    return std::make_unique<CRouterStateWaiterHelper>(GetFinalState(), objects, this);
}

uint8_t CWaitForRouterStateCommand::GetFinalState() const
{
    // The final state is the WaitRouterState value, one of CRouterConfig's protocol states, with
    // PROTOCOL_UP as the default.
    return GetWaitRouterState();
}

bool CWaitForRouterStateCommand::GetWaitableObjects(const framework::CScriptable* target,
                                                    framework::ScriptableVec& objects, std::ostringstream&)
{
    // Targets expand by type. A project gives the configurations of its ports and routers. A port
    // gives its own configurations and those of routers affiliated with it. A router gives its
    // own, and a configuration gives itself.
    if (target->IsTypeOf(framework::CProject::CLASS_ID)) {
        AppendRouterConfigsOfChildren(*target, core::CPort::CLASS_ID, objects);
        AppendRouterConfigsOfChildren(*target, core::CRouter::CLASS_ID, objects);
    } else if (target->IsTypeOf(core::CPort::CLASS_ID)) {
        AppendRouterConfigs(*target, objects);
        AppendRouterConfigsOfChildren(*target, core::CRouter::CLASS_ID, objects,
                                     framework::RelationType(core::REL_AFFILIATED_PORT, framework::RelationType::BACKWARD));
    } else if (target->IsTypeOf(core::CRouter::CLASS_ID)) {
        AppendRouterConfigs(*target, objects);
    } else if (target->IsTypeOf(CRouterConfig::CLASS_ID)) {
        // The const is cast away because the waitable list holds non-const objects.
        objects.push_back(const_cast<framework::CScriptable*>(target));
    } else {
        KELVANE_LOG(s_log, framework::LOG_WARN, "Invalid target object for WaitForRouterState");
        // Any other class makes the lookup fail for this target.
        return false;
    }
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Found " << objects.size() << " objects for WaitForRouterStateCmd");
    return true;
}

void CWaitForRouterStateCommand::DoRun()
{
    // The flap begin and end markers bracket the base command's waiting loop.
    CCommandMarkerHelper::Instance().MarkFlapBegin(this, FLAP_NAME);
    CWaitOnScriptablesCommand::DoRun();
    CCommandMarkerHelper::Instance().MarkFlapEnd(this, FLAP_NAME);
}

} // namespace zel::kelvane
