/*
 * Builds the meta classes of the base command types and runs a command by moving its State
 * property to running, then to failed or completed around DoRun. Process-wide singletons live here
 * too: a table of command status per object and per class, a queue of prepared answers that
 * replies to user prompts and records each prompt, and the registry of delete delegates.
 * CDeleteCommand consults those delegates twice before it marks objects deleted. The three meta
 * classes are built during the static initialization of this file.
 */
#include "framework/Command.h"

#include <deque>

#include "framework/PlatformMeta.h"

namespace zel::framework {

bool CBaseValidationContext::HasErrors() const
{
    // Only findings flagged as errors count, so a context holding only warnings reports no errors.
    for (const Finding& f : m_findings)
        if (f.isError)
            return true;
    return false;
}

// --- CCommand ----------------------------------------------------------------------

const CMetaClass& CCommand::GetMetaClassStatic()
{
    using P = PlatformProp;
    // Built once, on the first call, and shared by every later call through the static reference.
    static const CMetaClass& meta = BuildPlatformMetaClass(
        CLASS_ID, "Command", &CScriptable::GetMetaClassStatic(), &CreateAbstractPlatformObject, &DestroyPlatformObject,
        {
            P::Value<uint8_t>(PROP_STATE, "State", TYPE_U8, STATE_INIT),
            P::Value<std::string>(PROP_STATUS, "Status", TYPE_STRING, ""),
            P::Value<bool>(PROP_PROGRESS_ENABLE, "ProgressEnable", TYPE_BOOL, true),
            P::Value<bool>(PROP_PROGRESS_IS_SAFE_CANCEL, "ProgressIsSafeCancel", TYPE_BOOL, false),
            P::Value<bool>(PROP_PROGRESS_IS_CANCELLABLE, "ProgressIsCancellable", TYPE_BOOL, false),
            P::Value<bool>(PROP_PROGRESS_CANCELLED, "ProgressCancelled", TYPE_BOOL, false),
            P::Value<int32_t>(PROP_PROGRESS_CURRENT_VALUE, "ProgressCurrentValue", TYPE_S32, 0),
            P::Value<int32_t>(PROP_PROGRESS_MAX_VALUE, "ProgressMaxValue", TYPE_S32, 0),
            P::Value<int32_t>(PROP_PROGRESS_CURRENT_STEP, "ProgressCurrentStep", TYPE_S32, 1),
            P::Value<int32_t>(PROP_PROGRESS_STEPS_COUNT, "ProgressStepsCount", TYPE_S32, 1),
            P::Value<std::string>(PROP_PROGRESS_CURRENT_STEP_NAME, "ProgressCurrentStepName", TYPE_STRING, ""),
        },
        false);
    return meta;
}

const CMetaClass& CCommand::GetMetaClass() const
{
    return GetMetaClassStatic();
}

bool CCommand::Validate(CBaseValidationContext&)
{
    return true;
}

void CCommand::Execute()
{
    // A task may delete the command during a yield of its own run; the
    // states below are still written to it.
    const CKeepAlive running(*this);
    // RUNNING is set before DoRun, so anything DoRun triggers already sees the command as running.
    Set(PROP_STATE, static_cast<uint8_t>(STATE_RUNNING));
    try {
        DoRun();
    } catch (...) {
        // FAILED is recorded and the exception is rethrown, so the caller still receives it.
        Set(PROP_STATE, static_cast<uint8_t>(STATE_FAILED));
        throw;
    }
    Set(PROP_STATE, static_cast<uint8_t>(STATE_COMPLETED));
}

bool CCommand::Reset()
{
    // DoReset runs first, and State returns to INIT even when DoReset reports failure. The return
    // value passes that result on.
    const bool ok = DoReset();
    Set(PROP_STATE, static_cast<uint8_t>(STATE_INIT));
    return ok;
}

void CCommand::ProcessInputHandleVec(ClassId classId, const HandleVec& handles, ScriptableVec& out)
{
    for (uint32_t handle : handles) {
        // Handles that no longer resolve, or that resolve to deleted objects, are skipped
        // silently.
        CScriptable* object = CHandleRegistry::Instance().Find(handle);
        if (!object || object->IsDeleted())
            continue;
        // An object that is itself of the class is taken as it is, and its descendants are not
        // searched.
        if (object->IsTypeOf(classId)) {
            out.push_back(object);
            continue;
        }
        // A container yields its descendants of the class, depth first.
        std::deque<CScriptable*> pending{object};
        while (!pending.empty()) {
            CScriptable* current = pending.front();
            pending.pop_front();
            ScriptableVec children;
            current->GetObjects(children);
            // Children are pushed to the front in reverse, so the first child is popped next. This
            // gives a pre-order, depth-first walk. For a container holding A (which holds A1) and
            // B, the order is A, A1, B.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.push_front(*it);
            // The container given by the handle is only walked, never added.
            if (current != object && current->IsTypeOf(classId))
                out.push_back(current);
        }
    }
}

const CMetaClass& CCreatorCommand::GetMetaClassStatic()
{
    static const CMetaClass& meta = BuildPlatformMetaClass(
        CLASS_ID, "CreatorCommand", &CCommand::GetMetaClassStatic(), &CreateAbstractPlatformObject,
        &DestroyPlatformObject, {PlatformProp::List<uint32_t>(PROP_RETURN_LIST, "ReturnList", TYPE_HANDLE)}, false);
    return meta;
}

const CMetaClass& CCreatorCommand::GetMetaClass() const
{
    return GetMetaClassStatic();
}

// --- command status ----------------------------------------------------------------

CCommandStatusManager& CCommandStatusManager::Instance()
{
    // The instance is never deleted, so it stays reachable while other statics are being
    // destroyed.
    static CCommandStatusManager* instance = new CCommandStatusManager();
    return *instance;
}

void CCommandStatusManager::RegisterCommand(ClassId objectClass, ClassId commandClass, bool flag)
{
    m_registrations.push_back({objectClass, commandClass, flag});
}

void CCommandStatusManager::SetCommandStatus(ObjectHandle handle, ClassId commandClass, bool flag)
{
    m_status[{handle, commandClass}] = flag;
}

std::optional<bool> CCommandStatusManager::GetCommandStatus(const CScriptable& object, ClassId commandClass) const
{
    // An explicit status set for this object's handle wins over any registration.
    if (auto it = m_status.find({object.GetObjectHandle(), commandClass}); it != m_status.end())
        return it->second;
    // Otherwise the first registration, in the order registered, whose command class matches and
    // whose object class the object is a type of decides. Returns nullopt when none matches.
    for (const Registration& r : m_registrations)
        if (r.commandClass == commandClass && object.IsTypeOf(r.objectClass))
            return r.flag;
    return std::nullopt;
}

// --- prompts -----------------------------------------------------------------------

namespace {
struct PromptState {
    std::deque<int> scripted;
    int defaultResponse = CActiveEvent::RESPONSE_NONE;
    std::vector<CActiveEvent::Prompt> asked;
};
PromptState& Prompts()
{
    // Never deleted, like the other singletons in this file.
    static PromptState* state = new PromptState();
    return *state;
}
} // namespace

int CActiveEvent::GetUserResponseUtil(const std::string& source, const std::string& text, int level, int requestKind,
                                      bool flag)
{
    PromptState& s = Prompts();
    // Each prompt is recorded, whether it is answered from the queue or by the default.
    s.asked.push_back({source, text, level, requestKind, flag});
    // Queued responses are used first in, first out. When the queue is empty, every prompt gets
    // the default.
    if (s.scripted.empty())
        return s.defaultResponse;
    const int response = s.scripted.front();
    s.scripted.pop_front();
    return response;
}

void CActiveEvent::PushResponse(int response)
{
    Prompts().scripted.push_back(response);
}

void CActiveEvent::SetDefaultResponse(int response)
{
    Prompts().defaultResponse = response;
}

const std::vector<CActiveEvent::Prompt>& CActiveEvent::GetPrompts()
{
    return Prompts().asked;
}

void CActiveEvent::Reset()
{
    // Replaces the whole state: the queue and the record of prompts are emptied, and the default
    // goes back to RESPONSE_NONE.
    Prompts() = PromptState();
}

// --- deletion ----------------------------------------------------------------------

DeleteCommandDelegateRegistry& DeleteCommandDelegateRegistry::Instance()
{
    static DeleteCommandDelegateRegistry* instance = new DeleteCommandDelegateRegistry();
    return *instance;
}

const CMetaClass& CDeleteCommand::GetMetaClassStatic()
{
    using P = PlatformProp;
    static const CMetaClass& meta = BuildPlatformMetaClass(
        CLASS_ID, "DeleteCommand", &CCommand::GetMetaClassStatic(), &CreatePlatformObject<CDeleteCommand>,
        &DestroyPlatformObject,
        {P::List<uint32_t>(PROP_CONFIG_LIST, "ConfigList", TYPE_HANDLE),
         P::Value<bool>(PROP_WARN_ON_ADDITIONAL_DELETE, "WarnOnAdditionalDelete", TYPE_BOOL, true)});
    return meta;
}

const CMetaClass& CDeleteCommand::GetMetaClass() const
{
    return GetMetaClassStatic();
}

void CDeleteCommand::DoRun()
{
    // Cleared on each run, so a cancel from an earlier run does not carry over.
    m_cancelled = false;
    std::set<CScriptable*> objects;
    std::list<CScriptable*> ordered;
    for (uint32_t handle : GetCollection<uint32_t>(PROP_CONFIG_LIST)) {
        CScriptable* object = CHandleRegistry::Instance().Find(handle);
        // The set removes duplicate handles, and the list keeps the objects in the order they were
        // given.
        if (object && !object->IsDeleted() && objects.insert(object).second)
            ordered.push_back(object);
    }
    // A copy of the delegates, so registrations changed while they run do not alter this run's
    // calls.
    const ProcessDeleteDelegate delegates = DeleteCommandDelegateRegistry::Instance().GetDelegates();
    bool cancel = false;
    // The first pass is called with false. If any delegate sets cancel, nothing is marked deleted.
    delegates(static_cast<const CDeleteCommand&>(*this), objects, ordered, cancel, false);
    if (cancel) {
        m_cancelled = true;
        SetStatus("Delete cancelled");
        return;
    }
    // The second pass gets the same set and list, and the marking loop below walks the list as it
    // stands after this call.
    delegates(static_cast<const CDeleteCommand&>(*this), objects, ordered, cancel, true);
    for (CScriptable* object : ordered)
        object->MarkDelete();
}

namespace {
// The comma expression forces all three meta classes to be built while this file's statics
// initialize, before any call from outside reaches them.
const bool s_registered = (CCommand::GetMetaClassStatic(), CCreatorCommand::GetMetaClassStatic(),
                           CDeleteCommand::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::framework
