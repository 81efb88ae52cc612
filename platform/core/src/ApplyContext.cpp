/*
 * Carries out an apply of a project tree. ApplyProject validates it, runs the on-apply handlers
 * for each object of their classes, builds one sub-context per registered named factory and hands
 * each the ports to work on. It then ends the sub-contexts in their order, runs the post-apply
 * handlers and marks the processed objects clean. Handlers read the object they are called for
 * through m_current and report what they handled with AddProcessedObject, which keeps handles, so
 * freed objects drop out. The factory list is process-wide and shared by every context.
 */
#include "core/ApplyContext.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "ObjectTree.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/Port.h"
#include "core/RegistriesForTest.h"
#include "core/ValidatorRegistry.h"
#include "framework/TaskManager.h"

namespace zel::core {

namespace {

/// Factories by name, in registration order.
std::vector<std::pair<std::string, ApplyContext::SubContextFactory>>& Factories()
{
    // A function-local static, so registrations made while other files are statically initialised
    // find the list already built.
    static std::vector<std::pair<std::string, ApplyContext::SubContextFactory>> factories;
    return factories;
}

// Linear search, first match; the returned pointer stays valid only until the factory list next
// changes.
const ApplyContext::SubContextFactory* FindFactory(const std::string& name)
{
    for (const auto& [n, f] : Factories())
        if (n == name)
            return &f;
    return nullptr;
}

void MarkClean(framework::CScriptable& object, bool withChildren)
{
    // A deleted object stays as it is, and so do its descendants.
    auto clean = [](framework::CScriptable& o) {
        if (o.IsDeleted())
            return false;
        o.SetDirty(false);
        o.SetObjectState(framework::STATE_CLEAN);
        return true;
    };
    // withChildren comes from the WITH_CHILDREN flag that AddProcessedObject recorded for the
    // handle.
    if (clean(object) && withChildren)
        detail::WalkDescendants(object, clean);
}

} // namespace

// Names in registration order, which is also the order in which PrepareSubContexts creates the
// sub-contexts.
std::vector<std::string> ApplyContextForTest::SubContextNames()
{
    std::vector<std::string> names;
    for (const auto& [name, factory] : Factories())
        names.push_back(name);
    return names;
}

bool ApplyContext::RegisterSubContexFactory(const std::string& name, const SubContextFactory& factory)
{
    // Refuses a name already present or an empty factory, so each name maps to at most one
    // factory.
    if (FindFactory(name) || factory.empty())
        return false;
    Factories().emplace_back(name, factory);
    return true;
}

void ApplyContext::UnregisterSubContexFactory(const std::string& name)
{
    // Sub-contexts already created from that factory by a running apply are kept in its context.
    std::erase_if(Factories(), [&name](const auto& entry) { return entry.first == name; });
}

bool ApplyContext::HasSubContexFactory(const std::string& name)
{
    return FindFactory(name) != nullptr;
}

ApplyContext::ApplyContext(framework::CScriptable& root) : m_root(root), m_current(&root) {}

ApplyContext::~ApplyContext()
{
    // Left only by an apply that failed: end the sub-contexts without their work.
    for (SubContextEntry& entry : m_subContexts) {
        // Emptying the port list before the delete leaves the sub-context no port to act on, and
        // anything the delete throws is dropped so it cannot leave the destructor. After a
        // successful apply, EndSubContexts has already taken every entry and this loop does
        // nothing.
        entry.context->GetPorts().clear();
        try {
            delete entry.context;
        } catch (...) {
        }
    }
}

void ApplyContext::AddProcessedObject(framework::CScriptable* object, bool includeChildren)
{
    if (!object)
        return;
    const framework::ObjectHandle handle = object->GetObjectHandle();
    // The handle is appended to m_processed only the first time, so the list keeps first-report
    // order without duplicates, and WITH_CHILDREN, once set, stays set. Example: Add(x, false)
    // then Add(x, true) leaves one entry flagged PROCESSED and WITH_CHILDREN.
    uint8_t& flags = m_processedFlags[handle];
    if ((flags & PROCESSED) == 0)
        m_processed.push_back(handle);
    flags |= PROCESSED;
    if (includeChildren)
        flags |= WITH_CHILDREN;
}

bool ApplyContext::HasProcessedFlag(framework::ObjectHandle handle, uint8_t flag) const
{
    const auto it = m_processedFlags.find(handle);
    return it != m_processedFlags.end() && (it->second & flag) != 0;
}

bool ApplyContext::IsProcessed(const framework::CScriptable* object) const
{
    return object && HasProcessedFlag(object->GetObjectHandle(), PROCESSED);
}

framework::ScriptableVec ApplyContext::GetProcessedObjects() const
{
    framework::ScriptableVec objects;
    // Handles the registry no longer finds are skipped, so the result can be shorter than the
    // number of objects reported.
    for (framework::ObjectHandle handle : m_processed)
        if (framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle))
            objects.push_back(object);
    return objects;
}

