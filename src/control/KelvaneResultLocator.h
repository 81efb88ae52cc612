#pragma once

#include "core/ResultLocator.h"

namespace zel::kelvane {

/// Finds a subscription's result objects under its root objects.
class CKelvaneResultLocator : public core::CResultLocator {
public:
    /// The roots are the subscription's handles up to the first that names no
    /// object; under each, the objects of the result class are located.
    void LocateObjects(const core::ResultSubscription& subscription, framework::ScriptableVec& found) override;
};

} // namespace zel::kelvane
