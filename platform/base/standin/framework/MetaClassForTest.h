#pragma once

// Test hooks of the stand-in meta classes.

#include <cstddef>

#include "framework/MetaClass.h"

namespace zel::framework {

class CMetaPropertyForTest {
public:
    /// The on-modified registrations the property holds, of every object.
    static size_t RegistrationCount(const CMetaProperty& property) { return property.RegistrationCount(); }
};

class CMetaClassManagerForTest {
public:
    /// How often a class id was registered, repeats included.
    static size_t RegistrationCount(ClassId id) { return CMetaClassManager::Instance().RegistrationCount(id); }
};

} // namespace zel::framework
