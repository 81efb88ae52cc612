/*
 * Keeps a list of interface binders, each registered under a resolver name for one interface class
 * and a selector property. Bind and UnBind requests go to the binder whose resolver name equals
 * the selector value held by the interface. FindBinder tests registrations in the order they were
 * added, so the first match wins.
 */
#include "core/IfManager.h"

#include <algorithm>

#include "core/NetworkInterface.h"
#include "framework/Scriptable.h"

namespace zel::core {

CIfManager& CIfManager::Instance()
{
    // Never destroyed: binders withdraw their registration from static destructors.
    static CIfManager* instance = new CIfManager();
    return *instance;
}

bool CIfManager::RegisterBinder(const std::string& resolverName, CIBinder* binder, framework::ClassId classId,
                                framework::PropId selector)
{
    // A null binder is refused.
    if (!binder)
        return false;
    // Only one binder per resolver name and class id: a second registration is refused, even of
    // the same binder.
    for (const Registration& r : m_registrations)
        if (r.resolverName == resolverName && r.classId == classId)
            return false;
    m_registrations.push_back({resolverName, binder, classId, selector});
    return true;
}

bool CIfManager::UnregisterBinder(const std::string& resolverName, CIBinder* binder)
{
    // Removal needs both the name and the binder to match; only the first such registration is
    // erased.
    const auto it = std::find_if(m_registrations.begin(), m_registrations.end(), [&](const Registration& r) {
        return r.resolverName == resolverName && r.binder == binder;
    });
    if (it == m_registrations.end())
        return false;
    m_registrations.erase(it);
    return true;
}

CIBinder* CIfManager::FindBinder(const framework::CScriptable& interface) const
{
    for (const Registration& r : m_registrations) {
        // Registrations whose class the interface is not of, or whose selector it lacks, are
        // skipped before the property is read.
        if (!interface.IsTypeOf(r.classId) || !interface.HasProperty(r.selector))
            continue;
        std::string name;
        interface.Get(r.selector, name);
        if (name == r.resolverName)
            return r.binder;
    }
    return nullptr;
}

bool CIfManager::Bind(CIBinder::BindInfo& request) const
{
    // A request with no encapsulator, or one no binder claims, fails without any binder being
    // called.
    CIBinder* binder = request.encapsulator ? FindBinder(*request.encapsulator) : nullptr;
    return binder && binder->Bind(request);
}

bool CIfManager::UnBind(const CNetworkInterface& interface) const
{
    CIBinder* binder = FindBinder(interface);
    if (!binder)
        return false;
    // The binder's UnBind gives no result, so true means only that a binder was found.
    binder->UnBind(interface.GetObjectHandle());
    return true;
}

} // namespace zel::core
