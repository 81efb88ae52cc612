/*
 * Hooks endpoint-dirty handlers onto the meta properties of VPN site classes. Both public
 * functions build a delegate and pass it, with the id list, to Register. Register looks up each id
 * in the metaclass and registers the delegate on the matching meta property, skipping ids the
 * class lacks.
 */
#include "VpnSiteDirtyRegistration.h"

namespace zel::kelvane {

namespace {

void Register(const framework::CMetaClass& metaClass, std::span<const framework::PropId> ids,
              const framework::CScriptable* object, const framework::OnModifiedDelegate& delegate)
{
    for (framework::PropId id : ids) {
        const framework::CMetaProperty* property = metaClass.FindProperty(id);
        if (!property)
            continue;
        // Meta properties are the framework's shared objects; registering
        // on one does not change its description.
        const_cast<framework::CMetaProperty*>(property)->RegisterOnModified(object, delegate);
    }
}

} // namespace

void RegisterSiteDirtyHandler(core::CVpnSiteInfo& site, std::span<const framework::PropId> ids)
{
    // The delegate is bound to this site, and the site is passed as the object, so the handler
    // fires only for changes on that one site.
    const framework::OnModifiedDelegate handler(
        fastdelegate::MakeDelegate(&site, &core::CVpnSiteInfo::EndpointDirtyHandler));
    Register(site.GetMetaClass(), ids, &site, handler);
}

void RegisterAnySiteDirtyHandler(const framework::CMetaClass& metaClass, std::span<const framework::PropId> ids)
{
    const framework::OnModifiedDelegate handler{
        fastdelegate::FastDelegate2<framework::CScriptable*, framework::PropId>(&core::CVpnSiteInfo::OnEndpointDirty)};
    // Passing no object is what makes the static handler apply to the property on every object of
    // the class.
    Register(metaClass, ids, nullptr, handler);
}

} // namespace zel::kelvane
