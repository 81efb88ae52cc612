/*
 * Marks the endpoints of a VPN site dirty when the site changes, and logs each such call in a
 * process-wide list that the test class reads and clears. Endpoints are the objects related to the
 * site through the reverse of REL_VPN_SITE_INFO. Both handlers lead to MarkEndpointsDirty; only
 * the member handler falls back to `this` when no object is given.
 */
#include "core/VpnSiteInfo.h"

#include "core/VpnSiteInfoForTest.h"
#include "framework/PlatformMeta.h"

namespace zel::core {

namespace {

std::vector<CVpnSiteInfoForTest::DirtyCall>& DirtyCalls()
{
    // A function-local static is built on first use, so the log works even when called during
    // static initialisation.
    static std::vector<CVpnSiteInfoForTest::DirtyCall> calls;
    return calls;
}

} // namespace

const framework::CMetaClass& CVpnSiteInfo::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "VpnSiteInfo", &CScriptable::GetMetaClassStatic(), &framework::CreateAbstractPlatformObject,
        &framework::DestroyPlatformObject, {}, false);
    return meta;
}

void CVpnSiteInfo::GetEndpoints(framework::ScriptableVec& endpoints) const
{
    GetObjects(endpoints, framework::CScriptable::CLASS_ID, framework::RelationType(REL_VPN_SITE_INFO).ReverseDir());
}

void CVpnSiteInfo::EndpointDirtyHandler(framework::CScriptable* changed, framework::PropId id)
{
    // A null `changed` means the site itself changed.
    MarkEndpointsDirty(changed ? changed : this, id, false);
}

void CVpnSiteInfo::OnEndpointDirty(framework::CScriptable* changed, framework::PropId id)
{
    MarkEndpointsDirty(changed, id, true);
}

void CVpnSiteInfo::MarkEndpointsDirty(framework::CScriptable* changed, framework::PropId id, bool fromStatic)
{
    // A null pointer, or an object that is not a site, yields null here, so nothing is logged or
    // marked.
    auto* site = dynamic_cast<CVpnSiteInfo*>(changed);
    if (!site)
        return;
    // Logged before the endpoints are marked, so the log also holds calls made on sites that have
    // no endpoints.
    DirtyCalls().push_back({site->GetObjectHandle(), id, fromStatic});
    framework::ScriptableVec endpoints;
    site->GetEndpoints(endpoints);
    for (framework::CScriptable* endpoint : endpoints)
        endpoint->SetDirty(true);
}

const std::vector<CVpnSiteInfoForTest::DirtyCall>& CVpnSiteInfoForTest::GetDirtyCalls()
{
    return DirtyCalls();
}

void CVpnSiteInfoForTest::ClearDirtyCalls()
{
    DirtyCalls().clear();
}

namespace {
const bool s_registered = (CVpnSiteInfo::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
