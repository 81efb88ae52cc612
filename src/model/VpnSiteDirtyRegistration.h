#pragma once

#include <span>

#include "core/VpnSiteInfo.h"

namespace zel::kelvane {

/// Registers the site's own EndpointDirtyHandler on each listed property of
/// its class, for changes of that property on this site. Ids the class does
/// not have are skipped.
void RegisterSiteDirtyHandler(core::CVpnSiteInfo& site, std::span<const framework::PropId> ids);

/// Registers the static OnEndpointDirty on each listed property of the
/// class, for changes of that property on any object.
void RegisterAnySiteDirtyHandler(const framework::CMetaClass& metaClass, std::span<const framework::PropId> ids);

} // namespace zel::kelvane
