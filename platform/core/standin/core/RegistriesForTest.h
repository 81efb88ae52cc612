#pragma once

// Test hooks of the stand-in registries: each forgets what was registered,
// or tells what is.

#include <string>
#include <vector>

#include "core/ApplyToILHandlerRegistry.h"
#include "core/EventMessageResultHandler.h"
#include "core/MplsIfCloneDelegateRegistry.h"
#include "core/PathFinderManager.h"
#include "core/ValidatorRegistry.h"

namespace zel::core {

class ApplyToILHandlerRegistryForTest {
public:
    static void Clear() { ApplyToILHandlerRegistry::Instance().Clear(); }
};

class ApplyContextForTest {
public:
    /// The names of the registered sub-context factories, in registration order.
    static std::vector<std::string> SubContextNames();
};

class PathFinderManagerForTest {
public:
    /// The names of the registered path finders.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& [name, pathFinder] : PathFinderManager::Instance().m_pathFinders)
            names.push_back(name);
        return names;
    }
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