ApplySubContext* ApplyContext::GetSubContext(const std::string& name)
{
    for (const SubContextEntry& entry : m_subContexts)
        if (entry.name == name)
            return entry.context;
    // A name whose factory already ran in this context and gave null is answered with null,
    // without asking the factory again.
    if (std::find(m_triedNames.begin(), m_triedNames.end(), name) != m_triedNames.end())
        return nullptr;
    const SubContextFactory* factory = FindFactory(name);
    if (!factory)
        return nullptr;
    // Recorded as tried before the factory runs, so a factory returning null is asked only once
    // per apply.
    m_triedNames.push_back(name);
    ApplySubContext* context = (*factory)();
    if (!context)
        return nullptr;
    context->SetName(name);
    m_subContexts.push_back({name, context});
    return context;
}

void ApplyContext::RunHandlers(const std::vector<ApplyObjectHandler*>& handlers)
{
    // A copy, so a handler that registers or unregisters handlers while the pass runs cannot
    // disturb the iteration.
    const std::vector<ApplyObjectHandler*> copy = handlers;
    // By handle: a handler's sends may free an object that a later handler
    // is yet to be handed.
    std::vector<std::vector<framework::ObjectHandle>> handles(copy.size());
    {
        // The objects of every handler's class are gathered before any delegate runs, so objects a
        // delegate creates are not handed to this pass; objects.Of(h) belongs to copy[h].
        const detail::CObjectsByClass objects(m_root, copy);
        for (size_t h = 0; h < copy.size(); ++h)
            for (const framework::CScriptable* object : objects.Of(h))
                handles[h].push_back(object->GetObjectHandle());
    }
    for (size_t h = 0; h < copy.size(); ++h) {
        ApplyObjectHandler* handler = copy[h];
        // A handler without an apply delegate is passed over.
        if (handler->GetApplyDelegate().empty())
            continue;
        for (framework::ObjectHandle handle : handles[h]) {
            framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
            // Objects freed or marked deleted by an earlier delegate are skipped.
            if (!object || object->IsDeleted())
                continue;
            // The delegate reads the object it is called for from this context.
            m_current = object;
            handler->GetApplyDelegate()(*this);
        }
    }
    m_current = &m_root;
}

void ApplyContext::PrepareSubContexts()
{
    // A copy, so a factory that registers or unregisters factories cannot break the loop; each
    // call creates the sub-context if it is not there yet.
    const auto factories = Factories();
    for (const auto& entry : factories)
        GetSubContext(entry.first);
    const bool simulated = framework::CZelSystem::Instance().GetInSimulationMode();
    framework::ScriptableVec ports;
    m_root.GetObjects(ports, CPort::CLASS_ID);
    for (SubContextEntry& entry : m_subContexts) {
        for (framework::CScriptable* object : ports) {
            auto* port = dynamic_cast<CPort*>(object);
            // In simulation mode every non-deleted port takes part, otherwise only online ones;
            // every sub-context receives the same ports.
            if (port && !port->IsDeleted() && (simulated || port->GetOnline()))
                entry.context->AddPort(port);
        }
    }
}

void ApplyContext::EndSubContexts()
{
    std::vector<SubContextEntry> ending;
    // Swapping the entries out leaves m_subContexts empty, so the destructor does not delete them
    // again.
    ending.swap(m_subContexts);
    // Stable, so sub-contexts of equal order end in the order they were created.
    std::stable_sort(ending.begin(), ending.end(), [](const SubContextEntry& a, const SubContextEntry& b) {
        return a.context->GetOrder() < b.context->GetOrder();
    });
    std::exception_ptr first;
    // Every sub-context is deleted even when an earlier one throws; only the first exception is
    // kept and rethrown after all have ended.
    for (SubContextEntry& entry : ending) {
        try {
            delete entry.context;
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void ApplyContext::MarkProcessedClean()
{
    // Straight from the handles: marking clean frees nothing, and a list of
    // every processed object would be fresh memory to fault in.
    for (framework::ObjectHandle handle : m_processed)
        if (framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle))
            MarkClean(*object, HasProcessedFlag(handle, WITH_CHILDREN));
}

bool ApplyContext::ApplyProject(framework::CProject& project, ValidationContext* validation)
{
    ValidationContext local(&project);
    // Findings go to the caller's context when one is given, else to a local one rooted at the
    // project.
    ValidationContext& findings = validation ? *validation : local;
    // A failed validation stops the apply before any handler runs.
    if (!ValidatorRegistry::Instance().Validate(project, findings))
        return false;

    ApplyContext context(project);
    ApplyToILHandlerRegistry& registry = ApplyToILHandlerRegistry::Instance();
    context.RunHandlers(registry.GetOnApplyHandlers());
    context.PrepareSubContexts();
    // An exception while ending the sub-contexts propagates from here, so the post-apply pass and
    // MarkProcessedClean do not run.
    context.EndSubContexts();
    context.RunHandlers(registry.GetPostApplyHandlers());
    context.MarkProcessedClean();
    return true;
}

} // namespace zel::core
