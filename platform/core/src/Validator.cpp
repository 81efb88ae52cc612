#include "core/Validator.h"

#include "core/ValidatorRegistry.h"

namespace zel::core {

Validator::~Validator()
{
    if (m_unregisterOnDelete)
        ValidatorRegistry::Instance().UnregisterValidator(this);
}

} // namespace zel::core
