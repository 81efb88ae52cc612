#pragma once

// Test hooks of the stand-in registries: each forgets what was registered.

#include "core/ApplyToILHandlerRegistry.h"
#include "core/EventMessageResultHandler.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "core/ValidatorRegistry.h"

namespace zel::core {

class ApplyToILHandlerRegistryForTest {
public:
    static void Clear() { ApplyToILHandlerRegistry::Instance().Clear(); }
};

class CEventMessageResultHandlerForTest {
public:
    static void Clear() { CEventMessageResultHandler::Instance().Clear(); }
};

class MplsIfCloneDelegateRegistryForTest {
public:
    static void Clear() { MplsIfCloneDelegateRegistry::Instance().m_delegates.Clear(); }
};

class ValidatorRegistryForTest {
public:
    static void Clear() { ValidatorRegistry::Instance().m_validators.clear(); }
};

} // namespace zel::core
