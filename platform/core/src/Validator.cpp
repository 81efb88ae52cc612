/*
 * Removes the validator from the registry as it is destroyed, but only if its unregister-on-delete
 * flag is set.
 */
#include "core/Validator.h"

#include "core/ValidatorRegistry.h"

namespace zel::core {

Validator::~Validator()
{
    if (GetUnregisterOnDelete())
        ValidatorRegistry::Instance().UnregisterValidator(this);
}

} // namespace zel::core
