#pragma once

// Test hooks of the stand-in VPN site information.

#include <vector>

#include "core/VpnSiteInfo.h"

namespace zel::core {

class CVpnSiteInfoForTest {
public:
    /// One call of the dirty handlers, as recorded.
    struct DirtyCall {
        framework::ObjectHandle site;
        framework::PropId id;
        bool fromStaticHandler;
    };

    /// The calls of the dirty handlers since the last clear, in order.
    static const std::vector<DirtyCall>& GetDirtyCalls();
    static void ClearDirtyCalls();
};

} // namespace zel::core
