/*
 * Registers the Router meta class, finds the router's affiliated port through REL_AFFILIATED_PORT,
 * and counts protocol command status changes.
 */
#include "core/Router.h"

#include "core/Port.h"
#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CRouter::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "Router", &CScriptable::GetMetaClassStatic(), &framework::CreatePlatformObject<CRouter>,
        &framework::DestroyPlatformObject, {});
    return meta;
}

CPort* CRouter::GetAffiliatedPort() const
{
    // The look-up only yields objects of the port class.
    return static_cast<CPort*>(GetObject(CPort::CLASS_ID, framework::RelationType(REL_AFFILIATED_PORT)));
}

bool CRouter::OnProtocolCommandStatusChange()
{
    // Each change is counted, and the method reports every one as handled.
    ++m_statusChanges;
    return true;
}

namespace {
const bool s_registered = (CRouter::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
