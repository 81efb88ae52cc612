#pragma once

#include <deque>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/Delegate.h"
#include "framework/Scriptable.h"

namespace zel::framework {

class CActiveEventForTest;
class DeleteCommandDelegateRegistryForTest;

/// Collects validation findings.
class CBaseValidationContext {
public:
    struct Finding {
        std::string location;
        std::string text;
        bool isError;
    };
    virtual ~CBaseValidationContext() = default;
    void AddValidationError(const std::string& location, const std::string& text) { m_findings.push_back({location, text, true}); }
    void AddValidationWarning(const std::string& location, const std::string& text) { m_findings.push_back({location, text, false}); }
    const std::vector<Finding>& GetFindings() const { return m_findings; }
    bool HasErrors() const;

private:
    std::vector<Finding> m_findings;
};

/// What a command does when run.
class CRunnable {
public:
    virtual ~CRunnable() = default;
    virtual void DoRun() = 0;
};

/// A command: status text, progress fields, a cancel flag, and a run.
class CCommand : public CScriptable, public CRunnable {
public:
    static constexpr ClassId CLASS_ID = 0x00002000;
    enum EnumState : uint8_t { STATE_INIT = 0, STATE_RUNNING = 2, STATE_COMPLETED = 4, STATE_FAILED = 5 };
    enum : PropId {
        PROP_STATE = 0x00002001,
        PROP_STATUS,
        PROP_PROGRESS_ENABLE,
        PROP_PROGRESS_IS_SAFE_CANCEL,
        PROP_PROGRESS_IS_CANCELLABLE,
        PROP_PROGRESS_CANCELLED,
        PROP_PROGRESS_CURRENT_VALUE,
        PROP_PROGRESS_MAX_VALUE,
        PROP_PROGRESS_CURRENT_STEP,
        PROP_PROGRESS_STEPS_COUNT,
        PROP_PROGRESS_CURRENT_STEP_NAME,
    };

    static const CMetaClass& GetMetaClassStatic();
    const CMetaClass& GetMetaClass() const override;

    virtual bool Validate(CBaseValidationContext& context);
    virtual bool DoReset() { return true; }
    void DoRun() override {}

    /// Runs the command synchronously: DoRun, then state COMPLETED. A run that
    /// throws leaves state FAILED and the exception passes to the caller.
    void Execute();
    /// DoReset, then state INIT.
    bool Reset();

    uint8_t GetState() const { return GetU8(PROP_STATE); }
    void SetStatus(const std::string& text) { Set(PROP_STATUS, text); }
    std::string GetStatus() const { return GetString(PROP_STATUS); }

    bool GetProgressCancelled() const { return GetBool(PROP_PROGRESS_CANCELLED); }
    void SetProgressCancelled(bool cancelled) { Set(PROP_PROGRESS_CANCELLED, cancelled); }
    bool GetProgressIsCancellable() const { return GetBool(PROP_PROGRESS_IS_CANCELLABLE); }
    void SetProgressIsCancellable(bool on) { Set(PROP_PROGRESS_IS_CANCELLABLE, on); }
    bool GetProgressIsSafeCancel() const { return GetBool(PROP_PROGRESS_IS_SAFE_CANCEL); }
    void SetProgressIsSafeCancel(bool on) { Set(PROP_PROGRESS_IS_SAFE_CANCEL, on); }
    bool GetProgressEnable() const { return GetBool(PROP_PROGRESS_ENABLE); }
    void SetProgressEnable(bool on) { Set(PROP_PROGRESS_ENABLE, on); }
    int32_t GetProgressCurrentValue() const { return GetS32(PROP_PROGRESS_CURRENT_VALUE); }
    void SetProgressCurrentValue(int32_t v) { Set(PROP_PROGRESS_CURRENT_VALUE, v); }
    int32_t GetProgressMaxValue() const { return GetS32(PROP_PROGRESS_MAX_VALUE); }
    void SetProgressMaxValue(int32_t v) { Set(PROP_PROGRESS_MAX_VALUE, v); }
    int32_t GetProgressCurrentStep() const { return GetS32(PROP_PROGRESS_CURRENT_STEP); }
    void SetProgressCurrentStep(int32_t v) { Set(PROP_PROGRESS_CURRENT_STEP, v); }
    int32_t GetProgressStepsCount() const { return GetS32(PROP_PROGRESS_STEPS_COUNT); }
    void SetProgressStepsCount(int32_t v) { Set(PROP_PROGRESS_STEPS_COUNT, v); }
    std::string GetProgressCurrentStepName() const { return GetString(PROP_PROGRESS_CURRENT_STEP_NAME); }
    void SetProgressCurrentStepName(const std::string& v) { Set(PROP_PROGRESS_CURRENT_STEP_NAME, v); }

