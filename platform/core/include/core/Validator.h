#pragma once

#include <string>

#include "core/ValidationContext.h"
#include "core/HandlerRecord.h"
#include "framework/FastDelegate.h"

namespace zel::core {

/// A validator of the objects of one class, run before every apply.
class Validator : public HandlerRecord {
public:
    using ValidateDelegate = fastdelegate::FastDelegate1<ValidationContext&>;

    Validator() = default;
    /// Leaves the registry when unregister-on-delete is set.
    ~Validator();

    void SetValidateDelegate(const ValidateDelegate& delegate) { m_delegate = delegate; }
    const ValidateDelegate& GetValidateDelegate() const { return m_delegate; }

private:
    ValidateDelegate m_delegate;
};

} // namespace zel::core
