#pragma once

#include <string>

#include "core/HandlerRecord.h"
#include "framework/FastDelegate.h"
#include "framework/Types.h"

namespace zel::core {

class ApplyContext;

/// A handler that an apply calls for each object of one class, either while
/// applying (on-apply) or after the sub-contexts are done (post-apply).
class ApplyObjectHandler : public HandlerRecord {
public:
    using ApplyDelegate = fastdelegate::FastDelegate1<ApplyContext&>;

    ApplyObjectHandler() = default;
    /// Leaves the registry when unregister-on-delete is set.
    ~ApplyObjectHandler();

    void SetApplyDelegate(const ApplyDelegate& delegate) { m_delegate = delegate; }
    const ApplyDelegate& GetApplyDelegate() const { return m_delegate; }

private:
    ApplyDelegate m_delegate;
};

} // namespace zel::core
