#pragma once

#include <memory>
#include <sstream>

#include "core/WaitCommand.h"
#include "core/WaitOnScriptableHelper.h"

namespace zel::core {

/// Waits until objects reach a state. A run resolves each handle of the
/// object list, asks GetWaitableObjects for the objects of each target, makes
/// a waiter with MakeWaiterHelper and samples it (GetSamplingPoints per
/// second, yielding to the task manager in between) until it is in its final
/// state (status "Wait completed"), the command's cancelled flag is set
/// (status "Wait cancelled", a normal end) or the wait time has passed
/// (status "Timed out ...", CCommandErrorException). When every object it
/// waits on has been deleted, the run fails (status "Wait failed: all N
/// objects waited on were deleted", CCommandErrorException). A handle that names no
/// object, or a target for which GetWaitableObjects answers false, fails the
/// run with CCommandErrorException.
class CWaitOnScriptablesCommand : public CWaitCommand {
    ZEL_CORE_META_CLASS(CORE_WaitOnScriptablesCommand)
public:
    static constexpr framework::PropId PROP_OBJECT_LIST = 0x01091001;

    framework::CollectionProperty<uint32_t>& GetObjectList() { return GetCollection<uint32_t>(PROP_OBJECT_LIST); }
    const framework::CollectionProperty<uint32_t>& GetObjectList() const { return GetCollection<uint32_t>(PROP_OBJECT_LIST); }

    virtual std::unique_ptr<CWaitOnScriptableHelper> MakeWaiterHelper(const framework::ScriptableVec& objects) = 0;
    virtual uint8_t GetFinalState() const = 0;
    /// Appends the objects to wait on for one target; false (with a text in
    /// `message`) for a target it cannot wait on.
    virtual bool GetWaitableObjects(const framework::CScriptable* target, framework::ScriptableVec& objects,
                                    std::ostringstream& message) = 0;

    void DoRun() override;

protected:
    CWaitOnScriptablesCommand() = default;

private:
    [[noreturn]] void Fail(const std::string& text);
};

} // namespace zel::core
