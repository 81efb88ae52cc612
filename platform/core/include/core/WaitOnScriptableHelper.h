#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/Command.h"

namespace zel::core {

/// The per-run waiter of CWaitOnScriptablesCommand: watches objects until
/// each reports the final state. It keeps their handles: an object deleted
/// meanwhile is no longer watched, and does not count as having reached it.
class CWaitOnScriptableHelper {
public:
    CWaitOnScriptableHelper(uint8_t finalState, const framework::ScriptableVec& objects, const framework::CCommand* command);
    virtual ~CWaitOnScriptableHelper() = default;

    /// The current state of one watched object.
    virtual uint8_t GetObjectState(framework::CScriptable* object) = 0;
    /// True when every watched object still present reports the final state
    /// and one is still present, or when it was given no object at all.
    virtual bool InFinalState();
    /// True when it was given objects and every one of them is gone.
    bool AllObjectsGone() const;
    /// The number of objects it was given.
    size_t GetObjectCount() const { return m_handles.size(); }
    /// Samples per second of waiting (values below 1 count as 1).
    virtual uint32_t GetSamplingPoints() const { return 1; }

    uint8_t GetFinalState() const { return m_finalState; }
    const framework::CCommand* GetCommand() const { return m_command; }
    /// The watched objects that still exist, in the order given.
    framework::ScriptableVec GetObjects() const;

private:
    /// The object of the handle, or null once it is gone or deleted.
    static framework::CScriptable* FindLive(framework::ObjectHandle handle);

    uint8_t m_finalState;
    std::vector<framework::ObjectHandle> m_handles;
    const framework::CCommand* m_command;
};

} // namespace zel::core