    /// Resolves handles to objects of the class (subclasses count), in
    /// order. A handle of a container object (a project, or any object that
    /// is not of the class) yields its descendants of the class; an unknown
    /// handle yields nothing.
    static void ProcessInputHandleVec(ClassId classId, const HandleVec& handles, ScriptableVec& out);

protected:
    CCommand() = default;
};

/// A command that creates objects; their handles go to the return list.
class CCreatorCommand : public CCommand {
public:
    static constexpr ClassId CLASS_ID = 0x00005000;
    static constexpr PropId PROP_RETURN_LIST = 0x00005001;

    static const CMetaClass& GetMetaClassStatic();
    const CMetaClass& GetMetaClass() const override;

    CollectionProperty<uint32_t>& GetReturnList() { return GetCollection<uint32_t>(PROP_RETURN_LIST); }
    const CollectionProperty<uint32_t>& GetReturnList() const { return GetCollection<uint32_t>(PROP_RETURN_LIST); }

protected:
    CCreatorCommand() = default;
};

/// Which commands apply to which objects, and their status flags.
class CCommandStatusManager {
public:
    struct Registration {
        ClassId objectClass;
        ClassId commandClass;
        bool flag;
    };

    static CCommandStatusManager& Instance();

    void RegisterCommand(ClassId objectClass, ClassId commandClass, bool flag);
    void SetCommandStatus(ObjectHandle handle, ClassId commandClass, bool flag);
    /// The flag of an object, or of its class's registration when none was set.
    std::optional<bool> GetCommandStatus(const CScriptable& object, ClassId commandClass) const;
    const std::vector<Registration>& GetRegistrations() const { return m_registrations; }

private:
    std::vector<Registration> m_registrations;
    std::map<std::pair<ObjectHandle, ClassId>, bool> m_status;
};

/// User prompts. Without a scripted answer a prompt is answered with the
/// default response.
class CActiveEvent {
public:
    static constexpr int RESPONSE_NONE = 0;
    static constexpr int RESPONSE_CANCEL = 0x20;

    struct Prompt {
        std::string source;
        std::string text;
        int level;
        int requestKind;
        bool flag;
    };

    static int GetUserResponseUtil(const std::string& source, const std::string& text, int level, int requestKind,
                                   bool flag);

    static void SetDefaultResponse(int response);

private:
    friend class CActiveEventForTest;
    static void PushResponse(int response);
    static const std::vector<Prompt>& GetPrompts();
    static void Reset();
};

class CDeleteCommand;

/// The delegates that take part in deleting objects: (command, set of objects, list of objects, cancel, final).
using ProcessDeleteDelegate =
    Delegate<fastdelegate::FastDelegate5<const CDeleteCommand&, std::set<CScriptable*>&, std::list<CScriptable*>&, bool&, bool>>;

class DeleteCommandDelegateRegistry {
public:
    static DeleteCommandDelegateRegistry& Instance();
    void RegisterProcessDeleteDelegate(const ProcessDeleteDelegate& delegate) { m_delegates += delegate; }
    void UnregisterProcessDeleteDelegate(const ProcessDeleteDelegate& delegate) { m_delegates -= delegate; }
    const ProcessDeleteDelegate& GetDelegates() const { return m_delegates; }

private:
    friend class DeleteCommandDelegateRegistryForTest;

    ProcessDeleteDelegate m_delegates;
};

/// Deletes objects in two passes: the delegates are called with final false
/// (they may cancel), then, unless cancelled, with final true (they may add
/// objects), and every object of the list is marked deleted.
class CDeleteCommand : public CCommand {
public:
    static constexpr ClassId CLASS_ID = 0x00006000;
    static constexpr PropId PROP_CONFIG_LIST = 0x00006001;
    static constexpr PropId PROP_WARN_ON_ADDITIONAL_DELETE = 0x00006002;

    static const CMetaClass& GetMetaClassStatic();
    const CMetaClass& GetMetaClass() const override;

    CollectionProperty<uint32_t>& GetConfigList() { return GetCollection<uint32_t>(PROP_CONFIG_LIST); }
    bool GetWarnOnAdditionalDelete() const { return GetBool(PROP_WARN_ON_ADDITIONAL_DELETE); }
    void SetWarnOnAdditionalDelete(bool on) { Set(PROP_WARN_ON_ADDITIONAL_DELETE, on); }
    /// True when the last run was cancelled by a delegate.
    bool WasCancelled() const { return m_cancelled; }

    void DoRun() override;

protected:
    ZEL_PLATFORM_CREATABLE;
    CDeleteCommand() = default;

private:
    bool m_cancelled = false;
};

} // namespace zel::framework
