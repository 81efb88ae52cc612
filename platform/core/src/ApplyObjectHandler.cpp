/*
 * Takes the handler out of the registry's lists on destruction, but only when unregister-on-delete
 * is set.
 */
#include "core/ApplyObjectHandler.h"

#include "core/ApplyToILHandlerRegistry.h"

namespace zel::core {

ApplyObjectHandler::~ApplyObjectHandler()
{
    if (GetUnregisterOnDelete())
        ApplyToILHandlerRegistry::Instance().UnregisterObjectHandler(this);
}

} // namespace zel::core
