#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ApplySubContext.h"
#include "core/ValidationContext.h"
#include "framework/FastDelegate.h"
#include "framework/Scriptable.h"

namespace zel::core {

class ApplyObjectHandler;

/// One apply of a project to the instrument layer.
///
/// ApplyProject runs, in this order:
///  1. every registered validator (ValidatorRegistry); an error ends the apply
///     before anything is applied;
///  2. the on-apply handlers, for each object of their class;
///  3. the sub-contexts: one per registered factory (created on first
///     GetSubContext or now), each filled with the project's usable ports
///     (online, or any in simulation mode);
///  4. the end of the apply: the sub-contexts are destroyed (their work);
///  5. the post-apply handlers;
///  6. the processed objects are marked clean.
class ApplyContext {
public:
    using SubContextFactory = fastdelegate::FastDelegate0<ApplySubContext*>;

    /// Registers the factory of a named sub-context; false when the name has one.
    static bool RegisterSubContexFactory(const std::string& name, const SubContextFactory& factory);
    static void UnregisterSubContexFactory(const std::string& name);
    static bool HasSubContexFactory(const std::string& name);

    /// Applies a project as described above. False when validation found an
    /// error; exceptions of handlers and sub-contexts pass to the caller.
    static bool ApplyProject(framework::CProject& project, ValidationContext* validation = nullptr);

    explicit ApplyContext(framework::CScriptable& root);
    ApplyContext(const ApplyContext&) = delete;
    ApplyContext& operator=(const ApplyContext&) = delete;
    ~ApplyContext();

    /// The object the running handler was called for (the root between calls).
    framework::CScriptable* GetCurrentObject() const { return m_current; }
    void SetCurrentObject(framework::CScriptable* object) { m_current = object; }
    framework::CScriptable& GetRoot() const { return m_root; }

    /// Records an object as applied; with includeChildren its descendants are
    /// too. Kept by handle: a sub-context yields, and other tasks may delete
    /// and free a processed object before the apply marks it clean.
    void AddProcessedObject(framework::CScriptable* object, bool includeChildren);
    bool IsProcessed(const framework::CScriptable* object) const;
    /// The processed objects that still exist, in the order recorded.
    framework::ScriptableVec GetProcessedObjects() const;

    /// The sub-context of a name, created from its factory on first use; null
    /// when no factory has the name or it made none.
    ApplySubContext* GetSubContext(const std::string& name);

    /// Calls each handler for every object of its class in the tree of the root.
    void RunHandlers(const std::vector<ApplyObjectHandler*>& handlers);
    /// Creates the missing sub-contexts and fills each with the usable ports.
    void PrepareSubContexts();
    /// Destroys the sub-contexts in their order; the first exception passes on
    /// after all are destroyed.
    void EndSubContexts();
    /// Marks the processed objects clean.
    void MarkProcessedClean();

private:
    static constexpr uint8_t PROCESSED = 1;
    static constexpr uint8_t WITH_CHILDREN = 2;

    struct SubContextEntry {
        std::string name;
        ApplySubContext* context;
    };

    bool HasProcessedFlag(framework::ObjectHandle handle, uint8_t flag) const;

    framework::CScriptable& m_root;
    framework::CScriptable* m_current;
    framework::HandleVec m_processed;
    /// PROCESSED and WITH_CHILDREN bits of each processed object, by handle:
    /// as large as the objects processed, whatever the handles given so far.
    std::unordered_map<framework::ObjectHandle, uint8_t> m_processedFlags;
    std::vector<SubContextEntry> m_subContexts;
    std::vector<std::string> m_triedNames;
};

} // namespace zel::core
