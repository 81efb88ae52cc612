#include "core/ApplyObjectHandler.h"

#include "core/ApplyToILHandlerRegistry.h"

namespace zel::core {

ApplyObjectHandler::~ApplyObjectHandler()
{
    if (m_unregisterOnDelete)
        ApplyToILHandlerRegistry::Instance().UnregisterObjectHandler(this);
}

} // namespace zel::core
